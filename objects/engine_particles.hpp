// The exhaust of one engine: a ring buffer of particles whose start data the CPU
// writes each frame and the particle program turns into glowing, fading points.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "foundation/matrix4.hpp"

// The per-particle start data, one entry per particle, each array handed to the
// particle program as the vertex attribute of its name.
struct ParticleArrays {
  std::vector<float> curPos;                // 3: emitter position at emission
  std::vector<float> shipVelosity;          // 3: emitter movement during that frame
  std::vector<float> startPos;              // 2: point of the start disc
  std::vector<float> shipRotate0;           // 3: emitter's local X axis
  std::vector<float> shipRotate1;           // 3: emitter's local Y axis
  std::vector<float> shipRotate2;           // 3: emitter's local Z axis
  std::vector<float> startTime;             // 1: time of emission
  std::vector<float> startTimeOffset;       // 1: spread within the frame, -frame time .. 0
  std::vector<float> lifeTime;              // 1: seconds
  std::vector<float> curParticleVelosity;   // 3: velocity at emission
  std::vector<float> lastParticleVelosity;  // 3: velocity of the frame before
  std::vector<float> color;                 // 4: alpha 0 for a particle never written
};

class EngineParticles {
 public:
  bool allocated = false;
  bool firstFrame = false;  // the first draw after init only records the position
  std::uint32_t capacity = 0;
  std::int32_t cursor = 0;  // index written last; the first particle goes to index 1
  Vector3 position;
  Vector3 previousPosition;
  Vector3 displacement;  // movement of the emitter during the last frame
  float travel = 0.0f;
  float speedScale = 0.0f;  // set by the race setup before init
  float speedRatio = 0.0f;  // travel / speedScale: per frame, not per second
  Vector3 particleVelocity;
  Vector3 lastParticleVelocity;
  Vector4 offset;  // emitter point in the engine's own frame
  float minRate = 0.0f, maxRate = 0.0f;  // particles per second at rest and at speed ratio 1
  float minLife = 0.0f, maxLife = 0.0f;
  float maxStartRadius = 0.0f;
  float pointSize = 0.0f;
  ParticleArrays particles;

  // Stores the values, sizes the ring for the most particles alive at once and zeroes it.
  void init(const Vector4& offset, float minRate, float maxRate, float minLife, float maxLife, float maxStartRadius,
            float pointSize);
  // One frame at time `now`: track the emitter matrix, emit, and draw the whole ring
  // with the particle program. The first call after init only records where the emitter is.
  void draw(const Matrix4& emitter, float frameTime, double now);
  void release();

  // The CPU half of a draw, with the clock and the random seed given: tracks the
  // emitter and writes this frame's particles. False on the first frame (nothing to draw).
  bool update(const Matrix4& emitter, float frameTime, double now, std::time_t calendarSeconds);
  // Particles emitted in one frame of the given length at the current speed ratio.
  int emissionCount(float frameTime) const;

  // The indices a draw at time `now` with the given frame length passes to GL: the run
  // of the ring that may hold a live particle, oldest first, ending at the cursor. The
  // particle program hides every other one, so drawing them would change no pixel.
  // `count` 0: nothing can be alive; a run that wraps round the ring continues at 0.
  struct Run {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
  };
  Run liveRun(float frameTime, double now) const;
  // Draws the whole ring instead of the live run (a test compares the two).
  bool drawWholeRing = false;
  // The GL half of a draw: the particles as points with the particle program.
  void drawRing(float frameTime, double now);

 private:
  void emit(const Matrix4& emitter, float frameTime, double now, std::time_t calendarSeconds);

  // The newest emission time, and how many particles are still to be written before the
  // ring's times run in order again after the clock went back.
  float newestStart_ = 0.0f;
  std::uint32_t unordered_ = 0;
};

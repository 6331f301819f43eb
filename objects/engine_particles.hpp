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

 private:
  void emit(const Matrix4& emitter, float frameTime, double now, std::time_t calendarSeconds);
  void drawRing(float frameTime, double now);
};

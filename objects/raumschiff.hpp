// The player's ship: a model with a rigid body, steered by forces and torques in its
// own frame, carrying the shield energy and tilting its engines and axes while steered.
#pragma once

#include <array>
#include <cstdint>

#include "render/model.hpp"

class btMatrix3x3;
class btVector3;

class Raumschiff : public Model {
 public:
  // The eight tilt counters, in the order they are stored. Each runs 0..3: 1 turns its
  // part out, 3 turns it back, 0 is at rest.
  enum TiltCounter {
    LeftEngineDown,
    RightEngineDown,
    LeftEngineUp,
    RightEngineUp,
    LeftAxisNegative,
    LeftAxisPositive,
    RightAxisNegative,
    RightAxisPositive,
    TiltCounterCount
  };

  // Start values and part lookup; sets the damping once the body exists.
  void reset();
  // Once per race frame, before the physics step: damping, automatic thrust while in a
  // tunnel, and one step of the tilt animation.
  void update();

  // Steering, called by the keyboard polling; the effect lands in the next physics step.
  // `amount` (0..1) scales the force or torque: a key gives 1, a gamepad's stick or
  // trigger how far it is pushed.
  void accelerate(float amount = 1.0f);
  void brake(float amount = 1.0f);
  void rollLeft(float amount = 1.0f);
  void rollRight(float amount = 1.0f);
  void yawLeft(float amount = 1.0f);
  void yawRight(float amount = 1.0f);
  void pitchDown(float amount = 1.0f);
  void pitchUp(float amount = 1.0f);

  // Shield energy 0..100; the race step changes it, the HUD and scene pass read it.
  float energy = 50.0f;
  // True while inside a tunnel: only the race step's gate pass sets and clears it.
  bool engineOn = false;
  // Set by brake, consumed by the next update.
  bool braking = false;
  // Movable parts of the ship's own model, not owned; null when the model lacks them.
  SubObject* leftEngine = nullptr;
  SubObject* rightEngine = nullptr;
  SubObject* leftAxis = nullptr;
  SubObject* rightAxis = nullptr;
  std::array<std::int32_t, TiltCounterCount> tiltCounters{};

 private:
  btMatrix3x3 wakeAndGetBasis();
  void push(const btVector3& forceInShipFrame);
  void turn(const btVector3& torqueInShipFrame);
  void requestTilt(TiltCounter counter);
  void setDamping(float linear, float angular);
  SubObject* partOf(TiltCounter counter) const;
};

// The ship model ("data\starship_out.txt") with the glow mask and the standard lit
// program; null when the file is missing. Body, mass and reset are the race's to give.
Raumschiff* loadShipModel();

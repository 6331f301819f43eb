// Ship steering and animation: every input becomes a force or torque on the rigid
// body, turned from the ship's frame into the world with the body's orientation.
#include "objects/raumschiff.hpp"

#include <btBulletDynamicsCommon.h>

#include "foundation/console_log.hpp"
#include "render/shader_library.hpp"

namespace {

constexpr float LINEAR_DAMPING = 0.7f;
constexpr float BRAKING_LINEAR_DAMPING = 0.9f;
constexpr float ANGULAR_DAMPING = 0.9f;

// Ship frame: nose along -Z, up +Y, right +X.
const btVector3 AUTOMATIC_THRUST(0, 0, -175);
const btVector3 ACCELERATE_FORCE(0, 0, -150);
const btVector3 BRAKE_FORCE(0, 0, 75);
const btVector3 ROLL_LEFT_TORQUE(0, 0, 15);
const btVector3 YAW_LEFT_TORQUE(0, 13, 0);
const btVector3 PITCH_DOWN_TORQUE(-13, 0, 0);

constexpr float TILT_DEGREES = 15.0f;

struct TiltRule {
  Raumschiff::TiltCounter counter;
  Vector3 axis;
  float outAngle;  // applied at counter 1; its negative at counter 3
};

// In the order the update advances them (not the storage order).
constexpr TiltRule TILT_RULES[] = {
    {Raumschiff::LeftEngineDown, {1, 0, 0}, -TILT_DEGREES},
    {Raumschiff::RightEngineDown, {1, 0, 0}, -TILT_DEGREES},
    {Raumschiff::LeftEngineUp, {1, 0, 0}, TILT_DEGREES},
    {Raumschiff::RightEngineUp, {1, 0, 0}, TILT_DEGREES},
    {Raumschiff::LeftAxisNegative, {0, 1, 0}, -TILT_DEGREES},
    {Raumschiff::RightAxisNegative, {0, 1, 0}, -TILT_DEGREES},
    {Raumschiff::LeftAxisPositive, {0, 1, 0}, TILT_DEGREES},
    {Raumschiff::RightAxisPositive, {0, 1, 0}, TILT_DEGREES},
};

SubObject* findPart(Model& model, const char* name, const char* missingMessage) {
  SubObject* part = model.findSubObject(name);
  if (!part) logLine(missingMessage);
  return part;
}

}  // namespace

void Raumschiff::reset() {
  energy = 50.0f;
  tiltCounters.fill(0);
  leftEngine = findPart(*this, "twLeft", "Konnte linkes Triebwerk nicht finden");
  rightEngine = findPart(*this, "twRight", "Konnte rechtes Triebwerk nicht finden");
  leftAxis = findPart(*this, "achseLeft", "Konnte linke Achse nicht finden");
  rightAxis = findPart(*this, "achseRight", "Konnte rechte Achse nicht finden");
  if (rigidBody) setDamping(LINEAR_DAMPING, ANGULAR_DAMPING);
}

void Raumschiff::update() {
  setDamping(braking ? BRAKING_LINEAR_DAMPING : LINEAR_DAMPING, ANGULAR_DAMPING);
  if (engineOn) push(AUTOMATIC_THRUST);
  braking = false;

  for (const TiltRule& rule : TILT_RULES) {
    std::int32_t& counter = tiltCounters[rule.counter];
    if (counter == 0) continue;
    SubObject* part = partOf(rule.counter);
    if (part && counter == 1) part->transform = Matrix4::rotate(rule.outAngle, part->transform, rule.axis);
    if (part && counter == 3) part->transform = Matrix4::rotate(-rule.outAngle, part->transform, rule.axis);
    counter = (counter + 1) % 4;
  }
}

void Raumschiff::accelerate(float amount) { push(ACCELERATE_FORCE * amount); }

void Raumschiff::brake(float amount) {
  braking = true;
  if (!rigidBody) return;
  const btMatrix3x3 basis = wakeAndGetBasis();
  if (engineOn) rigidBody->applyCentralForce(basis * (BRAKE_FORCE * amount));
}

void Raumschiff::rollLeft(float amount) {
  turn(ROLL_LEFT_TORQUE * amount);
  requestTilt(LeftEngineDown);
  requestTilt(RightEngineUp);
}

void Raumschiff::rollRight(float amount) {
  turn(-ROLL_LEFT_TORQUE * amount);
  requestTilt(LeftEngineUp);
  requestTilt(RightEngineDown);
}

void Raumschiff::yawLeft(float amount) {
  turn(YAW_LEFT_TORQUE * amount);
  requestTilt(LeftAxisNegative);
  requestTilt(RightAxisNegative);
}

void Raumschiff::yawRight(float amount) {
  turn(-YAW_LEFT_TORQUE * amount);
  requestTilt(LeftAxisPositive);
  requestTilt(RightAxisPositive);
}

void Raumschiff::pitchDown(float amount) {
  turn(PITCH_DOWN_TORQUE * amount);
  requestTilt(LeftEngineDown);
  requestTilt(RightEngineDown);
}

void Raumschiff::pitchUp(float amount) {
  turn(-PITCH_DOWN_TORQUE * amount);
  requestTilt(LeftEngineUp);
  requestTilt(RightEngineUp);
}

// The orientation as the motion state reports it, which is what the player sees;
// a sleeping body is woken so that the push takes effect.
btMatrix3x3 Raumschiff::wakeAndGetBasis() {
  btTransform world;
  rigidBody->getMotionState()->getWorldTransform(world);
  rigidBody->activate(false);
  return world.getBasis();
}

void Raumschiff::push(const btVector3& forceInShipFrame) {
  if (rigidBody) rigidBody->applyCentralForce(wakeAndGetBasis() * forceInShipFrame);
}

void Raumschiff::turn(const btVector3& torqueInShipFrame) {
  if (rigidBody) rigidBody->applyTorque(wakeAndGetBasis() * torqueInShipFrame);
}

// A pending out-turn (counter 1) stays pending when a second input asks for the same
// counter in the same frame; otherwise the part would skip its out-turn, still make
// its back-turn, and stay crooked for the rest of the race.
void Raumschiff::requestTilt(TiltCounter counter) {
  std::int32_t& value = tiltCounters[counter];
  if (value != 1) value = value == 0 ? 1 : 2;
}

void Raumschiff::setDamping(float linear, float angular) {
  if (rigidBody) rigidBody->setDamping(linear, angular);
}

SubObject* Raumschiff::partOf(TiltCounter counter) const {
  switch (counter) {
    case LeftEngineDown:
    case LeftEngineUp:
      return leftEngine;
    case RightEngineDown:
    case RightEngineUp:
      return rightEngine;
    case LeftAxisNegative:
    case LeftAxisPositive:
      return leftAxis;
    case RightAxisNegative:
    case RightAxisPositive:
      return rightAxis;
    default:
      return nullptr;
  }
}

Raumschiff* loadShipModel() {
  return loadModelFileAs<Raumschiff>("data\\starship_out.txt", ShaderLibrary::programName(ShaderSlot::GlowMask),
                                     ShaderLibrary::programName(ShaderSlot::Std));
}

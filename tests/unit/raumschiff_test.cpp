// The ship on a real Bullet world without gravity: damping, thrust and steering in
// the ship's own frame, waking a sleeping body, the part lookup, and the tilt counters.
#include "objects/raumschiff.hpp"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr float STEP = 1.0f / 60.0f;

btTransform rotated(const btVector3& axis, float degrees) {
  return btTransform(btQuaternion(axis, degrees * SIMD_PI / 180.0f), btVector3(3, -2, 7));
}

// A world like the race's, without gravity, holding one ship body like the race setup's.
class ShipInWorld : public ::testing::Test {
 protected:
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  btSphereShape shape{0.75f};
  std::unique_ptr<btDefaultMotionState> motionState;
  std::unique_ptr<btRigidBody> body;
  Raumschiff ship;

  void SetUp() override { world.setGravity(btVector3(0, 0, 0)); }
  void TearDown() override {
    if (body) world.removeRigidBody(body.get());
  }

  void launch(const btTransform& start = btTransform::getIdentity()) {
    btVector3 inertia(0, 0, 0);
    shape.calculateLocalInertia(10.0f, inertia);
    motionState = std::make_unique<btDefaultMotionState>(start);
    body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(10.0f, motionState.get(), &shape, inertia));
    ship.collisionShape = &shape;
    ship.rigidBody = body.get();
    ship.mass = 10.0f;
    testing::internal::CaptureStdout();  // the test ship has no parts to find
    ship.reset();
    testing::internal::GetCapturedStdout();
    world.addRigidBody(body.get());
  }

  // One race frame in the game's order: update, physics step, then the key polling.
  void frame(const std::function<void()>& steering = {}) {
    ship.update();
    world.stepSimulation(STEP, 10, STEP);
    if (steering) steering();
  }

  btMatrix3x3 basis() const {
    btTransform t;
    body->getMotionState()->getWorldTransform(t);
    return t.getBasis();
  }
};

void expectVectorNear(const btVector3& actual, const btVector3& expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
  EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
  EXPECT_NEAR(actual.z(), expected.z(), tolerance) << what;
}

}  // namespace

TEST_F(ShipInWorld, ResetRestoresStartValuesAndDamping) {
  launch();
  ship.energy = 3.0f;
  ship.tiltCounters = {1, 2, 3, 1, 2, 3, 1, 2};
  body->setDamping(0.1f, 0.2f);
  testing::internal::CaptureStdout();
  ship.reset();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(ship.energy, 50.0f);
  for (int i = 0; i < Raumschiff::TiltCounterCount; ++i) EXPECT_EQ(ship.tiltCounters[i], 0) << "counter " << i;
  EXPECT_FLOAT_EQ(body->getLinearDamping(), 0.7f);
  EXPECT_FLOAT_EQ(body->getAngularDamping(), 0.9f);
}

TEST_F(ShipInWorld, BrakingRaisesLinearDampingForOneUpdate) {
  launch();
  frame([&] { ship.brake(); });
  EXPECT_TRUE(ship.braking);
  ship.update();
  EXPECT_FALSE(ship.braking);
  EXPECT_FLOAT_EQ(body->getLinearDamping(), 0.9f);
  EXPECT_FLOAT_EQ(body->getAngularDamping(), 0.9f);
  world.stepSimulation(STEP, 10, STEP);
  ship.update();
  EXPECT_FLOAT_EQ(body->getLinearDamping(), 0.7f);
  EXPECT_FLOAT_EQ(body->getAngularDamping(), 0.9f);
}

// The forces gathered for one physics step, for a ship turned 90 degrees to the left:
// its nose points along world -X, so a force (0, 0, f) in its frame is (f, 0, 0) in the world.
TEST_F(ShipInWorld, ForcesOfOneFrameInTheShipsFrame) {
  struct Case {
    const char* what;
    bool engineOn;
    std::function<void(Raumschiff&)> steer;
    float worldX;
  };
  const Case cases[] = {
      {"coasting", false, [](Raumschiff&) {}, 0},
      {"automatic thrust alone", true, [](Raumschiff&) {}, -175},
      {"thrust and accelerate", true, [](Raumschiff& s) { s.accelerate(); }, -325},
      {"accelerate between tunnels", false, [](Raumschiff& s) { s.accelerate(); }, -150},
      {"thrust and brake", true, [](Raumschiff& s) { s.brake(); }, -100},
      {"brake between tunnels", false, [](Raumschiff& s) { s.brake(); }, 0},
  };
  launch(rotated(btVector3(0, 1, 0), 90));
  for (const Case& c : cases) {
    ship.engineOn = c.engineOn;
    for (int repeat = 0; repeat < 2; ++repeat) {  // exactly once per update, not accumulating
      ship.update();
      c.steer(ship);
      expectVectorNear(body->getTotalForce(), btVector3(c.worldX, 0, 0), 1e-3f, c.what);
      EXPECT_EQ(body->getTotalTorque(), btVector3(0, 0, 0)) << c.what;
      world.stepSimulation(STEP, 10, STEP);
    }
  }
}

// Holding the accelerator between tunnels: after each step the speed follows
// v' = v (1 - 0.7)^dt + F/m dt, along the nose in world space whatever the orientation.
TEST_F(ShipInWorld, AcceleratingMovesAlongTheNoseInWorldSpace) {
  struct Case {
    const char* what;
    btTransform start;
    btVector3 nose;
  };
  const Case cases[] = {
      {"level", btTransform::getIdentity(), {0, 0, -1}},
      {"turned left", rotated({0, 1, 0}, 90), {-1, 0, 0}},
      {"turned around", rotated({0, 1, 0}, 180), {0, 0, 1}},
      {"nose up", rotated({1, 0, 0}, 90), {0, 1, 0}},
      {"rolled", rotated({0, 0, 1}, 70), {0, 0, -1}},
  };
  for (const Case& c : cases) {
    body.reset();
    launch(c.start);
    ASSERT_FALSE(ship.engineOn);
    float expectedSpeed = 0.0f;
    const float decay = std::pow(1.0f - 0.7f, STEP);
    frame([&] { ship.accelerate(); });
    for (int i = 0; i < 60; ++i) {
      frame([&] { ship.accelerate(); });
      expectedSpeed = expectedSpeed * decay + 150.0f / 10.0f * STEP;
    }
    expectVectorNear(body->getLinearVelocity(), c.nose * expectedSpeed, 1e-3f * expectedSpeed, c.what);
    EXPECT_LT(body->getAngularVelocity().length(), 1e-5f) << c.what;
    world.removeRigidBody(body.get());
  }
  body.reset();
}

TEST_F(ShipInWorld, AutomaticThrustPushesForwardEveryUpdate) {
  launch(rotated({0, 1, 0}, -90));  // nose along world +X
  ship.engineOn = true;
  float expectedSpeed = 0.0f;
  const float decay = std::pow(1.0f - 0.7f, STEP);
  for (int i = 0; i < 120; ++i) {
    frame();
    expectedSpeed = expectedSpeed * decay + 175.0f / 10.0f * STEP;
  }
  expectVectorNear(body->getLinearVelocity(), btVector3(expectedSpeed, 0, 0), 1e-3f * expectedSpeed, "thrust");
  // Switching the engine off leaves the ship coasting down under damping.
  ship.engineOn = false;
  frame();
  EXPECT_NEAR(body->getLinearVelocity().x(), expectedSpeed * decay, 1e-3f * expectedSpeed);
}

// Each turn is checked on a ship that starts turned and rolled, so a torque applied in
// world axes instead of the ship's would turn it about the wrong axis.
TEST_F(ShipInWorld, TorquesTurnTheShipAboutItsOwnAxes) {
  enum Axis { Right, Up, Nose };
  struct Case {
    const char* what;
    void (Raumschiff::*steer)(float);
    Axis moving;    // the ship axis that swings
    Axis towards;   // towards this axis of the start pose
    float sign;     // +1 towards it, -1 away from it
    Axis fixed;     // the ship axis that stays where it was
  };
  const Case cases[] = {
      {"roll left lifts the right side", &Raumschiff::rollLeft, Right, Up, +1, Nose},
      {"roll right lowers the right side", &Raumschiff::rollRight, Right, Up, -1, Nose},
      {"yaw left swings the nose left", &Raumschiff::yawLeft, Nose, Right, -1, Up},
      {"yaw right swings the nose right", &Raumschiff::yawRight, Nose, Right, +1, Up},
      {"pitch down lowers the nose", &Raumschiff::pitchDown, Nose, Up, -1, Right},
      {"pitch up raises the nose", &Raumschiff::pitchUp, Nose, Up, +1, Right},
  };
  const btTransform start(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI) * btQuaternion(btVector3(0, 0, 1), 0.5f),
                          btVector3(0, 0, 0));
  auto axes = [](const btMatrix3x3& b) {
    return std::array<btVector3, 3>{b * btVector3(1, 0, 0), b * btVector3(0, 1, 0), b * btVector3(0, 0, -1)};
  };
  for (const Case& c : cases) {
    body.reset();
    launch(start);
    const auto before = axes(basis());
    for (int i = 0; i < 20; ++i) frame([&] { (ship.*c.steer)(1.0f); });
    const auto after = axes(basis());
    EXPECT_GT(c.sign * after[c.moving].dot(before[c.towards]), 0.2f) << c.what;
    EXPECT_NEAR(after[c.fixed].dot(before[c.fixed]), 1.0f, 1e-4f) << c.what;
    world.removeRigidBody(body.get());
  }
  body.reset();
}

TEST_F(ShipInWorld, SteeringWakesASleepingShip) {
  const std::function<void(Raumschiff&)> steers[] = {
      [](Raumschiff& s) { s.accelerate(); }, [](Raumschiff& s) { s.yawLeft(); },
      [](Raumschiff& s) { s.pitchUp(); },    [](Raumschiff& s) { s.rollRight(); },
      [](Raumschiff& s) { s.engineOn = true; s.update(); },
  };
  for (const auto& steer : steers) {
    body.reset();
    launch();
    for (int i = 0; i < 180; ++i) frame();  // at rest for three seconds: Bullet puts it to sleep
    ASSERT_FALSE(body->isActive());
    steer(ship);
    EXPECT_TRUE(body->isActive());
    world.stepSimulation(STEP, 10, STEP);
    EXPECT_GT(body->getLinearVelocity().length() + body->getAngularVelocity().length(), 0.0f);
    world.removeRigidBody(body.get());
  }
  body.reset();
}

TEST(Raumschiff, StartValuesAndMissingPartsAreReported) {
  Raumschiff ship;
  EXPECT_EQ(ship.energy, 50.0f);
  EXPECT_FALSE(ship.engineOn);
  EXPECT_FALSE(ship.braking);
  testing::internal::CaptureStdout();
  ship.reset();  // no body yet: the damping is skipped
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Konnte linkes Triebwerk nicht finden\n"
            "Konnte rechtes Triebwerk nicht finden\n"
            "Konnte linke Achse nicht finden\n"
            "Konnte rechte Achse nicht finden\n");
  EXPECT_EQ(ship.leftEngine, nullptr);
  EXPECT_EQ(ship.rightAxis, nullptr);
  // Steering and the animation go on without parts or body.
  ship.rollLeft();
  ship.update();
  ship.update();
  ship.update();
  EXPECT_EQ(ship.tiltCounters[Raumschiff::LeftEngineDown], 0);
}

namespace {

// A ship model with a hull and the four movable parts below it, each resting at its
// own place, so that a turn is visible as a change of the part's local transform.
class ShipParts : public ::testing::Test {
 protected:
  Raumschiff ship;
  Matrix4 rest[4];

  void SetUp() override {
    auto hull = std::make_unique<SubObject>();
    hull->name = "rumpf";
    const char* names[4] = {"twLeft", "twRight", "achseLeft", "achseRight"};
    for (int i = 0; i < 4; ++i) {
      auto part = std::make_unique<SubObject>();
      part->name = names[i];
      part->transform = Matrix4::translate(Matrix4(), {i < 2 ? -1.5f + 3.0f * i : -1.0f + 2.0f * (i - 2), 0.2f, 0.8f});
      part->parent = hull.get();
      rest[i] = part->transform;
      hull->children.push_back(std::move(part));
    }
    ship.roots.push_back(std::move(hull));
    testing::internal::CaptureStdout();
    ship.reset();
    ASSERT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(ship.leftEngine->name, "twLeft");
    ASSERT_EQ(ship.rightAxis->name, "achseRight");
  }

  // Tilt in degrees of left engine, right engine (about X) and left axis, right axis (about Y).
  void expectPose(const float (&degrees)[4], const std::string& when) {
    SubObject* parts[4] = {ship.leftEngine, ship.rightEngine, ship.leftAxis, ship.rightAxis};
    for (int i = 0; i < 4; ++i) {
      const Vector3 axis = i < 2 ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
      const Matrix4 expected = Matrix4::rotate(degrees[i], rest[i], axis);
      for (int e = 0; e < 16; ++e) {
        ASSERT_NEAR(parts[i]->transform[e], expected[e], 1e-5f) << parts[i]->name << " " << when;
      }
    }
  }

  void expectCountersInRange(const std::string& when) {
    for (int i = 0; i < Raumschiff::TiltCounterCount; ++i) {
      EXPECT_GE(ship.tiltCounters[i], 0) << "counter " << i << " " << when;
      EXPECT_LE(ship.tiltCounters[i], 3) << "counter " << i << " " << when;
    }
  }

  void expectAllCountersZero(const std::string& when) {
    for (int i = 0; i < Raumschiff::TiltCounterCount; ++i) EXPECT_EQ(ship.tiltCounters[i], 0) << "counter " << i << " " << when;
  }
};

constexpr float AT_REST[4] = {0, 0, 0, 0};

struct TiltCase {
  const char* what;
  void (Raumschiff::*steer)(float);
  float pose[4];
};

const TiltCase TILT_CASES[] = {
    {"roll left", &Raumschiff::rollLeft, {-15, 15, 0, 0}},
    {"roll right", &Raumschiff::rollRight, {15, -15, 0, 0}},
    {"yaw left", &Raumschiff::yawLeft, {0, 0, -15, -15}},
    {"yaw right", &Raumschiff::yawRight, {0, 0, 15, 15}},
    {"pitch down", &Raumschiff::pitchDown, {-15, -15, 0, 0}},
    {"pitch up", &Raumschiff::pitchUp, {15, 15, 0, 0}},
};

}  // namespace

// A key pressed for one frame: its parts tilt at the next update and are turned back
// two updates later.
TEST_F(ShipParts, OneFramePressTiltsAndReturns) {
  for (const TiltCase& c : TILT_CASES) {
    (ship.*c.steer)(1.0f);
    ship.update();
    expectPose(c.pose, std::string(c.what) + ", first update");
    ship.update();
    expectPose(c.pose, std::string(c.what) + ", second update");
    ship.update();
    expectPose(AT_REST, std::string(c.what) + ", third update");
    expectAllCountersZero(c.what);
  }
}

// Held for many frames the parts stay tilted while the counters cycle between 2 and 3;
// the first update without the key turns them back.
TEST_F(ShipParts, HeldKeyStaysTiltedUntilReleased) {
  for (const TiltCase& c : TILT_CASES) {
    for (int i = 0; i < 40; ++i) {
      (ship.*c.steer)(1.0f);
      ship.update();
      expectPose(c.pose, std::string(c.what) + " held");
      expectCountersInRange(c.what);
    }
    ship.update();
    expectPose(AT_REST, std::string(c.what) + " released");
    expectAllCountersZero(c.what);
  }
}

TEST_F(ShipParts, RollHeldTogetherWithPitchTiltsEachEngineOnce) {
  for (int i = 0; i < 3; ++i) {
    ship.rollLeft();
    ship.update();
  }
  expectPose({-15, 15, 0, 0}, "roll alone");
  for (int i = 0; i < 10; ++i) {
    ship.rollLeft();
    ship.pitchDown();
    ship.update();
    // The left engine is asked down by both and tilts once; the right engine is asked
    // up by the roll and down by the pitch and comes back to rest.
    expectPose({-15, 0, 0, 0}, "roll and pitch held");
    expectCountersInRange("roll and pitch held");
  }
  ship.update();
  ship.update();
  expectPose(AT_REST, "both released");
  expectAllCountersZero("both released");
}

// Two inputs asking for the same resting counter in one polling: the part still makes
// its out-turn, so the back-turn later brings it to rest instead of tilting it the other way.
TEST_F(ShipParts, SharedRequestInOnePollingKeepsThePendingTilt) {
  ship.rollLeft();
  ship.pitchDown();
  ship.update();
  expectPose({-15, 0, 0, 0}, "after the first update");
  for (int i = 0; i < 3; ++i) ship.update();
  expectPose(AT_REST, "after release");
  expectAllCountersZero("after release");
}

TEST_F(ShipParts, ResetFindsPartsBelowTheHullAndClearsCounters) {
  ship.yawLeft();
  ship.update();
  ASSERT_NE(ship.tiltCounters[Raumschiff::LeftAxisNegative], 0);
  testing::internal::CaptureStdout();
  ship.reset();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  expectAllCountersZero("after reset");
  EXPECT_EQ(ship.leftAxis->name, "achseLeft");
  EXPECT_EQ(ship.rightEngine->name, "twRight");
}

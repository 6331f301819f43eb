// The keys polled every frame while held: steering, the HDR tuning with its messages
// and the camera orbit, in a race on the test platform; and that none of them acts
// once the race is finished or over.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "flow/keyboard.hpp"
#include "foundation/frame_context.hpp"
#include "foundation/messages.hpp"
#include "platform/key_codes.hpp"
#include "race_on_test_platform.hpp"
#include "render/hdr_controller.hpp"

namespace {

struct Row {
  const char* name;
  std::vector<int> keys;
  btVector3 force;   // on the ship, in its own frame (nose -Z, up +Y, right +X)
  btVector3 torque;  // likewise
  float HDRcontroller::*tuned;  // the value tuned, or null
  float change;
  const char* message;  // its message format, shown every frame while held
  float orbitDegrees;   // camera orbit turned by this much this frame...
  Vector3 orbitAxis;    // ...about this axis
  bool orbitReset;      // keypad 5: straight behind the ship again
};

const btVector3 kNone(0, 0, 0);
const Vector3 kX{1, 0, 0}, kY{0, 1, 0};
constexpr double kFrameDelta = 0.1;  // the orbit turns 70 degrees a second: 7 here

const Row kRows[] = {
    {"W accelerates", {'W'}, {0, 0, -150}, kNone, nullptr, 0, nullptr, 0, kX, false},
    {"S brakes", {'S'}, {0, 0, 75}, kNone, nullptr, 0, nullptr, 0, kX, false},
    {"A rolls left", {'A'}, kNone, {0, 0, 15}, nullptr, 0, nullptr, 0, kX, false},
    {"D rolls right", {'D'}, kNone, {0, 0, -15}, nullptr, 0, nullptr, 0, kX, false},
    {"Up puts the nose down", {keys::UP}, kNone, {-13, 0, 0}, nullptr, 0, nullptr, 0, kX, false},
    {"Down puts the nose up", {keys::DOWN}, kNone, {13, 0, 0}, nullptr, 0, nullptr, 0, kX, false},
    {"Left yaws left", {keys::LEFT}, kNone, {0, 13, 0}, nullptr, 0, nullptr, 0, kX, false},
    {"Right yaws right", {keys::RIGHT}, kNone, {0, -13, 0}, nullptr, 0, nullptr, 0, kX, false},
    {"W and Up together", {'W', keys::UP}, {0, 0, -150}, {-13, 0, 0}, nullptr, 0, nullptr, 0, kX, false},
    {"M shows the middle grey", {'M'}, kNone, kNone, &HDRcontroller::middleGrey, 0.0f, "Middle Gray Value: %1.3f", 0,
     kX, false},
    {"M keypad + raises it", {'M', keys::KP_ADD}, kNone, kNone, &HDRcontroller::middleGrey, 0.002f,
     "Middle Gray Value: %1.3f", 0, kX, false},
    {"M keypad - lowers it", {'M', keys::KP_SUBTRACT}, kNone, kNone, &HDRcontroller::middleGrey, -0.002f,
     "Middle Gray Value: %1.3f", 0, kX, false},
    {"L keypad + raises the maximum luminance", {'L', keys::KP_ADD}, kNone, kNone, &HDRcontroller::maxLuminance,
     0.05f, "Max Luminance: %1.3f", 0, kX, false},
    {"G keypad - lowers the glow threshold", {'G', keys::KP_SUBTRACT}, kNone, kNone, &HDRcontroller::glowThreshold,
     -0.005f, "Glow Trashold: %1.3f", 0, kX, false},
    {"keypad 8", {keys::KP_8}, kNone, kNone, nullptr, 0, nullptr, 7.0f, kX, false},
    {"keypad 2", {keys::KP_2}, kNone, kNone, nullptr, 0, nullptr, -7.0f, kX, false},
    {"keypad 4", {keys::KP_4}, kNone, kNone, nullptr, 0, nullptr, 7.0f, kY, false},
    {"keypad 6", {keys::KP_6}, kNone, kNone, nullptr, 0, nullptr, -7.0f, kY, false},
    {"keypad 5", {keys::KP_5}, kNone, kNone, nullptr, 0, nullptr, 0, kX, true},
};

struct Condition {
  const char* name;
  GameState state;
  bool cameraFrozen;
  bool resultDiscarded;
  bool acts;
};

const Condition kConditions[] = {
    {"racing", GameState::Racing, false, false, true},
    {"after the finish", GameState::EnterName, true, false, false},
    {"after the game over", GameState::GameOver, false, true, false},
};

class HeldKeys : public RaceOnTestPlatform {};

TEST_F(HeldKeys, ActOnlyWhileRacing) {
  useLevels({std::string(SF_FIXTURES_DIR) + "/race/straight.txt"});
  startRace(0);
  toRacing();
  btRigidBody& body = *race->ship->rigidBody;
  HDRcontroller& hdr = *race->hdr;
  float HDRcontroller::* const tunings[] = {&HDRcontroller::middleGrey, &HDRcontroller::maxLuminance,
                                           &HDRcontroller::glowThreshold};
  const float tuningAtStart[] = {hdr.middleGrey, hdr.maxLuminance, hdr.glowThreshold};
  const Matrix4 orbitAtStart = Matrix4::rotate(30.0f, Matrix4::scalar(1.0f), kY);

  for (const Condition& condition : kConditions) {
    for (const Row& row : kRows) {
      SCOPED_TRACE(std::string(row.name) + ", " + condition.name);
      flow.gameState = condition.state;
      flow.cameraFrozen = condition.cameraFrozen;
      flow.resultDiscarded = condition.resultDiscarded;
      body.clearForces();
      race->ship->engineOn = true;  // the brake only pushes inside a tube
      for (int i = 0; i < 3; ++i) hdr.*tunings[i] = tuningAtStart[i];
      messageList.clear();
      frame.cameraOrbit = orbitAtStart;
      frame.frameDelta = kFrameDelta;

      for (int key : row.keys) clock->press(key);
      deliverKeys();
      pollKeys();
      for (int key : row.keys) clock->release(key);
      deliverKeys();
      for (int key : row.keys) platform::getKey(key);  // sticky keys: read the release once

      btTransform pose;
      body.getMotionState()->getWorldTransform(pose);
      const btMatrix3x3 toShip = pose.getBasis().transpose();
      const btVector3 force = toShip * body.getTotalForce();
      const btVector3 torque = toShip * body.getTotalTorque();
      const btVector3 wantForce = condition.acts ? row.force : kNone;
      const btVector3 wantTorque = condition.acts ? row.torque : kNone;
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(force[i], wantForce[i], 1e-3) << "force " << i;
        EXPECT_NEAR(torque[i], wantTorque[i], 1e-3) << "torque " << i;
      }

      for (int i = 0; i < 3; ++i) {
        const float change = condition.acts && tunings[i] == row.tuned ? row.change : 0.0f;
        EXPECT_FLOAT_EQ(hdr.*tunings[i], tuningAtStart[i] + change) << "tuning " << i;
      }
      if (condition.acts && row.message) {
        char text[40];
        std::snprintf(text, sizeof text, row.message, hdr.*row.tuned);
        ASSERT_EQ(messageList.size(), 1u);
        EXPECT_EQ(messageList[0].text, text);
        EXPECT_EQ(messageList[0].duration, 0.0);
      } else {
        EXPECT_TRUE(messageList.empty()) << messageList.front().text;
      }

      Matrix4 wantOrbit = orbitAtStart;
      if (condition.acts && row.orbitReset) wantOrbit = Matrix4::scalar(1.0f);
      if (condition.acts && row.orbitDegrees != 0.0f) {
        wantOrbit = Matrix4::multiply(orbitAtStart, Matrix4::rotate(row.orbitDegrees, Matrix4::scalar(1.0f), row.orbitAxis));
      }
      for (int i = 0; i < 16; ++i) EXPECT_NEAR(frame.cameraOrbit[i], wantOrbit[i], 1e-5) << "orbit element " << i;
    }
  }
  flow.gameState = GameState::Racing;
}

// A main-loop pass drives the frame, then handles the key presses of its swap, then
// polls the held keys. Esc tapped while W is held pauses the race after this frame's
// race step has moved the ship, and before W can push it.
TEST_F(HeldKeys, KeyPressesAreHandledAfterTheFrameAndBeforeThePolling) {
  useLevels({std::string(SF_FIXTURES_DIR) + "/race/straight.txt"});
  startRace(0);
  toRacing();
  btRigidBody& body = *race->ship->rigidBody;
  clock->press('W');
  clock->advance(kStep);
  mainLoopPass();
  ASSERT_GT(body.getTotalForce().length(), 100.0f) << "W held pushes the ship once polled";

  body.setLinearVelocity(btVector3(0, 0, -10));
  const btVector3 before = body.getWorldTransform().getOrigin();
  clock->tap(keys::ESC);
  clock->advance(kStep);
  mainLoopPass();
  clock->release('W');
  deliverKeys();
  EXPECT_EQ(flow.gameState, GameState::Paused);
  EXPECT_GT(body.getWorldTransform().getOrigin().distance(before), 0.1f) << "no race step in the pass";
  EXPECT_EQ(body.getTotalForce().length(), 0.0f) << "W polled before the pause";
}

}  // namespace

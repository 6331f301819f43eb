// The real game on the test platform (own clock, injected keys) with a level list of
// the test's own, in a directory named after the test (in the program's own directory): a race built from it, run to
// the start, and stepped without drawing.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "flow/application.hpp"
#include "flow/game_flow.hpp"
#include "flow/keyboard.hpp"
#include "foundation/frame_context.hpp"
#include "game_process.hpp"
#include "game_start.hpp"
#include "objects/raumschiff.hpp"
#include "platform/test_platform.hpp"
#include "race/race.hpp"
#include "race/race_step.hpp"

class RaceOnTestPlatform : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 60.0;

  static void SetUpTestSuite() {
    int code = 0;
    clock = &testsupport::startGame(code);
    ASSERT_EQ(code, 0);
  }

  void TearDown() override {
    if (raceExists()) tearDownRace();
  }

  // This test's own directory (created on first use).
  std::string testDir() const {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string dir = testsupport::ownTempDir() + info->test_suite_name() + "_" + info->name();
    mkdir(dir.c_str(), 0755);
    return dir;
  }

  // A game data file in the test's directory listing these level files (absolute paths).
  void useLevels(const std::vector<std::string>& levelFiles) {
    const std::string dataPath = testDir() + "/gamedata.txt";
    std::ofstream data(dataPath);
    data << "LEVEL\n";
    for (std::size_t i = 0; i < levelFiles.size(); ++i) data << levelFiles[i] << ";Level" << i << ";60\n";
    data << "HIGHSCORE\n";
    data.close();
    deleteMenusAndPictures();
    app.gameData = std::make_unique<GameDataStore>(dataPath);
    createMenusAndPictures();
  }

  // Loading and setup at `uptime` platform seconds: the countdown runs.
  void startRace(int level, double uptime = 500.0) {
    flow = FlowVariables();
    clock->setTime(uptime);
    flow.levelIndex = level;
    flow.gameState = GameState::Loading;
    mainLoopPass();
    ASSERT_EQ(flow.gameState, GameState::RaceSetup);
    mainLoopPass();
    ASSERT_EQ(flow.gameState, GameState::Countdown);
  }

  // The countdown runs out in one drawn frame.
  void toRacing() {
    clock->advance(6.01);
    frameDriver();
    ASSERT_EQ(flow.gameState, GameState::Racing);
  }

  // One race frame without drawing: the ship's update and the race step.
  void step(double delta = kStep) {
    clock->advance(delta);
    frame.now = clock->getTime();
    frame.frameDelta = delta;
    updateShip(*race);
    stepRace(*race);
  }

  // Puts the ship at rest at a point, keeping its orientation.
  void placeShip(float x, float y, float z) {
    btRigidBody& body = *race->ship->rigidBody;
    btTransform t = body.getWorldTransform();
    t.setOrigin(btVector3(x, y, z));
    body.setWorldTransform(t);
    body.getMotionState()->setWorldTransform(t);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.activate(true);
  }

  static void deliverKeys() { testsupport::deliverKeys(); }

  struct ShipPush {
    btVector3 force, torque;  // in the ship's own frame (nose -Z, up +Y, right +X)
  };
  // What one pass of the held-key polling gives the ship with this key held (0: none)
  // and whatever else the test platform holds (a pad state).
  ShipPush pushFromPolling(int key) {
    btRigidBody& body = *race->ship->rigidBody;
    body.clearForces();
    if (key) clock->press(key);
    deliverKeys();
    pollKeys();
    if (key) {
      clock->release(key);
      deliverKeys();
      platform::getKey(key);  // sticky keys: read the release once
    }
    btTransform pose;
    body.getMotionState()->getWorldTransform(pose);
    const btMatrix3x3 toShip = pose.getBasis().transpose();
    return {toShip * body.getTotalForce(), toShip * body.getTotalTorque()};
  }

  static inline platform::TestBackend* clock = nullptr;
};

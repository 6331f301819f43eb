// The race on a small fixture course, in the real game: setup from the level list,
// the countdown, and the race step's rules driven step by step on the Bullet world.
#include <btBulletDynamicsCommon.h>
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "flow/application.hpp"
#include "flow/game_flow.hpp"
#include "game_process.hpp"
#include "game_start.hpp"
#include "gl_context.hpp"
#include "objects/live_box.hpp"
#include "objects/raumschiff.hpp"
#include "platform/key_codes.hpp"
#include "platform/test_platform.hpp"
#include "race/physics_world.hpp"
#include "race/race.hpp"
#include "race/race_step.hpp"
#include "race_on_test_platform.hpp"
#include "track/level.hpp"
#include "track/stream_tunnel.hpp"

namespace {

class Race : public RaceOnTestPlatform {
 protected:
  static void SetUpTestSuite() {
    RaceOnTestPlatform::SetUpTestSuite();
    const std::string dataPath = testsupport::ownTempDir() + "race_gamedata.txt";
    std::ofstream(dataPath) << "LEVEL\n"
                            << SF_FIXTURES_DIR << "/race/straight.txt;Straight;10\n"
                            << SF_FIXTURES_DIR << "/race/empty.txt;Empty;20\n"
                            << SF_FIXTURES_DIR << "/race/diagonal.txt;Diagonal;30\n"
                            << "HIGHSCORE\n";
    deleteMenusAndPictures();
    app.gameData = std::make_unique<GameDataStore>(dataPath);
    createMenusAndPictures();
    // The race's rules and objects are checked here, never pixels.
    testsupport::skipPixelFilling(true);
  }

  btRigidBody& body() { return *race->ship->rigidBody; }
  btVector3 shipPosition() { return body().getWorldTransform().getOrigin(); }
};

TEST_F(Race, ShipStartsBeforeTheFirstTunnelFacingTheCourseAndTheCountdownRunsSixSeconds) {
  startRace(0);
  ASSERT_TRUE(race->ship);
  const TunnelGeometry& first = race->level->tunnels.front()->geometry;
  const btVector3 p = shipPosition();
  EXPECT_NEAR(p.x(), first.startPosition.x - 5 * first.startDirection.x, 1e-3);
  EXPECT_NEAR(p.y(), first.startPosition.y - 5 * first.startDirection.y, 1e-3);
  EXPECT_NEAR(p.z(), first.startPosition.z - 5 * first.startDirection.z, 1e-3);
  // The nose (-Z of the ship) points along the course.
  const btVector3 nose = body().getWorldTransform().getBasis() * btVector3(0, 0, -1);
  EXPECT_GT(nose.dot(btVector3(first.startDirection.x, first.startDirection.y, first.startDirection.z)), 0.99);
  EXPECT_FLOAT_EQ(race->ship->energy, 50.0f);
  EXPECT_FALSE(race->ship->engineOn);
  EXPECT_FLOAT_EQ(body().getLinearVelocity().length(), 0.0f);

  clock->advance(5.99);
  frameDriver();
  EXPECT_EQ(flow.gameState, GameState::Countdown);
  clock->advance(0.02);
  frameDriver();
  EXPECT_EQ(flow.gameState, GameState::Racing);
  EXPECT_DOUBLE_EQ(flow.raceClock.stretchStart(), clock->getTime());
}

TEST_F(Race, FlyingTheCourseSwitchesTheThrustAtTheGatesAndFinishes) {
  startRace(0);
  toRacing();
  bool enteredFirst = false, leftFirst = false;
  int racingFrames = 0;
  for (int i = 0; i < 60 * 20 && flow.gameState == GameState::Racing; ++i) {
    race->ship->accelerate();
    step();
    ++racingFrames;
    const float z = shipPosition().z();
    if (z > 8 && z < 30) enteredFirst = enteredFirst || race->ship->engineOn;
    if (z > 46 && z < 56) leftFirst = leftFirst || !race->ship->engineOn;
  }
  EXPECT_TRUE(enteredFirst) << "thrust not on inside the first tube";
  EXPECT_TRUE(leftFirst) << "thrust not off in the gap";
  ASSERT_EQ(flow.gameState, GameState::EnterName);
  EXPECT_TRUE(flow.cameraFrozen);
  EXPECT_EQ(app.sound->engineState, SoundController::ENGINE_FINISHED);
  // The clock is the test's: the race lasted exactly the frames flown.
  EXPECT_GT(racingFrames, 60);
  EXPECT_NEAR(flow.raceClock.stoppedSeconds(), racingFrames * kStep, 1e-5) << racingFrames << " frames";
  EXPECT_STREQ(app.finishMenu->nameBox.text(), "");
  // The ship coasts on in the name entry, and takes no more damage.
  const float energy = race->ship->energy;
  const btVector3 before = shipPosition();
  for (int i = 0; i < 10; ++i) step();
  EXPECT_GT(shipPosition().z(), before.z());
  EXPECT_FLOAT_EQ(race->ship->energy, energy);
}

// A game left running for days (the attract mode invites it) files a race to the
// millisecond as one started after a minute: the same frames, the same filed time.
TEST_F(Race, ARaceAfterDaysOfUptimeFilesTheSameMilliseconds) {
  struct Run {
    double uptime;
    const char* name;
    int frames = 0;
    int filed = -1;
  } runs[] = {{60.0, "MINUTE"}, {1e6, "DAYS"}, {4e6, "WEEKS"}};
  for (Run& run : runs) {
    SCOPED_TRACE(run.name);
    startRace(0, run.uptime);
    toRacing();
    while (flow.gameState == GameState::Racing && run.frames < 60 * 20) {
      race->ship->accelerate();
      step();
      ++run.frames;
    }
    ASSERT_EQ(flow.gameState, GameState::EnterName);
    for (const char* c = run.name; *c; ++c) clock->tap(*c);
    clock->tap(keys::ENTER);
    deliverKeys();
    ASSERT_EQ(flow.gameState, GameState::RaceEnd);
    frameDriver();
    for (const HighscoreEntry& entry : app.gameData->highscores[0]) {
      if (entry.playerName == run.name) run.filed = entry.milliseconds;
    }
  }
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    EXPECT_EQ(run.frames, runs[0].frames);
    EXPECT_EQ(run.filed, static_cast<int>(std::lround(run.frames * kStep * 1000.0)));
  }
}

TEST_F(Race, BackingOutOfTheStartGatesSwitchesTheThrustOff) {
  startRace(0);
  toRacing();
  for (int i = 0; i < 600 && !race->ship->engineOn; ++i) {
    race->ship->accelerate();
    step();
  }
  ASSERT_TRUE(race->ship->engineOn);
  // Backwards out of the tube: the nose still points down the course.
  for (int i = 0; i < 600 && race->ship->engineOn; ++i) {
    body().setLinearVelocity(btVector3(0, 0, -12));
    step();
  }
  EXPECT_FALSE(race->ship->engineOn);
  EXPECT_LT(shipPosition().z(), race->level->tunnels.front()->geometry.startPosition.z);
}

// A slow machine's frames: at 25 units per second a 1/10 s frame moves the ship 2.5
// units, more than the half unit where its sphere touches both gates of a pair.
TEST_F(Race, LongFramesStillSwitchTheThrustAtEveryMouth) {
  startRace(0);
  toRacing();
  bool enteredFirst = false, leftFirst = false, enteredLast = false;
  for (int i = 0; i < 100 && flow.gameState == GameState::Racing; ++i) {
    body().setLinearVelocity(btVector3(0, 0, 25));
    step(0.1);
    const float z = shipPosition().z();
    if (z > 8 && z < 30) enteredFirst = enteredFirst || race->ship->engineOn;
    if (z > 46 && z < 52) leftFirst = leftFirst || !race->ship->engineOn;
    if (z > 68 && z < 90) enteredLast = enteredLast || race->ship->engineOn;
  }
  EXPECT_TRUE(enteredFirst) << "thrust not on inside the first tube";
  EXPECT_TRUE(leftFirst) << "thrust not off in the gap";
  EXPECT_TRUE(enteredLast) << "thrust not on inside the last tube";
  EXPECT_EQ(flow.gameState, GameState::EnterName);
}

// Bullet keeps a contact point of a thin gate for as long as the ship stays inside the
// gate's bounding box, even far behind the gate; on a tilted gate that is most of the
// way through the tube. Such a point must not count as touching the gate.
TEST_F(Race, ATiltedStartGateLetsGoOnceTheShipHasPassedIt) {
  startRace(2);
  toRacing();
  const TunnelGeometry& tube = race->level->tunnels.front()->geometry;
  const btVector3 start(tube.startPosition.x, tube.startPosition.y, tube.startPosition.z);
  const btVector3 along = btVector3(1, 1, 1).normalized();
  int insideFrames = 0, offInside = 0;
  for (int i = 0; i < 60 * 8 && flow.gameState == GameState::Racing; ++i) {
    body().setLinearVelocity(along * 12);
    step();
    const float depth = (shipPosition() - start).dot(along);
    if (depth > 6 && depth < 40) {
      ++insideFrames;
      offInside += race->ship->engineOn ? 0 : 1;
    }
  }
  EXPECT_GT(insideFrames, 60);
  EXPECT_EQ(offInside, 0) << "frames inside the tube with the thrust off";
}

TEST_F(Race, WallScrapingDrainsTwentyPerSecond) {
  // Against the wall of the first tube (radius 6; the ship's sphere 1.24), held there:
  // one second takes 20 of the 50; two and a half seconds take everything, and no more.
  struct Case {
    int frames;
    float left;
    float tolerance;
  } cases[] = {{60, 30.0f, 1e-3f}, {150, 0.0f, 1e-3f}};
  for (const Case& c : cases) {
    startRace(0);
    toRacing();
    for (int i = 0; i < c.frames; ++i) {
      placeShip(5.5f, 0.0f, 20.0f);
      step();
    }
    EXPECT_NEAR(race->ship->energy, c.left, c.tolerance) << c.frames << " frames";
    EXPECT_GE(race->ship->energy, 0.0f);
    tearDownRace();
  }
}

TEST_F(Race, HealthBoxesRefillUpToHundredAndAreTakenOnce) {
  startRace(0);
  toRacing();
  ASSERT_EQ(race->level->healthBoxes.size(), 2u);
  race->ship->energy = 90.0f;
  for (int i = 0; i < 5; ++i) {
    placeShip(0, 0, 15);
    step();
  }
  EXPECT_FLOAT_EQ(race->ship->energy, 100.0f);
  EXPECT_TRUE(race->level->healthBoxes[0]->released);
  EXPECT_FALSE(race->level->healthBoxes[0]->rigidBody->isInWorld());
  race->ship->energy = 70.0f;
  for (int i = 0; i < 5; ++i) {
    placeShip(0, 0, 15);  // the first box is gone
    step();
  }
  EXPECT_FLOAT_EQ(race->ship->energy, 70.0f);
  for (int i = 0; i < 5; ++i) {
    placeShip(0, 0, 25);
    step();
  }
  EXPECT_FLOAT_EQ(race->ship->energy, 90.0f);
}

TEST_F(Race, ObstacleDestroysAndCountdownProtects) {
  startRace(0);
  // In the countdown the world steps but no contact counts.
  for (int i = 0; i < 30; ++i) {
    placeShip(5.5f, 0.0f, 20.0f);
    step();
  }
  EXPECT_FLOAT_EQ(race->ship->energy, 50.0f);
  toRacing();
  race->ship->energy = 100.0f;
  placeShip(30.0f, 0.0f, 50.0f);
  step();
  EXPECT_FLOAT_EQ(race->ship->energy, 0.0f);
  // The scene pass of the same frame declares the game over.
  mainLoopPass();
  EXPECT_EQ(flow.gameState, GameState::GameOver);
  EXPECT_TRUE(flow.resultDiscarded);
  EXPECT_TRUE(app.sound->breakdownPlayed);
}

TEST_F(Race, LevelWithoutTunnelReturnsToTheMenu) {
  testing::internal::CaptureStdout();
  flow = FlowVariables();
  flow.levelIndex = 1;
  flow.gameState = GameState::Loading;
  mainLoopPass();
  mainLoopPass();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(flow.gameState, GameState::MainMenu);
  EXPECT_FALSE(raceExists());
  EXPECT_EQ(frame.physicsWorld, nullptr);
  EXPECT_NE(out.find("Rennen kann nicht starten"), std::string::npos) << out;
}

// GL objects of each kind that exist now, found by probing their names.
struct GlCount {
  int buffers = 0, textures = 0, programs = 0, framebuffers = 0;
  bool operator==(const GlCount& o) const {
    return buffers == o.buffers && textures == o.textures && programs == o.programs &&
           framebuffers == o.framebuffers;
  }
};

GlCount countGlObjects() {
  GlCount c;
  for (GLuint name = 1; name < 4000; ++name) {
    c.buffers += glIsBuffer(name) ? 1 : 0;
    c.textures += glIsTexture(name) ? 1 : 0;
    c.programs += glIsProgram(name) ? 1 : 0;
    c.framebuffers += glIsFramebuffer(name) ? 1 : 0;
  }
  return c;
}

TEST_F(Race, TenRacesLeaveNothingBehind) {
  GlCount afterFirst;
  int bodiesFirst = 0;
  for (int race = 0; race < 10; ++race) {
    startRace(0);
    toRacing();
    for (int i = 0; i < 3; ++i) mainLoopPass();  // draw: buffers made on first use exist now
    const int bodies = ::race->physics.physicsWorld->getNumCollisionObjects();
    flow.gameState = GameState::RaceEnd;
    flow.resultDiscarded = true;
    frameDriver();
    ASSERT_FALSE(raceExists());
    if (race == 0) {
      afterFirst = countGlObjects();
      bodiesFirst = bodies;
    } else {
      EXPECT_EQ(bodies, bodiesFirst) << "race " << race;
    }
  }
  const GlCount afterTenth = countGlObjects();
  EXPECT_EQ(afterTenth.buffers, afterFirst.buffers);
  EXPECT_EQ(afterTenth.textures, afterFirst.textures);
  EXPECT_EQ(afterTenth.programs, afterFirst.programs);
  EXPECT_EQ(afterTenth.framebuffers, afterFirst.framebuffers);
}

}  // namespace

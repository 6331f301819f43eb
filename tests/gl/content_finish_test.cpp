// Every level of the championship can be finished: the game's pilot flies each one with
// the game's own race (level loader, tunnel bodies and gates, ship forces, race step) the
// way a careful player would, steering only with the player's controls, and must reach
// the end of the last tube with shield energy left, inside a generous time limit.
#include <AL/alut.h>
#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "flow/application.hpp"
#include "flow/game_flow.hpp"
#include "foundation/frame_context.hpp"
#include "game_process.hpp"
#include "gl_context.hpp"
#include "objects/raumschiff.hpp"
#include "pilot/autopilot.hpp"
#include "race/physics_world.hpp"
#include "race/race.hpp"
#include "race/race_step.hpp"
#include "render/shader_library.hpp"

namespace {

// Flies the levels one after another in simulated time and judges how each flight ended. The suite
// setup builds the shared services in `app` once; `fly` then resets `flow`, builds `race` for one
// level, steps it until the finish, destruction or the time limit, tears it down and returns the
// outcome by value. Since `app`, `flow`, `race` and `frame` are shared globals, flights must run
// one at a time.
struct Flight {
  bool finished = false;
  float seconds = 0;
  float lowestEnergy = 100;
  float scrapeSeconds = 0;
  std::string ending;
};

class ChampionshipFlight : public testing::Test {
 protected:
  // The GL context must exist before the shaders load, and the shaders before the finish menu,
  // which takes its programs from the library.
  static void SetUpTestSuite() {
    testsupport::glContext();
    ASSERT_EQ(chdir(SF_RUNTIME_DIR), 0);
    testing::internal::CaptureStdout();
    ShaderLibrary::loadAll();
    ASSERT_TRUE(SoundController::init());
    app.sound = std::make_unique<SoundController>();
    app.sound->loadEffects();
    // A copy of its own: a finished run keeps its splits beside the game data file.
    const std::string dataPath = testsupport::ownTempDir() + "gamedata.txt";
    // The temporary output stream closes at the end of this statement, so the copy is flushed to
    // disk before the store opens it.
    std::ofstream(dataPath, std::ios::binary) << std::ifstream(SF_SOURCE_DIR "/data/gamedata/gamedata.txt").rdbuf();
    app.gameData = std::make_unique<GameDataStore>(dataPath);
    app.finishMenu = std::make_unique<FinishMenu>(ShaderLibrary::program(ShaderSlot::TextureMenu)->program,
                                                  ShaderLibrary::program(ShaderSlot::Text)->program);
    testing::internal::GetCapturedStdout();
  }
  static void TearDownTestSuite() {
    app.finishMenu.reset();
    // Sounds go before `alutExit`, which destroys the OpenAL context they live in.
    app.sound->release();
    app.sound.reset();
    app.gameData.reset();
    alutExit();
  }

  static Flight fly(int levelIndex) {
    testing::internal::CaptureStdout();
    flow = FlowVariables{};
    flow.levelIndex = levelIndex;
    race = std::make_unique<Race>(raceSettings(app.gameData->levels[flow.levelIndex].path), *app.sound);
    testing::internal::GetCapturedStdout();
    Autopilot pilot(*race->level, *race->ship);
    flow.gameState = GameState::Racing;
    frame.frameDelta = 1.0 / 60.0;
    Flight result;
    // 21600 steps of 1/60 s, six minutes of simulated time however fast the machine runs.
    const int limit = 60 * 60 * 6;
    testing::internal::CaptureStdout();
    for (int step = 0; step < limit; ++step) {
      const float before = race->ship->energy;
      updateShip(*race);
      stepRace(*race);
      result.seconds = step / 60.0f;
      // Any energy loss counts the whole step, however small: 90 losing steps give 1.5 s.
      if (race->ship->energy < before) result.scrapeSeconds += 1.0f / 60.0f;
      result.lowestEnergy = std::min(result.lowestEnergy, race->ship->energy);
      if (flow.gameState == GameState::EnterName) {
        result.finished = true;
        break;
      }
      // The cast drops the fraction, so 0.9 energy already counts as destroyed.
      if (static_cast<int>(race->ship->energy) <= 0) {
        btTransform t;
        race->ship->rigidBody->getMotionState()->getWorldTransform(t);
        char where[120];
        std::snprintf(where, sizeof where, "destroyed at (%.0f %.0f %.0f)", t.getOrigin().x(), t.getOrigin().y(),
                      t.getOrigin().z());
        result.ending = where;
        break;
      }
      // Steering comes last, so the pilot reacts to the state after this step and its input takes
      // effect in the next one.
      pilot.steer(*race->ship);
    }
    testing::internal::GetCapturedStdout();
    if (!result.finished && result.ending.empty()) result.ending = "out of time";
    tearDownRace();
    return result;
  }
};

TEST_F(ChampionshipFlight, EveryLevelCanBeFlownToTheFinish) {
  // Without this an empty level list would pass with no flight at all.
  ASSERT_GE(app.gameData->levels.size(), 6u);
  float previous = 0;
  for (std::size_t i = 0; i < app.gameData->levels.size(); ++i) {
    Flight f = fly(static_cast<int>(i));
    std::printf("%-14s %s in %6.1f s, lowest energy %5.1f, %4.1f s on the walls\n", app.gameData->levels[i].name.c_str(),
                f.finished ? "finished" : f.ending.c_str(), f.seconds, f.lowestEnergy, f.scrapeSeconds);
    EXPECT_TRUE(f.finished) << app.gameData->levels[i].name << ": " << f.ending;
    if (i == 0) {
      EXPECT_LT(f.seconds, 150.0f) << "the first level is a short one";
    } else {
      // Compared with the level just before, with 20% slack: after a 100 s flight the next must
      // take over 80 s.
      EXPECT_GT(f.seconds, previous * 0.8f) << "levels grow longer through the championship";
    }
    previous = f.seconds;
  }
}

}  // namespace

// Function keys in a race after a Ctrl+Alt combination, in the real game loop. Sticky
// keys are on: a released key keeps reading as down until it is asked for once. The
// modifiers of a Ctrl+Alt+F-key that was let go must not turn a later plain function
// key into a Ctrl+Alt one.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/application.hpp"
#include "app/game_flow.hpp"
#include "app/race.hpp"
#include "foundation/debug_switches.hpp"
#include "game_start.hpp"
#include "objects/bullet_renderer.hpp"
#include "game_process.hpp"
#include "gl_context.hpp"
#include "platform/key_codes.hpp"
#include "platform/test_platform.hpp"

namespace {

class StickyModifiers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::internal::CaptureStdout();
    int code = 0;
    clock = &testsupport::startGame(code);
    ASSERT_EQ(code, 0);
    const std::string dataPath = testsupport::ownTempDir() + "sticky_modifier_gamedata.txt";
    std::ofstream(dataPath) << "LEVEL\n" << SF_FIXTURES_DIR << "/race/straight.txt;Straight;10\nHIGHSCORE\n";
    deleteMenusAndPictures();
    app.gameData = std::make_unique<GameDataStore>(dataPath);
    createMenusAndPictures();
    testing::internal::GetCapturedStdout();
    // Switches are checked here, never pixels.
    testsupport::skipPixelFilling(true);
  }

  void SetUp() override {
    debugSwitches = DebugSwitches();
    flow = FlowVariables();
    clock->setTime(200.0);
    flow.gameState = GameState::Loading;
    pass(2);
    clock->advance(6.01);
    pass(1);
    ASSERT_EQ(flow.gameState, GameState::Racing);
  }

  void TearDown() override {
    if (raceExists()) tearDownRace();
    debugSwitches = DebugSwitches();
  }

  void pass(int frames) {
    for (int i = 0; i < frames; ++i) {
      mainLoopPass();
      clock->advance(1.0 / 60.0);
    }
  }

  static platform::TestBackend* clock;
};

platform::TestBackend* StickyModifiers::clock = nullptr;

TEST_F(StickyModifiers, APlainFunctionKeyAfterCtrlAltIsPlain) {
  clock->press(keys::LCTRL);
  clock->press(keys::LALT);
  clock->tap(keys::F2);  // Ctrl+Alt+F2: contact points
  pass(1);
  ASSERT_EQ(bulletRenderer.physicsDebugMode, 8);
  clock->release(keys::LALT);
  clock->release(keys::LCTRL);
  pass(30);  // half a second later, with both modifiers up

  clock->tap(keys::F2);  // F2 alone: frame-rate messages off
  pass(1);
  EXPECT_FALSE(debugSwitches.showFrameRate);
  EXPECT_EQ(bulletRenderer.physicsDebugMode, 8);
}

}  // namespace

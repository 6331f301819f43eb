// Function keys in a race after a Ctrl+Alt combination, in the real game loop. Sticky
// keys are on: a released key keeps reading as down until it is asked for once. The
// modifiers of a Ctrl+Alt+F-key that was let go must not turn a later plain function
// key into a Ctrl+Alt one. Ctrl+Shift stands in for Ctrl+Alt, which X servers keep
// for switching consoles.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "flow/application.hpp"
#include "flow/game_flow.hpp"
#include "foundation/debug_switches.hpp"
#include "game_process.hpp"
#include "game_start.hpp"
#include "gl_context.hpp"
#include "objects/bullet_renderer.hpp"
#include "platform/key_codes.hpp"
#include "platform/test_platform.hpp"
#include "race/race.hpp"
#include "render/hdr_controller.hpp"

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

  // Which debug views are on, as the Ctrl combinations set them.
  struct Views {
    int physicsMode;
    bool splineLines;
    bool glow;
    bool operator==(const Views& o) const {
      return physicsMode == o.physicsMode && splineLines == o.splineLines && glow == o.glow;
    }
  };

  // Fresh views, then Ctrl + the given modifier + the function key; the views after it.
  Views afterCombination(int modifier, int functionKey) {
    bulletRenderer.physicsDebugMode = 5;  // none of the values a key sets
    debugSwitches.splineLines = false;
    race->hdr->showGlow = false;
    clock->press(keys::LCTRL);
    clock->press(modifier);
    clock->tap(functionKey);
    clock->release(modifier);
    clock->release(keys::LCTRL);
    pass(2);
    return {bulletRenderer.physicsDebugMode, debugSwitches.splineLines, race->hdr->showGlow};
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

TEST_F(StickyModifiers, CtrlShiftDoesWhatCtrlAltDoes) {
  ASSERT_TRUE(race && race->hdr);
  const Views untouched{5, false, false};
  for (int n = 0; n < 6; ++n) {
    const int key = keys::F1 + n;
    SCOPED_TRACE("F" + std::to_string(n + 1));
    const Views ctrlAlt = afterCombination(keys::LALT, key);
    EXPECT_FALSE(ctrlAlt == untouched);  // the combination acts at all
    const Views ctrlShift = afterCombination(keys::LSHIFT, key);
    EXPECT_TRUE(ctrlShift == ctrlAlt) << "Ctrl+Shift: mode " << ctrlShift.physicsMode << " lines "
                                      << ctrlShift.splineLines << " glow " << ctrlShift.glow
                                      << "; Ctrl+Alt: mode " << ctrlAlt.physicsMode << " lines "
                                      << ctrlAlt.splineLines << " glow " << ctrlAlt.glow;
  }
}

TEST_F(StickyModifiers, APlainFunctionKeyAfterCtrlShiftIsPlain) {
  clock->press(keys::LCTRL);
  clock->press(keys::LSHIFT);
  clock->tap(keys::F2);  // Ctrl+Shift+F2: contact points
  pass(1);
  ASSERT_EQ(bulletRenderer.physicsDebugMode, 8);
  clock->release(keys::LSHIFT);
  clock->release(keys::LCTRL);
  pass(30);

  clock->tap(keys::F2);  // F2 alone: frame-rate messages off
  pass(1);
  EXPECT_FALSE(debugSwitches.showFrameRate);
  EXPECT_EQ(bulletRenderer.physicsDebugMode, 8);
}

// A Shift let go long before still reads as down once; the Ctrl press itself asks
// for it (every key press in a race reads all three modifiers), so it is gone by F2.
TEST_F(StickyModifiers, CtrlAndAFunctionKeyAfterALoneShiftIsNoCombination) {
  bulletRenderer.physicsDebugMode = 5;
  clock->tap(keys::LSHIFT);  // Shift alone, say while typing, long before
  pass(30);
  clock->press(keys::LCTRL);
  clock->tap(keys::F2);  // Ctrl+F2 without Shift: no debug view
  clock->release(keys::LCTRL);
  pass(1);
  EXPECT_EQ(bulletRenderer.physicsDebugMode, 5);
}

}  // namespace

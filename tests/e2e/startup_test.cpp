// The real game binary under the virtual display: start-up, quit paths, start-up failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "game_process.hpp"

namespace {

using testsupport::GameProcess;
using testsupport::sleepSeconds;

const std::string kBinary = std::string(SF_RUNTIME_DIR) + "/streamflight";

TEST(Startup, CtrlAltEscInTheMainMenuEndsWithCodeZero) {
  GameProcess game(kBinary, {}, SF_RUNTIME_DIR);
  ASSERT_TRUE(game.waitForWindow(20)) << game.err();
  game.key("ctrl+alt+Escape");
  EXPECT_EQ(game.waitExit(15), 0) << game.err();
}

TEST(Startup, EscAloneInTheMainMenuDoesNotQuit) {
  GameProcess game(kBinary, {}, SF_RUNTIME_DIR);
  ASSERT_TRUE(game.waitForWindow(20)) << game.err();
  game.key("Escape");
  sleepSeconds(1.5);
  ASSERT_TRUE(game.running()) << "the game ended on Esc alone";
  // A game that hung would pass the above as well: it must still answer the quit keys.
  game.key("ctrl+alt+Escape");
  EXPECT_EQ(game.waitExit(15), 0) << game.err();
}

TEST(Startup, ClosingTheWindowEndsWithCodeZero) {
  GameProcess game(kBinary, {}, SF_RUNTIME_DIR);
  ASSERT_TRUE(game.waitForWindow(20)) << game.err();
  game.closeWindow();
  EXPECT_EQ(game.waitExit(15), 0) << game.err();
}

// Width and height from `xdotool getwindowgeometry` ("Geometry: 1024x768").
std::pair<int, int> windowSize(const std::string& window) {
  const std::string geometry = testsupport::runCommand("xdotool getwindowgeometry " + window);
  int width = 0, height = 0;
  const std::size_t at = geometry.find("Geometry: ");
  if (at != std::string::npos) std::sscanf(geometry.c_str() + at, "Geometry: %dx%d", &width, &height);
  return {width, height};
}

// Width and height of the screen the game runs on.
std::pair<int, int> screenSize() {
  const std::string text = testsupport::runCommand("xdotool getdisplaygeometry");
  int width = 0, height = 0;
  std::sscanf(text.c_str(), "%d %d", &width, &height);
  return {width, height};
}

TEST(Startup, DashFFillsTheScreenAndAPlainStartOpensTheWindowSize) {
  const std::pair<int, int> screen = screenSize();
  ASSERT_GT(screen.first, 0);
  // The control only tells the two apart on a screen larger than the window.
  ASSERT_NE(screen, std::make_pair(1024, 768)) << "run on a screen larger than 1024x768";
  struct Case {
    std::vector<std::string> args;
    std::pair<int, int> size;
  } cases[] = {
      {{"-f"}, screen},
      {{}, {1024, 768}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "windowed" : "-f");
    GameProcess game(kBinary, c.args, SF_RUNTIME_DIR);
    ASSERT_TRUE(game.waitForWindow(20)) << game.err();
    EXPECT_EQ(windowSize(game.windowId()), c.size);
    game.key("ctrl+alt+Escape");
    EXPECT_EQ(game.waitExit(15), 0) << game.err();
  }
}

TEST(Startup, WithoutADisplayReportsAndLeavesTheGameDataAlone) {
  const std::string dir = testsupport::copyRuntime(SF_RUNTIME_DIR, "nodisplay");
  const std::string dataFile = dir + "/data/gamedata/gamedata.txt";
  const std::string before = testsupport::readFile(dataFile);
  GameProcess game(dir + "/streamflight", {}, dir, {"DISPLAY=:4711"});
  EXPECT_EQ(game.waitExit(20), 1);
  EXPECT_NE(game.err().find("Fenster konnte nicht erstellt werden"), std::string::npos) << game.err();
  EXPECT_EQ(testsupport::readFile(dataFile), before);
  testsupport::runCommand("rm -rf '" + dir + "'");
}

}  // namespace

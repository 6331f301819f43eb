// The real game binary under the virtual display: start-up, quit paths, start-up failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game_process.hpp"

namespace {

using testsupport::GameProcess;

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
  EXPECT_EQ(game.waitExit(1.5), -1) << "the game ended on Esc alone";
}

TEST(Startup, ClosingTheWindowEndsWithCodeZero) {
  GameProcess game(kBinary, {}, SF_RUNTIME_DIR);
  ASSERT_TRUE(game.waitForWindow(20)) << game.err();
  game.closeWindow();
  EXPECT_EQ(game.waitExit(15), 0) << game.err();
}

TEST(Startup, DashFOpensFullScreenAndQuits) {
  GameProcess game(kBinary, {"-x", "-f"}, SF_RUNTIME_DIR);
  ASSERT_TRUE(game.waitForWindow(20)) << game.err();
  const std::string geometry = testsupport::runCommand("xdotool getwindowgeometry " + game.windowId());
  // A full-screen window sits at the screen's corner; a window of the default size would not be 1024x768 there.
  EXPECT_NE(geometry.find("Position: 0,0"), std::string::npos) << geometry;
  game.key("ctrl+alt+Escape");
  EXPECT_EQ(game.waitExit(15), 0) << game.err();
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

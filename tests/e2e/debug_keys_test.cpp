// The physics debug views through the real X server: Ctrl+Shift+F2 in a race turns on
// the contact points, which the game writes out ("DRAW : x y z") while the ship
// scrapes a wall. Ctrl+Alt+F2 is no use here: an X server keeps it for switching to
// a text console.
#include <gtest/gtest.h>

#include <string>

#include "game_process.hpp"
#include "screenshot.hpp"

namespace {

using testsupport::GameProcess;
using testsupport::Screenshot;
using testsupport::isBlue;
using testsupport::isRed;
using testsupport::sleepSeconds;
using testsupport::waitForPicture;

TEST(DebugKeys, CtrlShiftF2ShowsTheContactPointsOfAScrape) {
  const std::string dir = testsupport::copyRuntime(SF_RUNTIME_DIR, "debug_keys");
  GameProcess game(dir + "/streamflight", {}, dir);
  ASSERT_TRUE(game.waitForWindow(30)) << game.err();
  game.key("Down Return");  // time attack
  sleepSeconds(1.0);
  game.key("Return");  // the first level

  // Racing once the clock and the energy show.
  const std::string racing = dir + "/racing.png";
  ASSERT_TRUE(waitForPicture(game, racing, 40, [](const Screenshot& shot) {
    return shot.count(20, 768 - 720 - 40, 200, 45, isBlue) > 50 && shot.count(20, 768 - 20 - 64, 90, 70, isRed) > 100;
  })) << "no race: " << racing;

  // Full thrust, turning hard: the ship runs into the tube wall and slides along it.
  game.keyDown("w");
  game.keyDown("Left");
  sleepSeconds(3.0);
  EXPECT_EQ(game.out().find("DRAW : "), std::string::npos) << "contact points before the key";
  game.key("ctrl+shift+F2");
  const bool drawn = game.waitForOutput("DRAW : ", 30);
  game.keyUp("Left");
  game.keyUp("w");
  EXPECT_TRUE(drawn) << "no contact points after Ctrl+Shift+F2\n" << game.out().substr(0, 4000);

  game.key("ctrl+alt+Escape");
  EXPECT_EQ(game.waitExit(30), 0) << game.err();
  if (!HasFailure()) testsupport::runCommand("rm -rf '" + dir + "'");
}

}  // namespace

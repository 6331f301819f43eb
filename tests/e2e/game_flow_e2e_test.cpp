// The whole flow from the keyboard in the real binary: main menu, level list, a
// race on a short fixture course, the name entry, and the highscore in the file.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "game_process.hpp"
#include "screenshot.hpp"

namespace {

using testsupport::GameProcess;
using testsupport::Screenshot;
using testsupport::isRed;
using testsupport::isWhite;
using testsupport::sleepSeconds;
using testsupport::waitForPicture;

// The headline of a race menu: "FINISH" is short, "GAME OVER" runs on to the right.
bool headline(const Screenshot& s) { return s.count(220, 55, 200, 45, isWhite) > 300; }
bool longHeadline(const Screenshot& s) { return s.count(450, 55, 140, 45, isWhite) > 200; }

TEST(GameFlowEndToEnd, RaceFinishNameAndHighscoreFiled) {
  const std::string dir = testsupport::copyRuntime(SF_RUNTIME_DIR, "flow");
  testsupport::runCommand("cp '" SF_FIXTURES_DIR "/race/quick.txt' '" + dir + "/quick.txt'");
  std::ofstream(dir + "/data/gamedata/gamedata.txt") << "LEVEL\nquick.txt;Quick;10\nHIGHSCORE\n";

  GameProcess game(dir + "/streamflight", {}, dir);
  ASSERT_TRUE(game.waitForWindow(30)) << game.err();
  // The main menu's first button is selected: it slides 200 units right and shows its lit picture.
  const std::string menu = dir + "/menu.png";
  ASSERT_TRUE(waitForPicture(game, menu, 60, [](const Screenshot& s) {
    return s.meanBrightness(280, 70, 500, 90) > 2.0 * s.meanBrightness(0, 70, 200, 90) + 10.0;
  })) << menu;

  testsupport::raceFirstTimeAttackLevel(game);
  const std::string countdown = dir + "/countdown.png";
  ASSERT_TRUE(waitForPicture(game, countdown, 60, [](const Screenshot& s) {
    return s.count(400, 768 - 200 - 200, 200, 200, isRed) > 500;
  })) << countdown;
  game.keyDown("w");
  const std::string finish = dir + "/finish.png";
  const bool menuShown = waitForPicture(game, finish, 180, headline);
  game.keyUp("w");
  ASSERT_TRUE(menuShown) << finish;
  ASSERT_FALSE(longHeadline(Screenshot(finish))) << "game over instead of the finish: " << finish;

  game.type("ANNA");
  sleepSeconds(0.5);
  game.key("Return");
  // Back in the main menu: no race menu's headline, and the game's name in its corner.
  ASSERT_TRUE(waitForPicture(game, menu, 60, [](const Screenshot& s) {
    return !headline(s) && s.count(740, 728, 260, 28, isWhite) > 300;
  })) << "back in the main menu: " << menu;
  game.key("ctrl+alt+Escape");
  ASSERT_EQ(game.waitExit(30), 0) << game.err();

  const std::string data = testsupport::readFile(dir + "/data/gamedata/gamedata.txt");
  EXPECT_NE(data.find("quick.txt;ANNA;"), std::string::npos) << data;
  if (!HasFailure()) testsupport::runCommand("rm -rf '" + dir + "'");
}

}  // namespace

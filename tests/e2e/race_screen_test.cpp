// A race on the first shipped level in the real binary: the countdown digit, then
// the clock and the energy in their corners over a picture that is not black.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "game_process.hpp"
#include "screenshot.hpp"

namespace {

using testsupport::GameProcess;
using testsupport::Screenshot;
using testsupport::isBlue;
using testsupport::isRed;
using testsupport::waitForPicture;

const std::string kBinary = std::string(SF_RUNTIME_DIR) + "/streamflight";

TEST(RaceScreen, CountdownThenClockAndEnergyOverTheRace) {
  const std::string dir = testsupport::copyRuntime(SF_RUNTIME_DIR, "race_screen");
  GameProcess game(dir + "/streamflight", {}, dir);
  ASSERT_TRUE(game.waitForWindow(30)) << game.err();
  testsupport::raceFirstTimeAttackLevel(game);

  // The digit, 256 pixels high, stands at (400, 200) from the bottom-left of the 1024 x 768 window.
  const std::string countdown = dir + "/countdown.png";
  EXPECT_TRUE(waitForPicture(game, countdown, 30, [](const Screenshot& shot) {
    return shot.count(400, 768 - 200 - 200, 200, 200, isRed) > 500;
  })) << "no countdown digit: " << countdown;

  const std::string racing = dir + "/racing.png";
  EXPECT_TRUE(waitForPicture(game, racing, 30, [](const Screenshot& shot) {
    return shot.count(20, 768 - 720 - 40, 200, 45, isBlue) > 50 && shot.count(20, 768 - 20 - 64, 90, 70, isRed) > 100;
  })) << "no clock and energy: " << racing;
  EXPECT_GT(Screenshot(racing).meanBrightness(0, 0, 1024, 768), 20.0) << "a dark picture: " << racing;

  game.key("ctrl+alt+Escape");
  EXPECT_EQ(game.waitExit(30), 0) << game.err();
  if (!HasFailure()) testsupport::runCommand("rm -rf '" + dir + "'");
}

}  // namespace

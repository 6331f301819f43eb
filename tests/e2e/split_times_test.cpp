// Split times on the real display: a course of one wide straight tube flown three times
// with W held, started late, much later and at once. The waits are seconds apart: a loaded
// machine may see the race start a second or two late in its screenshots. The finish screen lists the tube's split:
// the second run is behind the first and shows an orange "+", the third is ahead and
// shows a blue "-".
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game_process.hpp"
#include "screenshot.hpp"

namespace {

using testsupport::GameProcess;
using testsupport::Rgb;
using testsupport::Screenshot;
using testsupport::sleepSeconds;
using testsupport::waitForPicture;

bool isOrange(const Rgb& p) { return p.r > 200 && p.g > 100 && p.g < 190 && p.b < 90; }
bool isSplitBlue(const Rgb& p) { return p.b > 200 && p.g > 110 && p.g < 200 && p.r < 130; }
bool isWhite(const Rgb& p) { return testsupport::isWhite(p); }

// The finish screen's first split row: the tube, its time and the difference to the best run.
int differencePixels(const Screenshot& shot, bool (*colour)(const Rgb&)) {
  return shot.count(580, 768 - 270 - 28, 120, 36, colour);
}
bool splitTimeShown(const Screenshot& shot) { return shot.count(410, 768 - 270 - 28, 120, 36, isWhite) > 100; }

class SplitTimes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::copyRuntime(SF_RUNTIME_DIR, "split_times");
    std::ofstream(dir + "/data/gamedata/gamedata.txt")
        << "LEVEL\n" << SF_FIXTURES_DIR << "/race/quick.txt;Quick;10\nHIGHSCORE\n";
  }

  // From the main menu through the level list into a race; W is held `delay` seconds
  // after the clock appears, until the finish. Returns the picture of the finish screen
  // with the split's difference in the `expected` colour; none is looked for without one.
  std::string race(GameProcess& game, double delay, const std::string& name, bool (*expected)(const Rgb&)) {
    game.key("Return");  // the level list (the menu keeps "timeattack" selected)
    sleepSeconds(0.5);
    game.key("Return");  // the only level
    const std::string racing = dir + "/" + name + "_racing.png";
    EXPECT_TRUE(waitForPicture(game, racing, 40, testsupport::showsRacing)) << "no race: " << racing;
    sleepSeconds(delay);
    game.keyDown("w");
    const std::string finished = dir + "/" + name + "_finish.png";
    const bool seen = waitForPicture(game, finished, 40, [expected](const Screenshot& shot) {
      return !testsupport::showsClockAndEnergy(shot) && splitTimeShown(shot) &&
             (!expected || differencePixels(shot, expected) > 40);
    });
    game.keyUp("w");
    EXPECT_TRUE(seen || expected) << "no finish: " << finished;
    game.type("ACE");
    sleepSeconds(0.5);
    game.key("Return");
    sleepSeconds(1.0);
    return seen ? finished : "";
  }

  std::string dir;
};

TEST_F(SplitTimes, BehindIsAnOrangePlusAheadABlueMinus) {
  GameProcess game(dir + "/streamflight", {}, dir);
  ASSERT_TRUE(game.waitForWindow(30)) << game.err();
  game.key("Down");  // "timeattack"
  sleepSeconds(0.5);

  race(game, 3.0, "first", nullptr);
  EXPECT_NE(game.out().find("quick.ghost left out: no such file"), std::string::npos) << game.out();

  const std::string behind = race(game, 9.0, "behind", isOrange);
  ASSERT_FALSE(behind.empty()) << "no orange difference beside the split: " << dir;
  EXPECT_LT(differencePixels(Screenshot(behind), isSplitBlue), 10) << behind;

  const std::string ahead = race(game, 0.0, "ahead", isSplitBlue);
  ASSERT_FALSE(ahead.empty()) << "no blue difference beside the split: " << dir;
  EXPECT_LT(differencePixels(Screenshot(ahead), isOrange), 10) << ahead;

  game.key("ctrl+alt+Escape");
  EXPECT_EQ(game.waitExit(30), 0) << game.err();
  if (!HasFailure()) testsupport::runCommand("rm -rf '" + dir + "'");
}

}  // namespace

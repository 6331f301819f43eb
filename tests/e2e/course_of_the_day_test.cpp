// The course of the day in the real binary: picked as the time-attack list's last row, or
// selected there by --course SEED, it is laid out, kept beside the game data file and
// raced: the countdown, then the clock and the energy over a picture that is not black.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "course/daily_course.hpp"
#include "game_process.hpp"
#include "screenshot.hpp"

namespace {

using testsupport::GameProcess;
using testsupport::Screenshot;
using testsupport::waitForPicture;

TEST(CourseOfTheDay, PickedFromTheListOrGivenOnTheCommandLineItIsRaced) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> keys;  // from the main menu to the race
    std::uint32_t seed;
  };
  const Case cases[] = {
      // Up from the first row wraps to the last: the course of the day.
      {"course_list", {}, {"Down Return", "Up", "Return"}, dateSeed(std::time(nullptr))},
      {"course_seed", {"--course", "20261216"}, {"Return"}, 20261216},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = testsupport::copyRuntime(SF_RUNTIME_DIR, c.name);
    GameProcess game(dir + "/streamflight", c.args, dir);
    ASSERT_TRUE(game.waitForWindow(30)) << game.err();
    for (const std::string& keys : c.keys) {
      testsupport::sleepSeconds(1.0);  // the screen before is up
      game.key(keys);
    }
    const std::string countdown = dir + "/countdown.png";
    EXPECT_TRUE(waitForPicture(game, countdown, 30, testsupport::showsCountdownDigit))
        << "no countdown digit: " << countdown;
    const std::string racing = dir + "/racing.png";
    EXPECT_TRUE(waitForPicture(game, racing, 30, testsupport::showsClockAndEnergy))
        << "no clock and energy: " << racing;
    EXPECT_GT(Screenshot(racing).meanBrightness(0, 0, 1024, 768), 20.0) << "a dark picture: " << racing;

    // The race is on that seed's course, kept with its own game data file.
    const std::string kept = dir + "/data/gamedata/courses/" + std::to_string(c.seed);
    EXPECT_NE(testsupport::readFile(kept + "/course.txt").find("# Course of the day"), std::string::npos) << kept;
    EXPECT_NE(testsupport::readFile(kept + "/gamedata.txt").find(";Course of the day;"), std::string::npos) << kept;

    game.key("ctrl+alt+Escape");
    EXPECT_EQ(game.waitExit(30), 0) << game.err();
    EXPECT_NE(game.out().find("Course of seed " + std::to_string(c.seed)), std::string::npos) << game.out();
    // The pilot's flight was kept as the course's author run, and the race took it.
    EXPECT_EQ(game.out().find("Author run "), std::string::npos) << game.out();
    if (!HasFailure()) testsupport::runCommand("rm -rf '" + dir + "'");
  }
}

}  // namespace

// The course of the day: one seed gives one course, byte for byte; the pilot finishes
// the courses of consecutive days; seeds and dates read as a player types them; the kept
// courses of the last 30 days stay and older ones go.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "course/daily_course.hpp"
#include "flow/course_of_the_day.hpp"
#include "game_process.hpp"
#include "save/author_run.hpp"
#include "save/game_data_store.hpp"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing fixture shows up as a text
// mismatch and not as an error of its own. Binary mode keeps line endings as stored, which the
// byte-for-byte comparison needs.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CourseOfTheDay, ASeedGivesTheCourseOfItsFixtureByteForByte) {
  // A change to the layout, the builder or the pilot's trial shows here as a changed course.
  for (std::uint32_t seed : {20261216u, 7u}) {
    SCOPED_TRACE(seed);
    FoundCourse found;
    ASSERT_TRUE(findCourse(seed, found));
    const std::string fixture = std::string(SF_FIXTURES_DIR) + "/courses/seed_" + std::to_string(seed) + ".txt";
    EXPECT_EQ(found.text, fileText(fixture)) << "compare with " << fixture;
    // The second search runs in the same process, so state left behind by the first one would show
    // as a different text.
    FoundCourse again;
    ASSERT_TRUE(findCourse(seed, again));
    EXPECT_EQ(again.text, found.text);
  }
}

TEST(CourseOfTheDay, ThePilotFinishesTheCoursesOfTwentyDaysInARow) {
  int moved = 0;
  // Counting up by one stays on real dates only because all twenty seeds, 20270101 to 20270120,
  // lie in one month.
  for (std::uint32_t seed = 20270101; seed < 20270121; ++seed) {
    SCOPED_TRACE(seed);
    FoundCourse found;
    ASSERT_TRUE(findCourse(seed, found));
    EXPECT_TRUE(found.trial.finished);
    // The comparison adds 1 for each day whose course was laid out from a seed other than its own.
    moved += found.laidOutFrom != seed;
    // The pilot flies faster than a player: two to three minutes for one is about 90 to 150 s for it.
    EXPECT_GT(found.trial.seconds, 80.0);
    EXPECT_LT(found.trial.seconds, 160.0);
    // What is offered keeps the shipped levels' limits.
    CourseBuilder course;
    // The layout is repeated from laidOutFrom, not from the day's seed: on a moved day the day's
    // own seed would build a different course from the one offered.
    layOutDailyCourse(found.laidOutFrom, course);
    EXPECT_TRUE(checkDailyCourse(course).faults.empty());
    // The leading newline makes the match count only where TUNNEL starts a line.
    EXPECT_NE(found.text.find("\nTUNNEL "), std::string::npos);
  }
  // Most days' own seed makes a course the pilot finishes.
  EXPECT_LE(moved, 5);
}

// The two limits on the distance flown come from the lengths laid down: 200 + 200 + 10 + 100 = 510
// in all, with the second tube starting at 410. Above 500 the pilot has covered nearly everything;
// below 420 it stopped in the first tube, in the gap or just after it.
TEST(PilotTrial, ThePilotFinishesAnOpenTubeAndNotOneThatAnObstacleFills) {
  struct Case {
    float obstacleRadius;  // 0: none
    bool finished;
  };
  // The tubes are built with 6, so an obstacle of 2.0 leaves room to pass while one of 6.5 is
  // larger than the tube.
  for (const Case& c : {Case{0.0f, true}, Case{2.0f, true}, Case{6.5f, false}}) {
    SCOPED_TRACE(c.obstacleRadius);
    CourseBuilder course;
    course.beginTube({2, "30e0ff", 1.0f, "tunnel_2.png", "One"}, 6, 6);
    course.straight(200, 6, 6);
    if (c.obstacleRadius > 0) course.obstacle("asteroid.txt", c.obstacleRadius, 2.5f, 0, 0);
    course.straight(200, 6, 6);
    course.endTube();
    course.gap(10);
    course.beginTube({2, "30e0ff", 1.0f, "tunnel_2.png", "Two"}, 6, 6);
    course.straight(100, 6, 6);
    course.endTube();
    const PilotTrialResult trial = flyPilotTrial(course, 120.0);
    EXPECT_EQ(trial.finished, c.finished) << trial.ending;
    if (c.finished) {
      EXPECT_GT(trial.flown, 500.0f);
    } else {
      EXPECT_LT(trial.flown, 420.0f);
    }
  }
}

TEST(CourseOfTheDay, EveryKindOfPieceTurnsUpOverAFewDays) {
  // The flags gather over all ten seeds, so no single day has to contain every kind of piece.
  bool corkscrew = false, hall = false, squeeze = false, obstacle = false, healthBox = false, sun = false;
  for (std::uint32_t seed = 20270101; seed < 20270111; ++seed) {
    CourseBuilder course;
    layOutDailyCourse(seed, course);
    for (const CourseBuilder::Tube& tube : course.tubes()) {
      for (const CoursePoint& p : tube.points) {
        hall = hall || p.a >= 10.0f;
        squeeze = squeeze || p.a < 4.0f;
      }
      // A corkscrew's points leave the plane of the tube's start heading by its radius.
      float lowest = 0, highest = 0;
      // Both extremes start at 0, the first point's own offset, so their difference is the tube's
      // whole height range. A tube that rises 6 and sinks 5 spans 11 and passes the limit of 10.
      for (const CoursePoint& p : tube.points) {
        lowest = std::min(lowest, p.p.y - tube.points.front().p.y);
        highest = std::max(highest, p.p.y - tube.points.front().p.y);
      }
      corkscrew = corkscrew || (tube.points.front().a == 5.0f && highest - lowest > 10.0f);
    }
    for (const PlacedObject& o : course.objects()) {
      obstacle = obstacle || o.kind == 'O';
      healthBox = healthBox || o.kind == 'H';
      sun = sun || o.kind == 'L';
    }
  }
  EXPECT_TRUE(corkscrew);
  EXPECT_TRUE(hall);
  EXPECT_TRUE(squeeze);
  EXPECT_TRUE(obstacle);
  EXPECT_TRUE(healthBox);
  EXPECT_TRUE(sun);
}

TEST(CourseOfTheDay, SeedsReadAsNumbersAndDates) {
  struct Case {
    const char* text;
    bool read;
    std::uint32_t seed;
    bool date;
  };
  // A number that is no calendar date still reads as a seed: 20260229 fails as a date because 2026
  // is no leap year, 20261131 because November has 30 days, and 19691231 because it lies before
  // 1970. The largest 32-bit value is accepted and the next one refused.
  const Case cases[] = {
      {"20261216", true, 20261216, true}, {"42", true, 42, false},          {"0", true, 0, false},
      {"4294967295", true, 4294967295u, false}, {"4294967296", false, 0, false}, {"", false, 0, false},
      {"12a", false, 0, false},           {"-1", false, 0, false},          {" 1", false, 0, false},
      {"20261232", true, 20261232, false}, {"20260229", true, 20260229, false}, {"20240229", true, 20240229, true},
      {"20261131", true, 20261131, false}, {"19691231", true, 19691231, false}, {"20261300", true, 20261300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::uint32_t seed = 0;
    EXPECT_EQ(parseCourseSeed(c.text, seed), c.read);
    // For refused text only the return value is checked; what the seed then holds is left open.
    if (!c.read) continue;
    EXPECT_EQ(seed, c.seed);
    EXPECT_EQ(isDateSeed(seed), c.date);
  }
  // The argument is in seconds since 1970. 1797552000 is exactly 20805 days of 86400 seconds, so
  // the calls below fall on either side of midnight UTC.
  EXPECT_EQ(dateSeed(0), 19700101u);
  EXPECT_EQ(dateSeed(1797551999), 20261217u);  // 2026-12-17 23:59:59 UTC
  EXPECT_EQ(dateSeed(1797552000), 20261218u);
  // Days are counted on the calendar, not by subtracting seeds: 20261218 - 20261118 would give
  // 100. The next pair crosses a leap day, the last one a year's end.
  EXPECT_EQ(daysBetween(20261118, 20261218), 30);
  EXPECT_EQ(daysBetween(20240228, 20240301), 2);
  EXPECT_EQ(daysBetween(20261231, 20270101), 1);
}

TEST(CourseOfTheDay, KeptCoursesOfTheLastThirtyDaysStayAndOlderOnesGo) {
  const fs::path root = fs::path(testsupport::ownTempDir()) / "kept_courses";
  // Folders left by an earlier run would change the number removed.
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string gameData = (root / "gamedata.txt").string();
  struct Case {
    const char* folder;
    int daysOld;  // of its files, for folders that are not dates
    bool stays;
  };
  // With 20261218 as today, 20261119 is 29 days old and stays, while 20261118 is 30 days old and
  // goes although its files are new. A later date stays. 20261232 is no date, so its age comes
  // from its write time, as for 42 and 43.
  const Case cases[] = {
      {"20261218", 0, true},  {"20261119", 0, true},  {"20261118", 0, false}, {"20250101", 0, false},
      {"20261219", 0, true},  {"42", 29, true},       {"43", 31, false},      {"20261232", 31, false},
  };
  for (const Case& c : cases) {
    const fs::path folder = root / "courses" / c.folder;
    fs::create_directories(folder);
    std::ofstream(folder / "course.txt") << "x";
    // The time is set last, because creating course.txt inside the folder would renew the folder's
    // write time.
    fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(24 * c.daysOld));
  }
  std::ofstream(root / "courses" / "notes.txt") << "not a course";
  // The four removed are 20261118, 20250101, 43 and 20261232.
  EXPECT_EQ(removeOldCourses(gameData, 20261218), 4);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(root / "courses" / c.folder), c.stays) << c.folder;
  EXPECT_TRUE(fs::exists(root / "courses" / "notes.txt"));
}

TEST(CourseOfTheDay, AKeptCourseHasItsOwnGameDataFileWhoseTimesAKeepAgainLeaves) {
  const fs::path root = fs::path(testsupport::ownTempDir()) / "keep_course";
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string gameData = (root / "gamedata.txt").string();
  FoundCourse found;
  ASSERT_TRUE(findCourse(20261216, found));
  ASSERT_TRUE(keepCourse(gameData, found));
  EXPECT_EQ(fileText((root / "courses" / "20261216" / "course.txt").string()), found.text);
  // The pilot's flight is the course's author run, found where the race looks for it.
  const std::string level = courseLevelPath(gameData, 20261216);
  EXPECT_EQ(authorRunPath(level), courseFolder(gameData, 20261216) + "\\author.ghost");
  GhostRun author;
  std::string why;
  ASSERT_TRUE(readAuthorRun(level, found.trial.run.course, author, why)) << why;
  // Adding 0.5 before the cast rounds to the nearest millisecond: 100.0006 s gives 100001, where
  // plain truncation gives 100000.
  EXPECT_EQ(author.finishMilliseconds, static_cast<int>(found.trial.seconds * 1000 + 0.5));
  EXPECT_EQ(author.splits.size(), 3u);
  for (int split : author.splits) EXPECT_GT(split, 0);
  EXPECT_EQ(authorMilliseconds(level), author.finishMilliseconds);

  GameDataStore store(courseGameDataPath(gameData, 20261216));
  ASSERT_EQ(store.levels.size(), 1u);
  EXPECT_EQ(store.levels[0].path, courseLevelPath(gameData, 20261216));
  EXPECT_EQ(store.levels[0].name, "Course of the day");
  // The result is filed and saved before the course is kept again, so a second keep that rewrote
  // the game data file would lose it.
  store.fileResult(HighscoreEntry(store.levels[0].path, "ACE", 123450));
  ASSERT_TRUE(store.save());

  ASSERT_TRUE(keepCourse(gameData, found));
  // A fresh store reads the file from disk, so the time found below cannot come from the first
  // store's memory.
  GameDataStore reread(courseGameDataPath(gameData, 20261216));
  ASSERT_EQ(reread.highscores.size(), 1u);
  ASSERT_EQ(reread.highscores[0].size(), 1u);
  EXPECT_EQ(reread.highscores[0][0].milliseconds, 123450);
}

}  // namespace

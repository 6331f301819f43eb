// Medals: the targets an author time sets, the medal a time wins, and how the level list
// and the finish screen put them, on a fixture level with an author run of its own.
#include "save/medals.hpp"

#include <IL/il.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "game_process.hpp"
#include "save/atomic_file.hpp"
#include "save/author_run.hpp"
#include "save/game_data_store.hpp"
#include "ui/game_menus.hpp"

namespace {

TEST(MedalTimes, MarginsOverTheAuthorTimeRoundUpToATenth) {
  struct Case {
    int author, gold, silver, bronze;
  } cases[] = {
      {60000, 64800, 75000, 90000},    // whole tenths already
      {61234, 66200, 76600, 91900},    // 66132.7, 76542.5, 91851
      {100001, 108100, 125100, 150100},  // a millisecond over rounds up a whole tenth
      {1, 100, 100, 100},
  };
  for (const Case& c : cases) {
    const MedalTimes times = medalTimes(c.author);
    EXPECT_EQ(times.author, c.author);
    EXPECT_EQ(times.gold, c.gold) << c.author;
    EXPECT_EQ(times.silver, c.silver) << c.author;
    EXPECT_EQ(times.bronze, c.bronze) << c.author;
  }
  const MedalTimes none = medalTimes(0);
  EXPECT_EQ(none.author + none.gold + none.silver + none.bronze, 0);
}

TEST(MedalFor, ATimeWinsTheBestTargetItMeetsEqualTimesIncluded) {
  const MedalTimes times = medalTimes(60000);  // 64800, 75000, 90000
  struct Case {
    int milliseconds;
    Medal medal;
  } cases[] = {
      {59990, Medal::Author}, {60000, Medal::Author}, {60001, Medal::Gold},   {64800, Medal::Gold},
      {64801, Medal::Silver}, {75000, Medal::Silver}, {75001, Medal::Bronze}, {90000, Medal::Bronze},
      {90001, Medal::None},   {0, Medal::None},  // no best time
  };
  for (const Case& c : cases) EXPECT_EQ(medalFor(times, c.milliseconds), c.medal) << c.milliseconds;
  EXPECT_EQ(medalFor(medalTimes(0), 1000), Medal::None) << "no author run, no medal";
}

// A runtime folder of the test's own: a fixture level whose author run took 61.234 s, and
// a level without one.
class MedalDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::ownTempDir() + "medal_display";
    for (const char* sub : {"", "/data", "/data/ghosts", "/data/ghosts/author"}) mkdir((dir_ + sub).c_str(), 0755);
    GhostRun author;
    author.finishMilliseconds = 61234;
    author.course = 7;
    author.splits = {30000, 61234};
    author.samples.resize(61234 / 50 + 1);
    ASSERT_TRUE(writeFileAtomically(dir_ + "/data/ghosts/author/fixture.ghost", encodeGhostRun(author)));
    std::ofstream(dir_ + "/gamedata.txt") << "LEVEL\n"
                                          << "data\\levels\\fixture.txt;Fixture;60\n"
                                          << "data\\levels\\bare.txt;Bare;60\n"
                                          << "data\\levels\\unflown.txt;Unflown;60\n"
                                          << "HIGHSCORE\n"
                                          << "data\\levels\\fixture.txt;SLOW;70000\n"
                                          << "data\\levels\\fixture.txt;FAST;65000\n"
                                          << "data\\levels\\bare.txt;ANY;50000\n";
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof here));
    before_ = here;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(before_.c_str()), 0); }

  std::string dir_, before_;
};

TEST_F(MedalDisplay, TheLevelListShowsTheBestTimeAndItsMedal) {
  testing::internal::CaptureStdout();
  const GameDataStore store("gamedata.txt");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(authorMilliseconds("data\\levels\\fixture.txt"), 61234);
  struct Case {
    const char* level;
    const char* time;
    const char* medal;
  } cases[] = {
      {"data\\levels\\fixture.txt", "01:05.00", "Gold"},  // the best of its times, against 66.2 s
      {"data\\levels\\bare.txt", "00:50.00", ""},         // no author run: the time alone
      {"data\\levels\\unflown.txt", "", ""},              // no best time
  };
  for (const Case& c : cases) {
    const BestTimeTexts shown = bestTimeTexts(bestMilliseconds(store, c.level), medalTimes(std::string(c.level)));
    EXPECT_EQ(shown.time, c.time) << c.level;
    EXPECT_EQ(shown.medal, c.medal) << c.level;
  }
}

TEST_F(MedalDisplay, TheLevelListPutsThemBesideTheDistanceAsTheStoreHasThemNow) {
  testing::internal::CaptureStdout();
  GameDataStore store("gamedata.txt");
  testing::internal::GetCapturedStdout();
  ilInit();  // the menu's pictures are not there; it says so and goes on
  testing::internal::CaptureStdout();
  TimeAttackMenu menu(1, 2, store);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(menu.valueControls.size(), 3u) << "the distances stay the value column";
  EXPECT_EQ(menu.bestTime(0).text, "01:05.00");
  EXPECT_EQ(menu.bestMedal(0).text, "Gold");
  EXPECT_EQ(menu.bestTime(2).text, "");
  for (std::size_t row = 0; row < 3; ++row) {
    EXPECT_EQ(menu.bestTime(row).y, menu.valueControls[row]->y);
    EXPECT_LT(menu.bestMedal(row).x, menu.valueControls[row]->x);
    EXPECT_LT(menu.bestTime(row).x, menu.bestMedal(row).x);
  }
  // A race files a time: the list shows it the next time it is drawn.
  store.fileResult(HighscoreEntry("data\\levels\\unflown.txt", "NEW", 42000));
  store.fileResult(HighscoreEntry("data\\levels\\fixture.txt", "NEW", 61000));
  menu.showBestTimes();
  EXPECT_EQ(menu.bestTime(2).text, "00:42.00");
  EXPECT_EQ(menu.bestTime(0).text, "01:01.00");
  EXPECT_EQ(menu.bestMedal(0).text, "Author");
}

TEST_F(MedalDisplay, TheFinishScreenNamesTheMedalWonAndWhatTheNextNeeds) {
  const MedalTimes fixture = medalTimes(std::string("data\\levels\\fixture.txt"));
  struct Case {
    int milliseconds;
    const char* line;
  } cases[] = {
      {61234, "Author medal"},
      {61235, "Gold medal - Author needs 01:01.23"},
      {66200, "Gold medal - Author needs 01:01.23"},
      {70000, "Silver medal - Gold needs 01:06.20"},
      {91900, "Bronze medal - Silver needs 01:16.60"},
      {91901, "No medal - Bronze needs 01:31.90"},
  };
  for (const Case& c : cases) EXPECT_EQ(medalLine(fixture, c.milliseconds), c.line) << c.milliseconds;
  EXPECT_EQ(medalLine(medalTimes(std::string("data\\levels\\bare.txt")), 50000), "");
}

}  // namespace

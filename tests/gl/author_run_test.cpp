// The shipped author runs: each is of its level's course as the level is now, and until
// the player has a ghost of their own it flies with them and their splits are compared
// with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "flow/app_objects.hpp"
#include "flow/main_loop.hpp"
#include "flow/transitions.hpp"
#include "gl_context.hpp"
#include "race/ghost_ship.hpp"
#include "race/hud.hpp"
#include "race_on_test_platform.hpp"
#include "save/author_run.hpp"
#include "save/game_data_store.hpp"
#include "track/level.hpp"

namespace {

class AuthorRun : public RaceOnTestPlatform {
 protected:
  void SetUp() override {
    std::system(("rm -rf '" + testDir() + "/ghosts'").c_str());
    testsupport::skipPixelFilling(true);
  }
  void TearDown() override {
    testsupport::skipPixelFilling(false);
    RaceOnTestPlatform::TearDown();
  }
  void raceOn(const std::string& levelFile) {
    useLevels({levelFile});
    testing::internal::CaptureStdout();
    startRace(0);
    setupLines = testing::internal::GetCapturedStdout();
  }
  std::string setupLines;
};

const std::string kFirstLight = SF_RUNTIME_DIR "/data/levels/first_light.txt";

// A level changed without its author run flown again fails here: "scripts/make_author_runs.sh".
TEST_F(AuthorRun, EveryShippedLevelHasOneOfItsCourseAsItIsNow) {
  GameDataStore shipped(SF_SOURCE_DIR "/data/gamedata/gamedata.txt");
  ASSERT_FALSE(shipped.levels.empty());
  for (const LevelEntry& level : shipped.levels) {
    SCOPED_TRACE(level.path);
    RaceSettings settings;
    settings.levelPath = level.path;
    Race built(settings, *app.sound);
    ASSERT_TRUE(built.ship);
    GhostRun run;
    std::string why;
    EXPECT_TRUE(readAuthorRun(level.path, built.course, run, why)) << authorRunPath(level.path) << ": " << why;
    EXPECT_EQ(run.splits.size(), built.level->tunnels.size());
    for (int split : run.splits) EXPECT_NE(split, NO_SPLIT) << "the author run passes every tube";
    EXPECT_EQ(run.splits.back(), run.finishMilliseconds);
    EXPECT_EQ(authorMilliseconds(level.path), run.finishMilliseconds);
  }
}

TEST_F(AuthorRun, FliesWithThePlayerWhoHasNoGhostAndTheSplitsAreAgainstIt) {
  raceOn(kFirstLight);
  ASSERT_TRUE(race->rival) << setupLines;
  EXPECT_EQ(race->rival, &race->authorRun);
  ASSERT_TRUE(race->ghostShip);
  const std::vector<int> authorSplits = race->authorRun.splits;
  ASSERT_GE(authorSplits.size(), 2u);

  toRacing();
  step();
  race->ghostShip->drawn = false;
  mainLoopPass();
  EXPECT_TRUE(race->ghostShip->drawn) << "the author's ship at the start, in view";

  // Half a second behind the author at the first tube's end, 1.23 s ahead at the second.
  race->passTubeEnd(0, authorSplits[0] + 500, clock->getTime());
  const SplitFlashTexts first = splitFlashTexts(*race, clock->getTime());
  ASSERT_TRUE(first.difference);
  EXPECT_EQ(first.difference->text, "+0.50");
  race->passTubeEnd(1, authorSplits[1] - 1230, clock->getTime());
  const SplitFlashTexts second = splitFlashTexts(*race, clock->getTime());
  ASSERT_TRUE(second.difference);
  EXPECT_EQ(second.difference->text, "-1.23");
  const auto rows = finishSplitDifferences(*race);
  ASSERT_TRUE(rows[0] && rows[1]);
  EXPECT_EQ(rows[0]->text, "+0.50");
  EXPECT_EQ(rows[1]->text, "-1.23");

  // Finished a second behind the author: the finish screen names the medal won and the next.
  const int author = race->authorRun.finishMilliseconds;
  finishRace(*race, flow.raceClock.stretchStart() + (author + 1000) / 1000.0);
  EXPECT_EQ(app.finishMenu->medal.text, "Gold medal - Author needs " + formatRaceTime(author));
}

TEST_F(AuthorRun, GivesWayToThePlayersOwnGhostUnlessTheAuthorIsChosen) {
  raceOn(kFirstLight);
  // A ghost of the player's own, a minute slower than the author, splits to match.
  GhostRun own = race->authorRun;
  own.finishMilliseconds += 60000;
  for (int& split : own.splits) split += 60000;
  race->best.offer(own);
  tearDownRace();

  startRace(0);
  ASSERT_TRUE(race->rival);
  EXPECT_EQ(race->rival, &race->best.ghost());
  EXPECT_EQ(race->rivalSplitAt(0), own.splits[0]);
  const std::string levelPath = race->level->path;
  tearDownRace();

  // The Options row's "Author".
  app.playerSettings.ghostAuthor = true;
  startRace(0);
  app.playerSettings.ghostAuthor = false;
  EXPECT_EQ(race->rival, &race->authorRun);
  tearDownRace();

  for (GhostChoice choice : {GhostChoice::Author, GhostChoice::None}) {
    RaceSettings settings;
    settings.levelPath = levelPath;
    settings.gameData = app.gameData.get();
    settings.ghost = choice;
    Race chosen(settings, *app.sound);
    if (choice == GhostChoice::None) {
      EXPECT_FALSE(chosen.rival);
      EXPECT_FALSE(chosen.ghostShip);
      EXPECT_EQ(chosen.rivalSplitAt(0), own.splits[0]) << "with no ghost flying, against the best run as ever";
    } else {
      EXPECT_EQ(chosen.rival, &chosen.authorRun);
      EXPECT_TRUE(chosen.ghostShip);
      EXPECT_EQ(chosen.rivalSplitAt(0), chosen.authorRun.splits[0]);
    }
  }
}

TEST_F(AuthorRun, NoneFliesOnALevelWithoutOne) {
  raceOn(std::string(SF_FIXTURES_DIR) + "/race/straight.txt");
  EXPECT_FALSE(race->rival);
  EXPECT_FALSE(race->ghostShip);
  EXPECT_NE(setupLines.find("Author run data\\ghosts\\author\\straight.ghost left out: no such file"),
            std::string::npos)
      << setupLines;
}

}  // namespace

// The ghost of the best run and the split times, in the real game loop on a fixture course
// flown three times by the pilot: a first run, a slower one that the ghost leads, and a
// faster one that replaces the ghost. The pilot waits a different time at the start of
// each run, so the runs differ by about that much at every tube.
#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gl_context.hpp"
#include "pilot/autopilot.hpp"
#include "platform/key_codes.hpp"
#include "race/ghost_ship.hpp"
#include "race/hud.hpp"
#include "race_on_test_platform.hpp"
#include "screenshot.hpp"
#include "track/level.hpp"

namespace {

constexpr double kFrame = 1.0 / 30.0;

struct FlownRun {
  std::vector<float> frameTimes;        // race time of each racing frame
  std::vector<btVector3> positions;     // the ship there
  std::vector<int> tubeEnds;            // race milliseconds when the ship left each tube, then the finish
  std::vector<int> splits;              // what the race kept
  std::vector<std::string> flashTexts;  // each split difference the HUD showed, in order
  std::string topFive;                  // the finish screen's line under the time
  int ghostFramesChecked = 0;
  int ghostFramesDrawn = 0;
  std::string setupLines;
};

// GL objects other than textures: the menus' fonts make a letter's texture the first
// time they draw it, and keep it.
std::array<int, testsupport::GL_OBJECT_KINDS> glObjects() {
  std::array<int, testsupport::GL_OBJECT_KINDS> count = testsupport::glObjectCounts();
  count[testsupport::GL_TEXTURES] = 0;
  return count;
}

// The hundredths a "mm:ss.hh" time text reads.
int readHundredths(const std::string& text) {
  int minutes = 0, seconds = 0, hundredths = 0;
  EXPECT_EQ(std::sscanf(text.c_str(), "%d:%d.%d", &minutes, &seconds, &hundredths), 3) << text;
  return (minutes * 60 + seconds) * 100 + hundredths;
}

// The difference of two times as the player reads them off the clock, signed.
std::string shownDifference(int milliseconds, int bestMilliseconds) {
  const int hundredths = readHundredths(formatRaceTime(milliseconds)) - readHundredths(formatRaceTime(bestMilliseconds));
  char text[24];
  std::snprintf(text, sizeof text, "%s%d.%02d", hundredths < 0 ? "-" : "+", std::abs(hundredths) / 100,
                std::abs(hundredths) % 100);
  return text;
}

class GhostRace : public RaceOnTestPlatform {
 protected:
  void SetUp() override {
    useLevels({std::string(SF_FIXTURES_DIR) + "/race/straight.txt"});
    std::system(("rm -rf '" + testDir() + "/ghosts'").c_str());
    testsupport::skipPixelFilling(true);
  }
  void TearDown() override {
    testsupport::skipPixelFilling(false);
    RaceOnTestPlatform::TearDown();
  }

  std::string ghostFile() { return testDir() + "/ghosts/straight.ghost"; }

  // One run from the loading picture to the filed time; with `previous`, the ghost and
  // the split flashes are compared with that run as the best one.
  // With `picture`, the frames after the first split and the finish screen are drawn in
  // full and kept as "<picture>_split.png" and "<picture>_finish.png".
  FlownRun fly(double idleSeconds, const FlownRun* previous, const std::string& picture = "") {
    FlownRun run;
    bool drawNext = false;
    testing::internal::CaptureStdout();
    startRace(0);
    run.setupLines = testing::internal::GetCapturedStdout();
    Autopilot pilot(*race->level, *race->ship);
    while (flow.gameState == GameState::Countdown) {
      clock->advance(0.5);
      mainLoopPass();
    }
    int lastTube = -1;
    bool engineBefore = false;
    for (int frame = 0; flow.gameState == GameState::Racing && frame < 30 * 120; ++frame) {
      clock->advance(kFrame);
      testsupport::skipPixelFilling(!drawNext);
      mainLoopPass();
      if (drawNext) keepPicture(picture + "_split.png");
      drawNext = false;
      const double t = currentRaceTime(clock->getTime());
      if (engineBefore && !race->ship->engineOn) run.tubeEnds.push_back(raceMilliseconds(t));
      engineBefore = race->ship->engineOn;
      if (flow.gameState != GameState::Racing) break;
      run.frameTimes.push_back(t);
      run.positions.push_back(race->ship->rigidBody->getWorldTransform().getOrigin());
      if (race->lastSplit.tube != lastTube) {
        lastTube = race->lastSplit.tube;
        drawNext = !picture.empty() && lastTube == 0;
        const SplitFlashTexts shown = splitFlashTexts(*race, clock->getTime());
        EXPECT_EQ(shown.time, formatRaceTime(race->lastSplit.milliseconds));
        run.flashTexts.push_back(shown.difference ? shown.difference->text : "");
      }
      if (previous) checkGhost(*previous, run);
      if (t >= idleSeconds) pilot.steer(*race->ship);
    }
    EXPECT_EQ(flow.gameState, GameState::EnterName) << "the pilot did not finish";
    if (flow.gameState != GameState::EnterName) return run;
    run.tubeEnds.push_back(raceMilliseconds(flow.raceClock.stoppedSeconds()));
    run.splits = race->splits;
    run.flashTexts.push_back(finishText(run));
    for (char c : std::string("GHOST")) {
      clock->tap(c, static_cast<unsigned>(c));
      mainLoopPass();
    }
    run.topFive = app.finishMenu->topFive.text;
    if (!picture.empty()) {
      testsupport::skipPixelFilling(false);
      mainLoopPass();
      keepPicture(picture + "_finish.png");
      testsupport::skipPixelFilling(true);
    }
    clock->tap(keys::ENTER);
    mainLoopPass();
    testing::internal::CaptureStdout();
    mainLoopPass();  // the race end files the time and the run
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(flow.gameState, GameState::MainMenu);
    return run;
  }

  void keepPicture(const std::string& path) {
    testsupport::savePicture(path, testsupport::backBufferPixels());
    std::fprintf(stderr, "picture: %s\n", path.c_str());
  }

  // The ghost at this frame's race time is where the best run's ship was at that time.
  void checkGhost(const FlownRun& best, FlownRun& run) {
    if (!race->best.hasGhost()) return;
    const std::size_t frame = run.frameTimes.size() - 1;
    if (frame >= best.positions.size()) return;
    // Both runs' frames fall at the same race times.
    EXPECT_EQ(run.frameTimes[frame], best.frameTimes[frame]);
    const GhostPose pose = race->best.ghost().poseAt(run.frameTimes[frame]);
    const btVector3 at(pose.position.x, pose.position.y, pose.position.z);
    EXPECT_LT(at.distance(best.positions[frame]), 0.05f) << "at " << run.frameTimes[frame] << " s";
    ++run.ghostFramesChecked;
    if (race->ghostShip && race->ghostShip->drawn) {
      ++run.ghostFramesDrawn;
      const Matrix4& drawn = race->ghostShip->transform;
      EXPECT_EQ(btVector3(drawn[12], drawn[13], drawn[14]), at);
    }
  }

  // The last tube's difference is the finish's: the HUD is off by then, so it is read
  // from the finish screen's rows.
  std::string finishText(const FlownRun& run) {
    const std::vector<std::optional<SplitDifference>> rows = finishSplitDifferences(*race);
    EXPECT_EQ(rows.size(), run.splits.size());
    return rows.empty() || !rows.back() ? "" : rows.back()->text;
  }
};

TEST_F(GhostRace, TheBestRunFliesAlongAndEveryTubeShowsItsSplit) {
  const FlownRun first = fly(0.5, nullptr);
  ASSERT_FALSE(HasFailure());
  EXPECT_NE(first.setupLines.find("Ghost " + testDir() + "/ghosts/straight.ghost left out: no such file"),
            std::string::npos)
      << first.setupLines;
  ASSERT_EQ(first.tubeEnds.size(), 2u);
  EXPECT_EQ(first.splits, first.tubeEnds);
  EXPECT_EQ(first.flashTexts, (std::vector<std::string>{"", ""})) << "no best run to compare with";
  EXPECT_EQ(first.topFive, "Top five: 1st place");
  const auto afterFirst = glObjects();
  const std::string firstGhost = testsupport::readFile(ghostFile());
  ASSERT_FALSE(firstGhost.empty()) << "no ghost after the first run";
  // Twenty samples a second of 29 bytes each, and a short head.
  EXPECT_LT(firstGhost.size(), 60u + 29u * 20u * (first.tubeEnds.back() / 1000u + 1u));

  // Slower by a second: the ghost leads and every split is behind; the ghost file stays.
  const std::string picture = testsupport::ownTempDir() + "ghost_race";
  const FlownRun slower = fly(1.5, &first, picture);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(slower.setupLines.find("left out"), std::string::npos) << slower.setupLines;
  EXPECT_GT(slower.ghostFramesChecked, 50);
  EXPECT_GT(slower.ghostFramesDrawn, 10) << "the ghost ahead is in view";
  ASSERT_EQ(slower.tubeEnds.size(), 2u);
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < 2; ++i) expected.push_back(shownDifference(slower.tubeEnds[i], first.tubeEnds[i]));
  EXPECT_EQ(slower.flashTexts, expected);
  EXPECT_EQ(expected[0][0], '+');
  EXPECT_EQ(testsupport::readFile(ghostFile()), firstGhost) << "a slower run replaced the ghost";
  EXPECT_EQ(slower.topFive, "Top five: 2nd place");

  // Faster than the first: compared with the first, and the new ghost.
  const FlownRun faster = fly(0.0, &first);
  ASSERT_FALSE(HasFailure());
  expected.clear();
  for (std::size_t i = 0; i < 2; ++i) expected.push_back(shownDifference(faster.tubeEnds[i], first.tubeEnds[i]));
  EXPECT_EQ(faster.flashTexts, expected);
  EXPECT_EQ(expected[0][0], '-');
  EXPECT_EQ(faster.topFive, "Top five: 1st place");
  EXPECT_NE(testsupport::readFile(ghostFile()), firstGhost);
  EXPECT_EQ(glObjects(), afterFirst) << "the races with a ghost left GL objects behind";
  testing::internal::CaptureStdout();
  startRace(0);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(race->best.hasGhost());
  EXPECT_EQ(race->best.ghost().finishMilliseconds, faster.tubeEnds.back());
  EXPECT_EQ(race->best.ghost().splits, faster.splits);
  // The best stretches of all three runs: each tube's from the run that flew it fastest.
  int theoretical = 0;
  for (std::size_t i = 0; i < 2; ++i) {
    int bestStretch = -1;
    for (const FlownRun* run : {&first, &slower, &faster}) {
      const int stretch = run->tubeEnds[i] - (i == 0 ? 0 : run->tubeEnds[i - 1]);
      if (bestStretch < 0 || stretch < bestStretch) bestStretch = stretch;
    }
    theoretical += bestStretch;
  }
  EXPECT_EQ(race->best.bestSplits().theoreticalBest(), theoretical);
}

}  // namespace

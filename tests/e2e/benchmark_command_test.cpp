// `streamflight --benchmark LEVEL` in the real binary on a virtual display: the pilot
// flies a short fixture course in the player's look, the figures are printed, and the
// game data file is left as it was; an unknown level is named and fails the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "game_process.hpp"
#include "screenshot.hpp"

namespace {

using testsupport::GameProcess;

const char* const kGameData = "LEVEL\nstraight.txt;Straight;10\nquick.txt;Quick;10\nHIGHSCORE\n";

std::string runtimeWithFixtureLevels(const std::string& name) {
  const std::string dir = testsupport::copyRuntime(SF_RUNTIME_DIR, name);
  testsupport::runCommand("cp '" SF_FIXTURES_DIR "/race/quick.txt' '" SF_FIXTURES_DIR "/race/straight.txt' '" + dir +
                          "/'");
  std::ofstream(dir + "/data/gamedata/gamedata.txt") << kGameData;
  return dir;
}

// The number after `label` on the line that starts with it; -1 when there is none.
double figure(const std::string& out, const std::string& label) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, label.size(), label) == 0) return std::stod(line.substr(label.size()));
  }
  return -1.0;
}

TEST(BenchmarkEndToEnd, FliesTheNamedLevelAndPrintsItsFrameTimes) {
  const std::string dir = runtimeWithFixtureLevels("benchmark");
  GameProcess game(dir + "/streamflight", {"--benchmark", "quick"}, dir);
  ASSERT_TRUE(game.waitForWindow(30)) << game.err();
  const std::string picture = dir + "/racing.png";
  EXPECT_TRUE(testsupport::waitForPicture(game, picture, 90, testsupport::showsRacing))
      << "the race is drawn as a player sees it: " << picture;
  ASSERT_EQ(game.waitExit(180), 0) << game.err();
  const std::string out = game.out();

  EXPECT_NE(out.find("Benchmark: \"Quick\" (quick.txt)"), std::string::npos) << out;
  const std::size_t at = out.find("Benchmark: ", out.find("Benchmark: \"Quick\"") + 1);
  ASSERT_NE(at, std::string::npos) << out;
  int frames = 0;
  double seconds = 0.0;
  char ending[80] = {};
  ASSERT_EQ(std::sscanf(out.c_str() + at, "Benchmark: %d frames in %lf s of racing; %79[^\n]", &frames, &seconds,
                        ending),
            3)
      << out;
  EXPECT_STREQ(ending, "the ship reached the finish");
  EXPECT_GT(frames, 0);
  const double median = figure(out, "Frame time median: ");
  const double p95 = figure(out, "Frame time 95th percentile: ");
  const double p99 = figure(out, "Frame time 99th percentile: ");
  const double perSecond = figure(out, "Frames per second: ");
  EXPECT_GT(median, 0.0) << out;
  EXPECT_LE(median, p95);
  EXPECT_LE(p95, p99);
  // The frames span the racing time: their rate, and a median no longer than it all. Both
  // figures are printed to a tenth: the rate lies within the bounds that the seconds'
  // rounding leaves (a short run of 3.0 s may have lasted 2.95 s, 1.7 % faster), plus
  // its own rounding.
  ASSERT_GT(seconds, 0.05) << out;
  EXPECT_GE(perSecond, frames / (seconds + 0.05) - 0.0501) << out;
  EXPECT_LE(perSecond, frames / (seconds - 0.05) + 0.0501) << out;
  EXPECT_LE(median, 1000.0 * seconds);

  // The second flight, at the render scale Auto: its figures and the scales it chose.
  const std::size_t autoLine = out.find("Render scale Auto: ");
  ASSERT_NE(autoLine, std::string::npos) << out;
  double autoMedian = 0.0, autoP95 = 0.0, meanScale = 0.0;
  int lowestScale = 0;
  ASSERT_EQ(std::sscanf(out.c_str() + autoLine,
                        "Render scale Auto: frame time median %lf ms, 95th percentile %lf ms; scale mean %lf %%, "
                        "lowest %d %%",
                        &autoMedian, &autoP95, &meanScale, &lowestScale),
            4)
      << out;
  EXPECT_GT(autoMedian, 0.0);
  EXPECT_LE(autoMedian, autoP95);
  EXPECT_GE(lowestScale, 30);
  EXPECT_LE(lowestScale, meanScale + 0.5);
  EXPECT_LE(meanScale, 100.0);

  EXPECT_EQ(testsupport::readFile(dir + "/data/gamedata/gamedata.txt"), kGameData) << "nothing is filed";
  EXPECT_NE(testsupport::runCommand("ls '" + dir + "/data/gamedata'").find("gamedata.txt"), std::string::npos);
  EXPECT_EQ(testsupport::runCommand("ls '" + dir + "/data/gamedata/ghosts' 2>/dev/null"), "") << "no ghost is kept";
  if (!HasFailure()) testsupport::runCommand("rm -rf '" + dir + "'");
}

TEST(BenchmarkEndToEnd, AnUnknownLevelIsNamedAndEndsTheRunWithAFailure) {
  const std::string dir = runtimeWithFixtureLevels("benchmark_unknown");
  GameProcess game(dir + "/streamflight", {"--benchmark", "nowhere"}, dir);
  const int code = game.waitExit(60);
  EXPECT_NE(code, 0);
  EXPECT_NE(code, -1) << "it ends by itself";
  EXPECT_NE(game.err().find("no level \"nowhere\""), std::string::npos) << game.err();
  EXPECT_NE(game.err().find("quick.txt"), std::string::npos) << "the levels there are: " << game.err();
  EXPECT_EQ(game.out().find("Frame time"), std::string::npos) << game.out();
  if (!HasFailure()) testsupport::runCommand("rm -rf '" + dir + "'");
}

}  // namespace

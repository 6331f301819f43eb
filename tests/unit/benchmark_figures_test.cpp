// The benchmark's figures, its command line and its choice of level.
#include "flow/benchmark.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "save/game_data_store.hpp"

namespace {

// The nearest rank is the value at position ceil(p * n) of the sorted times, never a mean of two:
// for 1, 2, 3, 4 the median is the 2nd value, 2, not 2.5. For twenty times, p95 is the 19th and
// p99, at 19.8, the 20th.
TEST(FrameTimeFigures, NearestRankPercentilesOfUnsortedTimes) {
  struct Case {
    std::vector<double> ms;
    double median, p95, p99;
  };
  std::vector<double> hundred(100);
  std::iota(hundred.begin(), hundred.end(), 1.0);
  std::reverse(hundred.begin(), hundred.end());
  std::vector<double> twenty(20);
  std::iota(twenty.begin(), twenty.end(), 1.0);
  // Now runs 8 to 20, then 1 to 7. Like the reversed hundred, it gives wrong figures if the times
  // are not sorted first.
  std::rotate(twenty.begin(), twenty.begin() + 7, twenty.end());
  const Case cases[] = {
      {{}, 0, 0, 0},
      {{7.5}, 7.5, 7.5, 7.5},
      {{30, 10, 20}, 20, 30, 30},
      {{4, 1, 3, 2}, 2, 4, 4},
      {hundred, 50, 95, 99},
      {twenty, 10, 19, 20},
  };
  for (const Case& c : cases) {
    const FrameTimeFigures f = frameTimeFigures(c.ms);
    EXPECT_DOUBLE_EQ(f.median, c.median) << c.ms.size() << " frames";
    EXPECT_DOUBLE_EQ(f.p95, c.p95) << c.ms.size() << " frames";
    EXPECT_DOUBLE_EQ(f.p99, c.p99) << c.ms.size() << " frames";
  }
}

// No value means that no benchmark was asked for; an empty string means one was asked for without
// naming a level. Only the word right after the option can be the level, and not when it starts
// with a dash.
TEST(BenchmarkRequest, TheLevelFollowsTheOptionAndOtherOptionsAreNoLevel) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> level;
  };
  const Case cases[] = {
      {{"streamflight"}, std::nullopt},
      {{"streamflight", "-f"}, std::nullopt},
      {{"streamflight", "--Benchmark"}, std::nullopt},
      {{"streamflight", "quick", "--benchmark"}, ""},
      {{"streamflight", "--benchmark"}, ""},
      {{"streamflight", "--benchmark", "-f"}, ""},
      {{"streamflight", "--benchmark", "quick"}, "quick"},
      {{"streamflight", "-f", "--benchmark", "data/levels/red_giant.txt", "-f"}, "data/levels/red_giant.txt"},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    // argv needs writable characters, and c is const. The copies must stay unchanged in place
    // until the call returns, as argv points into them.
    std::vector<std::string> args = c.args;
    for (std::string& a : args) argv.push_back(a.data());
    EXPECT_EQ(benchmarkRequest(static_cast<int>(argv.size()), argv.data()), c.level) << c.args.back();
  }
}

// Starts from a fixture file and then replaces its levels. They all get the same title and number,
// so only the paths can tell them apart.
GameDataStore storeWith(const std::vector<std::string>& paths) {
  GameDataStore store(std::string(SF_FIXTURES_DIR) + "/gamedata/header_only.txt");
  store.levels.clear();
  for (const std::string& path : paths) store.levels.emplace_back(path, "Level", 60);
  return store;
}

TEST(BenchmarkLevel, ByTheLevelFileNameWithOrWithoutFolderAndEnding) {
  const GameDataStore store = storeWith({"data\\levels\\first_light.txt", "quick.txt", "data/levels/quick_two.txt"});
  // A name must match whole: "quick" finds 1 and not quick_two, and "quick_" finds nothing. A
  // folder, when given, must be the listed one in full, with either separator. Case counts, and
  // neither a title nor an index is accepted.
  const std::pair<std::string, int> cases[] = {
      {"first_light", 0},
      {"first_light.txt", 0},
      {"data/levels/first_light.txt", 0},
      {"data\\levels\\first_light.txt", 0},
      {"quick", 1},
      {"quick.txt", 1},
      {"quick_two", 2},
      {"data\\levels\\quick_two.txt", 2},
      {"", -1},
      {"quick_", -1},
      {"levels/quick_two", -1},
      {"First_Light", -1},
      {"First Light", -1},
      {"0", -1},
  };
  for (const auto& [name, index] : cases) EXPECT_EQ(levelByFileName(store, name), index) << name;
}

TEST(BenchmarkLevel, TheLongestCourseByDefault) {
  // Keeps whatever loading the levels prints out of the test's output; the captured text is
  // dropped at the end.
  testing::internal::CaptureStdout();
  const std::string race = std::string(SF_FIXTURES_DIR) + "/race/";
  // quick: 60 units; straight: two tubes of 40; diagonal: 6 x 8 * sqrt(3) = 83 units.
  EXPECT_DOUBLE_EQ(courseLength(race + "quick.txt"), 60.0);
  EXPECT_DOUBLE_EQ(courseLength(race + "straight.txt"), 80.0);
  // A course that cannot be read has length 0, so a readable one wins over it wherever it stands
  // in the list.
  EXPECT_EQ(courseLength(race + "missing.txt"), 0.0);
  EXPECT_EQ(longestLevel(storeWith({race + "quick.txt", race + "diagonal.txt", race + "straight.txt"})), 1);
  EXPECT_EQ(longestLevel(storeWith({race + "missing.txt", race + "straight.txt", race + "empty.txt"})), 1);
  // Equal courses: the first of them.
  EXPECT_EQ(longestLevel(storeWith({race + "empty.txt", race + "quick.txt", race + "quick.txt"})), 1);
  // With no levels there is no index to return.
  EXPECT_EQ(longestLevel(storeWith({})), -1);
  testing::internal::GetCapturedStdout();
}

}  // namespace

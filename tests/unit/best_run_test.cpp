// The best run's files: which name a level's ghost gets, the course fingerprint of the
// level as read, and ghosts of earlier versions (former name, former fingerprint).
#include "race/best_run.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game_process.hpp"
#include "save/game_data_store.hpp"
#include "track/level.hpp"
#include "track/stream_tunnel.hpp"

namespace {

using testsupport::ownTempDir;
using testsupport::readFile;

const std::string kGameData = "data\\gamedata\\gamedata.txt";
const std::string kGhosts = "data\\gamedata\\ghosts\\";

// Builds a store that lists the given levels without a game data file. The constructor gets a path
// at which these tests put no file, and its output is swallowed. The real path is set afterwards,
// because the ghosts' folder is derived from it.
GameDataStore listing(const std::string& gameDataPath, const std::vector<std::string>& levels) {
  testing::internal::CaptureStdout();
  GameDataStore store(gameDataPath + ".none");
  testing::internal::GetCapturedStdout();
  store.filePath = gameDataPath;
  for (const std::string& path : levels) store.levels.emplace_back(path, "L", 1);
  store.highscores.resize(levels.size());
  return store;
}

GhostRun run(int milliseconds, std::uint32_t course) {
  GhostRun ghost;
  ghost.course = course;
  ghost.finishMilliseconds = milliseconds;
  // One sample for each 50 ms plus one for the start: 5000 ms gives 101 samples, 4000 ms gives 81.
  ghost.samples.resize(static_cast<std::size_t>(milliseconds / 50 + 1));
  return ghost;
}

TEST(BestRunPath, ALevelKeepsItsPlainNameUnlessAnotherListedLevelSharesIt) {
  const std::vector<std::string> shipped = {"data\\levels\\first_light.txt", "data\\levels\\nebula.txt"};
  EXPECT_EQ(bestRunPath(kGameData, shipped[0], shipped, ".ghost"), kGhosts + "first_light.ghost");
  EXPECT_EQ(bestRunPath(kGameData, shipped[1], shipped, ".splits"), kGhosts + "nebula.splits");
  // The same file written with other separators is no other level.
  const std::vector<std::string> respelled = {"data\\levels\\nebula.txt", "data/levels/nebula.txt"};
  EXPECT_EQ(bestRunPath(kGameData, respelled[1], respelled, ".ghost"), kGhosts + "nebula.ghost");

  // The third has another ending, but a ghost's name is built without the level's ending, so all
  // three would be "loop".
  const std::vector<std::string> namesakes = {"data\\levels\\loop.txt", "mods\\loop.txt", "mods/more/loop.level"};
  std::set<std::string> names;
  for (const std::string& level : namesakes) {
    const std::string name = bestRunPath(kGameData, level, namesakes, ".ghost");
    EXPECT_EQ(name.rfind(kGhosts + "loop-", 0), 0u) << name;
    // The sample name only supplies the length: eight characters follow the dash, whatever they
    // are.
    EXPECT_EQ(name.size(), kGhosts.size() + std::string("loop-12345678.ghost").size()) << name;
    // A ghost saved under this name must be found again at the next start.
    EXPECT_EQ(name, bestRunPath(kGameData, level, namesakes, ".ghost")) << "the same every time";
    names.insert(name);
  }
  // The set drops duplicates, so equal sizes mean that each level has a name of its own.
  EXPECT_EQ(names.size(), namesakes.size()) << "two levels share a ghost";
}

TEST(BestRunPath, WhateverTheLevelPathHoldsTheFileStaysInsideGhosts) {
  // Covers steps to the parent folder, a hidden file, a path with no file name, characters outside
  // the allowed set, and an absolute path.
  const std::vector<std::string> paths = {"..\\..\\..\\etc\\passwd", "levels/..", "levels/.hidden.txt", "levels/",
                                          "a b:c*?.txt", "data\\levels\\..\\..\\x.txt", "/etc/cron.d/job"};
  for (const std::string& level : paths) {
    const std::string name = bestRunPath("/home/p/gamedata.txt", level, paths, ".ghost");
    // Fatal on purpose: cutting off the folder below makes sense only when the name starts with
    // it.
    ASSERT_EQ(name.rfind("/home/p/ghosts/", 0), 0u) << level;
    const std::string file = name.substr(std::string("/home/p/ghosts/").size());
    EXPECT_EQ(file.find_first_of("/\\"), std::string::npos) << level << " -> " << name;
    // With no separator and no leading dot the name can be neither hidden nor a step upwards. A
    // level path without a file name must not end up as a bare ".ghost" either.
    EXPECT_NE(file[0], '.') << level << " -> " << name;
    EXPECT_EQ(file.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-."),
              std::string::npos)
        << level << " -> " << name;
  }
}

TEST(CourseFingerprint, FollowsTheLevelAsReadNotTheBuiltGeometry) {
  Level level;
  auto* tunnel = new StreamTunnel();
  level.tunnels.push_back(tunnel);
  tunnel->refPoints = {{0, 0, 0, 5, 5}, {0, 0, -50, 5, 5}, {10, 0, -100, 6, 5}, {20, 0, -150, 5, 5}};
  tunnel->subdivisionPasses = 2;
  level.sunPositions.push_back(Vector3{100.0f, 50.0f, -300.0f});
  // The reference value. Each change below is undone before the next, so each inequality comes
  // from one field alone.
  const std::uint32_t read = courseFingerprint(level);

  // What the tube builder computes from the points has no part in it.
  tunnel->geometry.startPosition = Vector3{1.0f, 2.0f, 3.0f};
  tunnel->geometry.endDirection = Vector3{0.0f, 1.0f, 0.0f};
  EXPECT_EQ(courseFingerprint(level), read);

  tunnel->refPoints[2].x = 10.5f;
  EXPECT_NE(courseFingerprint(level), read) << "a point moved";
  tunnel->refPoints[2].x = 10.0f;
  tunnel->subdivisionPasses = 3;
  EXPECT_NE(courseFingerprint(level), read) << "another corner cutting";
  tunnel->subdivisionPasses = 2;
  level.sunPositions[0].y = 51.0f;
  EXPECT_NE(courseFingerprint(level), read) << "a sun moved";
  level.sunPositions[0].y = 50.0f;
  // With every value put back the fingerprint is the first one again: it depends on the values
  // alone, not on what happened to them in between.
  EXPECT_EQ(courseFingerprint(level), read);
}

class FormerGhosts : public ::testing::Test {
 protected:
  // A folder named after the running test keeps one test's ghosts from being found by another. The
  // outer folder has to be made first, as mkdir creates one level only.
  void SetUp() override {
    folder = ownTempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    mkdir(folder.c_str(), 0755);
    mkdir((folder + "/ghosts").c_str(), 0755);
  }
  void write(const std::string& name, const std::string& bytes) {
    // Binary mode writes the encoded bytes unaltered. The stream closes with the statement, so a
    // load right after it sees the whole file.
    std::ofstream(folder + "/ghosts/" + name, std::ios::binary) << bytes;
  }
  // Loads the best run of one listed level and puts what the load printed into out, replacing its
  // former content. The default fingerprints are those of the level under test; a test passes
  // others to stand for another course.
  BestRun loaded(const std::vector<std::string>& levels, const std::string& level, std::string& out,
                 std::uint32_t course = kCourse, std::uint32_t former = kFormer) {
    BestRun best;
    const GameDataStore store = listing(folder + "/gamedata.txt", levels);
    testing::internal::CaptureStdout();
    best.load(store, level, course, former);
    out = testing::internal::GetCapturedStdout();
    return best;
  }
  // They must differ, or a file with the former fingerprint would pass for a current one.
  static constexpr std::uint32_t kCourse = 0xc0de0002u, kFormer = 0xc0de0001u;
  std::string folder;
};

TEST_F(FormerGhosts, AGhostWithTheFormerFingerprintIsPlayedAndTheNextFasterRunWritesTheNewOne) {
  // The ghost and the splits both carry the former fingerprint, so each has to be accepted through
  // it separately.
  write("loop.ghost", encodeGhostRun(run(5000, kFormer)));
  BestSplits splits;
  splits.course = kFormer;
  splits.stretches = {2000, 3000};
  write("loop.splits", encodeBestSplits(splits));
  std::string out;
  BestRun best = loaded({"data\\levels\\loop.txt"}, "data\\levels\\loop.txt", out);
  ASSERT_TRUE(best.hasGhost()) << out;
  EXPECT_EQ(best.ghost().finishMilliseconds, 5000);
  EXPECT_EQ(best.bestSplits().stretches, splits.stretches) << out;

  testing::internal::CaptureStdout();
  GhostRun faster = run(4000, kCourse);
  // Splits count from the start, stretches from the split before: 1500 and 4000 make stretches of
  // 1500 and 4000 - 1500 = 2500. Both beat the stored 2000 and 3000, so both are replaced.
  faster.splits = {1500, 4000};
  best.offer(faster);
  out = testing::internal::GetCapturedStdout();
  GhostRun saved;
  std::string why;
  // Decoding is given only the new fingerprint, so success shows that the file was written anew
  // and is not the old one left in place.
  EXPECT_TRUE(decodeGhostRun(readFile(folder + "/ghosts/loop.ghost"), kCourse, saved, why)) << why << out;
  BestSplits savedSplits;
  EXPECT_TRUE(decodeBestSplits(readFile(folder + "/ghosts/loop.splits"), kCourse, savedSplits, why)) << why;
  EXPECT_EQ(savedSplits.stretches, (std::vector<int>{1500, 2500}));
}

TEST_F(FormerGhosts, ALevelThatGainedANamesakePlaysItsGhostOfThePlainNameAndSavesUnderItsOwn) {
  const std::string plain = encodeGhostRun(run(5000, kCourse));
  write("loop.ghost", plain);
  // Both file names reduce to "loop", so neither level may save under the plain name any more.
  const std::vector<std::string> levels = {"data\\levels\\loop.txt", "mods\\loop.txt"};
  std::string out;
  BestRun best = loaded(levels, levels[0], out);
  ASSERT_TRUE(best.hasGhost()) << out;
  // The path is the one to save to, although the ghost just loaded came from the plain name.
  EXPECT_NE(best.ghostPath(), folder + "/ghosts/loop.ghost");
  testing::internal::CaptureStdout();
  // 4000 ms beats the loaded 5000 ms, so this run is saved.
  best.offer(run(4000, kCourse));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(readFile(folder + "/ghosts/loop.ghost"), plain) << "the plain name may be the namesake's";
  // Compared byte for byte with a fresh encoding of the same run, which also shows that the file
  // holds nothing else.
  EXPECT_EQ(readFile(best.ghostPath()), encodeGhostRun(run(4000, kCourse)));

  // The namesake, another course: the plain file is not its ghost.
  BestRun other = loaded(levels, levels[1], out, 0x07e40002u, 0x07e40001u);
  EXPECT_FALSE(other.hasGhost());
  EXPECT_NE(out.find("left out: no such file"), std::string::npos) << out;
  // A refused ghost is left as it was, since it still belongs to the first level.
  EXPECT_EQ(readFile(folder + "/ghosts/loop.ghost"), plain);
}

}  // namespace

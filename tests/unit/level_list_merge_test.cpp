// An upgrade's new levels reach the player's game data file: appended in the shipped
// order, with nothing the player earned removed, reordered or changed.
#include "save/level_list_merge.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "save/game_data_store.hpp"

namespace {

// Merges an installed level list into a player's list, first in memory and then through files on
// disk. The table test reads both lists from text, merges them and compares levels and scores as
// plain strings. The fixture lays out two installed versions and a player folder under a temporary
// root, and each simulated start rereads the player's file, so what one start wrote is what the
// next one sees. Reading in binary lets the file be compared byte for byte.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary, closed when the statement ends, so a store opened on the next line
// reads the complete file.
void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// A store read from `content` (levels and highscores), output swallowed.
GameDataStore storeOf(const std::string& content) {
  // mkstemp writes the chosen name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char name[] = "/tmp/sf_merge_store_XXXXXX";
  const int fd = mkstemp(name);
  // Only the unique name is needed; the content is written through a stream of its own.
  close(fd);
  writeFile(name, content);
  testing::internal::CaptureStdout();
  GameDataStore store(name);
  testing::internal::GetCapturedStdout();
  // The constructor has already read the file, so the returned store lives on with its lists in
  // memory.
  unlink(name);
  return store;
}

// "path:name" per level, and "path:player" per highscore of each level.
std::vector<std::string> levelsOf(const GameDataStore& store) {
  std::vector<std::string> out;
  for (const LevelEntry& level : store.levels) out.push_back(level.path + ":" + level.name);
  return out;
}
// Keeps one inner list per level, empty where a level has no times, so that position i here
// belongs to position i of the level texts.
std::vector<std::vector<std::string>> scoresOf(const GameDataStore& store) {
  std::vector<std::vector<std::string>> out;
  for (const auto& list : store.highscores) {
    out.emplace_back();
    for (const HighscoreEntry& entry : list) out.back().push_back(entry.playerName + "=" + std::to_string(entry.milliseconds));
  }
  return out;
}

TEST(LevelListMerge, AppendsOnlyTheMissingLevelsInTheShippedOrderAndKeepsEveryScore) {
  // Both inputs are full game data texts, and the expected lists describe the player's store after
  // the merge. The number of levels added is not listed, because it follows from the sizes.
  struct Case {
    const char* what;
    std::string player;
    std::string installed;
    std::vector<std::string> levels;
    std::vector<std::vector<std::string>> scores;
  };
  // In the first case the player has b, a and the shipped list is a, n1, b, n2. The player's order
  // stays, n1 and n2 go to the end, and the time shipped for n1 is not taken over, so both new
  // levels have empty score lists.
  const Case cases[] = {
      {"two new levels, shipped between and after the player's, in a shipped order the player changed",
       "LEVEL\nb.txt;B;20\na.txt;A;10\nHIGHSCORE\na.txt;ANN;1000\nb.txt;BOB;2000\n",
       "LEVEL\na.txt;A;10\nn1.txt;New One;30\nb.txt;B;20\nn2.txt;New Two;40\nHIGHSCORE\nn1.txt;SHIPPED;500\n",
       {"b.txt:B", "a.txt:A", "n1.txt:New One", "n2.txt:New Two"},
       {{"BOB=2000"}, {"ANN=1000"}, {}, {}}},
      {"a level no longer shipped keeps its place and scores",
       "LEVEL\na.txt;A;10\nold.txt;Old;10\nHIGHSCORE\nold.txt;ACE;900\n",
       "LEVEL\na.txt;A;10\nHIGHSCORE\n",
       {"a.txt:A", "old.txt:Old"},
       {{}, {"ACE=900"}}},
      {"a renamed level keeps the player's name and scores",
       "LEVEL\na.txt;A;10\nHIGHSCORE\na.txt;ANN;1000\n",
       "LEVEL\na.txt;Renamed;99\nHIGHSCORE\n",
       {"a.txt:A"},
       {{"ANN=1000"}}},
      {"a second level on a path the player has shares its scores",
       "LEVEL\na.txt;A;10\nHIGHSCORE\na.txt;ANN;1000\n",
       "LEVEL\na.txt;A;10\na.txt;A Reversed;10\nHIGHSCORE\n",
       {"a.txt:A", "a.txt:A Reversed"},
       {{"ANN=1000"}, {"ANN=1000"}}},
      {"the same list adds nothing",
       "LEVEL\na.txt;A;10\nb.txt;B;20\nHIGHSCORE\nb.txt;BOB;2000\n",
       "LEVEL\na.txt;A;10\nb.txt;B;20\nHIGHSCORE\n",
       {"a.txt:A", "b.txt:B"},
       {{}, {"BOB=2000"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDataStore player = storeOf(c.player);
    const GameDataStore installed = storeOf(c.installed);
    // Taken before the merge, which grows the player's list. In the first case 4 expected levels
    // minus 2 gives 2 added; in the case of a second level on a known path, 2 minus 1 gives 1.
    const std::size_t before = player.levels.size();
    EXPECT_EQ(mergeLevelList(player, installed), c.levels.size() - before);
    EXPECT_EQ(levelsOf(player), c.levels);
    EXPECT_EQ(scoresOf(player), c.scores);
  }
}

// Gives each test a fresh root with the folders v1, v2 and player. The player's folder starts
// without a game data file, and each test decides whether to write one before the first start.
class InstalledDataFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sf_merge_XXXXXX";
    // mkdtemp creates the folder and fills in the pattern in place; the result is copied into a
    // string, as the array ends with this function.
    root_ = mkdtemp(pattern);
    for (const char* version : {"v1", "v2"}) {
      std::system(("mkdir -p " + root_ + "/" + version + "/data/gamedata " + root_ + "/" + version + "/data/levels").c_str());
      writeFile(root_ + "/" + version + "/data/gamedata/gamedata.txt", kShipped);
    }
    // The newer version ships one more level, a fixture course.
    std::system(("cp '" SF_FIXTURES_DIR "/race/quick.txt' " + root_ + "/v2/data/levels/").c_str());
    std::string v2 = kShipped;
    // Inserted right before the HIGHSCORE line, which makes the new level the last entry of the
    // LEVEL section. Added at the end of the text it would be read among the scores.
    v2.insert(v2.find("HIGHSCORE"), "data\\levels\\quick.txt;Quick;10\n");
    writeFile(root_ + "/v2/data/gamedata/gamedata.txt", v2);
    std::system(("mkdir -p " + root_ + "/player").c_str());
    playerFile_ = root_ + "/player/gamedata.txt";
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }

  // Plays one game start: loads the player's file, merges the named version's list and returns the
  // number of levels added. An empty folder name passes on an empty path rather than one built
  // from the root.
  std::size_t startWith(const std::string& installedFolder, std::string* output = nullptr) {
    testing::internal::CaptureStdout();
    GameDataStore player(playerFile_);
    const std::size_t added = mergeInstalledLevels(player, installedFolder.empty() ? "" : root_ + "/" + installedFolder + "/data/gamedata/gamedata.txt");
    const std::string out = testing::internal::GetCapturedStdout();
    if (output) *output = out;
    return added;
  }

  // Ends inside the HIGHSCORE section with a line feed, so a test can append a player's time
  // simply by adding a line.
  static constexpr const char* kShipped =
      "LEVEL\ndata\\levels\\first_light.txt;First Light;60\ndata\\levels\\corkscrew.txt;Corkscrew;220\n"
      "HIGHSCORE\ndata\\levels\\first_light.txt;NOVA;72000\n";
  std::string root_;
  std::string playerFile_;
};

TEST_F(InstalledDataFolders, TheNewerVersionsLevelIsAddedToThePlayersFileOnceWithTheScoresKept) {
  // The player's copy of the first version, with a time of their own.
  const std::string played = std::string(kShipped) + "data\\levels\\corkscrew.txt;ACE;150000\n";
  writeFile(playerFile_, played);

  // Version 1 lists the same levels as the player's file, so nothing is added and the bytes must
  // stay as they are.
  EXPECT_EQ(startWith("v1"), 0u);
  EXPECT_EQ(readFile(playerFile_), played) << "nothing new: the file is not written";

  std::string output;
  EXPECT_EQ(startWith("v2", &output), 1u);
  EXPECT_NE(output.find("New levels added to the game data file: 1"), std::string::npos) << output;
  const std::string expected =
      "LEVEL\ndata\\levels\\first_light.txt;First Light;60\ndata\\levels\\corkscrew.txt;Corkscrew;220\n"
      "data\\levels\\quick.txt;Quick;10\nHIGHSCORE\ndata\\levels\\first_light.txt;NOVA;72000\n"
      "data\\levels\\corkscrew.txt;ACE;150000\n";
  // The new level stands after the two known ones, and both times, the shipped one and the
  // player's own, are still there.
  EXPECT_EQ(readFile(playerFile_), expected);

  // Started again, and then by the older version once more: nothing changes.
  EXPECT_EQ(startWith("v2"), 0u);
  // The older version does not list the added level, yet the merge only adds, so it stays in the
  // player's file.
  EXPECT_EQ(startWith("v1"), 0u);
  EXPECT_EQ(readFile(playerFile_), expected);
}

TEST_F(InstalledDataFolders, WithoutAPlayersFileOrAReadableInstalledOneNothingIsWritten) {
  // Version 2 has a level to offer, but without a player's file there is nothing to merge into, so
  // the count is 0.
  EXPECT_EQ(startWith("v2"), 0u);
  EXPECT_NE(access(playerFile_.c_str(), F_OK), 0) << "a missing file stays missing: the launcher makes the first copy";

  writeFile(playerFile_, kShipped);
  std::string output;
  // No v3 folder is made by the setup, so the installed list cannot be read; this is reported and
  // the player's file left alone.
  EXPECT_EQ(startWith("v3", &output), 0u);
  EXPECT_NE(output.find("Cannot read the installed game data file"), std::string::npos) << output;
  EXPECT_EQ(startWith(""), 0u);
  EXPECT_EQ(readFile(playerFile_), kShipped);
}

}  // namespace

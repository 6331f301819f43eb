// Nothing a player earned is written over unread: a game data, settings, ghost or splits
// file that was not read whole is kept beside it as "NAME.damaged-YYYYMMDD-HHMMSS" by
// the next save, and one of a newer version is left as it is.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "game_process.hpp"
#include "race/best_run.hpp"
#include "save/game_data_store.hpp"
#include "save/ghost_run.hpp"
#include "save/save_guard.hpp"
#include "save/settings_store.hpp"

namespace {

using testsupport::ownTempDir;
using testsupport::readFile;

// Puts a damaged, foreign or newer file in a folder of its own, lets the real stores load it and
// save again, then looks at what is left on disk and what was printed. The table-driven test runs
// each case through one of three load-and-save functions, and the folder listing finds the copies
// set aside. Ghosts and their course number must agree: this value is both stored in the test runs
// and passed to the load, so a run made with another number counts as a foreign course.
constexpr std::uint32_t kCourse = 0x600dc0deu;

// The temporary stream is flushed and closed at the end of the statement, so the content is on
// disk before the next line runs. Binary mode keeps the bytes as given, which the encoded ghosts
// need.
void writeFile(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// The copies kept beside `path`: file name and content.
std::vector<std::pair<std::string, std::string>> keptCopies(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = path.substr(0, slash), name = path.substr(slash + 1);
  std::vector<std::pair<std::string, std::string>> kept;
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened gives an empty list, the same result as a folder without
  // copies.
  while (const dirent* entry = dir ? readdir(dir) : nullptr) {
    const std::string file = entry->d_name;
    // Matching the full name plus a dot picks "loop.ghost.damaged-..." for "loop.ghost", but
    // neither the file itself nor its neighbour "loop.splits".
    if (file.compare(0, name.size() + 1, name + ".") == 0 && file != name) {
      kept.emplace_back(file, readFile(folder + "/" + file));
    }
  }
  if (dir) closedir(dir);
  return kept;
}

// A game data file in `folder` that lists the level "data\levels\loop.txt".
GameDataStore listing(const std::string& folder) {
  // The store is built on a name these tests never create, then pointed at the case's folder. It
  // is what tells the best run which folder to work in.
  GameDataStore store(folder + "/none.txt");
  store.filePath = folder + "/gamedata.txt";
  store.levels.emplace_back("data\\levels\\loop.txt", "Loop", 1);
  // Score lists run parallel to the levels, so the one level added by hand needs its one, empty,
  // list.
  store.highscores.resize(1);
  return store;
}

// Makes a finished run with a split at half time and one at the finish. It holds one sample per 50
// ms plus the starting one, so 60000 ms gives 60000 / 50 + 1 = 1201 samples, all with the same
// pose.
GhostRun run(int milliseconds, std::uint32_t course = kCourse) {
  GhostRun ghost;
  ghost.course = course;
  ghost.finishMilliseconds = milliseconds;
  ghost.splits = {milliseconds / 2, milliseconds};
  GhostPose pose;
  pose.position = Vector3{1.0f, 2.0f, static_cast<float>(-milliseconds) / 1000.0f};
  ghost.samples.assign(static_cast<std::size_t>(milliseconds / 50 + 1), pose);
  return ghost;
}

std::string withVersion(std::string bytes, char version) {
  // Byte 4 of an encoded ghost holds its version as a raw number, so callers pass 2 and not the
  // character '2'.
  bytes[4] = version;
  return bytes;
}

// One file to damage and the way it is used. The flag picks between two opposite sets of checks:
// the file untouched with no copy, or exactly one copy and a changed file.
struct Case {
  const char* what;
  const char* file;      // in the case's folder
  std::string original;  // what the player's file holds
  // Loads the file as the game does and saves as the game would next.
  std::function<void(const std::string& folder)> loadAndSave;
  bool newer;  // left as it is; else kept aside, then written
};

void gameDataSave(const std::string& folder) {
  GameDataStore store(folder + "/gamedata.txt");
  // Files a new time on the first level that was read, so that the saved content differs from the
  // original. With no level read there is nothing to attach a time to.
  if (!store.levels.empty()) store.fileResult(HighscoreEntry(store.levels[0].path, "NEW", 500));
  store.save();
}

// Saves twice with different values, because the second save meets a file the game itself has just
// written and must not set that aside as another copy.
void settingsSave(const std::string& folder) {
  SettingsStore store(folder + "/settings.txt");
  store.load();
  store.setInt("music_volume", 20);
  store.save();
  store.setInt("music_volume", 30);
  store.save();
}

// A slower and then a faster finished run: either would replace a ghost that was not read.
void bestRunOffers(const std::string& folder) {
  BestRun best;
  best.load(listing(folder), "data\\levels\\loop.txt", kCourse, kCourse);
  best.offer(run(90000));
  best.offer(run(3000));
  // Beats the 3000 ms run just offered, so another save is due after the damaged file was already
  // set aside; the test still expects a single copy.
  best.offer(run(2000));
}

TEST(KeptFiles, AFileNotReadWholeIsKeptAsideByTheNextSaveAndANewerOneIsLeftAsItIs) {
  // The intact bytes of a 60 second run. The cases derive their bad files from it by cutting off
  // the last 7 bytes or changing the version, so that nothing else about the file is wrong.
  const std::string ghost = encodeGhostRun(run(60000));
  BestSplits splits;
  splits.course = kCourse;
  splits.stretches = {40000, 30000};
  const std::string splitsText = encodeBestSplits(splits);
  const Case cases[] = {
      {"game data with a damaged line", "gamedata.txt",
       "LEVEL\ndata\\a.txt;A;10\nno separator\nHIGHSCORE\ndata\\a.txt;ANNA;1000\n", gameDataSave, false},
      {"game data with times of a level no longer listed", "gamedata.txt",
       "LEVEL\ndata\\a.txt;A;10\nHIGHSCORE\ndata\\gone.txt;OLD;900\ndata\\a.txt;ANNA;1000\n", gameDataSave, false},
      {"settings with a damaged line", "settings.txt", "version = 1\nmusic_volume 40\nhdr = off\n", settingsSave, false},
      {"settings of a version no game wrote", "settings.txt", "version = beta\nhdr = off\n", settingsSave, false},
      {"settings of a newer version", "settings.txt", "version = 2\nmusic_volume = 40\n", settingsSave, true},
      {"a ghost cut short", "ghosts/loop.ghost", ghost.substr(0, ghost.size() - 7), bestRunOffers, false},
      {"a ghost of another course", "ghosts/loop.ghost", encodeGhostRun(run(60000, kCourse + 1)), bestRunOffers,
       false},
      {"a ghost of a newer version", "ghosts/loop.ghost", withVersion(ghost, 2), bestRunOffers, true},
      {"damaged splits", "ghosts/loop.splits", splitsText + "x\n", bestRunOffers, false},
      {"splits of a newer version", "ghosts/loop.splits", "streamflight best splits 2\ncourse 1\nstretches 5\n",
       bestRunOffers, true},
  };
  int index = 0;
  for (const Case& c : cases) {
    // The running number gives each case its own folder, so copies kept for one case are not
    // counted in another that uses the same file name.
    const std::string folder = ownTempDir() + "kept_" + std::to_string(index++);
    mkdir(folder.c_str(), 0755);
    mkdir((folder + "/ghosts").c_str(), 0755);
    const std::string path = folder + "/" + c.file;
    writeFile(path, c.original);
    // Covers loading and saving together, since the checks below look for the message wherever in
    // the two it is printed.
    testing::internal::CaptureStdout();
    c.loadAndSave(folder);
    const std::string out = testing::internal::GetCapturedStdout();
    const auto kept = keptCopies(path);
    if (c.newer) {
      EXPECT_EQ(readFile(path), c.original) << c.what << ": written over";
      EXPECT_TRUE(kept.empty()) << c.what;
      // The message names the file without its folder. For "ghosts/loop.ghost" the part after the
      // slash is taken; for "settings.txt" find returns npos, and npos + 1 wraps to 0, which keeps
      // the whole name.
      EXPECT_NE(out.find(std::string(c.file).substr(std::string(c.file).find('/') + 1) +
                         " is of a newer version of the game: not written over"),
                std::string::npos)
          << c.what << "\n" << out;
      continue;
    }
    EXPECT_EQ(kept.size(), 1u) << c.what << ": one copy, however often it saved\n" << out;
    // Leaves the case when the count is wrong, because the checks below read the first copy and
    // the list may be empty.
    if (kept.size() != 1) continue;
    // The match must cover the whole file name: the leading part takes the original name, then
    // come eight digits for the date and six for the time.
    EXPECT_TRUE(std::regex_match(kept[0].first, std::regex(".*\\.damaged-[0-9]{8}-[0-9]{6}"))) << kept[0].first;
    EXPECT_EQ(kept[0].second, c.original) << c.what << ": the copy is not the file as it was";
    // Guards against a pass where the copy was made but the new content never written.
    EXPECT_NE(readFile(path), c.original) << c.what << ": the save did not happen";
    EXPECT_NE(out.find(" was not read whole: kept as "), std::string::npos) << c.what << "\n" << out;
    EXPECT_NE(out.find(kept[0].first), std::string::npos) << c.what << ": the line names the copy\n" << out;
  }
}

// Follows a newer ghost through loading and offering separately, so that the load's own message
// can be checked before any run is offered.
TEST(KeptFiles, AGhostOfANewerVersionIsReportedAndNoFinishedRunReplacesIt) {
  const std::string folder = ownTempDir() + "newer_ghost";
  mkdir(folder.c_str(), 0755);
  mkdir((folder + "/ghosts").c_str(), 0755);
  const std::string path = folder + "/ghosts/loop.ghost";
  const std::string newer = withVersion(encodeGhostRun(run(60000)), 2);
  writeFile(path, newer);
  BestRun best;
  testing::internal::CaptureStdout();
  best.load(listing(folder), "data\\levels\\loop.txt", kCourse, kCourse);
  const std::string loaded = testing::internal::GetCapturedStdout();
  EXPECT_NE(loaded.find("Ghost " + path + " left out: version 2, this game reads 1"), std::string::npos) << loaded;
  // The newer run is not raced against either, so from here on the best run has no ghost time to
  // compare the offers with.
  EXPECT_FALSE(best.hasGhost());
  testing::internal::CaptureStdout();
  best.offer(run(90000));  // slower than the newer version's run
  best.offer(run(1000));   // faster
  // Only ends the capture; the text is dropped, as the file's bytes are what counts here.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(readFile(path), newer);
}

TEST(KeptFiles, AFileThatIsGoneBeforeTheSaveIsWrittenAndNoCopyIsMade) {
  const std::string path = ownTempDir() + "gone.txt";
  writeFile(path, "damaged");
  SaveGuard guard;
  // Puts the guard in the state left by a damaged read without going through a store. The file is
  // removed afterwards, so at the time of the save there is nothing left to set aside and writing
  // is allowed.
  guard.readInPart();
  std::remove(path.c_str());
  EXPECT_TRUE(guard.mayWrite(path, path));
  EXPECT_TRUE(keptCopies(path).empty());
}

}  // namespace

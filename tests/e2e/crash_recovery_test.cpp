// The game killed in the middle of a race and in the middle of the save at exit: the
// game data file keeps the highscores of the last good save, and the next start reads
// them and writes them back.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_process.hpp"

namespace {

using testsupport::GameProcess;

// The shipped level list with highscores on three of its levels.
std::string goodSave(const std::string& runtime, int extraLines) {
  std::ifstream shipped(runtime + "/data/gamedata/gamedata.txt");
  std::stringstream out;
  std::string line;
  std::string firstPath, thirdPath;
  int level = 0;
  while (std::getline(shipped, line) && line != "HIGHSCORE") {
    out << line << "\n";
    if (line == "LEVEL") continue;
    if (level == 0) firstPath = line.substr(0, line.find(';'));
    if (level == 2) thirdPath = line.substr(0, line.find(';'));
    ++level;
  }
  out << "HIGHSCORE\n"
      << firstPath << ";ALICE;61230\n"
      << firstPath << ";BOB;75010\n"
      << thirdPath << ";CAROL;183400\n";
  // Many stored times of one level: the save is far longer than the kill test lets a file grow.
  for (int i = 0; i < extraLines; ++i) out << thirdPath << ";PILOT " << i << ";" << 200000 + i << "\n";
  return out.str();
}

std::string gameDataFile(const std::string& dir) { return dir + "/data/gamedata/gamedata.txt"; }

// The temporary files of saves of the game data file in the runtime directory `dir`.
std::vector<std::string> temporaryFiles(const std::string& dir) {
  const std::string folder = dir + "/data/gamedata";
  std::vector<std::string> found;
  DIR* listing = opendir(folder.c_str());
  while (const dirent* entry = listing ? readdir(listing) : nullptr) {
    const std::string name = entry->d_name;
    if (name.compare(0, 17, "gamedata.txt.tmp-") == 0) found.push_back(folder + "/" + name);
  }
  if (listing) closedir(listing);
  return found;
}

int gamePid(const GameProcess& game) {
  return std::atoi(testsupport::runCommand("xdotool getwindowpid " + game.windowId() + " 2>/dev/null").c_str());
}

// Starts the game in `dir`, leaves it at once from the main menu and returns its exit code.
int startAndQuit(const std::string& dir) {
  GameProcess game(dir + "/streamflight", {}, dir);
  if (!game.waitForWindow(30)) return -2;
  game.key("ctrl+alt+Escape");
  return game.waitExit(60);
}

class CrashRecovery : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!dir.empty()) testsupport::runCommand("rm -rf '" + dir + "'");
  }
  std::string dir;
};

TEST_F(CrashRecovery, KilledDuringARaceKeepsTheLastSave) {
  dir = testsupport::copyRuntime(SF_RUNTIME_DIR, "killed_race");
  const std::string save = goodSave(dir, 0);
  std::ofstream(gameDataFile(dir)) << save;

  {
    GameProcess game(dir + "/streamflight", {}, dir);
    ASSERT_TRUE(game.waitForWindow(30)) << game.err();
    game.key("Return");  // championship: the first level is loaded and raced
    ASSERT_TRUE(game.waitForOutput("Neuer Tunnel Gefunden", 60)) << game.out();
    const std::string racing = dir + "/racing.png";
    ASSERT_TRUE(testsupport::waitForPicture(game, racing, 60, testsupport::showsRacing)) << racing;
    ASSERT_TRUE(game.running());
    const int pid = gamePid(game);
    ASSERT_GT(pid, 0);
    kill(pid, SIGKILL);
    EXPECT_EQ(game.waitExit(20), 128 + SIGKILL);
  }
  EXPECT_EQ(testsupport::readFile(gameDataFile(dir)), save);

  // The next run reads the times and writes them back unchanged.
  ASSERT_EQ(startAndQuit(dir), 0);
  EXPECT_EQ(testsupport::readFile(gameDataFile(dir)), save);
}

TEST_F(CrashRecovery, KilledDuringTheSaveAtExitKeepsTheLastSave) {
  dir = testsupport::copyRuntime(SF_RUNTIME_DIR, "killed_save");
  const std::string save = goodSave(dir, 20000);
  const std::string file = gameDataFile(dir);
  std::ofstream(file) << save;

  {
    GameProcess game(dir + "/streamflight", {}, dir);
    ASSERT_TRUE(game.waitForWindow(60)) << game.err();
    const int pid = gamePid(game);
    ASSERT_GT(pid, 0);
    // From now on the game's files may not grow past 64 KB: the save at exit, far longer,
    // is killed (SIGXFSZ) half-written, however fast the machine.
    const rlimit noCore{0, 0};
    const rlimit fileSize{65536, 65536};
    ASSERT_EQ(prlimit(pid, RLIMIT_CORE, &noCore, nullptr), 0);
    ASSERT_EQ(prlimit(pid, RLIMIT_FSIZE, &fileSize, nullptr), 0);
    game.key("ctrl+alt+Escape");
    ASSERT_EQ(game.waitExit(60), 128 + SIGXFSZ) << "the save was not killed in the act";
  }
  // What a save killed in the act leaves on disk: the old file, and the new one cut off
  // beside it.
  const std::vector<std::string> cut = temporaryFiles(dir);
  ASSERT_EQ(cut.size(), 1u);
  const std::string written = testsupport::readFile(cut[0]);
  ASSERT_LT(written.size(), save.size());
  EXPECT_EQ(save.rfind(written, 0), 0u) << "the save began with something else";
  EXPECT_EQ(testsupport::readFile(file), save);

  ASSERT_EQ(startAndQuit(dir), 0);
  EXPECT_EQ(testsupport::readFile(file), save);
  EXPECT_TRUE(temporaryFiles(dir).empty()) << "the cut file of the killed save is still there";
}

}  // namespace

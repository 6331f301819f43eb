// The game killed in the middle of a race and in the middle of the save at exit: the
// game data file keeps the highscores of the last good save, and the next start reads
// them and writes them back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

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
  // Many stored times of one level make the save take long enough to be caught in the act.
  for (int i = 0; i < extraLines; ++i) out << thirdPath << ";PILOT " << i << ";" << 200000 + i << "\n";
  return out.str();
}

std::string gameDataFile(const std::string& dir) { return dir + "/data/gamedata/gamedata.txt"; }

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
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
    std::this_thread::sleep_for(std::chrono::seconds(7));  // past the six-second countdown: racing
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
  const std::string save = goodSave(dir, 200000);
  const std::string file = gameDataFile(dir);
  std::ofstream(file) << save;

  // The kill has to land while the new file is being written: watch for it and kill at
  // once. A machine fast enough to finish the save between two looks gets more tries.
  bool caught = false;
  for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
    GameProcess game(dir + "/streamflight", {}, dir);
    ASSERT_TRUE(game.waitForWindow(60)) << game.err();
    const int pid = gamePid(game);
    ASSERT_GT(pid, 0);
    game.key("ctrl+alt+Escape");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end && game.running()) {
      if (exists(file + ".tmp")) {
        kill(pid, SIGKILL);
        break;
      }
    }
    game.waitExit(20);
    // Still there after the kill: the save was cut off before its rename.
    caught = exists(file + ".tmp");
    ASSERT_EQ(testsupport::readFile(file), save) << "attempt " << attempt;
  }
  ASSERT_TRUE(caught) << "the save was never caught in progress";

  ASSERT_EQ(startAndQuit(dir), 0);
  EXPECT_EQ(testsupport::readFile(file), save);
  EXPECT_FALSE(exists(file + ".tmp"));
}

}  // namespace

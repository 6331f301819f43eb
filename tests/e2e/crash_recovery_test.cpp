// The game killed in the middle of a race and in the middle of the save at exit: the
// game data file keeps the highscores of the last good save, and the next start reads
// them and writes them back.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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
  // Many stored times of one level: the save is far longer than a pipe holds.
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
  const std::string temporary = file + ".tmp";
  std::ofstream(file) << save;

  // The new file is written first under a temporary name. A pipe in its place holds
  // the save in the act: the game's writes block once the pipe is full, and the kill
  // lands while the file is half written, however fast the machine.
  ASSERT_EQ(mkfifo(temporary.c_str(), 0644), 0);
  std::string written;
  {
    GameProcess game(dir + "/streamflight", {}, dir);
    ASSERT_TRUE(game.waitForWindow(60)) << game.err();
    const int pid = gamePid(game);
    ASSERT_GT(pid, 0);
    // Opened before the game opens it for writing: no end of file until a writer has come and gone.
    const int pipe = open(temporary.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(pipe, 0);
    game.key("ctrl+alt+Escape");
    pollfd ready{pipe, POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 60000), 1) << "the save never started";
    char buffer[4096];
    const ssize_t n = read(pipe, buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    written.assign(buffer, static_cast<std::size_t>(n));
    kill(pid, SIGKILL);
    EXPECT_EQ(game.waitExit(20), 128 + SIGKILL);
    close(pipe);
  }
  ASSERT_LT(written.size(), save.size());
  EXPECT_EQ(save.rfind(written, 0), 0u) << "the save began with something else";
  // What a save killed in the act leaves on disk: the old file, and the new one cut off.
  ASSERT_EQ(unlink(temporary.c_str()), 0);
  std::ofstream(temporary) << written;
  EXPECT_EQ(testsupport::readFile(file), save);

  ASSERT_EQ(startAndQuit(dir), 0);
  EXPECT_EQ(testsupport::readFile(file), save);
  EXPECT_FALSE(exists(temporary));
}

}  // namespace

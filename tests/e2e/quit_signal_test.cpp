// The game ended by a signal instead of its quit keys (a desktop logout sends SIGTERM, a
// terminal SIGINT or SIGHUP): a filed time is on disk at once, and the signal ends the
// game as the quit keys do, with the race torn down, the file saved and exit status 0.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "game_process.hpp"
#include "screenshot.hpp"

namespace {

using testsupport::GameProcess;
using testsupport::Screenshot;
using testsupport::isRed;
using testsupport::isWhite;
using testsupport::sleepSeconds;
using testsupport::waitForPicture;

const char* const LEVEL_LIST = "LEVEL\nquick.txt;Quick;10\nHIGHSCORE\n";

bool headline(const Screenshot& s) { return testsupport::showsMenuHeadline(s); }
bool mainMenu(const Screenshot& s) { return testsupport::showsMainMenu(s); }
// Back in the main menu after a race: no race menu's headline, the game's name in its corner.
bool backInMenu(const Screenshot& s) { return !headline(s) && s.count(740, 728, 260, 28, isWhite) > 300; }
// The race has begun: clock and energy stand from the first countdown frame on. Not the
// countdown digit alone: on a busy machine the first race frames (shaders compiled on
// first use) can take seconds, and the six seconds of countdown may pass between two
// screenshots.
bool raceBegun(const Screenshot& s) { return testsupport::showsClockAndEnergy(s); }

int gamePid(const GameProcess& game) {
  return std::atoi(testsupport::runCommand("xdotool getwindowpid " + game.windowId() + " 2>/dev/null").c_str());
}

class QuitSignal : public ::testing::Test {
 protected:
  void start(const std::string& name) {
    dir = testsupport::copyRuntime(SF_RUNTIME_DIR, name);
    testsupport::runCommand("cp '" SF_FIXTURES_DIR "/race/quick.txt' '" + dir + "/quick.txt'");
    std::ofstream(gameDataFile()) << LEVEL_LIST;
    game = std::make_unique<GameProcess>(dir + "/streamflight", std::vector<std::string>{}, dir);
    ASSERT_TRUE(game->waitForWindow(30)) << game->err();
    ASSERT_TRUE(waitForPicture(*game, dir + "/menu.png", 60, mainMenu)) << dir << "/menu.png";
    pid = gamePid(*game);
    ASSERT_GT(pid, 0);
  }
  // Ends the game if it still runs and removes its directory unless something failed.
  void finish() {
    game.reset();
    if (!HasFailure() && !dir.empty()) testsupport::runCommand("rm -rf '" + dir + "'");
    dir.clear();
  }
  void TearDown() override { finish(); }
  std::string gameDataFile() const { return dir + "/data/gamedata/gamedata.txt"; }
  // From the countdown's picture on, the thrust held until the finish menu shows; then `name` typed.
  void flyToTheFinishAndType(const std::string& name) {
    ASSERT_TRUE(waitForPicture(*game, dir + "/race.png", 60, raceBegun)) << dir << "/race.png";
    game->keyDown("w");
    const bool finished = waitForPicture(*game, dir + "/finish.png", 180, headline);
    game->keyUp("w");
    ASSERT_TRUE(finished) << dir << "/finish.png";
    game->type(name);
    sleepSeconds(0.5);
  }

  std::string dir;
  std::unique_ptr<GameProcess> game;
  int pid = 0;
};

TEST_F(QuitSignal, FiledTimeIsSavedAtOnceAndSigtermEndsTheGameInOrder) {
  ASSERT_NO_FATAL_FAILURE(start("sigterm"));
  // Single race on the quick course, flown to the finish, a name entered.
  game->key("Down");
  sleepSeconds(0.5);
  game->key("Return");
  sleepSeconds(1.0);
  game->key("Return");
  ASSERT_NO_FATAL_FAILURE(flyToTheFinishAndType("ANNA"));
  game->key("Return");
  ASSERT_TRUE(waitForPicture(*game, dir + "/menu.png", 60, backInMenu)) << dir << "/menu.png";

  // Filed and on disk while the game still runs.
  const std::string saved = testsupport::readFile(gameDataFile());
  EXPECT_NE(saved.find("quick.txt;ANNA;"), std::string::npos) << saved;

  kill(pid, SIGTERM);
  EXPECT_EQ(game->waitExit(30), 0) << game->err();
  EXPECT_EQ(testsupport::readFile(gameDataFile()), saved);
}

// A desktop logout at the name prompt: the time is filed under the letters typed so far,
// and the run's ghost is on disk.
TEST_F(QuitSignal, SigtermAtTheNamePromptKeepsTheRun) {
  ASSERT_NO_FATAL_FAILURE(start("sigterm_name"));
  game->key("Return");  // championship: the quick course
  ASSERT_NO_FATAL_FAILURE(flyToTheFinishAndType("ZED"));
  kill(pid, SIGTERM);
  EXPECT_EQ(game->waitExit(30), 0) << game->err();
  const std::string saved = testsupport::readFile(gameDataFile());
  EXPECT_NE(saved.find("quick.txt;ZED;"), std::string::npos) << saved;
  const std::string ghosts = testsupport::runCommand("ls '" + dir + "/data/gamedata/ghosts' 2>/dev/null");
  EXPECT_NE(ghosts.find(".ghost"), std::string::npos) << ghosts;
}

// SIGINT and SIGHUP too; during a race the game leaves it through its teardown first.
TEST_F(QuitSignal, SigintInARaceAndSighupInTheMenuEndTheGameCleanly) {
  struct Case {
    int signal;
    const char* name;
    bool inRace;
  };
  for (const Case& c : {Case{SIGINT, "sigint", true}, Case{SIGHUP, "sighup", false}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(start(c.name));
    if (c.inRace) {
      game->key("Return");  // championship: the quick course
      ASSERT_TRUE(waitForPicture(*game, dir + "/race.png", 60, raceBegun)) << dir << "/race.png";
    }
    kill(pid, c.signal);  // in the countdown (honoured once it has passed into the race) or in the race
    EXPECT_EQ(game->waitExit(60), 0) << game->err();
    EXPECT_EQ(testsupport::readFile(gameDataFile()), LEVEL_LIST);
    finish();
  }
}

}  // namespace

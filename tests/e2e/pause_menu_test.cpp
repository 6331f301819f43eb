// The pause menu through the real X server: the classic keystrokes (Esc, Down, Enter)
// leave a race for the main menu, and with the pause action bound to Enter, Enter still
// chooses in the pause menu.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "game_process.hpp"
#include "screenshot.hpp"

namespace {

using testsupport::GameProcess;
using testsupport::showsMainMenu;
using testsupport::showsMenuHeadline;
using testsupport::sleepSeconds;
using testsupport::waitForPicture;

const char* const LEVEL_LIST = "LEVEL\nquick.txt;Quick;10\nHIGHSCORE\n";

TEST(PauseMenu, DownAndEnterLeaveTheRaceForTheMainMenuWhateverPausesIt) {
  struct Case {
    const char* name;
    const char* settings;  // "" for the defaults
    const char* pauseKey;
  };
  const Case cases[] = {
      {"esc", "", "Escape"},
      {"enter_bound", "version = 1\nkey_pause = ENTER\n", "Return"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = testsupport::copyRuntime(SF_RUNTIME_DIR, std::string("pause_menu_") + c.name);
    testsupport::runCommand("cp '" SF_FIXTURES_DIR "/race/quick.txt' '" + dir + "/quick.txt'");
    std::ofstream(dir + "/data/gamedata/gamedata.txt") << LEVEL_LIST;
    if (*c.settings) std::ofstream(dir + "/data/gamedata/settings.txt") << c.settings;
    auto game = std::make_unique<GameProcess>(dir + "/streamflight", std::vector<std::string>{}, dir);
    ASSERT_TRUE(game->waitForWindow(30)) << game->err();
    ASSERT_TRUE(waitForPicture(*game, dir + "/menu.png", 60, showsMainMenu)) << dir << "/menu.png";
    game->key("Return");  // championship: the quick course
    ASSERT_TRUE(waitForPicture(*game, dir + "/race.png", 60, testsupport::showsClockAndEnergy)) << dir;
    game->key(c.pauseKey);
    ASSERT_TRUE(waitForPicture(*game, dir + "/paused.png", 30, showsMenuHeadline)) << dir << "/paused.png";
    game->key("Down");
    sleepSeconds(0.5);
    game->key("Return");
    EXPECT_TRUE(waitForPicture(*game, dir + "/back.png", 30, showsMainMenu)) << dir << "/back.png";
    game->key("ctrl+alt+Escape");
    EXPECT_EQ(game->waitExit(30), 0) << game->err();
    // Left through the menu: nothing filed.
    EXPECT_EQ(testsupport::readFile(dir + "/data/gamedata/gamedata.txt"), LEVEL_LIST);
    game.reset();
    if (!::testing::Test::HasFailure()) testsupport::runCommand("rm -rf '" + dir + "'");
  }
}

}  // namespace

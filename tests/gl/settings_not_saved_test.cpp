// The Options screen when the settings file cannot be written (its folder cannot be made,
// or the file is of a newer version): every change still acts, the console says once
// that it is not saved, and the screen says so for as long as that lasts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "flow/options_screen.hpp"
#include "game_process.hpp"
#include "platform/key_codes.hpp"
#include "race_on_test_platform.hpp"
#include "save/settings_store.hpp"

namespace {

constexpr const char* NOT_SAVED = "Settings are not being saved";
constexpr const char* SCREEN_NOTE = "Screen changes at the next start";

class SettingsNotSaved : public RaceOnTestPlatform {
 protected:
  void TearDown() override {
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    loadSettings();
    refreshOptionScreens();
    RaceOnTestPlatform::TearDown();
  }

  // The game starts with its settings in the folder `configHome`.
  void startWithConfig(const std::string& configHome) {
    config_ = std::getenv("XDG_CONFIG_HOME");
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    testing::internal::CaptureStdout();
    loadSettings();
    applySettings();
    refreshOptionScreens();
    testing::internal::GetCapturedStdout();
    flow.gameState = GameState::Options;
  }

  // Three changes of the music volume, each saved: what the console said meanwhile.
  static std::string changeMusicThreeTimes() {
    OptionsMenu& menu = *app.optionsMenu;
    while (!menu.selectedControl() || menu.selectedControl()->id != "music") {
      clock->tap(keys::DOWN);
      testsupport::deliverKeys();
    }
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) {
      clock->tap(keys::LEFT);
      testsupport::deliverKeys();
    }
    EXPECT_EQ(menu.valueControls[0]->text, "70 %");  // the changes act all the same
    return testing::internal::GetCapturedStdout();
  }

  std::string config_;
};

TEST_F(SettingsNotSaved, AFolderThatCannotBeWrittenIsSaidOnceAndShown) {
  // A file where the settings' folder should be: nothing can be written there, even as root.
  const std::string home = testDir() + "/config";
  std::ofstream(home) << "";
  startWithConfig(home);
  EXPECT_EQ(app.optionsMenu->note(), SCREEN_NOTE);  // not known before the first save
  EXPECT_EQ(changeMusicThreeTimes(), "Cannot save the settings to " + settingsFilePath() + "\n");
  EXPECT_EQ(app.optionsMenu->note(), NOT_SAVED);

  // Writable again: the next change is saved and the note is the screen's again.
  std::remove(home.c_str());
  clock->tap(keys::RIGHT);
  testsupport::deliverKeys();
  EXPECT_EQ(app.optionsMenu->note(), SCREEN_NOTE);
  SettingsStore saved(settingsFilePath());
  saved.load();
  EXPECT_EQ(saved.getInt(setting::MUSIC_VOLUME, -1, 0, 100), 80);
}

TEST_F(SettingsNotSaved, AFileOfANewerVersionIsShownFromTheStart) {
  const std::string home = testDir() + "/newer";
  mkdir(home.c_str(), 0755);
  mkdir((home + "/streamflight").c_str(), 0755);
  const std::string newer = "version = 3\nmusic_volume = 20\n";
  std::ofstream(home + "/streamflight/settings.txt") << newer;
  startWithConfig(home);
  EXPECT_EQ(app.optionsMenu->note(), NOT_SAVED);
  EXPECT_EQ(changeMusicThreeTimes(), settingsFilePath() + " is of a newer version of the game: not written over\n");
  EXPECT_EQ(app.optionsMenu->note(), NOT_SAVED);
  EXPECT_EQ(testsupport::readFile(settingsFilePath()), newer);
}

}  // namespace

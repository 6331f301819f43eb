// The Options screen through the real X server: a key rebound in the Controls screen
// flies the next race and is still bound after the game is started again; music
// volume 0 silences the music in the mixed output (OpenAL Soft's WAV writer).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game_process.hpp"
#include "screenshot.hpp"
#include "unit/sound_fixtures.hpp"

namespace {

using testsupport::GameProcess;
using testsupport::showsMainMenu;
using testsupport::showsMenuHeadline;
using testsupport::sleepSeconds;
using testsupport::waitForPicture;

const char* const LEVEL_LIST = "LEVEL\nquick.txt;Quick;10\nHIGHSCORE\n";


class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = testsupport::copyRuntime(SF_RUNTIME_DIR, std::string("options_") + info->name());
    testsupport::runCommand("cp '" SF_FIXTURES_DIR "/race/quick.txt' '" + dir + "/quick.txt'");
    std::ofstream(dir + "/data/gamedata/gamedata.txt") << LEVEL_LIST;
  }
  void TearDown() override {
    game.reset();
    if (!HasFailure()) testsupport::runCommand("rm -rf '" + dir + "'");
  }

  void start(const std::vector<std::string>& env = {}) {
    game = std::make_unique<GameProcess>(dir + "/streamflight", std::vector<std::string>{}, dir, env);
    ASSERT_TRUE(game->waitForWindow(30)) << game->err();
    ASSERT_TRUE(waitForPicture(*game, dir + "/menu.png", 60, showsMainMenu)) << dir << "/menu.png";
  }
  void keys(const std::string& combos) {
    game->key(combos);
    sleepSeconds(0.6);
  }
  void quit() {
    game->key("ctrl+alt+Escape");
    EXPECT_EQ(game->waitExit(30), 0) << game->err();
  }
  std::string settings() const { return testsupport::readFile(dir + "/data/gamedata/settings.txt"); }

  // Championship (the quick course alone); the thrust key held from the end of the
  // countdown until the finish menu shows.
  void flyToTheFinishWith(const std::string& thrust, const std::string& name) {
    keys("Return");
    ASSERT_TRUE(waitForPicture(*game, dir + "/race.png", 60, testsupport::showsClockAndEnergy)) << dir;
    game->keyDown(thrust);
    const bool finished = waitForPicture(*game, dir + "/finish_" + name + ".png", 120, showsMenuHeadline);
    game->keyUp(thrust);
    ASSERT_TRUE(finished) << "no finish holding " << thrust << ": " << dir << "/finish_" << name << ".png";
    game->type(name);
    keys("Return");
    // The championship's table, then Esc to the main menu (Esc does nothing while the
    // race is still being torn down, nor in the main menu).
    bool back = false;
    for (int i = 0; i < 20 && !back; ++i) {
      keys("Escape");
      back = waitForPicture(*game, dir + "/menu.png", 3, showsMainMenu);
    }
    ASSERT_TRUE(back) << dir << "/menu.png";
  }

  std::string dir;
  std::unique_ptr<GameProcess> game;
};

TEST_F(Options, ReboundThrustFliesTheNextRaceAndAgainAfterARestart) {
  ASSERT_NO_FATAL_FAILURE(start());
  keys("Down Down Down Return");  // Options
  ASSERT_TRUE(waitForPicture(*game, dir + "/options.png", 20, showsMenuHeadline)) << dir << "/options.png";
  keys("Up Return");  // Controls, the last row
  keys("Return");     // Thrust, the first row
  keys("i");
  EXPECT_NE(settings().find("key_thrust = I\n"), std::string::npos) << settings();
  keys("Escape Escape Up Up Up");  // back to the main menu, up to "championship"
  ASSERT_TRUE(waitForPicture(*game, dir + "/menu.png", 20, showsMainMenu)) << dir << "/menu.png";
  ASSERT_NO_FATAL_FAILURE(flyToTheFinishWith("i", "FIRST"));
  quit();

  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(flyToTheFinishWith("i", "AGAIN"));
  quit();
  const std::string times = testsupport::readFile(dir + "/data/gamedata/gamedata.txt");
  EXPECT_NE(times.find(";FIRST;"), std::string::npos) << times;
  EXPECT_NE(times.find(";AGAIN;"), std::string::npos) << times;
}

// Seconds of sound the wave output has written (16-bit stereo after its 68-byte header);
// a sound commanded after this moment lies in the file at or after it.
double writtenSeconds(const std::string& wav) {
  std::error_code error;
  const auto size = std::filesystem::file_size(wav, error);
  return error || size < 68 ? 0.0 : double((size - 68) / 4) / 44100.0;
}

TEST_F(Options, MusicVolumeZeroSilencesTheMusicInTheMix) {
  const std::string wav = dir + "/mix.wav";
  const std::string conf = dir + "/alsoft.conf";
  std::ofstream(conf) << "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=44100\n"
                         "[wave]\nfile=" << wav << "\n";
  ASSERT_NO_FATAL_FAILURE(start({"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + conf}));
  sleepSeconds(2.0);
  const double musicUntil = writtenSeconds(wav);

  keys("Down Down Down Return");  // Options, the music volume selected
  for (int i = 0; i < 10; ++i) keys("Left");
  sleepSeconds(1.5);  // the last ping has played out
  const double silentFrom = writtenSeconds(wav);
  sleepSeconds(2.0);
  const double silentUntil = writtenSeconds(wav);
  EXPECT_NE(settings().find("music_volume = 0\n"), std::string::npos) << settings();
  quit();  // closing the device writes the file's header

  const soundtest::Capture mix = soundtest::readCapture(wav);
  ASSERT_EQ(mix.rate, 44100);
  ASSERT_GT(musicUntil, 1.0) << "the wave output wrote nothing";
  ASSERT_GT(silentUntil - silentFrom, 1.0) << "the mixer fell behind";
  const double music = mix.rms(musicUntil - 1.0, musicUntil);
  EXPECT_GT(music, 0.01) << "no menu music before the change";
  EXPECT_LT(mix.rms(silentFrom, silentUntil), 0.0005) << "music at " << music;
}

}  // namespace

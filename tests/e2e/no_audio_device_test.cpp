// A machine without a usable audio device: the game still starts, says once that the
// sound is silent, races and ends normally.
#include <gtest/gtest.h>

#include <string>

#include "game_process.hpp"

namespace {

using testsupport::GameProcess;

// Mean brightness (0..255) of the virtual screen, read by ImageMagick.
double screenBrightness(GameProcess& game, const std::string& png) {
  if (!game.screenshot(png)) return -1.0;
  const std::string mean =
      testsupport::runCommand("convert '" + png + "' -colorspace Gray -format '%[fx:255*mean]' info: 2>/dev/null");
  return mean.empty() ? -1.0 : std::stod(mean);
}

// True unless the machine lists a sound card: with one, "alsa" opens a real device.
bool noSoundCard() {
  const std::string cards = testsupport::readFile("/proc/asound/cards");
  return cards.empty() || cards.find("no soundcards") != std::string::npos;
}

class NoAudioDevice : public ::testing::TestWithParam<const char*> {};

TEST_P(NoAudioDevice, TheGameStartsRacesAndEndsSilently) {
  const std::string dir = testsupport::copyRuntime(SF_RUNTIME_DIR, "noaudio");
  {
    GameProcess game(dir + "/streamflight", {}, dir, {std::string("ALSOFT_DRIVERS=") + GetParam()});
    ASSERT_TRUE(game.waitForWindow(30)) << game.err();
    if (std::string(GetParam()) != "alsa" || noSoundCard()) {
      EXPECT_TRUE(game.waitForOutput("kein Audiogerät gefunden: der Ton wird stumm ausgegeben", 5)) << game.out();
    }

    game.key("Return");  // championship: the first level
    ASSERT_TRUE(game.waitForOutput("Neuer Tunnel Gefunden", 60)) << game.out();
    const std::string racing = dir + "/racing.png";
    ASSERT_TRUE(testsupport::waitForPicture(game, racing, 60, testsupport::showsRacing)) << racing << game.err();
    ASSERT_TRUE(game.running()) << game.err();
    const double brightness = screenBrightness(game, dir + "/race.png");
    EXPECT_GT(brightness, 3.0) << "the race picture is black";

    game.key("ctrl+alt+Escape");
    EXPECT_EQ(game.waitExit(30), 0) << game.err();
    EXPECT_EQ(game.err().find("OpenAP konnte nicht initialisiert werden"), std::string::npos) << game.err();
  }
  testsupport::runCommand("rm -rf '" + dir + "'");
}

// "alsa": a real driver, but there is no sound card; the other name is no driver at all.
INSTANTIATE_TEST_SUITE_P(Drivers, NoAudioDevice, ::testing::Values("alsa", "nosuchdriver"));

}  // namespace

// A machine whose audio device cannot be opened: the sound controller says so in
// one line and goes on with a silent output that still plays sounds in real time.
#include <AL/alut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "sound/silent_output.hpp"
#include "sound/sound_controller.hpp"
#include "sound_fixtures.hpp"

namespace {

// Lets OpenAL Soft's only driver write into a path below a plain file, which no
// one can create: opening the default device fails on any machine. Returns the
// base name of the two files it leaves in /tmp.
std::string breakTheAudioDevice() {
  const std::string base = "/tmp/streamflight-fallback-" + std::to_string(getpid());
  std::ofstream(base + ".file") << "not a folder\n";
  std::ofstream(base + ".conf") << "[general]\ndrivers=wave\n[wave]\nfile=" << base
                                << ".file/capture.wav\n";
  unsetenv("ALSOFT_DRIVERS");
  setenv("ALSOFT_CONF", (base + ".conf").c_str(), 1);
  return base;
}

TEST(SoundFallback, AnUnopenableDeviceFallsBackToSilentOutput) {
  const std::string base = breakTheAudioDevice();

  soundtest::AudioFolder folder;
  const std::string expected =
      "initialisire sound controller (openAL)\n"
      "kein Audiogerät gefunden: der Ton wird stumm ausgegeben\n";

  testing::internal::CaptureStdout();
  const bool ok = SoundController::init();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(SilentOutput::isOpen());

  {
    SoundController sound;
    testing::internal::CaptureStdout();
    sound.loadEffects();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // The 0.3 s start sound is mixed at the pace of a real device: not done at
    // once, done within a few seconds.
    const auto started = std::chrono::steady_clock::now();
    sound.startEngine();
    sound.update(0.0);
    EXPECT_EQ(sound.engineState, SoundController::ENGINE_STARTING);
    for (int i = 0; i < 300 && sound.engineState == SoundController::ENGINE_STARTING; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      sound.update(0.0);
    }
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(sound.engineState, SoundController::ENGINE_RUNNING);
    EXPECT_GE(took, 0.25);
    sound.release();
  }
  EXPECT_EQ(alutExit(), AL_TRUE);

  // A second start-up in the same process finds the silent output again.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(SoundController::init());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
  alutExit();
  SilentOutput::close();
  EXPECT_FALSE(SilentOutput::isOpen());

  std::remove((base + ".file").c_str());
  std::remove((base + ".conf").c_str());
}

// The game's own shutdown leaves the silent output running into the process exit.
TEST(SoundFallback, TheGameEndsCleanlyWithTheSilentOutputStillOpen) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, no OpenAL yet
  const std::string base = breakTheAudioDevice();
  soundtest::AudioFolder folder;
  EXPECT_EXIT(
      {
        if (!SoundController::init()) std::exit(1);
        SoundController sound;
        sound.loadEffects();
        sound.loadMusic("data\\audio\\music_a.wav", 0.3f);
        sound.playMusic();
        sound.startEngine();
        sound.release();
        alutExit();
        // exit() skips the destructors of this scope: tidy up by hand.
        std::filesystem::current_path("/");
        std::filesystem::remove_all(folder.audio().parent_path().parent_path());
        std::remove((base + ".file").c_str());
        std::remove((base + ".conf").c_str());
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  std::remove((base + ".file").c_str());
  std::remove((base + ".conf").c_str());
}

}  // namespace

// What the sound controller makes audible: OpenAL Soft's WAV-writing output
// captures the mix of music, a menu click and a short race's engine.
#include <AL/alut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/test_platform.hpp"
#include "sound/sound_controller.hpp"
#include "sound_fixtures.hpp"

namespace {

using namespace soundtest;

// Wall-clock seconds since construction; the capture runs on the same clock.
class Stopwatch {
 public:
  double now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

void sleepSeconds(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

TEST(SoundCapture, MusicClickAndEngineShapeTheMix) {
  // OpenAL Soft reads its configuration at its first call in the process: the
  // capture file is named per process so that parallel runs do not share it.
  const std::string base = "/tmp/streamflight-capture-" + std::to_string(getpid());
  const std::string capturePath = base + ".wav";
  std::ofstream(base + ".conf") << "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\n"
                                   "frequency=44100\n[wave]\nfile=" << capturePath << "\n";
  unsetenv("ALSOFT_DRIVERS");
  setenv("ALSOFT_CONF", (base + ".conf").c_str(), 1);

  AudioFolder folder;
  platform::TestBackend& clock = platform::installTestBackend(false);
  SoundController sound;

  testing::internal::CaptureStdout();
  ASSERT_TRUE(SoundController::init());
  const Stopwatch capture;  // the wave output starts writing here
  sound.loadEffects();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "initialisire sound controller (openAL)\n");

  // Race frames on the wall clock, as the main loop would run them.
  auto runFrames = [&](double seconds) {
    const double until = capture.now() + seconds;
    while (capture.now() < until) {
      clock.setTime(capture.now());
      sound.update();
      sleepSeconds(0.01);
    }
  };
  auto setRatio = [&](float ratio) {
    sound.setEngineMotion(Vector3{ratio * sound.speedScale, 0.0f, 0.0f}, Vector3{});
  };

  // Menu: music, paused, then a click.
  sound.loadMusic("data\\audio\\music_a.wav", 0.3f);
  sound.playMusic();
  const double musicOn = capture.now();
  sleepSeconds(0.6);
  sound.pauseMusic();
  const double musicPaused = capture.now();
  sleepSeconds(0.5);
  sound.playMenuClick();
  const double click = capture.now();
  sleepSeconds(0.4);

  // Race: music on, engine started at a standstill.
  sound.playMusic();
  setRatio(0.0f);
  sound.startEngine();
  for (int i = 0; i < 300 && sound.engineState == SoundController::ENGINE_STARTING; ++i) runFrames(0.01);
  ASSERT_EQ(sound.engineState, SoundController::ENGINE_RUNNING);
  const double standstill = capture.now();
  runFrames(0.6);
  setRatio(0.19f);  // work pitch 0.95, idle faded to a twentieth
  const double slow = capture.now();
  runFrames(0.6);
  setRatio(0.4f);  // work pitch 2: one octave up
  const double fast = capture.now();
  runFrames(0.6);

  // Finish: the ship has slowed, the engine winds down and stops.
  sound.pauseMusic();
  sound.fadeDuration = 0.6;
  sound.engineState = SoundController::ENGINE_FINISHED;
  setRatio(0.05f);
  const double finish = capture.now();
  runFrames(1.2);
  const double end = capture.now();
  sleepSeconds(0.1);

  sound.release();
  alutExit();  // closes the device: the capture's header is written
  const Capture mix = readCapture(capturePath);
  std::remove(capturePath.c_str());
  std::remove((base + ".conf").c_str());
  ASSERT_EQ(mix.rate, 44100);
  ASSERT_GE(mix.seconds(), end);

  // Windows keep clear of each change by this much, for the mixer's period and
  // the test thread's wake-ups.
  const double m = 0.12;
  const double musicLevel = mix.toneAmplitude(kMusicHz, musicOn + m, musicPaused - m);
  EXPECT_GT(musicLevel, 0.05);
  EXPECT_LT(mix.toneAmplitude(kMusicHz, musicPaused + m, click - m), musicLevel / 20);
  EXPECT_LT(mix.rms(musicPaused + m, click - m), 0.005);

  EXPECT_LT(mix.toneAmplitude(kClickHz, click - 0.3, click - 0.05), 0.01);
  EXPECT_GT(mix.toneAmplitude(kClickHz, click, click + 0.15), 0.05);

  const double idleLoud = mix.toneAmplitude(kIdleHz, standstill + m, slow - m);
  EXPECT_GT(idleLoud, 0.1);
  EXPECT_GT(mix.toneAmplitude(kMusicHz, standstill + m, slow - m), 0.05);  // music in the race
  EXPECT_LT(mix.toneAmplitude(kWorkHz, standstill + m, slow - m), 0.01);    // work at pitch 0

  EXPECT_LT(mix.toneAmplitude(kIdleHz, slow + m, fast - m), idleLoud / 5);
  const double workSlow = mix.toneAmplitude(kWorkHz * 0.95, slow + m, fast - m);
  EXPECT_GT(workSlow, 0.1);
  EXPECT_LT(mix.toneAmplitude(kWorkHz * 2.0, slow + m, fast - m), workSlow / 10);

  const double workFast = mix.toneAmplitude(kWorkHz * 2.0, fast + m, finish - m);
  EXPECT_GT(workFast, 0.1);
  EXPECT_LT(mix.toneAmplitude(kWorkHz * 0.95, fast + m, finish - m), workFast / 10);

  // Audible while winding down, silent once the fade is over.
  EXPECT_GT(mix.rms(finish + 0.05, finish + 0.3), 0.02);
  EXPECT_LT(mix.rms(finish + 0.6 + m, end), 0.005);
}

}  // namespace

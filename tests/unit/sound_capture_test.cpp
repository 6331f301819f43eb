// What the sound controller makes audible: OpenAL Soft's WAV-writing output
// captures the mix of music, a menu click and a short race's engine.
#include <AL/alut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "sound/sound_controller.hpp"
#include "sound_fixtures.hpp"

namespace {

using namespace soundtest;

void sleepSeconds(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// When a command was given: `mixed` is how far the capture had been written then
// (the command's sound starts at or after it), `issued` the output's own clock
// then (the sound starts at or before it: the mixer never runs ahead of it).
struct Mark {
  double mixed;
  double issued;
};

// Follows the wave output's file while it is written, on the output's clock.
class CaptureClock {
 public:
  // The output started writing a little before the device was handed over: its
  // clock is found as the furthest the file has ever been ahead of ours.
  explicit CaptureClock(std::string path) : path_(std::move(path)) {
    for (int i = 0; i < 60; ++i) {
      offset_ = std::max(offset_, mixed() - wallClock());
      sleepSeconds(0.005);
    }
  }

  double now() const { return wallClock() + offset_; }
  // Seconds of sound written so far (16-bit stereo after the extensible header;
  // the writer's own buffering only makes this smaller).
  double mixed() const {
    std::error_code error;
    const auto size = std::filesystem::file_size(path_, error);
    if (error || size < kHeaderBytes) return 0.0;
    return double((size - kHeaderBytes) / 4) / 44100.0;
  }
  // Lets a mixer that fell behind (a busy machine) catch up, so that the next
  // command lands close to its time, then marks the moment.
  Mark mark() const {
    for (int i = 0; i < 100 && mixed() < now() - 0.1; ++i) sleepSeconds(0.01);
    return Mark{mixed(), now()};
  }

 private:
  double wallClock() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

  static constexpr std::uintmax_t kHeaderBytes = 68;
  std::string path_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  double offset_ = 0.0;
};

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
  SoundController sound;

  testing::internal::CaptureStdout();
  ASSERT_TRUE(SoundController::init());
  const CaptureClock capture(capturePath);
  sound.loadEffects();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "initialisire sound controller (openAL)\n");

  // Race frames on the wall clock, as the main loop would run them.
  auto runFrames = [&](double seconds) {
    const double until = capture.now() + seconds;
    while (capture.now() < until) {
      sound.update(capture.now());
      sleepSeconds(0.01);
    }
  };
  auto setRatio = [&](float ratio) {
    sound.setEngineMotion(Vector3{ratio * sound.speedScale, 0.0f, 0.0f}, Vector3{});
  };

  // Menu: music, paused, then a click.
  sound.loadMusic("data\\audio\\music_a.wav", 0.3f);
  const Mark musicOn = capture.mark();
  sound.playMusic();
  sleepSeconds(0.6);
  const Mark musicPaused = capture.mark();
  sound.pauseMusic();
  sleepSeconds(0.6);
  const Mark click = capture.mark();
  sound.playMenuClick();
  sleepSeconds(0.4);

  // Race: music on, engine started at a standstill.
  sound.playMusic();
  setRatio(0.0f);
  sound.startEngine();
  for (int i = 0; i < 300 && sound.engineState == SoundController::ENGINE_STARTING; ++i) runFrames(0.01);
  ASSERT_EQ(sound.engineState, SoundController::ENGINE_RUNNING);
  const Mark standstill = capture.mark();
  runFrames(0.6);
  const Mark slow = capture.mark();
  setRatio(0.19f);  // work pitch 0.95, idle faded to a twentieth
  runFrames(0.6);
  const Mark fast = capture.mark();
  setRatio(0.4f);  // work pitch 2: one octave up
  runFrames(0.6);

  // Finish: the ship has slowed, the engine winds down and stops.
  const Mark finish = capture.mark();
  sound.pauseMusic();
  sound.fadeDuration = 0.6;
  sound.engineState = SoundController::ENGINE_FINISHED;
  setRatio(0.05f);
  runFrames(1.2);
  const Mark end = capture.mark();

  sound.release();
  alutExit();  // closes the device: the capture's header is written
  const Capture mix = readCapture(capturePath);
  std::remove(capturePath.c_str());
  std::remove((base + ".conf").c_str());
  ASSERT_EQ(mix.rate, 44100);
  ASSERT_GE(mix.seconds(), end.mixed);

  // A phase runs from one command to the next: measure where it surely sounds.
  const double m = 0.05;
  auto phase = [&](const Mark& from, const Mark& to, double fromOffset = 0.0) {
    const std::pair<double, double> span{from.issued + fromOffset + m, to.mixed - m};
    EXPECT_GT(span.second - span.first, 0.2) << "the mixer fell too far behind";
    return span;
  };
  const auto music = phase(musicOn, musicPaused);
  const auto paused = phase(musicPaused, click);
  const auto still = phase(standstill, slow);
  const auto slowly = phase(slow, fast);
  const auto quickly = phase(fast, finish);
  const auto stopped = phase(finish, end, sound.fadeDuration);

  const double musicLevel = mix.toneAmplitude(kMusicHz, music.first, music.second);
  EXPECT_GT(musicLevel, 0.05);
  EXPECT_LT(mix.toneAmplitude(kMusicHz, paused.first, paused.second), musicLevel / 20);
  EXPECT_LT(mix.rms(paused.first, paused.second), 0.005);

  // The 0.1 s click starts between the two ends of its mark, and not before.
  EXPECT_LT(mix.peakToneAmplitude(kClickHz, paused.first, click.mixed - 0.05), 0.01);
  EXPECT_GT(mix.peakToneAmplitude(kClickHz, click.mixed, click.issued + 0.05), 0.05);

  const double idleLoud = mix.toneAmplitude(kIdleHz, still.first, still.second);
  EXPECT_GT(idleLoud, 0.1);
  EXPECT_GT(mix.toneAmplitude(kMusicHz, still.first, still.second), 0.05);  // music in the race
  EXPECT_LT(mix.toneAmplitude(kWorkHz, still.first, still.second), 0.01);    // work at pitch 0

  EXPECT_LT(mix.toneAmplitude(kIdleHz, slowly.first, slowly.second), idleLoud / 5);
  const double workSlow = mix.toneAmplitude(kWorkHz * 0.95, slowly.first, slowly.second);
  EXPECT_GT(workSlow, 0.1);
  EXPECT_LT(mix.toneAmplitude(kWorkHz * 2.0, slowly.first, slowly.second), workSlow / 10);

  const double workFast = mix.toneAmplitude(kWorkHz * 2.0, quickly.first, quickly.second);
  EXPECT_GT(workFast, 0.1);
  EXPECT_LT(mix.toneAmplitude(kWorkHz * 0.95, quickly.first, quickly.second), workFast / 10);

  // Audible while winding down, silent once the fade is over.
  EXPECT_GT(mix.rms(finish.issued + m, finish.issued + 0.3), 0.02);
  EXPECT_LT(mix.rms(stopped.first, stopped.second), 0.005);
}

}  // namespace

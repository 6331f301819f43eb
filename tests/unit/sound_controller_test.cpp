// Sound controller against the real OpenAL Soft with its silent null output: the
// sources and buffers it builds, the engine state machine, music, hits, menu sounds.
#include <AL/al.h>
#include <AL/alut.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/window.hpp"
#include "sound/sound_controller.hpp"
#include "sound_fixtures.hpp"

namespace {

// Drives a SoundController through OpenAL Soft and reads most results back from OpenAL itself, so
// a field that disagrees with the real source or buffer shows up. The fixture prepares the sound
// files, starts ALUT and loads the effects; the tests then call the controller and step it with
// update. Two clocks are at work: sounds play out in real time, while the fade follows the frame
// time that the test passes in. Errors reach the tests as printed lines, which is why several of
// them capture stdout and expect it to be empty.
ALint sourceInt(const SoundSource& s, ALenum param) {
  ALint value = -1;
  alGetSourcei(s.source, param, &value);
  return value;
}

// The value starts at -1, which is neither a valid gain nor a valid pitch. OpenAL leaves it
// untouched when a query fails, so a failed query cannot pass for a real reading.
float sourceFloat(const SoundSource& s, ALenum param) {
  ALfloat value = -1.0f;
  alGetSourcef(s.source, param, &value);
  return value;
}

Vector3 sourceVector(const SoundSource& s, ALenum param) {
  Vector3 v;
  alGetSource3f(s.source, param, &v.x, &v.y, &v.z);
  return v;
}

void expectVector(const Vector3& actual, const Vector3& expected) {
  EXPECT_FLOAT_EQ(actual.x, expected.x);
  EXPECT_FLOAT_EQ(actual.y, expected.y);
  EXPECT_FLOAT_EQ(actual.z, expected.z);
}

// A velocity whose length is this share of the controller's full speed.
Vector3 velocityForRatio(const SoundController& sound, float ratio) {
  // The direction does not matter, just the length: a ratio of 0.2 gives a vector 0.2 * speedScale
  // long, which setEngineMotion turns back into a speedRatio of 0.2.
  return Vector3{0.0f, 0.0f, -ratio * sound.speedScale};
}

class SoundControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Same silent driver whether ctest or a developer runs the program.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // This must come before loadEffects reads the files. Being called from SetUp and not from a
    // constructor, it reaches the override of a derived fixture.
    prepareFiles();
    testing::internal::CaptureStdout();
    const bool ok = SoundController::init();
    if (ok) sound.loadEffects();
    loadOutput = testing::internal::GetCapturedStdout();
    // The capture has ended by now, so a failing start can print what the controller said and
    // leaves no capture open for the next test.
    ASSERT_TRUE(ok) << loadOutput;
    ASSERT_EQ(alGetError(), AL_NO_ERROR);
  }

  void TearDown() override {
    // The sources and buffers live in the context that alutExit destroys, so they have to be
    // deleted first.
    sound.release();
    alutExit();
  }

  virtual void prepareFiles() {}

  // Runs frames on the real clock until the start sound has played through.
  void runUntilEngineRuns() {
    // The wait is at most 300 * 10 ms, about 3 s, for a start sound of 0.3 s. The frame time stays
    // the same throughout: leaving ENGINE_STARTING depends on what OpenAL has played, not on the
    // time passed to update.
    for (int i = 0; i < 300 && sound.engineState == SoundController::ENGINE_STARTING; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      sound.update(now);
    }
    ASSERT_EQ(sound.engineState, SoundController::ENGINE_RUNNING);
  }

  soundtest::AudioFolder folder;
  // Declared after the folder, so it is constructed after it and destroyed before it.
  SoundController sound;
  double now = 0.0;  // the frame time handed to update
  std::string loadOutput;
};

TEST_F(SoundControllerTest, InitAndLoadEffectsBuildEverySourceSilently) {
  EXPECT_EQ(loadOutput, "initialisire sound controller (openAL)\n");
  EXPECT_TRUE(sound.effectsLoaded);
  EXPECT_FALSE(sound.musicLoaded);
  EXPECT_EQ(sound.engineState, SoundController::ENGINE_STOPPED);

  // Every effect buffer is its own loaded buffer holding its file.
  std::set<ALuint> names;
  // The loop goes over the addresses of the owning pointers, so that an empty one is caught by the
  // assertion before it is dereferenced.
  for (const auto* buffer : {&sound.engineStartBuffer, &sound.engineIdleBuffer, &sound.engineWorkBuffer,
                             &sound.hitBuffer, &sound.breakdownBuffer, &sound.pingBuffer,
                             &sound.clickBuffer}) {
    ASSERT_TRUE(*buffer);
    EXPECT_TRUE((*buffer)->loaded);
    EXPECT_TRUE(alIsBuffer((*buffer)->name));
    names.insert((*buffer)->name);
  }
  EXPECT_EQ(names.size(), 7u);
  ALint size = 0;
  alGetBufferi(sound.engineStartBuffer->name, AL_SIZE, &size);
  // 0.3 s at 22050 samples a second are 6615 samples of two bytes, so 13230 bytes.
  EXPECT_EQ(size, static_cast<ALint>(0.3 * 22050) * 2);

  struct Expected {
    const char* name;
    const SoundSource& source;
    const SoundBuffer* buffer;
    float gain;
    bool looping;
  } table[] = {
      {"engine idle", *sound.engineIdleSource, nullptr, 1.5f, false},
      {"engine work", *sound.engineWorkSource, sound.engineWorkBuffer.get(), 0.7f, true},
      {"breakdown", *sound.breakdownSource, sound.breakdownBuffer.get(), 0.5f, false},
      {"menu", *sound.menuSource, nullptr, 0.4f, false},
  };
  // Idle and menu start without a buffer on purpose: startEngine queues the idle source's sounds,
  // and each menu sound attaches its own buffer when played. OpenAL reports a source without a
  // buffer as buffer 0.
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.source.buffer, e.buffer);
    EXPECT_EQ(sourceInt(e.source, AL_BUFFER), e.buffer ? static_cast<ALint>(e.buffer->name) : 0);
    EXPECT_FLOAT_EQ(e.source.gain, e.gain);
    EXPECT_FLOAT_EQ(sourceFloat(e.source, AL_GAIN), e.gain);
    EXPECT_EQ(sourceInt(e.source, AL_LOOPING), e.looping ? AL_TRUE : AL_FALSE);
    EXPECT_NE(sourceInt(e.source, AL_SOURCE_STATE), AL_PLAYING);
  }

  ASSERT_EQ(sound.hitSources.size(), 10u);
  std::set<ALuint> hitNames;
  for (const SoundSource& hit : sound.hitSources) {
    EXPECT_EQ(sourceInt(hit, AL_BUFFER), static_cast<ALint>(sound.hitBuffer->name));
    EXPECT_FLOAT_EQ(sourceFloat(hit, AL_GAIN), 0.6f);
    hitNames.insert(hit.source);
  }
  // The ten sources share one buffer but are separate OpenAL sources, so that hits can sound over
  // one another.
  EXPECT_EQ(hitNames.size(), 10u);

  // The nines make sure that an element the query did not fill is noticed. The zero forward vector
  // differs from OpenAL's default of (0, 0, -1), so the values come from the controller's own
  // setup.
  ALfloat orientation[6] = {9, 9, 9, 9, 9, 9};
  alGetListenerfv(AL_ORIENTATION, orientation);
  const ALfloat expected[6] = {0, 0, 0, 0, 1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(orientation[i], expected[i]) << i;
}

TEST_F(SoundControllerTest, WorkPitchStaysZeroUntilTheStartSoundHasPlayed) {
  // The motion is set before the engine starts: the ratio is stored at once, but the pitch has to
  // wait for the start sound.
  sound.setEngineMotion(velocityForRatio(sound, 0.2f), Vector3{1, 2, 3});
  EXPECT_FLOAT_EQ(sound.speedRatio, 0.2f);

  sound.startEngine();
  EXPECT_EQ(sound.engineState, SoundController::ENGINE_STARTING);
  // The two buffers are the start sound and the idle sound behind it, so the idle follows without
  // a gap and without needing a frame at the right moment.
  EXPECT_EQ(sourceInt(*sound.engineIdleSource, AL_BUFFERS_QUEUED), 2);
  EXPECT_EQ(sourceInt(*sound.engineIdleSource, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(sourceInt(*sound.engineWorkSource, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_FLOAT_EQ(sourceFloat(*sound.engineWorkSource, AL_PITCH), 0.0f);

  // The start sound lasts 0.3 s: a frame now leaves everything as it is, and a
  // second start changes nothing.
  sound.update(now);
  // If this call were not ignored while the engine is starting, it would queue the two sounds
  // again or fail on a playing source.
  sound.startEngine();
  EXPECT_EQ(sound.engineState, SoundController::ENGINE_STARTING);
  EXPECT_EQ(sourceInt(*sound.engineIdleSource, AL_BUFFERS_QUEUED), 2);
  EXPECT_FLOAT_EQ(sourceFloat(*sound.engineWorkSource, AL_PITCH), 0.0f);

  runUntilEngineRuns();
  // The start sound has to leave the queue before looping is switched on, because AL_LOOPING
  // repeats the whole queue and would bring the start sound back every time.
  EXPECT_EQ(sourceInt(*sound.engineIdleSource, AL_BUFFERS_QUEUED), 1);
  EXPECT_EQ(sourceInt(*sound.engineIdleSource, AL_LOOPING), AL_TRUE);
  EXPECT_EQ(sourceInt(*sound.engineIdleSource, AL_SOURCE_STATE), AL_PLAYING);
  // The pitch is five times the speed ratio: 5 * 0.2 = 1. It comes from the motion set before the
  // start.
  EXPECT_FLOAT_EQ(sourceFloat(*sound.engineWorkSource, AL_PITCH), 1.0f);

  // The pitch of 2 below means a ratio of 0.4, so a speed of 14 corresponds to a full speed of 35.
  sound.setEngineMotion(Vector3{14, 0, 0}, Vector3{-4, 5, 6});
  sound.update(now);
  EXPECT_FLOAT_EQ(sourceFloat(*sound.engineWorkSource, AL_PITCH), 2.0f);
  for (const SoundSource* engine : {sound.engineIdleSource.get(), sound.engineWorkSource.get()}) {
    expectVector(sourceVector(*engine, AL_POSITION), Vector3{-4, 5, 6});
    expectVector(sourceVector(*engine, AL_VELOCITY), Vector3{14, 0, 0});
  }
}

TEST_F(SoundControllerTest, IdleGainFadesOnlyBelowAFifthOfFullSpeed) {
  sound.startEngine();
  runUntilEngineRuns();
  struct Step {
    float ratio;
    float gain;  // AL_GAIN of the idle source after the frame
  } steps[] = {
      {0.0f, 1.5f},
      {0.05f, 0.75f * 1.5f},
      {0.3f, 0.75f * 1.5f},  // at and above 0.2 the last gain stays
      {0.2f, 0.75f * 1.5f},
      {0.19f, 0.05f * 1.5f},
      {0.1f, 0.5f * 1.5f},
  };
  // The order of the steps matters. Below 0.2 the fade factor is 1 - 5 * ratio: 0.75 at 0.05, 0.5
  // at 0.1, 0.05 at 0.19. The steps at 0.3 and 0.2 expect the 0.75 left by the step before them,
  // so moving them changes what they should find.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.ratio);
    sound.setEngineMotion(velocityForRatio(sound, step.ratio), Vector3{});
    sound.update(now);
    EXPECT_NEAR(sourceFloat(*sound.engineIdleSource, AL_GAIN), step.gain, 1e-5);
    // gainFactor holds the fade alone; the source's base gain of 1.5 is multiplied in when AL_GAIN
    // is set.
    EXPECT_NEAR(sound.engineIdleSource->gainFactor, step.gain / 1.5f, 1e-5);
    EXPECT_NEAR(sourceFloat(*sound.engineWorkSource, AL_PITCH), 5.0f * step.ratio, 1e-5);
  }
}

TEST_F(SoundControllerTest, PauseAndResumeActOnlyOnAStartedEngine) {
  // The engine has not been started, so a resume that simply played the sources would set the work
  // sound going, since its buffer is already attached.
  sound.resumeEngine();
  sound.pauseEngine();
  for (const SoundSource* engine : {sound.engineIdleSource.get(), sound.engineWorkSource.get()}) {
    const ALint state = sourceInt(*engine, AL_SOURCE_STATE);
    EXPECT_TRUE(state == AL_INITIAL || state == AL_STOPPED) << state;
  }

  sound.startEngine();
  // Pausing already works during ENGINE_STARTING, with the start sound still playing.
  sound.pauseEngine();
  EXPECT_EQ(sourceInt(*sound.engineIdleSource, AL_SOURCE_STATE), AL_PAUSED);
  EXPECT_EQ(sourceInt(*sound.engineWorkSource, AL_SOURCE_STATE), AL_PAUSED);
  sound.resumeEngine();
  EXPECT_EQ(sourceInt(*sound.engineIdleSource, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(sourceInt(*sound.engineWorkSource, AL_SOURCE_STATE), AL_PLAYING);
}

// The game stalls at the race start (a slow first frame on a loaded machine): no frame
// comes until the start and the idle sound have both played out. The next frame still
// sets the idle sound looping, silent only while the engine is paused.
TEST_F(SoundControllerTest, AFrameAfterBothEngineSoundsRanOutLeavesTheIdleLooping) {
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "racing");
    // The first pass leaves a running, looping engine behind; without a reset the second
    // startEngine would not queue the start sound again.
    sound.resetEngine();
    sound.startEngine();
    const SoundSource& idle = *sound.engineIdleSource;
    // No update runs in this loop, so nothing takes the start sound out of the queue or sets
    // looping, and the source plays both buffers and stops by itself. The wait ends after about 5
    // s at the latest.
    for (int i = 0; i < 500 && sourceInt(idle, AL_SOURCE_STATE) != AL_STOPPED; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(sourceInt(idle, AL_SOURCE_STATE), AL_STOPPED);
    // Pausing a source that has already stopped leaves it AL_STOPPED in OpenAL, so the source's
    // state alone cannot tell update that the engine is paused.
    if (paused) sound.pauseEngine();

    // Both buffers count as processed by now. One frame must still remove just the start sound,
    // keep the idle sound, and restart the stopped source unless the engine is paused.
    sound.update(now);
    EXPECT_EQ(sound.engineState, SoundController::ENGINE_RUNNING);
    EXPECT_EQ(sourceInt(idle, AL_BUFFERS_QUEUED), 1);
    EXPECT_EQ(sourceInt(idle, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(sourceInt(idle, AL_SOURCE_STATE), paused ? AL_STOPPED : AL_PLAYING);
    if (paused) {
      // The paused frame has already set up the queue and the looping, so resuming just has to
      // play the source.
      sound.resumeEngine();
      EXPECT_EQ(sourceInt(idle, AL_SOURCE_STATE), AL_PLAYING);
    }
  }
}

TEST_F(SoundControllerTest, ResetLeavesNothingQueuedInEveryState) {
  enum Reach { Starting, Running, Finished, Fading };
  // The passes share one controller, so each startEngine after the first also checks that the
  // reset before it left the engine startable.
  for (Reach reach : {Starting, Running, Finished, Fading}) {
    SCOPED_TRACE(reach);
    sound.startEngine();
    if (reach != Starting) runUntilEngineRuns();
    // The finish is set from outside by writing engineState; the controller reacts to it in its
    // next update.
    if (reach == Finished || reach == Fading) sound.engineState = SoundController::ENGINE_FINISHED;
    if (reach == Fading) {
      // At zero speed the first update moves from ENGINE_FINISHED to ENGINE_FADING. The second
      // runs a frame of the fade itself, with no time elapsed because now has not moved.
      sound.setEngineMotion(Vector3{}, Vector3{});
      sound.update(now);
      sound.update(now);
      ASSERT_EQ(sound.engineState, SoundController::ENGINE_FADING);
    }
    sound.breakdownPlayed = true;

    testing::internal::CaptureStdout();
    sound.resetEngine();
    // Empty output means that no OpenAL call failed. Unqueueing is the risky one: OpenAL gives
    // back processed buffers only, and stopping the source is what marks the pending ones as
    // processed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(sound.engineState, SoundController::ENGINE_STOPPED);
    EXPECT_FALSE(sound.breakdownPlayed);
    const SoundSource& idle = *sound.engineIdleSource;
    EXPECT_EQ(sourceInt(idle, AL_BUFFERS_QUEUED), 0);
    EXPECT_EQ(sourceInt(idle, AL_LOOPING), AL_FALSE);
    EXPECT_EQ(sourceInt(idle, AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(sourceInt(*sound.engineWorkSource, AL_SOURCE_STATE), AL_STOPPED);
    // The fade lowers the pitch and the idle fade lowers the gain, so both have to be restored or
    // the next race would start with the old values.
    EXPECT_FLOAT_EQ(sourceFloat(idle, AL_PITCH), 1.0f);
    EXPECT_FLOAT_EQ(sourceFloat(idle, AL_GAIN), 1.5f);
    EXPECT_FLOAT_EQ(idle.gainFactor, 1.0f);
  }
  // A fresh start after all that queues exactly the start and idle sounds again.
  sound.startEngine();
  EXPECT_EQ(sourceInt(*sound.engineIdleSource, AL_BUFFERS_QUEUED), 2);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundControllerTest, FinishWindsTheEngineDownOverTwoSeconds) {
  sound.startEngine();
  runUntilEngineRuns();
  sound.engineState = SoundController::ENGINE_FINISHED;

  // Still faster than a tenth of full speed: the engine keeps sounding.
  now = 10.0;
  // A ratio of 0.15 lies above the 0.1 limit, so the finished engine waits at full pitch for the
  // ship to slow down.
  sound.setEngineMotion(velocityForRatio(sound, 0.15f), Vector3{});
  sound.update(now);
  EXPECT_EQ(sound.engineState, SoundController::ENGINE_FINISHED);
  EXPECT_FLOAT_EQ(sourceFloat(*sound.engineIdleSource, AL_PITCH), 1.0f);

  sound.setEngineMotion(velocityForRatio(sound, 0.05f), Vector3{});
  sound.update(now);
  EXPECT_EQ(sound.engineState, SoundController::ENGINE_FADING);
  // The fade counts from the frame that saw the speed drop, not from the finish.
  EXPECT_DOUBLE_EQ(sound.fadeStart, 10.0);

  now = 11.0;
  sound.update(now);
  // One of the two seconds has passed, so the pitch is 1 - 1 / 2 = 0.5.
  EXPECT_FLOAT_EQ(sourceFloat(*sound.engineIdleSource, AL_PITCH), 0.5f);
  EXPECT_EQ(sourceInt(*sound.engineIdleSource, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(sourceInt(*sound.engineWorkSource, AL_SOURCE_STATE), AL_PLAYING);

  // Just past the end at 10 + 2 = 12, where the fade stops both sources instead of lowering the
  // pitch further.
  now = 12.01;
  sound.update(now);
  EXPECT_EQ(sourceInt(*sound.engineIdleSource, AL_SOURCE_STATE), AL_STOPPED);
  EXPECT_EQ(sourceInt(*sound.engineWorkSource, AL_SOURCE_STATE), AL_STOPPED);

  // Stopped every frame from then on, even after a resume.
  sound.resumeEngine();
  // The state stays ENGINE_FADING, which a resume still treats as a started engine. It is this
  // update that silences whatever the resume set playing.
  sound.update(now);
  EXPECT_EQ(sourceInt(*sound.engineIdleSource, AL_SOURCE_STATE), AL_STOPPED);
  EXPECT_EQ(sourceInt(*sound.engineWorkSource, AL_SOURCE_STATE), AL_STOPPED);
  EXPECT_EQ(sound.engineState, SoundController::ENGINE_FADING);
}

TEST_F(SoundControllerTest, ListenerTakesPositionVelocityAndForwardBeforeUp) {
  // Forward and up differ from each other and from OpenAL's defaults, so swapping them or leaving
  // them unset would show in the six floats, which hold forward first and then up.
  sound.setListener(Vector3{1, 2, 3}, Vector3{-4, 0, 4}, Vector3{0, 0, 1}, Vector3{0, -1, 0});
  Vector3 position, velocity;
  alGetListener3f(AL_POSITION, &position.x, &position.y, &position.z);
  alGetListener3f(AL_VELOCITY, &velocity.x, &velocity.y, &velocity.z);
  expectVector(position, Vector3{1, 2, 3});
  expectVector(velocity, Vector3{-4, 0, 4});
  ALfloat orientation[6] = {};
  alGetListenerfv(AL_ORIENTATION, orientation);
  const ALfloat expected[6] = {0, 0, 1, 0, -1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(orientation[i], expected[i]) << i;
}

TEST_F(SoundControllerTest, LoadingMusicTwiceReplacesTheFirstTrack) {
  sound.loadMusic("data\\audio\\music_a.wav", 0.3f);
  ASSERT_TRUE(sound.musicLoaded);
  // The names are copied now because the objects holding them are replaced by the next loadMusic.
  const ALuint firstSource = sound.musicSource->source;
  const ALuint firstBuffer = sound.musicBuffer->name;
  EXPECT_EQ(sourceInt(*sound.musicSource, AL_BUFFER), static_cast<ALint>(firstBuffer));
  EXPECT_FLOAT_EQ(sourceFloat(*sound.musicSource, AL_GAIN), 0.3f);
  EXPECT_EQ(sourceInt(*sound.musicSource, AL_LOOPING), AL_FALSE);
  EXPECT_EQ(sourceInt(*sound.musicSource, AL_SOURCE_STATE), AL_INITIAL);  // not started here
  sound.playMusic();
  EXPECT_EQ(sourceInt(*sound.musicSource, AL_SOURCE_STATE), AL_PLAYING);

  sound.loadMusic("data\\audio\\music_b.wav", 0.8f);
  // OpenAL Soft hands a freed name out again at once: the first track's source is gone
  // when its name is dead or taken by the new track, which starts afresh. Its buffer is
  // kept for a later return.
  EXPECT_TRUE(!alIsSource(firstSource) || sound.musicSource->source == firstSource);
  ASSERT_EQ(sound.keptTracks.size(), 1u);
  EXPECT_EQ(sound.keptTracks.front().buffer->name, firstBuffer);
  EXPECT_NE(sound.musicBuffer->name, firstBuffer);
  EXPECT_TRUE(alIsSource(sound.musicSource->source));
  EXPECT_EQ(sourceInt(*sound.musicSource, AL_SOURCE_STATE), AL_INITIAL);
  ALint size = 0;
  alGetBufferi(sound.musicBuffer->name, AL_SIZE, &size);
  // One second at 22050 samples of two bytes makes 44100 bytes.
  EXPECT_EQ(size, 22050 * 2);  // music_b's one second, not music_a's eight
  EXPECT_EQ(sourceInt(*sound.musicSource, AL_BUFFER), static_cast<ALint>(sound.musicBuffer->name));
  EXPECT_FLOAT_EQ(sourceFloat(*sound.musicSource, AL_GAIN), 0.8f);
  EXPECT_FLOAT_EQ(sound.musicSource->gainFactor, 1.0f);

  sound.playMusic();
  EXPECT_EQ(sourceInt(*sound.musicSource, AL_SOURCE_STATE), AL_PLAYING);
  sound.pauseMusic();
  EXPECT_EQ(sourceInt(*sound.musicSource, AL_SOURCE_STATE), AL_PAUSED);
  // playMusic also serves as resume: OpenAL continues a paused source where it stood.
  sound.playMusic();
  EXPECT_EQ(sourceInt(*sound.musicSource, AL_SOURCE_STATE), AL_PLAYING);

  const ALuint secondSource = sound.musicSource->source;
  const ALuint secondBuffer = sound.musicBuffer->name;
  // Releasing deletes the source but moves the buffer to the back of keptTracks, behind the first
  // track.
  sound.releaseMusic();
  EXPECT_FALSE(sound.musicLoaded);
  EXPECT_FALSE(alIsSource(secondSource));
  ASSERT_EQ(sound.keptTracks.size(), 2u);
  EXPECT_EQ(sound.keptTracks.back().buffer->name, secondBuffer);
  // Without a track, play and pause have nothing to act on.
  sound.playMusic();
  sound.pauseMusic();
  sound.releaseMusic();
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// A track comes back from the kept ones without being read again, unless its file
// changed; the two most recently stopped stay, an older one is deleted.
TEST_F(SoundControllerTest, StoppedTracksComeBackUntilTwoNewerOnesOrAChangedFileReplaceThem) {
  soundtest::writeToneWav("data/audio/music_c.wav", soundtest::kMusicHz, 2.0);
  soundtest::writeToneWav("data/audio/music_d.wav", soundtest::kMusicHz, 0.5);
  const std::string path = "data\\audio\\music_";
  struct Step {
    char track;       // music_<track>.wav
    bool read;        // read from its file, not taken from the kept tracks
    const char* kept; // the kept tracks afterwards, oldest first
  };
  // A loaded track leaves the kept list and the one it replaces joins at the back; past two, the
  // front is dropped. Loading d with "ac" kept and b playing gives "acb", then "cb". Since a was
  // dropped there, the last step reads it again: d joins, c falls out, and "bd" is left. Loading
  // the playing track again, as in the fourth step, changes nothing.
  const Step steps[] = {
      {'a', true, ""},   {'b', true, "a"}, {'a', false, "b"}, {'a', false, "b"}, {'c', true, "ba"},
      {'b', false, "ac"}, {'d', true, "cb"}, {'a', true, "bd"},
  };
  // musicFilesRead is a running total, so the checks compare differences from the last value
  // noted.
  std::size_t reads = sound.musicFilesRead;
  for (const Step& step : steps) {
    sound.loadMusic(path + step.track + ".wav", 0.5f);
    EXPECT_TRUE(sound.musicBuffer->loaded) << step.track;
    EXPECT_EQ(sound.musicFilesRead - reads, step.read ? 1u : 0u) << step.track;
    reads = sound.musicFilesRead;
    std::string kept;
    // The file name ends in the letter and ".wav", so the letter is the fifth character from the
    // end.
    for (const auto& track : sound.keptTracks) kept += track.file[track.file.size() - 5];  // the letter
    EXPECT_EQ(kept, step.kept) << "after " << step.track;
  }
  // A released track is kept too, and one pushed out is deleted.
  const ALuint a = sound.musicBuffer->name;
  sound.releaseMusic();
  ASSERT_EQ(sound.keptTracks.size(), 2u);
  EXPECT_EQ(sound.keptTracks.back().buffer->name, a);
  // After the release the kept tracks are d and a, so live.front() is d's buffer.
  std::vector<ALuint> live;
  for (const auto& track : sound.keptTracks) live.push_back(track.buffer->name);
  sound.loadMusic(path + "c.wav", 0.5f);
  sound.releaseMusic();  // kept: a, c; d's buffer deleted
  // The buffer for c was created while d's still existed and so could not take over its name; a
  // dead name here really means that d was deleted.
  EXPECT_FALSE(alIsBuffer(live.front()));

  // A file written anew since it was loaded is read again.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  soundtest::writeToneWav("data/audio/music_c.wav", soundtest::kMusicHz, 3.0);
  sound.loadMusic(path + "c.wav", 0.5f);
  // The first read was needed because c had been dropped in the steps above; the second because
  // its file has changed, although a copy was among the kept tracks.
  EXPECT_EQ(sound.musicFilesRead - reads, 2u) << "c after its release and again now";
  ALint size = 0;
  alGetBufferi(sound.musicBuffer->name, AL_SIZE, &size);
  EXPECT_EQ(size, 3 * 22050 * 2);
  // The outdated copy of c is gone from the list, which leaves a alone.
  EXPECT_EQ(sound.keptTracks.size(), 1u);

  // The playing track's file written anew and loaded again: read again, and its stale
  // buffer takes no place among the kept ones, so the fresh one comes back later.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  soundtest::writeToneWav("data/audio/music_c.wav", soundtest::kMusicHz, 1.0);
  reads = sound.musicFilesRead;
  // The 3 s version is still the current track here. It is discarded rather than kept, so that the
  // later return to c finds the 1 s version.
  sound.loadMusic(path + "c.wav", 0.5f);
  sound.loadMusic(path + "d.wav", 0.5f);
  sound.loadMusic(path + "c.wav", 0.5f);
  EXPECT_EQ(sound.musicFilesRead - reads, 2u) << "c anew and d, then c from the kept tracks";
  alGetBufferi(sound.musicBuffer->name, AL_SIZE, &size);
  EXPECT_EQ(size, 1 * 22050 * 2);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundControllerTest, PlayerVolumesScaleMusicAndEffectsApartAndAtOnce) {
  sound.loadMusic("data\\audio\\music_a.wav", 0.3f);
  sound.setMusicVolume(0.5f);
  sound.setEffectsVolume(0.2f);
  // The track's own gain times the player's volume: 0.3 * 0.5 = 0.15. The effects volume has no
  // part in it.
  EXPECT_FLOAT_EQ(sourceFloat(*sound.musicSource, AL_GAIN), 0.15f);
  EXPECT_FLOAT_EQ(sourceFloat(*sound.menuSource, AL_GAIN), 0.4f * 0.2f);
  EXPECT_FLOAT_EQ(sourceFloat(*sound.engineWorkSource, AL_GAIN), 0.7f * 0.2f);
  EXPECT_FLOAT_EQ(sourceFloat(*sound.breakdownSource, AL_GAIN), 0.5f * 0.2f);
  for (const SoundSource& hit : sound.hitSources) EXPECT_FLOAT_EQ(sourceFloat(hit, AL_GAIN), 0.6f * 0.2f);
  // The idle fade and a reset keep the player's volume.
  sound.resetEngine();
  // The reset puts the fade factor back to 1 but leaves the effects volume in force: 1.5 * 0.2 =
  // 0.3.
  EXPECT_FLOAT_EQ(sourceFloat(*sound.engineIdleSource, AL_GAIN), 1.5f * 0.2f);

  // The next track (a race's music) comes in at the chosen volume; silence is silence.
  sound.setMusicVolume(0.0f);
  sound.loadMusic("data\\audio\\music_b.wav", 0.8f);
  EXPECT_FLOAT_EQ(sourceFloat(*sound.musicSource, AL_GAIN), 0.0f);
  EXPECT_FLOAT_EQ(sourceFloat(*sound.menuSource, AL_GAIN), 0.4f * 0.2f);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundControllerTest, TheEleventhHitReusesTheFirstSource) {
  std::vector<ALuint> used;
  for (int i = 0; i < 12; ++i) {
    const Vector3 point{float(i), -1.0f, 2.0f};
    sound.playHit(point);
    // playHit moves the source it uses to the front, so the front has to be looked up anew after
    // every hit.
    const SoundSource& hit = sound.hitSources.front();
    used.push_back(hit.source);
    expectVector(sourceVector(hit, AL_POSITION), point);
    // This also holds for the last two hits, whose sources have been used before: they are started
    // again from the beginning at the new point.
    EXPECT_EQ(sourceInt(hit, AL_SOURCE_STATE), AL_PLAYING);
  }
  EXPECT_EQ(std::set<ALuint>(used.begin(), used.begin() + 10).size(), 10u);
  // Index 10 is the eleventh hit. The source used longest ago comes round first, so the order of
  // the first ten repeats.
  EXPECT_EQ(used[10], used[0]);
  EXPECT_EQ(used[11], used[1]);
  EXPECT_EQ(sound.hitSources.size(), 10u);
}

TEST_F(SoundControllerTest, MenuSoundsSwapTheBufferOfTheMenuSource) {
  sound.playMenuClick();
  EXPECT_EQ(sound.menuSource->buffer, sound.clickBuffer.get());
  EXPECT_EQ(sourceInt(*sound.menuSource, AL_BUFFER), static_cast<ALint>(sound.clickBuffer->name));
  EXPECT_EQ(sourceInt(*sound.menuSource, AL_SOURCE_STATE), AL_PLAYING);

  // A ping while the click still plays cuts it off and plays the ping.
  sound.playMenuPing();
  EXPECT_EQ(sound.menuSource->buffer, sound.pingBuffer.get());
  EXPECT_EQ(sourceInt(*sound.menuSource, AL_BUFFER), static_cast<ALint>(sound.pingBuffer->name));
  EXPECT_EQ(sourceInt(*sound.menuSource, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundControllerTest, ReleaseDeletesEverySourceAndBuffer) {
  sound.loadMusic("data\\audio\\music_b.wav", 0.3f);
  sound.releaseMusic();
  ASSERT_EQ(sound.keptTracks.size(), 1u);
  const ALuint kept = sound.keptTracks.front().buffer->name;
  sound.loadMusic("data\\audio\\music_a.wav", 0.3f);
  // The engine and the click are left playing so that the release has to deal with busy sources
  // and a filled queue. OpenAL does not delete a buffer that a source still uses, so the sources
  // must go first.
  sound.startEngine();
  sound.playMenuClick();
  // The names are plain numbers copied out beforehand; after the release they can be checked
  // without touching the controller's objects.
  std::vector<ALuint> sources = {sound.engineIdleSource->source, sound.engineWorkSource->source,
                                 sound.breakdownSource->source, sound.menuSource->source,
                                 sound.musicSource->source};
  for (const SoundSource& hit : sound.hitSources) sources.push_back(hit.source);
  std::vector<ALuint> buffers;
  for (const auto* buffer : {&sound.engineStartBuffer, &sound.engineIdleBuffer, &sound.engineWorkBuffer,
                             &sound.hitBuffer, &sound.breakdownBuffer, &sound.pingBuffer,
                             &sound.clickBuffer, &sound.musicBuffer}) {
    buffers.push_back((*buffer)->name);
  }

  buffers.push_back(kept);

  // TearDown calls release once more, so a second call on an emptied controller has to do no harm.
  sound.release();
  EXPECT_FALSE(sound.effectsLoaded);
  EXPECT_FALSE(sound.musicLoaded);
  EXPECT_TRUE(sound.keptTracks.empty());
  for (ALuint source : sources) EXPECT_FALSE(alIsSource(source)) << source;
  for (ALuint buffer : buffers) EXPECT_FALSE(alIsBuffer(buffer)) << buffer;
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundControllerTest, SourceNamesTheCallThatFailed) {
  // The provoke functions capture nothing, so they convert to plain function pointers; whatever
  // they need comes in through the two parameters.
  struct Case {
    const char* name;
    void (*provoke)(SoundSource&, SoundController&);
    const char* lines;
  } cases[] = {
      {"unqueue from an empty queue",
       [](SoundSource& s, SoundController& c) { s.unqueueBuffers({c.hitBuffer.get()}); },
       "openAL:AL_INVALID_VALUE\n => @ SoundSource::unqueueBuffers:\n"},
      {"queue behind an attached buffer",
       [](SoundSource& s, SoundController& c) {
         // Attaching a buffer makes this a static source in OpenAL, and a static source takes no
         // queue until its buffer is detached.
         s.attach(c.hitBuffer.get());
         s.queueBuffers({c.pingBuffer.get()});
       },
       "openAL:AL_INVALID_OPERATION\n => @ SoundSource::queueBuffers:\n"},
      {"attach to a playing queue",
       [](SoundSource& s, SoundController& c) {
         // The source has to be playing, since OpenAL would accept the new buffer on a source that
         // is not playing or paused.
         s.queueBuffers({c.hitBuffer.get()});
         s.play();
         s.attach(c.pingBuffer.get());
       },
       "openAL:AL_INVALID_OPERATION\n => @ alSourcei:\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh source for every case keeps the queue or buffer of one from changing the error of
    // the next.
    SoundSource source;
    ASSERT_TRUE(source.valid());
    testing::internal::CaptureStdout();
    c.provoke(source, sound);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.lines);
    source.release();
  }
  // A failed attach is not recorded as the source's buffer.
  SoundSource source;
  source.queueBuffers({sound.hitBuffer.get()});
  source.play();
  testing::internal::CaptureStdout();
  source.attach(sound.pingBuffer.get());
  testing::internal::GetCapturedStdout();
  // Queueing does not set this field either, so it stays null although the source has a sound in
  // its queue.
  EXPECT_EQ(source.buffer, nullptr);
  source.release();
}

// Missing and broken sound files: each is reported by name, and the game goes on
// without that sound.
class SoundControllerMissingFiles : public SoundControllerTest {
 protected:
  // Two files are missing and one is there but holds plain text, which covers both ways for a load
  // to fail. The stream is a temporary, so its text is written out and the file closed before the
  // effects are loaded.
  void prepareFiles() override {
    std::filesystem::remove(folder.audio() / "engine_startup.wav");
    std::filesystem::remove(folder.audio() / "bing.wav");
    std::ofstream(folder.audio() / "engine_work.wav") << "not a sound\n";
  }
};

TEST_F(SoundControllerMissingFiles, EachFileIsNamedAndItsSoundLeftOut) {
  // The lines appear in the order in which the effects are loaded, so changing that order changes
  // this text.
  EXPECT_EQ(loadOutput,
            "initialisire sound controller (openAL)\n"
            " => @ alutLoadWAVFile 'data\\audio\\engine_startup.wav'\n"
            " => @ alutLoadWAVFile 'data\\audio\\engine_work.wav'\n"
            " => @ alutLoadWAVFile 'data\\audio\\bing.wav'\n");
  // A failed load still leaves a buffer object behind, marked as not loaded, so the pointers can
  // be dereferenced here.
  EXPECT_FALSE(sound.engineStartBuffer->loaded);
  EXPECT_FALSE(sound.engineWorkBuffer->loaded);
  EXPECT_FALSE(sound.pingBuffer->loaded);
  EXPECT_TRUE(sound.engineIdleBuffer->loaded);
  // No source holds a buffer that failed to load.
  EXPECT_EQ(sound.engineWorkSource->buffer, nullptr);
  EXPECT_EQ(sourceInt(*sound.engineWorkSource, AL_BUFFER), 0);

  testing::internal::CaptureStdout();
  sound.playMenuPing();
  // The ping has no sound, so the source stays without a buffer; the click after it shows that the
  // menu source is still usable.
  EXPECT_NE(sourceInt(*sound.menuSource, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(sourceInt(*sound.menuSource, AL_BUFFER), 0);
  sound.playMenuClick();
  EXPECT_EQ(sourceInt(*sound.menuSource, AL_SOURCE_STATE), AL_PLAYING);

  // Without a start sound the idle sound loops from the first frame on.
  sound.startEngine();
  // The start sound is left out of the queue, so the idle sound is alone in it and there is
  // nothing for update to wait for.
  EXPECT_EQ(sourceInt(*sound.engineIdleSource, AL_BUFFERS_QUEUED), 1);
  sound.update(now);
  EXPECT_EQ(sound.engineState, SoundController::ENGINE_RUNNING);
  EXPECT_EQ(sourceInt(*sound.engineIdleSource, AL_LOOPING), AL_TRUE);
  EXPECT_EQ(sourceInt(*sound.engineIdleSource, AL_SOURCE_STATE), AL_PLAYING);
  sound.resetEngine();
  EXPECT_EQ(sourceInt(*sound.engineIdleSource, AL_BUFFERS_QUEUED), 0);
  // Beyond the reports at load time, playing or starting an engine with missing sounds prints
  // nothing.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  testing::internal::CaptureStdout();
  sound.loadMusic("data\\audio\\no_such_track.wav", 0.5f);
  // The music source exists even though the file could not be loaded. Playing it without a buffer
  // is no OpenAL error, so the output below holds just the line from the load.
  sound.playMusic();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " => @ alutLoadWAVFile 'data\\audio\\no_such_track.wav'\n");
  EXPECT_EQ(sourceInt(*sound.musicSource, AL_BUFFER), 0);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// This one stands outside the fixture because SetUp would already have started ALUT, and the first
// init here could not succeed.
TEST(SoundControllerInit, ReportsAnOpenAlThatCannotStart) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  testing::internal::CaptureStdout();
  const bool first = SoundController::init();
  // ALUT refuses a second start while the first is still open.
  const bool second = SoundController::init();
  const std::string out = testing::internal::GetCapturedStdout();
  // The refused second start leaves the first one open, so a single exit closes it and lets later
  // tests start ALUT again.
  alutExit();
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(out,
            "initialisire sound controller (openAL)\n"
            "initialisire sound controller (openAL)\n"
            "alutInit(0, NULL): ->\n");
}

}  // namespace

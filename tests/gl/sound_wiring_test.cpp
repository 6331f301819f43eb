// The game drives its sound controller: the OpenAL states of the controller's own
// sources (null output) after start-up, in a race, around a pause and at a wall.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "flow/keyboard.hpp"
#include "platform/key_codes.hpp"
#include "race_on_test_platform.hpp"
#include "sound/sound_controller.hpp"
#include "ui/menu.hpp"

namespace {

ALint state(const SoundSource& source) {
  ALint value = 0;
  alGetSourcei(source.source, AL_SOURCE_STATE, &value);
  return value;
}

const char* name(ALint state) {
  switch (state) {
    case AL_INITIAL:
      return "initial";
    case AL_PLAYING:
      return "playing";
    case AL_PAUSED:
      return "paused";
    case AL_STOPPED:
      return "stopped";
  }
  return "?";
}

// Bytes of sound in the buffer the source plays: tells one track from another.
ALint trackSize(const SoundSource& source) {
  ALint buffer = 0, size = 0;
  alGetSourcei(source.source, AL_BUFFER, &buffer);
  if (buffer != 0) alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
  return size;
}

// OpenAL plays in real time while the test runs: a short sound played at pitch 0 stays at
// its start, so it still reads as playing however late a loaded machine lets the test look.
void holdAtStart(const SoundSource& source) { alSourcef(source.source, AL_PITCH, 0.0f); }

int playingHits() {
  int playing = 0;
  for (const SoundSource& hit : app.sound->hitSources) playing += state(hit) == AL_PLAYING ? 1 : 0;
  return playing;
}

class SoundWiring : public RaceOnTestPlatform {
 protected:
  // The straight test course, once as it is and once with a music entry.
  void useCourses() {
    const std::string straight = std::string(SF_FIXTURES_DIR) + "/race/straight.txt";
    const std::string withMusic = testDir() + "/straight_with_music.txt";
    std::ifstream in(straight);
    std::ofstream out(withMusic);
    out << in.rdbuf() << "\nM: 0.5 data\\audio\\level_corkscrew.wav\n";
    out.close();
    useLevels({straight, withMusic});
  }

  // Race frames on the real clock until the start sound has played and the idle sound
  // loops. OpenAL plays on while the test runs: without frames the queued start and idle
  // sounds simply run out on a slow machine.
  void runUntilEngineRuns() {
    for (int i = 0; i < 200 && app.sound->engineState == SoundController::ENGINE_STARTING; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      clock->advance(kStep);
      frameDriver();
    }
    ASSERT_EQ(app.sound->engineState, SoundController::ENGINE_RUNNING);
  }

  // Music, engine start/idle and engine work, in that order.
  std::string raceSounds() {
    const SoundController& s = *app.sound;
    return std::string(name(state(*s.musicSource))) + " " + name(state(*s.engineIdleSource)) + " " +
           name(state(*s.engineWorkSource));
  }
};

TEST_F(SoundWiring, MenuMusicAfterStartUpThenTheLevelsMusicAndTheEngineInARace) {
  SoundController& sound = *app.sound;
  EXPECT_EQ(state(*sound.musicSource), AL_PLAYING) << "menu music";
  const ALint menuTrack = trackSize(*sound.musicSource);
  EXPECT_GT(menuTrack, 0);
  EXPECT_NE(state(*sound.engineIdleSource), AL_PLAYING);
  EXPECT_NE(state(*sound.engineWorkSource), AL_PLAYING);

  useCourses();
  startRace(1);
  EXPECT_EQ(raceSounds(), "playing playing playing") << "in the countdown";
  const ALint levelTrack = trackSize(*sound.musicSource);
  EXPECT_GT(levelTrack, 0);
  EXPECT_NE(levelTrack, menuTrack) << "the menu music still plays in the race";
  toRacing();
  runUntilEngineRuns();
  EXPECT_EQ(raceSounds(), "playing playing playing") << "racing";

  // The race over, its music and engine are gone.
  tearDownRace();
  EXPECT_FALSE(sound.musicLoaded);
  EXPECT_NE(state(*sound.engineIdleSource), AL_PLAYING);
  EXPECT_NE(state(*sound.engineWorkSource), AL_PLAYING);
}

TEST_F(SoundWiring, PauseHelpAndFocusLossHoldMusicAndEngineAndResumingRestartsThem) {
  struct Case {
    const char* name;
    int pauseKey;  // 0: the window loses the focus
    GameState held;
    int resumeKey;  // ENTER: on "resume"
  } cases[] = {
      {"Esc, Esc", keys::ESC, GameState::Paused, keys::ESC},
      {"Esc, Enter on resume", keys::ESC, GameState::Paused, keys::ENTER},
      {"F1, F1", keys::F1, GameState::Help, keys::F1},
      {"F1, Esc", keys::F1, GameState::Help, keys::ESC},
      {"focus loss, Esc", 0, GameState::Paused, keys::ESC},
  };
  useCourses();
  startRace(1);
  toRacing();
  runUntilEngineRuns();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(raceSounds(), "playing playing playing");
    if (c.pauseKey != 0) {
      clock->tap(c.pauseKey);
      deliverKeys();
    } else {
      clock->setFocused(false);
      pauseOnFocusLoss();
      clock->setFocused(true);
    }
    ASSERT_EQ(flow.gameState, c.held);
    EXPECT_EQ(raceSounds(), "paused paused paused");
    if (c.resumeKey == keys::ENTER) {
      for (int i = 0; i < 4 && app.breakMenu->selectedControl()->id != "resume"; ++i) {
        clock->tap(keys::UP);
        deliverKeys();
      }
      EXPECT_EQ(raceSounds(), "paused paused paused") << "moving in the menu";
    }
    clock->tap(c.resumeKey);
    deliverKeys();
    ASSERT_EQ(flow.gameState, GameState::Racing);
    EXPECT_EQ(raceSounds(), "playing playing playing");
  }
}

// The menu sound each key press makes, by screen: the click in the main menu, the ping
// in the others, in the credits only for Esc, none in a race.
TEST_F(SoundWiring, MenuKeysClickOrPingByScreen) {
  const SoundController& sound = *app.sound;
  struct Case {
    GameState screen;
    int key;
    const SoundBuffer* sound;  // null: no menu sound
  } cases[] = {
      {GameState::MainMenu, keys::DOWN, sound.clickBuffer.get()},
      {GameState::MainMenu, 'Q', sound.clickBuffer.get()},
      {GameState::LevelSelect, keys::DOWN, sound.pingBuffer.get()},
      {GameState::Highscores, keys::RIGHT, sound.pingBuffer.get()},
      {GameState::Options, keys::DOWN, sound.pingBuffer.get()},
      {GameState::Controls, keys::DOWN, sound.pingBuffer.get()},
      {GameState::Paused, keys::DOWN, sound.pingBuffer.get()},
      {GameState::EnterName, 'Q', sound.pingBuffer.get()},
      {GameState::GameOver, keys::DOWN, sound.pingBuffer.get()},
      {GameState::Credits, keys::ESC, sound.pingBuffer.get()},
      {GameState::Credits, keys::DOWN, nullptr},
      {GameState::Help, keys::ESC, nullptr},
      {GameState::Racing, 'Q', nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.screen));
    flow = FlowVariables();
    flow.gameState = c.screen;
    alSourceStop(sound.menuSource->source);
    holdAtStart(*sound.menuSource);  // the click lasts 90 ms
    clock->tap(c.key);
    deliverKeys();
    if (c.sound) {
      EXPECT_EQ(state(*sound.menuSource), AL_PLAYING);
      ALint buffer = 0;
      alGetSourcei(sound.menuSource->source, AL_BUFFER, &buffer);
      EXPECT_EQ(static_cast<ALuint>(buffer), c.sound->name) << (c.sound == sound.clickBuffer.get() ? "click" : "ping");
    } else {
      EXPECT_NE(state(*sound.menuSource), AL_PLAYING);
    }
  }
}

TEST_F(SoundWiring, WallScrapesPlayTheHitSoundWhereTheShipTouchesAndTheGameOverTheBreakdown) {
  useCourses();
  startRace(0);
  toRacing();
  for (const SoundSource& hit : app.sound->hitSources) holdAtStart(hit);  // 0.35 s each
  holdAtStart(*app.sound->breakdownSource);  // 2.8 s, played in a drawn frame
  placeShip(0.0f, 0.0f, 20.0f);  // on the axis of the first tube: no contact
  step();
  EXPECT_EQ(playingHits(), 0);
  placeShip(5.5f, 0.0f, 20.0f);  // against its wall (radius 6)
  step();
  ASSERT_EQ(playingHits(), 1);
  const SoundSource& hit = app.sound->hitSources.front();  // the one used last
  EXPECT_EQ(state(hit), AL_PLAYING);
  ALfloat at[3] = {};
  alGetSourcefv(hit.source, AL_POSITION, at);
  // Where the ship's side (its centre at x 5.5, 1.24 wide) meets the wall.
  EXPECT_GT(at[0], 5.5f);
  EXPECT_LT(at[0], 7.0f);
  EXPECT_NEAR(at[1], 0.0f, 1.0f);
  EXPECT_NEAR(at[2], 20.0f, 1.0f);

  // Scraped on until the shield is gone: the game over plays the breakdown.
  EXPECT_NE(state(*app.sound->breakdownSource), AL_PLAYING);
  for (int i = 0; i < 200 && race->ship->energy >= 1.0f; ++i) {
    placeShip(5.5f, 0.0f, 20.0f);
    step();
  }
  mainLoopPass();
  ASSERT_EQ(flow.gameState, GameState::GameOver);
  EXPECT_EQ(state(*app.sound->breakdownSource), AL_PLAYING);
}

}  // namespace

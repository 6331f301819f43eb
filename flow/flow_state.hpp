// The game-state machine's variables: states, modes and the flow variables that the
// frame driver, the keys and the pad read. The state changes only in flow/transitions.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.hpp"
#include "race/race_clock.hpp"

enum class GameState : int {
  MainMenu = 1,
  Racing = 2,
  RaceSetup = 3,
  Quit = 4,
  Credits = 5,
  LevelSelect = 6,
  Highscores = 7,
  Paused = 8,
  EnterName = 10,
  RaceEnd = 11,
  GameOver = 12,
  Help = 13,
  Loading = 14,
  Countdown = 15,
  Options = 16,   // the Options screen over the menu background
  Controls = 17,  // the key of each race action
  ChampionshipEnd = 18,  // the levels of a finished championship with their times
};

// The menu screens, where no race exists.
inline bool isMenuScreen(GameState state) {
  switch (state) {
    case GameState::MainMenu:
    case GameState::Credits:
    case GameState::LevelSelect:
    case GameState::Highscores:
    case GameState::Options:
    case GameState::Controls:
    case GameState::ChampionshipEnd:
      return true;
    default:
      return false;
  }
}

enum class GameMode : int {
  SingleRace = 100,
  Championship = 101,
  RetrySingle = 102,
};

// Who flies the race: the player, or the pilot for the benchmark or the attract mode's demo.
enum class PilotRole : int {
  None,
  Benchmark,
  Demo,
};

// What the flow remembers of the window and the pad between two main-loop passes.
struct DeviceMemory {
  platform::PadState padBefore;     // the pad as the last pass read it
  bool padLostInCountdown = false;  // pulled out in the countdown: the race pauses as it starts
  bool everFocused = false;         // the window has had the keyboard focus at least once
};

// Process-wide flow variables, owned here. All times are platform seconds.
struct FlowVariables {
  bool running = true;
  GameState gameState = GameState::MainMenu;  // changed by flow/transitions alone
  GameMode gameMode = GameMode::SingleRace;
  int levelIndex = 0;            // index into the game data store's level list
  // The race is on the course of the day: levelIndex then indexes app.courseData's list.
  bool courseOfTheDay = false;
  std::uint32_t courseSeed = 0;  // the seed of the course of the day; 0: today's date (UTC)
  unsigned int frameCount = 0;   // frames since the last frame-rate message
  float lastFrameRateTime = 0.0f;
  double lastFrameTime = 0.0;    // time stamp of the previous race frame
  RaceClock raceClock;           // runs only in GameState::Racing
  double countdownStart = 0.0;   // when the race was built
  float creditsStart = 0.0f;     // when the credits screen was opened
  bool cameraFrozen = false;     // finish reached: chase camera and HUD stop
  bool resultDiscarded = false;  // the race ends without a highscore entry
  std::string lastFiledName;     // the name of the last time filed in this session
  // The pilot's races (pilot_flow.hpp).
  PilotRole pilotRole = PilotRole::None;  // from the request until the race is over
  double menuIdleSince = -1.0;   // main menu: entered or last key pressed; < 0: not in it
  int nextDemoLevel = 0;         // the demo races take the levels in turn
  bool menuMusicBeforePilot = false;  // the menu music played when the pilot's race was asked for
  int lastAutoRenderScale = 0;   // the render scale Auto drew the last race at; 0 before any
  DeviceMemory devices;
};

extern FlowVariables flow;

// The race clock as this frame reads it: running only in GameState::Racing, so the clock
// stands at the start through the whole countdown, its last frame included.
inline RaceTime raceTime() { return RaceTime{&flow.raceClock, flow.gameState == GameState::Racing}; }
inline double currentRaceTime(double now) { return raceTime().secondsAt(now); }

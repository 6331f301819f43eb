// The game-state machine: states, modes, flow variables and the frame driver
// that the main loop calls once per pass.
#pragma once

#include <memory>

#include "app/flow_state.hpp"
#include "app/race.hpp"

// The running race, owned here: null while no race exists. Built when the frame driver
// enters GameState::RaceSetup, destroyed in GameState::RaceEnd and GameState::Quit.
extern std::unique_ptr<Race> race;

inline bool raceExists() { return race != nullptr; }
// Tears the running race down (nothing when none exists).
void tearDownRace();
// Number of levels in the game data store's list.
int levelCount();
// Files the finished race's time among the level's highscores and saves the file.
void fileRaceResult(const Race& finished);

// Puts the running race back to its start and begins the countdown again, without
// building it anew (nothing when no race with a ship exists).
void restartRace();

// One pass of the frame driver.
void frameDriver();

// States in which the race is advanced and drawn.
bool isRaceWorkState(GameState state);
// States whose screen overlay the frame driver draws after the race work.
bool isOverlayState(GameState state);

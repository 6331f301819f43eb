// The game-state machine: states, modes, flow variables and the frame driver
// that the main loop calls once per pass.
#pragma once

#include "app/app_objects.hpp"
#include "app/flow_state.hpp"
#include "app/running_race.hpp"
// Tears the running race down (nothing when none exists).
void tearDownRace();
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

// The game-state machine: states, modes, flow variables and the frame driver
// that the main loop calls once per pass.
#pragma once

#include <string>

#include "flow/app_objects.hpp"
#include "flow/flow_state.hpp"
#include "flow/running_race.hpp"
#include "race/hud.hpp"
// Tears the running race down (nothing when none exists).
void tearDownRace();
// Files the finished race's time under `name` among the level's highscores and saves the file.
void fileRaceResult(const Race& finished, const std::string& name);
// A quit at the name prompt: a finished run is filed under the name typed so far; with
// the box empty, only an unattended quit (a signal, as at a desktop logout) files it, under
// the player's usual name. Quit keys or the close button with an empty box file nothing.
void keepFinishedRaceOnQuit(bool unattended);

// What a race on this level is built from: the ghost as the Options screen chose it for
// the game mode, the render scale, the game data file.
RaceSettings raceSettings(const std::string& levelPath);
// One race step of the running race; a finish crossed ends it (GameState::EnterName).
void stepRace(Race& running);

// What the HUD shows over the running race this frame, in the style the Options chose.
HudView hudView();

// One pass of the frame driver.
void frameDriver();

// States in which the race is advanced and drawn.
bool isRaceWorkState(GameState state);
// States whose screen overlay the frame driver draws after the race work.
bool isOverlayState(GameState state);

// The pilot at the controls instead of the player: the benchmark's race and the attract
// mode's demo race, from the request through the loading screen and the countdown to the
// end, where nothing is filed.
#pragma once

#include "flow/flow_state.hpp"

// Seconds without a key in the main menu before the attract mode's demo race starts.
constexpr double ATTRACT_IDLE_SECONDS = 30.0;

// Sends the game to a race on the level with the pilot at the controls (role Benchmark
// or Demo): loading picture, race setup and countdown as for a player. On the course of
// the day when `courseOfTheDay` (levelIndex then indexes its own level list).
void startPilotedRace(int levelIndex, PilotRole role, bool courseOfTheDay = false);
// Ends the piloted race without filing anything: back to the main menu, where the pilot
// leaves the controls.
void endPilotedRace();
// Once per frame driver pass, before the states are handled: ends a piloted race that is
// over (finish, shield gone, pause, stuck); back in the main menu, the menu music plays
// again after a demo and the pilot leaves; there, starts the next demo race after
// ATTRACT_IDLE_SECONDS without a key.
void pilotFrame(double now);
// A key press: restarts the main menu's idle time. While the pilot flies the key is used
// up (true): it ends a demo race and does nothing else; the benchmark flies on.
bool pilotTakesKey();
// Where the game polls the held keys: true while the pilot flies, which then steers
// (the player's held keys are not read).
bool pilotSteers();

// What the benchmarks that need the game share: its start-up on the test platform
// (own clock, hidden 1024x768 window) in the runtime directory, quiet console lines,
// the longest level of the list, and a race driven frame by frame (the game's pilot
// flies it).
#pragma once

#include <cstdio>
#include <string>

#include "platform/test_platform.hpp"

class PassTimer;

namespace bench {

// Moves to the runtime directory (when not started there), sends the game's console
// lines to /dev/null and returns a stream on the original standard output for results.
std::FILE* prepareRun(bool keepGameLog);

// The game's own start-up with the test platform; exits the process on failure.
platform::TestBackend& startGame();

// Index and course length (units along the reference points) of the level with the
// longest course in the game data file; -1 when the list is empty.
int longestLevel(double* length, std::string* name);

// Builds a race on `level` through the game's own Loading and RaceSetup frames and
// runs the countdown out; returns the seconds the setup frame took (glFinish included).
// With `setupTimer` given, that timer sees the setup frame's stages.
double startRace(platform::TestBackend& clock, int level, PassTimer* setupTimer = nullptr);

// Ends the race through the game's own teardown (as the pause menu's "mainmenu" does).
void endRace(platform::TestBackend& clock);

// Wall-clock seconds (steady clock).
double wallSeconds();

}  // namespace bench

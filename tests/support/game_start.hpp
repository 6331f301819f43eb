// The real game started on the test platform, as tests and benchmarks need it: a
// hidden window, the test clock and injected keys instead of the player's.
#pragma once

#include "platform/test_platform.hpp"

namespace testsupport {

// Installs a fresh test backend with a hidden window, sets its clock to startTime and
// runs the game's start-up as "streamflight" without arguments. exitCode gets the
// start-up's result: 0 when the game is up (menus, shaders, sound), else the program's code.
platform::TestBackend& startGame(int& exitCode, double startTime = 0.0);

// Collects the injected key events in a buffer swap and hands them to the game's key
// handling, as a main-loop pass would, without running a frame.
void deliverKeys();

}  // namespace testsupport

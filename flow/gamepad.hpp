// The gamepad: GLFW's standard layout read once a frame. In a race the sticks and the
// triggers steer with the keys, the race actions' buttons (A / B thrust and brake and
// Start pauses, unless the player chose others) act, and a pad that goes away pauses
// too; in the menus the D-pad moves, A confirms, B goes back; the name box is spelled
// letter by letter.
#pragma once

#include <string>

#include "input/pad_state.hpp"

// Once a main-loop pass after the key events: the pad's new button presses and whether
// it went away.
void handlePad();

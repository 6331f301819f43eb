// The gamepad: GLFW's standard layout read once a frame. In a race the sticks and the
// triggers steer with the keys, the race actions' buttons (A / B thrust and brake and
// Start pauses, unless the player chose others) act, and a pad that goes away pauses
// too; in the menus the D-pad moves, A confirms, B goes back; the name box is spelled
// letter by letter.
#pragma once

#include <string>

#include "app/key_bindings.hpp"

class Raumschiff;

namespace pad {
// Buttons and axes of platform::PadState.
constexpr int A = 0, B = 1, X = 2, Y = 3, LEFT_BUMPER = 4, RIGHT_BUMPER = 5, BACK = 6, START = 7;
constexpr int DPAD_UP = 11, DPAD_RIGHT = 12, DPAD_DOWN = 13, DPAD_LEFT = 14;
constexpr int LEFT_X = 0, LEFT_Y = 1, RIGHT_X = 2, RIGHT_Y = 3, LEFT_TRIGGER = 4, RIGHT_TRIGGER = 5;
// How far a stick or trigger may move without effect: worn sticks rest off centre.
constexpr float DEAD_ZONE = 0.2f;
}  // namespace pad

// A stick axis (-1..1) as a steering amount with its sign: 0 inside the dead zone, then
// rising as the square of the way past it, to 1 at the stop, so small corrections stay small.
float stickAmount(float axis);
// A trigger axis (-1 at rest, 1 pressed) as an amount 0..1, with the same dead zone and curve.
float triggerAmount(float axis);
// The name box's letters in pad order, A to Z then the space, around in both directions.
char nextNameLetter(char letter, bool up);

// Reads "gamecontrollerdb.txt" beside the settings file, when there is one, into the
// window system's gamepad mappings.
void loadPadMappings(const std::string& settingsFile);
// Once a main-loop pass after the key events: the pad's new button presses and whether
// it went away.
void handlePad();
// The menu key a pad button stands for (the D-pad the arrows, A Enter, B Esc); -1 for the rest.
int menuKeyOf(int button);
// Whether the action's pad button is down now.
bool padHeld(RaceAction action);
// While racing, beside the held keys and buttons: the sticks and triggers.
void steerWithPad(Raumschiff& ship);

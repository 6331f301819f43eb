// What the gamepad holds now: its held buttons and its sticks and triggers as steering
// amounts, read by the held-key polling; the menu key each button stands for; the pad's
// letters for the name box; the mappings file beside the settings.
#pragma once

#include <string>

#include "input/key_bindings.hpp"
#include "input/pad_buttons.hpp"

class Raumschiff;

// A stick axis (-1..1) as a steering amount with its sign: 0 inside the dead zone, then
// rising as the square of the way past it, to 1 at the stop, so small corrections stay small.
float stickAmount(float axis);
// A trigger axis (-1 at rest, 1 pressed) as an amount 0..1, with the same dead zone and curve.
float triggerAmount(float axis);
// The menu key a pad button stands for (the D-pad the arrows, A Enter, B Esc); -1 for the rest.
int menuKeyOf(int button);
// Whether the action's pad button (in the pad's bindings) is down now.
bool padHeld(const KeyBindings& pad, RaceAction action);
// While racing, beside the held keys and buttons: the sticks and triggers.
void steerWithPad(Raumschiff& ship, const KeyBindings& pad);

// The name box's letters in pad order, A to Z then the space, around in both directions.
char nextNameLetter(char letter, bool up);
// Reads "gamecontrollerdb.txt" beside the settings file, when there is one, into the
// window system's gamepad mappings.
void loadPadMappings(const std::string& settingsFile);

// What the gamepad holds now: its held buttons and its sticks and triggers as steering
// amounts, read by the held-key polling; and the menu key each button stands for.
#pragma once

#include "app/key_bindings.hpp"
#include "app/pad_buttons.hpp"

class Raumschiff;

// A stick axis (-1..1) as a steering amount with its sign: 0 inside the dead zone, then
// rising as the square of the way past it, to 1 at the stop, so small corrections stay small.
float stickAmount(float axis);
// A trigger axis (-1 at rest, 1 pressed) as an amount 0..1, with the same dead zone and curve.
float triggerAmount(float axis);
// The menu key a pad button stands for (the D-pad the arrows, A Enter, B Esc); -1 for the rest.
int menuKeyOf(int button);
// Whether the action's pad button is down now.
bool padHeld(RaceAction action);
// While racing, beside the held keys and buttons: the sticks and triggers.
void steerWithPad(Raumschiff& ship);

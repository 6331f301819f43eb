// What the keys do in each game state: the key events of a frame (one action per press:
// menus, pause, name entry keys, debug switches; the typed letters of the name) and the
// per-frame polling of held keys (steering, HDR tuning, camera orbit) while racing.
#pragma once

#include "input/key_bindings.hpp"

// Handles, in the order they happened, the key presses and typed characters that the
// platform collected in the buffer swap: the main loop's one step for them, after the
// swap and before the held keys are polled. Typed text (the name after a finish) is
// taken as the keyboard layout gives it: a German player's Z files Z, though its key
// token is the US Y.
void handleKeyEvents();
void pollKeys();
// A key press from elsewhere than the keyboard (the gamepad's buttons), handled as one.
void handleKeyPress(int key);

// A race action's button pressed on the pad (the press actions: pause, help); a demo
// race ends instead, as at a key.
void raceActionPressed(RaceAction action);

// A race whose window loses the keyboard focus pauses as with Esc.
void pauseOnFocusLoss();

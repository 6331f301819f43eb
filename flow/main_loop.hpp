// The main loop's pass: the benchmark and the game run the same one.
#pragma once

// One pass, in this order: clear, frame driver, buffer swap (the platform collects the
// key events there), the key events, the held keys, the focus pause, the quit request.
// A key press thus changes the state between two frame driver passes, never during one.
void mainLoopPass();
// One main-loop pass after the buffer swap: the quit request by game state.
void handleQuitRequest();

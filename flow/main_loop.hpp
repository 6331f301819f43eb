// The main loop's pass: the benchmark and the game run the same one.
#pragma once

#include "foundation/matrix4.hpp"
#include "foundation/screen_layout.hpp"

// The race camera's projection on this screen: 60 degrees high on the design space's
// shape, the screen's proportions, near 2, far 200.
Matrix4 raceProjection(const ScreenLayout& screen);
// Takes the framebuffer's size as it is now (full screen on any monitor, a window the
// player resized): the frame's screen layout, the race camera's projection and the
// running race's picture follow it. Nothing happens at the size it has.
void followScreenSize();

// One pass, in this order: the screen's size, clear, frame driver, buffer swap (the platform collects the
// key events there), the key events, the held keys, the focus pause, the quit request.
// A key press thus changes the state between two frame driver passes, never during one.
void mainLoopPass();
// One main-loop pass after the buffer swap: the quit request by game state.
void handleQuitRequest();

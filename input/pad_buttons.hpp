// The gamepad's buttons and axes as platform::PadState numbers them (GLFW's standard
// layout), and the dead zone of its sticks and triggers.
#pragma once

namespace pad {
constexpr int A = 0, B = 1, X = 2, Y = 3, LEFT_BUMPER = 4, RIGHT_BUMPER = 5, BACK = 6, START = 7;
constexpr int DPAD_UP = 11, DPAD_RIGHT = 12, DPAD_DOWN = 13, DPAD_LEFT = 14;
constexpr int LEFT_X = 0, LEFT_Y = 1, RIGHT_X = 2, RIGHT_Y = 3, LEFT_TRIGGER = 4, RIGHT_TRIGGER = 5;
// How far a stick or trigger may move without effect: worn sticks rest off centre.
constexpr float DEAD_ZONE = 0.2f;
}  // namespace pad

// Key codes the game works with: GLFW 2.7's numbering. Printable keys are their
// upper-case character codes ('A' = 65, ' ' = 32); the others are listed here.
// The platform layer translates the window system's own codes into these.
#pragma once

namespace keys {
constexpr int SPACE = 32;
constexpr int ESC = 257;
constexpr int F1 = 258;  // F1..F12 are consecutive: F1 + n - 1
constexpr int F2 = 259;
constexpr int F3 = 260;
constexpr int F4 = 261;
constexpr int F5 = 262;
constexpr int F6 = 263;
constexpr int F7 = 264;
constexpr int F8 = 265;
constexpr int F9 = 266;
constexpr int F10 = 267;
constexpr int F11 = 268;
constexpr int F12 = 269;  // no debug switch: a race action may take it
constexpr int UP = 283;
constexpr int DOWN = 284;
constexpr int LEFT = 285;
constexpr int RIGHT = 286;
constexpr int LSHIFT = 287;
constexpr int RSHIFT = 288;
constexpr int LCTRL = 289;
constexpr int RCTRL = 290;
constexpr int LALT = 291;
constexpr int RALT = 292;
constexpr int TAB = 293;
constexpr int ENTER = 294;
constexpr int BACKSPACE = 295;
constexpr int KP_0 = 302;  // keypad digits are consecutive: KP_0 + n
constexpr int KP_2 = 304;
constexpr int KP_4 = 306;
constexpr int KP_5 = 307;
constexpr int KP_6 = 308;
constexpr int KP_8 = 310;
constexpr int KP_SUBTRACT = 314;
constexpr int KP_ADD = 315;
constexpr int KP_ENTER = 318;
constexpr int LAST = 325;  // one past the largest code the layer reports
}  // namespace keys

// Key actions of a key event and of getKey.
constexpr int KEY_RELEASE = 0;
constexpr int KEY_PRESS = 1;

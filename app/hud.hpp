// The HUD of a running race and the screen overlay of the current game state.
#pragma once

#include <string>

void drawHud();
void drawScreenOverlay();

// "mm:ss.hh" of a race time in seconds, each part truncated towards zero.
std::string clockText(float seconds);
// The countdown digit for e seconds after the race was built ("" from 6 s on).
const char* countdownDigit(double elapsed);

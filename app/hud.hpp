// The HUD of a running race and the screen overlay of the current game state.
#pragma once

void drawHud();
void drawScreenOverlay();

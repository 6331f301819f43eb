// The screen of each game state over (or instead of) the race.
#pragma once

// Draws the current game state's menu or picture: every menu screen on the background
// picture, the pause, finish and game-over menus over the race, help and loading alone.
void drawScreenOverlay();

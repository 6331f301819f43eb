// Building a race from the chosen level and tearing it down completely.
#pragma once

void buildRaceObjects();
void initRaceFonts();
// Releases everything a race built; does nothing when no race exists.
void tearDownRace();

// Number of levels in the game data store's list.
int levelCount();
// Files the finished race's time among the level's highscores.
void fileRaceResult();

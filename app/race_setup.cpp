// Race setup and teardown.
#include "app/race_setup.hpp"

void buildRaceObjects() {}
void initRaceFonts() {}
void tearDownRace() {}
int levelCount() { return 0; }
void fileRaceResult() {}

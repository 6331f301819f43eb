/*
 * Supplies a runGame that ignores its arguments and returns 0.
 */
#include "app/game_flow.hpp"
int runGame(int, char**) { return 0; }

// The race step.
#include "app/race_step.hpp"

void updateShip() {}
void raceStep() {}
void chaseCamera() {}

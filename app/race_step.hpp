// One frame of race simulation: the ship's own update, the physics step with the
// contact and gate rules, and the chase camera.
#pragma once

void updateShip();
void raceStep();
void chaseCamera();

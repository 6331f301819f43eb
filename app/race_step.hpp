// One frame of race simulation: the ship's own update, the physics step with the
// contact and gate rules, and the chase camera.
#pragma once

class Race;

void updateShip(Race& race);
// Steps the race's physics by frame.frameDelta and applies the contact and gate rules;
// a finish moves the game to GameState::EnterName.
void raceStep(Race& race);
// The camera behind the race's ship (frame.view).
void chaseCamera(const Race& race);

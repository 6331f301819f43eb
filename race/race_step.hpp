// One frame of race simulation: the ship's own update, the physics step with the
// contact and gate rules, and the chase camera.
#pragma once

#include "race/race_clock.hpp"

class Race;

// What happened in a race step, for the game flow to decide on.
struct RaceStepResult {
  bool finished = false;    // the ship crossed the finish
  double finishedAt = 0.0;  // platform seconds at the crossing: the race time stops there
};

void updateShip(Race& race);
// Steps the race's physics by frame.frameDelta; while the clock runs, applies the contact
// and gate rules and records this run's poses. At the finish the last split is taken and,
// when keepRun, the run is offered as the level's best run.
RaceStepResult raceStep(Race& race, RaceTime time, bool keepRun);
// The camera behind the race's ship (frame.view).
void chaseCamera(const Race& race);

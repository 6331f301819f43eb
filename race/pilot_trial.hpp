// A race flown by the pilot with physics only: no window, no pictures, no sound, and
// much faster than real time. It tells whether the pilot finishes a level file before
// the game offers it, and in what time.
#pragma once

#include <functional>
#include <string>

#include "save/ghost_run.hpp"

class CourseBuilder;

struct PilotTrialResult {
  bool finished = false;
  double seconds = 0.0;      // race time at the finish, or when the flight ended
  float flown = 0.0f;        // course distance reached
  float courseLength = 0.0f;
  float lowestEnergy = 50.0f;
  std::string ending;        // "finished", "shield gave out", "stuck", "too slow", "no course"
  // The flight as a ghost with its splits, for the course as the game reads it from its
  // level file (its fingerprint): the course's author run when it finished.
  GhostRun run;
};

// Flies the laid-out course as the game would read it from its level file (the values
// rounded as written), in steps of 1/60 s with the race's rules for walls, health boxes,
// obstacles, suns and gates, for at most `maxSeconds` of race time. `progress` (may be
// empty) hears the share of the course flown now and then. Uses the process's physics
// world slot while it runs, so no race may be running.
PilotTrialResult flyPilotTrial(const CourseBuilder& course, double maxSeconds,
                               const std::function<void(float share)>& progress = {});

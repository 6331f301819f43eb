// The pilot at the controls instead of the player, as one race holds it: it steers the
// ship and sees whether it still gets on along the course.
#pragma once

#include "pilot/autopilot.hpp"

class Level;
class Raumschiff;

// The pilot of one race, owned by the race (torn down with it): steers and watches
// whether it still gets on along the course.
class RacePilot {
 public:
  // Seconds of racing without getting further along the course that count as stuck.
  static constexpr double STUCK_SECONDS = 20.0;

  RacePilot(const Level& level, const Raumschiff& ship) : autopilot_(level, ship) {}
  // One frame of steering at `now` (platform seconds), while racing.
  void steer(Raumschiff& ship, double now);
  bool stuck(double now) const { return steered_ && now - lastAdvance_ > STUCK_SECONDS; }
  const Autopilot& autopilot() const { return autopilot_; }

 private:
  Autopilot autopilot_;
  bool steered_ = false;
  float best_ = 0.0f;        // furthest point reached along the course
  double lastAdvance_ = 0.0; // when it was reached
};

// The line the HUD shows over a demo race.
constexpr const char* DEMO_MESSAGE = "DEMO - press any key";

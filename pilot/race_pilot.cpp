// The race pilot: steers along the course and keeps the time it last got further.
#include "pilot/race_pilot.hpp"

#include "objects/raumschiff.hpp"

void RacePilot::steer(Raumschiff& ship, double now) {
  if (!steered_ || autopilot_.progress() > best_) {
    best_ = autopilot_.progress();
    lastAdvance_ = now;
    steered_ = true;
  }
  autopilot_.steer(ship);
}

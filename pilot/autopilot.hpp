// The pilot: flies the race's ship along the course of the built tunnels, pressing
// only the steering operations the player's keys call, once per frame. It flies the
// benchmark and the tests' races.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <string>
#include <vector>

class Level;
class Raumschiff;

// How hard the pilot flies: the speeds it plans for. The defaults are the pace of the
// demo races, the benchmark and the tests' races; the author runs fly faster.
struct PilotPace {
  // Inside a tube the automatic thrust with "accelerate" holds about 27 units/s against
  // the damping.
  float topSpeed = 24.0f;
  float lateralAcceleration = 11.0f;  // in bends, units/s^2
  float deceleration = 7.0f;          // planned braking, units/s^2
  float roomSpeed = 4.0f;             // extra units/s per unit of room around the line
  // Share of the room around the course's axis the line may use to cut bends short
  // (0: the line keeps to the axis, but where it passes an obstacle).
  float cutBends = 0.0f;
};

class Autopilot {
 public:
  // Reads the course from the level's built tunnels (after LoadBO) and the placed
  // obstacles and suns; the ship gives the start point and the start attitude.
  Autopilot(const Level& level, const Raumschiff& ship, const PilotPace& pace = PilotPace());

  // One frame of steering, at the point where the game polls the held keys.
  void steer(Raumschiff& ship);

  // Course distance of the point reached and of the whole course, in world units.
  float progress() const { return static_cast<float>(reached_); }
  float courseLength() const { return static_cast<float>(stations_.size() - 1); }
  // Where on the course a distance lies: tunnel name and distance into it, or the gap.
  std::string describe(float distance) const;

 private:
  // The course sampled every unit of length.
  struct Station {
    btVector3 centre;    // on the tube's axis, or on the curve through a gap
    btVector3 line;      // centre moved aside where an obstacle is in the way
    btVector3 tangent;
    btVector3 up;        // carried along without twist: where the ship's top should face
    float clearance;     // how far the ship's centre may stray from the axis here
    float speed;         // the speed to fly at here, braking for what comes
    int tunnel;          // index of the tube, or -1 in a gap
  };
  struct Obstacle {
    btVector3 centre;
    float radius;
  };

  void buildCourse(const Level& level, const btVector3& shipStart);
  void avoidObstacles();
  void cutBends();
  void planSpeeds();
  std::size_t nearestStation(const btVector3& position) const;
  btVector3 lineAt(float distance) const;

  PilotPace pace_;
  std::vector<Station> stations_;
  std::vector<Obstacle> obstacles_;
  std::vector<std::string> tunnelNames_;
  std::size_t current_ = 0;  // nearest station in the last frame
  std::size_t reached_ = 0;
};

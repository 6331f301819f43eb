// Lays out a race course the way a pilot would describe it: tubes made of straights,
// bends, climbs and corkscrews, open gaps between them, and objects placed relative
// to the flight path. Writes the game's level file format. Its arithmetic is the same
// on every machine (own sine and cosine), so one layout gives one file, byte for byte.
#pragma once

#include <string>
#include <vector>

#include "foundation/vector_math.hpp"
#include "track/level.hpp"

struct TubeHeader {
  int passes = 2;            // corner-cutting passes
  std::string colour;        // RRGGBB of the net
  float luminance = 1.0f;    // lumFactor
  std::string texture;       // file name inside data
  std::string name;
};

struct CoursePoint {
  Vector3 p;
  float a, b;
};

struct PlacedObject {
  char kind;  // 'O' obstacle, 'H' health box, 'L' sun
  Vector3 p;
  float r = 0;
  std::string model;  // obstacles only, file name inside data
};

class CourseBuilder {
 public:
  // The course starts at the origin heading +Z with +Y up.
  explicit CourseBuilder(float step = 20) : step_(step) {}

  void beginTube(const TubeHeader& header, float a, float b);
  void straight(float length, float a, float b);
  // Bends while flying `length`: yaw turns towards +side (degrees), pitch climbs.
  void bend(float length, float yawDegrees, float pitchDegrees, float a, float b);
  // A corkscrew about the current heading; its radius eases in and out over half a turn.
  void corkscrew(float length, float turns, float radius, bool clockwise, float a, float b);
  void endTube();
  // Open space: flies `length` straight, shifted by (side, up) on the way, then turns the heading.
  void gap(float length, float side = 0, float up = 0, float yawDegrees = 0, float pitchDegrees = 0);
  // Changes which way "up" is for later bends (turns the frame about the heading).
  void roll(float degrees);

  // Objects relative to the current position: offsets along side, up and forward.
  void healthBox(float forward = 0);
  void obstacle(const std::string& model, float r, float side, float up, float forward = 0);
  void sun(float r, float side, float up, float forward = 0);
  void music(float gain, const std::string& file);

  Vector3 position() const { return pos_; }
  Vector3 heading() const { return fwd_; }

  // Level file text; `notes` (one or more lines) goes into a comment block at the top.
  std::string levelText(const std::string& title, const std::string& notes) const;

  struct Tube {
    TubeHeader header;
    std::vector<CoursePoint> points;
  };
  const std::vector<Tube>& tubes() const { return tubes_; }
  // A tube's points as the game reads them from the level text (rounded as written).
  static std::vector<RefPoint> pointsAsWritten(const Tube& tube);
  const std::vector<PlacedObject>& objects() const { return objects_; }

 private:
  void emit(float a, float b);
  void turn(float yawRadians, float pitchRadians);

  float step_;
  Vector3 pos_{0, 0, 0}, fwd_{0, 0, 1}, up_{0, 1, 0};
  float a_ = 5, b_ = 5;
  bool inTube_ = false;
  std::vector<Tube> tubes_;
  std::vector<PlacedObject> objects_;
  float musicGain_ = 0;
  std::string musicFile_;
};

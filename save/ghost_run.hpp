// A recorded run for the ghost: the ship's pose sampled at a fixed rate of race time,
// the run's time at the far end of every tube, and the small binary file that keeps
// the best run of a level. No GL, no physics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/matrix4.hpp"

struct Quaternion {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

struct GhostPose {
  Vector3 position;
  Quaternion orientation;
  bool thrust = false;  // the engines burn: drawn with the exhaust
};

// A tube whose far end the run never passed has no split.
constexpr int NO_SPLIT = -1;

struct GhostRun {
  static constexpr int SAMPLES_PER_SECOND = 20;
  // The longest run a file may hold: an hour, so a damaged count cannot ask for gigabytes.
  static constexpr std::uint32_t MAX_SAMPLES = 3600u * SAMPLES_PER_SECOND;
  static constexpr std::uint32_t MAX_TUBES = 4096;
  // Positions farther out than this are no course's: a file holding one is damaged (and
  // the blend of two huge ones would overflow).
  static constexpr float MAX_COORDINATE = 1e6f;

  std::uint32_t course = 0;  // fingerprint of the course the run was flown on
  int finishMilliseconds = 0;
  std::vector<int> splits;         // race milliseconds at each tube's far end, or NO_SPLIT
  std::vector<GhostPose> samples;  // sample i at i / SAMPLES_PER_SECOND seconds of race time

  // The pose at `seconds` of race time: position straight between the two samples around
  // it, orientation along the shorter arc, thrust of the earlier sample. Held at the first
  // sample before the start and at the last one after the finish. Needs a sample.
  GhostPose poseAt(float seconds) const;
};

// Takes the ship's pose once per race frame, at whatever time the frame has, and keeps
// it on the run's fixed grid: a grid point between two frames gets the pose between them.
// A run longer than GhostRun::MAX_SAMPLES keeps its first part; a time that is not a
// finite number is passed over.
class GhostRecorder {
 public:
  void add(float raceSeconds, const GhostPose& pose);
  const std::vector<GhostPose>& samples() const { return samples_; }
  void clear();

 private:
  std::vector<GhostPose> samples_;
  bool hasLast_ = false;
  float lastSeconds_ = 0.0f;
  GhostPose last_;
};

// The pose a fraction f of the way from a to b (thrust of a below f = 1).
GhostPose blendPoses(const GhostPose& a, const GhostPose& b, float f);

// The file's bytes: a magic word, the version, the course, the finish time, the splits
// and the samples, little-endian.
std::string encodeGhostRun(const GhostRun& run);
// Whether the run can be kept and played back: between one and MAX_SAMPLES samples,
// positions finite and within MAX_COORDINATE, orientations of about unit length, a
// positive finish time, at most MAX_TUBES splits, each NO_SPLIT or between 0 and the finish.
bool playableGhostRun(const GhostRun& run);
// Reads a ghost file's bytes; false, with the reason in `why`, when they are not a whole,
// playable ghost of this version for course `course` (or `formerCourse`, the fingerprint
// an earlier version of the game gave the same course).
bool decodeGhostRun(const std::string& bytes, std::uint32_t course, GhostRun& run, std::string& why);
bool decodeGhostRun(const std::string& bytes, std::uint32_t course, std::uint32_t formerCourse, GhostRun& run,
                    std::string& why);

// True when the bytes are a ghost file of a later version than this game reads: such a
// file is left as it is.
bool newerGhostFile(const std::string& bytes);

// The best time of each stretch between two tube ends ever flown on a course (a stretch
// runs from the start, or from the previous tube's end, to a tube's end), kept beside
// the ghost as a short text file: slower runs can still improve a stretch.
struct BestSplits {
  std::uint32_t course = 0;
  std::vector<int> stretches;  // milliseconds, or NO_SPLIT where none was flown whole

  // Takes the stretches of a run's splits that are better or new; a run over another
  // number of tubes starts the list anew.
  void improve(const std::vector<int>& splits);
  // The sum of the best stretches (the theoretical best), or NO_SPLIT while one is missing.
  int theoreticalBest() const;
};

std::string encodeBestSplits(const BestSplits& best);
// Reads a best-splits file for `course` (or `formerCourse`); the splits read are of `course`.
bool decodeBestSplits(const std::string& text, std::uint32_t course, BestSplits& best, std::string& why);
bool decodeBestSplits(const std::string& text, std::uint32_t course, std::uint32_t formerCourse, BestSplits& best,
                      std::string& why);
// True when the text is a best-splits file of a later version than this game reads.
bool newerBestSplitsFile(const std::string& text);

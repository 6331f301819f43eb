// The best run of a level as kept between sessions: its ghost (the poses and the tube
// splits of the fastest finished run) and the best time of every stretch, in the folder
// "ghosts" beside the game data file, named after the level file.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/ghost_run.hpp"

class Level;

// "data\gamedata\ghosts\first_light.ghost" for the game data file
// "data\gamedata\gamedata.txt" and the level "data\levels\first_light.txt";
// `extension` is ".ghost" or ".splits".
std::string bestRunPath(const std::string& gameDataPath, const std::string& levelPath, const std::string& extension);

// A fingerprint of what makes a course: its tubes' ends and the places of its obstacles,
// suns and health boxes. A ghost flown on another course is not shown on this one.
std::uint32_t courseFingerprint(const Level& level);

class BestRun {
 public:
  // Reads the level's ghost and best splits. A file that is missing, cut short, of
  // another version or for another course is left out with one console line.
  void load(const std::string& gameDataPath, const std::string& levelPath, std::uint32_t course);

  // A finished run: becomes the ghost, on disk at once, when it is faster than the stored
  // ghost or none is stored; its stretches improve the best splits, saved when one improved.
  void offer(const GhostRun& finished);

  bool hasGhost() const { return hasGhost_; }
  const GhostRun& ghost() const { return ghost_; }
  // The best run's time at the far end of a tube, or NO_SPLIT.
  int splitAt(std::size_t tube) const;
  const BestSplits& bestSplits() const { return bestSplits_; }
  const std::string& ghostPath() const { return ghostPath_; }
  const std::string& splitsPath() const { return splitsPath_; }

 private:
  std::uint32_t course_ = 0;
  std::string ghostPath_, splitsPath_;
  bool hasGhost_ = false;
  GhostRun ghost_;
  BestSplits bestSplits_;
};

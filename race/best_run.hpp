// The best run of a level as kept between sessions: its ghost (the poses and the tube
// splits of the fastest finished run) and the best time of every stretch, in the folder
// "ghosts" beside the game data file, named after the level file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "save/ghost_run.hpp"
#include "save/save_guard.hpp"

class GameDataStore;
class Level;

// "data\gamedata\ghosts\first_light.ghost" for the game data file
// "data\gamedata\gamedata.txt" and the level "data\levels\first_light.txt": the level
// file's name without its extension, when no other level in `listedLevels` (the paths the
// game data file lists) has that name and the name is a plain file name. Else a short
// fingerprint of the level's path follows the name ("first_light-1a2b3c4d.ghost"), and
// characters other than letters, digits, "_", "-" and "." become "_": two levels of one
// name in different folders keep their own files, and no level path leads outside
// "ghosts". `extension` is ".ghost" or ".splits".
std::string bestRunPath(const std::string& gameDataPath, const std::string& levelPath,
                        const std::vector<std::string>& listedLevels, const std::string& extension);
// The name earlier versions gave the files: always the level file's name.
std::string formerBestRunPath(const std::string& gameDataPath, const std::string& levelPath,
                              const std::string& extension);

// A fingerprint of what makes a course, as the level file gives it: its tubes' points and
// corner cutting, and the places of its obstacles (with their radius), suns and health
// boxes. A ghost flown on another course is not shown on this one. Taken before the tubes
// are built (building cuts their points).
std::uint32_t courseFingerprint(const Level& level);
// The fingerprint earlier versions wrote, of the built tubes' ends and the placed
// objects: their ghosts are still read. Taken after the tubes are built.
std::uint32_t builtCourseFingerprint(const Level& level);

class BestRun {
 public:
  // Reads the level's ghost and best splits. A file that is missing, cut short, of
  // another version or for another course is left out with one console line; one that
  // is there but was left out is kept aside before a finished run replaces it, and one of
  // a newer version is never replaced.
  // `formerCourse` is the course's builtCourseFingerprint, which earlier versions wrote.
  void load(const GameDataStore& gameData, const std::string& levelPath, std::uint32_t course,
            std::uint32_t formerCourse);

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
  SaveGuard ghostGuard_, splitsGuard_;
  GhostRun ghost_;
  BestSplits bestSplits_;
};

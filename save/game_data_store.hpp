// The game data file: the list of levels the game offers and the best five times
// per level, read once at start-up, extended by finished races, written after each filed
// time and at exit.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "save/save_guard.hpp"

struct LevelEntry {
  std::string path;          // level file; also the key that ties highscores to the level
  std::string name;          // shown in the level list
  std::string distanceText;  // distance as "%03d" cut to three characters, then " LY"
  int distance = 0;

  LevelEntry(std::string path, std::string name, int distance);
};

struct HighscoreEntry {
  std::string levelPath;
  std::string playerName;
  std::string timeText;  // "mm:ss.hh", rebuilt from milliseconds, never stored
  int milliseconds = 0;

  HighscoreEntry(std::string levelPath, std::string playerName, int milliseconds);
};

// "042 LY" for 42; only the first three characters of the number are kept.
std::string formatDistance(int distance);
// "01:23.47" for 83470; minutes grow past two digits instead of wrapping.
std::string formatRaceTime(int milliseconds);

class GameDataStore {
 public:
  static constexpr const char* DEFAULT_PATH = "data\\gamedata\\gamedata.txt";
  static constexpr std::size_t MAX_HIGHSCORES = 5;

  // Reads the file at once; a missing file is reported and leaves both lists empty. A
  // file that was not read whole (a line skipped, a time of a level not listed, a file that
  // cannot be read) is kept beside it by the first save, as "NAME.damaged-..." .
  explicit GameDataStore(std::string filePath = DEFAULT_PATH);

  // Replaces both lists with the content of `filePath`.
  void load();
  // Reads an already opened file; `sourceName` is the path shown in messages.
  void readFrom(std::FILE* file, const std::string& sourceName);
  // Writes the file beside the old one and renames it over it, so that a failed or
  // interrupted save leaves the previous file intact. A list shared by levels of one path is
  // written once. Returns false on failure.
  bool save() const;

  // Files a finished race: levels that share a path share one list, so the record goes
  // into the list of every level with that path; the list is ordered by time (a new
  // record after an equal stored one) and cut to the best five.
  void fileResult(const HighscoreEntry& entry);
  // Index of the first level with this path; levels.size() when there is none.
  std::size_t firstLevelWithPath(const std::string& path) const;

  std::vector<LevelEntry> levels;
  std::vector<std::vector<HighscoreEntry>> highscores;  // same index as `levels`
  std::string filePath;

 private:
  void readLines(std::FILE* file, const std::string& sourceName);

  bool droppedLines_ = false;  // while reading
  mutable SaveGuard guard_;    // what the file on disk holds beyond the lists; saving changes it
};

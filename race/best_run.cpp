// Reading, comparing and saving the best run of a level.
#include "race/best_run.hpp"

#include <sys/stat.h>

#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "foundation/console_log.hpp"
#include "foundation/host_path.hpp"
#include "objects/live_box.hpp"
#include "objects/sun.hpp"
#include "save/atomic_file.hpp"
#include "save/game_data_store.hpp"
#include "track/level.hpp"
#include "track/stream_tunnel.hpp"

namespace {

// The level file's name without folder and extension, as ghosts were always named.
std::string levelStem(const std::string& levelPath) {
  const std::size_t nameStart = levelPath.find_last_of("\\/");
  std::string name = nameStart == std::string::npos ? levelPath : levelPath.substr(nameStart + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// A name that is a plain file name anywhere: letters, digits, "_", "-", "." (not first).
bool plainName(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-' || c == '.';
    if (!plain) return false;
  }
  return true;
}

// "data/levels/a.txt" and "data\levels\a.txt" are the same file.
std::string sameSeparators(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string ghostsFolder(const std::string& gameDataPath) {
  // Paths are kept in the game's form; the separator of the game data path is kept too.
  const std::size_t folderEnd = gameDataPath.find_last_of("\\/");
  const std::string folder = folderEnd == std::string::npos ? "" : gameDataPath.substr(0, folderEnd + 1);
  const char separator = folderEnd == std::string::npos ? '\\' : gameDataPath[folderEnd];
  return folder + "ghosts" + separator;
}

class Fingerprint {
 public:
  void add(const void* data, std::size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 16777619u;
  }
  void add(float v) { add(&v, sizeof v); }
  void add(std::size_t v) {
    const std::uint64_t fixed = v;
    add(&fixed, sizeof fixed);
  }
  void add(const Vector3& v) {
    const float values[3] = {v.x, v.y, v.z};
    add(values, sizeof values);
  }
  void addOrigin(const Model& model) { add(Vector3{model.transform[12], model.transform[13], model.transform[14]}); }
  std::uint32_t value() const { return hash_; }

 private:
  std::uint32_t hash_ = 2166136261u;  // FNV-1a
};

}  // namespace

std::string bestRunPath(const std::string& gameDataPath, const std::string& levelPath,
                        const std::vector<std::string>& listedLevels, const std::string& extension) {
  const std::string stem = levelStem(levelPath);
  const std::string path = sameSeparators(levelPath);
  bool shared = false;
  for (const std::string& other : listedLevels) {
    shared = shared || (levelStem(other) == stem && sameSeparators(other) != path);
  }
  if (plainName(stem) && !shared) return ghostsFolder(gameDataPath) + stem + extension;
  // Told apart by the level's path as listed; whatever the stem holds, the name stays a
  // plain one inside "ghosts".
  std::string safe = stem;
  for (char& c : safe) {
    if (!plainName(std::string(1, c))) c = '_';
  }
  Fingerprint print;
  print.add(path.data(), path.size());
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "-%08x", static_cast<unsigned>(print.value()));
  return ghostsFolder(gameDataPath) + (safe.empty() ? "level" : safe) + suffix + extension;
}

std::string formerBestRunPath(const std::string& gameDataPath, const std::string& levelPath,
                              const std::string& extension) {
  return ghostsFolder(gameDataPath) + levelStem(levelPath) + extension;
}

namespace {

// The folder "ghosts" is made at the first save; the folders above it are the game's.
// False, without a line, when the file on disk must not be written over (the guard has said why).
bool save(SaveGuard& guard, const std::string& gamePath, const std::string& bytes, bool& refused) {
  const std::string path = hostPath(gamePath);
  refused = !guard.mayWrite(path, gamePath);
  if (refused) return false;
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && mkdir(path.substr(0, slash).c_str(), 0755) != 0 && errno != EEXIST) return false;
  return writeFileAtomically(path, bytes);
}

}  // namespace

std::uint32_t courseFingerprint(const Level& level) {
  Fingerprint print;
  print.add("course as read", 14);
  print.add(level.tunnels.size());
  for (const StreamTunnel* tunnel : level.tunnels) {
    assert(!tunnel->loaded && "the points are cut once the tunnel is built");
    print.add(static_cast<std::size_t>(tunnel->subdivisionPasses));
    print.add(tunnel->refPoints.size());
    for (const RefPoint& p : tunnel->refPoints) {
      for (float v : {p.x, p.y, p.z, p.a, p.b}) print.add(v);
    }
  }
  // Placed where the file says, scaled by its radius (the matrix's first element).
  print.add(level.obstacles.size());
  for (const Model* obstacle : level.obstacles) {
    print.addOrigin(*obstacle);
    print.add(obstacle->transform[0]);
  }
  print.add(level.healthBoxes.size());
  for (const LiveBox* box : level.healthBoxes) print.addOrigin(*box);
  print.add(level.sunPositions.size());
  for (std::size_t i = 0; i < level.sunPositions.size(); ++i) {
    print.add(level.sunPositions[i]);
    if (i < level.suns.size()) print.add(level.suns[i]->transform[0]);
  }
  return print.value();
}

std::uint32_t builtCourseFingerprint(const Level& level) {
  Fingerprint print;
  const std::size_t counts[4] = {level.tunnels.size(), level.obstacles.size(), level.suns.size(),
                                 level.healthBoxes.size()};
  print.add(counts, sizeof counts);
  for (const StreamTunnel* tunnel : level.tunnels) {
    print.add(tunnel->geometry.startPosition);
    print.add(tunnel->geometry.startDirection);
    print.add(tunnel->geometry.endPosition);
    print.add(tunnel->geometry.endDirection);
  }
  for (const Model* obstacle : level.obstacles) print.addOrigin(*obstacle);
  for (const Vector3& sun : level.sunPositions) print.add(sun);
  for (const LiveBox* box : level.healthBoxes) print.addOrigin(*box);
  return print.value();
}

void BestRun::load(const GameDataStore& gameData, const std::string& levelPath, std::uint32_t course,
                   std::uint32_t formerCourse) {
  *this = BestRun();
  course_ = course;
  bestSplits_.course = course;
  std::vector<std::string> listed;
  for (const LevelEntry& level : gameData.levels) listed.push_back(level.path);
  ghostPath_ = bestRunPath(gameData.filePath, levelPath, listed, ".ghost");
  splitsPath_ = bestRunPath(gameData.filePath, levelPath, listed, ".splits");
  std::string bytes, why;
  bool exists = false;
  // A file that is there but not read is kept aside, or (a newer version's) left alone,
  // when a finished run is saved.
  if (!readGameFile(ghostPath_, bytes, exists)) {
    // Before its level had a namesake in the list, its ghost had the plain name: still
    // played, and saved under the new name with the next faster run.
    const std::string former = formerBestRunPath(gameData.filePath, levelPath, ".ghost");
    bool formerExists = false;
    std::string formerBytes;
    if (!exists && former != ghostPath_ && readGameFile(former, formerBytes, formerExists) &&
        decodeGhostRun(formerBytes, course, formerCourse, ghost_, why)) {
      hasGhost_ = true;
    } else {
      logLine("Ghost ", ghostPath_, " left out: ", exists ? "cannot be read" : "no such file");
      if (exists) ghostGuard_.readInPart();
    }
  } else if (!decodeGhostRun(bytes, course, formerCourse, ghost_, why)) {
    logLine("Ghost ", ghostPath_, " left out: ", why);
    if (newerGhostFile(bytes)) {
      ghostGuard_.newerVersion();
    } else {
      ghostGuard_.readInPart();
    }
  } else {
    hasGhost_ = true;
  }
  // The best splits come only with a ghost: a missing file is no news then.
  if (!readGameFile(splitsPath_, bytes, exists)) {
    if (exists) {
      logLine("Best splits ", splitsPath_, " left out: cannot be read");
      splitsGuard_.readInPart();
    }
  } else if (!decodeBestSplits(bytes, course, formerCourse, bestSplits_, why)) {
    logLine("Best splits ", splitsPath_, " left out: ", why);
    bestSplits_ = BestSplits();
    bestSplits_.course = course;
    if (newerBestSplitsFile(bytes)) {
      splitsGuard_.newerVersion();
    } else {
      splitsGuard_.readInPart();
    }
  }
}

int BestRun::splitAt(std::size_t tube) const {
  if (!hasGhost_ || tube >= ghost_.splits.size()) return NO_SPLIT;
  return ghost_.splits[tube];
}

void BestRun::offer(const GhostRun& finished) {
  bool refused = false;
  if (!playableGhostRun(finished)) {
    // What the reader would refuse is not written (a run with no sample, a ship lost in space).
    logLine("Ghost ", ghostPath_, " not saved: the run cannot be played back");
  } else if (!hasGhost_ || finished.finishMilliseconds < ghost_.finishMilliseconds) {
    if (save(ghostGuard_, ghostPath_, encodeGhostRun(finished), refused)) {
      ghost_ = finished;
      hasGhost_ = true;
    } else if (!refused) {
      logLine("Ghost ", ghostPath_, " could not be saved");
    }
  }
  const BestSplits before = bestSplits_;
  bestSplits_.improve(finished.splits);
  if (bestSplits_.stretches != before.stretches && !save(splitsGuard_, splitsPath_, encodeBestSplits(bestSplits_), refused) &&
      !refused) {
    logLine("Best splits ", splitsPath_, " could not be saved");
  }
}

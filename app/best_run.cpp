// Reading, comparing and saving the best run of a level.
#include "app/best_run.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "foundation/atomic_file.hpp"
#include "foundation/console_log.hpp"
#include "foundation/host_path.hpp"
#include "objects/live_box.hpp"
#include "track/level.hpp"
#include "track/stream_tunnel.hpp"

std::string bestRunPath(const std::string& gameDataPath, const std::string& levelPath, const std::string& extension) {
  // Paths are kept in the game's form; the separator of the game data path is kept too.
  const std::size_t folderEnd = gameDataPath.find_last_of("\\/");
  const std::string folder = folderEnd == std::string::npos ? "" : gameDataPath.substr(0, folderEnd + 1);
  // Without a folder in the game data path the result is relative and uses a backslash:
  // "gamedata.txt" with level "a.txt" gives "ghosts\a.ghost".
  const char separator = folderEnd == std::string::npos ? '\\' : gameDataPath[folderEnd];
  const std::size_t nameStart = levelPath.find_last_of("\\/");
  std::string name = nameStart == std::string::npos ? levelPath : levelPath.substr(nameStart + 1);
  const std::size_t dot = name.find_last_of('.');
  // Only the last extension goes, so "a.b.txt" becomes "a.b"; a name whose only dot comes first,
  // like ".txt", is kept whole.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return folder + "ghosts" + separator + name + extension;
}

namespace {

bool readWholeFile(const std::string& gamePath, std::string& bytes) {
  std::FILE* file = openGameFile(gamePath, "rb");
  if (!file) return false;
  bytes.clear();
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart. After
  // an error `bytes` holds only the part read so far.
  const bool read = !std::ferror(file);
  std::fclose(file);
  return read;
}

// The folder "ghosts" is made at the first save; the folders above it are the game's.
bool save(const std::string& gamePath, const std::string& bytes) {
  const std::string path = hostPath(gamePath);
  const std::size_t slash = path.find_last_of('/');
  // From the second save on the folder exists, so EEXIST counts as success. mkdir makes a single
  // level.
  if (slash != std::string::npos && mkdir(path.substr(0, slash).c_str(), 0755) != 0 && errno != EEXIST) return false;
  return writeFileAtomically(path, bytes);
}

class Fingerprint {
 public:
  void add(const void* data, std::size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // The xor comes before the multiplication, and each byte builds on the hash so far, so the
    // order of the add calls is part of the result.
    for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 16777619u;
  }
  void add(const Vector3& v) {
    const float values[3] = {v.x, v.y, v.z};
    add(values, sizeof values);
  }
  // Elements 12 to 14 are the translation of a column-major matrix; turning an obstacle in place
  // leaves the fingerprint as it was.
  void addOrigin(const Model& model) { add(Vector3{model.transform[12], model.transform[13], model.transform[14]}); }
  std::uint32_t value() const { return hash_; }

 private:
  std::uint32_t hash_ = 2166136261u;  // FNV-1a
};

}  // namespace

std::uint32_t courseFingerprint(const Level& level) {
  Fingerprint print;
  // The counts mark where one list ends. Without them a position moved from the end of the
  // obstacles to the start of the suns would give the same bytes. Changing what is added, or its
  // order, makes the ghosts already saved count as flown on another course.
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

void BestRun::load(const std::string& gameDataPath, const std::string& levelPath, std::uint32_t course) {
  *this = BestRun();
  course_ = course;
  bestSplits_.course = course;
  ghostPath_ = bestRunPath(gameDataPath, levelPath, ".ghost");
  splitsPath_ = bestRunPath(gameDataPath, levelPath, ".splits");
  std::string bytes, why;
  if (!readWholeFile(ghostPath_, bytes)) {
    logLine("Ghost ", ghostPath_, " left out: no such file");
  } else if (!decodeGhostRun(bytes, course, ghost_, why)) {
    logLine("Ghost ", ghostPath_, " left out: ", why);
  } else {
    // Set only after a complete decode; splitAt and offer go by this flag and not by what ghost_
    // holds.
    hasGhost_ = true;
  }
  // The best splits come only with a ghost: a missing file is no news then.
  if (readWholeFile(splitsPath_, bytes) && !decodeBestSplits(bytes, course, bestSplits_, why)) {
    logLine("Best splits ", splitsPath_, " left out: ", why);
    // A failed decode may have filled part of the splits, so they start empty again, and the
    // course has to be set once more.
    bestSplits_ = BestSplits();
    bestSplits_.course = course;
  }
}

int BestRun::splitAt(std::size_t tube) const {
  if (!hasGhost_ || tube >= ghost_.splits.size()) return NO_SPLIT;
  return ghost_.splits[tube];
}

void BestRun::offer(const GhostRun& finished) {
  // A tie keeps the stored ghost: 61000 ms against 61000 ms saves nothing.
  if (!hasGhost_ || finished.finishMilliseconds < ghost_.finishMilliseconds) {
    if (save(ghostPath_, encodeGhostRun(finished))) {
      // The ghost in memory changes only once the file is written, so after a failed save the next
      // run is still measured against the ghost on disk.
      ghost_ = finished;
      hasGhost_ = true;
    } else {
      logLine("Ghost ", ghostPath_, " could not be saved");
    }
  }
  // The copy shows whether improve changed a stretch, which a run slower overall can still do. The
  // file is written only then, and the improved splits stay in memory even if that fails.
  const BestSplits before = bestSplits_;
  bestSplits_.improve(finished.splits);
  if (bestSplits_.stretches != before.stretches && !save(splitsPath_, encodeBestSplits(bestSplits_))) {
    logLine("Best splits ", splitsPath_, " could not be saved");
  }
}

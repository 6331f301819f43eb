// Reads and writes the game data file ("LEVEL", level lines, "HIGHSCORE", highscore
// lines) and keeps the per-level best times in order.
#include "save/game_data_store.hpp"

#include <algorithm>
#include <utility>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "foundation/console_log.hpp"
#include "foundation/host_path.hpp"
#include "save/atomic_file.hpp"

namespace {

// Lines are read in pieces of at most 199 characters, as the file format has always
// been read: a longer line continues as the next line.
constexpr int LINE_BUFFER = 200;

// atoi's reading (leading blanks, optional sign, digits up to the first other
// character, no digits gives 0), but saturating instead of overflowing.
int readInt(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// The three ";"-separated fields of a level or highscore line; false when the line
// has fewer than two separators.
bool splitFields(const std::string& line, std::string& first, std::string& second, std::string& third) {
  const std::size_t a = line.find(';');
  if (a == std::string::npos) return false;
  const std::size_t b = line.find(';', a + 1);
  if (b == std::string::npos) return false;
  first = line.substr(0, a);
  second = line.substr(a + 1, b - a - 1);
  third = line.substr(b + 1);
  return true;
}

// One physical piece of the file with its line end removed.
struct Line {
  std::string text;
  bool hadLineFeed = false;
  int number = 0;
};

class LineSource {
 public:
  explicit LineSource(std::FILE* file) : file_(file) {}

  bool next(Line& line) {
    char buffer[LINE_BUFFER];
    if (!std::fgets(buffer, sizeof buffer, file_)) return false;
    line.text.assign(buffer);
    line.number = lineNumber_;
    line.hadLineFeed = !line.text.empty() && line.text.back() == '\n';
    if (line.hadLineFeed) {
      line.text.pop_back();
      ++lineNumber_;
      // Files edited on Windows end their lines with CR LF.
      if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    }
    return true;
  }

 private:
  std::FILE* file_;
  int lineNumber_ = 1;
};

}  // namespace

LevelEntry::LevelEntry(std::string levelPath, std::string levelName, int lightYears)
    : path(std::move(levelPath)),
      name(std::move(levelName)),
      distanceText(formatDistance(lightYears)),
      distance(lightYears) {}

HighscoreEntry::HighscoreEntry(std::string level, std::string player, int time)
    : levelPath(std::move(level)), playerName(std::move(player)), timeText(formatRaceTime(time)), milliseconds(time) {}

std::string formatDistance(int distance) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", distance);
  return std::string(digits).substr(0, 3) + " LY";
}

std::string formatRaceTime(int milliseconds) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d.%02d", milliseconds / 60000, (milliseconds % 60000) / 1000,
                (milliseconds / 10) % 100);
  return text;
}

GameDataStore::GameDataStore(std::string path) : filePath(std::move(path)) { load(); }

void GameDataStore::load() {
  levels.clear();
  highscores.clear();
  guard_.readWhole();
  std::FILE* file = openGameFile(filePath, "r");
  if (!file) {
    // A file that is there but cannot be opened is not written over unkept.
    if (errno != ENOENT) guard_.readInPart();
    logLine("Fehler beim Laden der Spieldaten");
    return;
  }
  readFrom(file, filePath);
  std::fclose(file);
}

void GameDataStore::readFrom(std::FILE* file, const std::string& sourceName) {
  guard_.readWhole();
  readLines(file, sourceName);
  // A line skipped, a time of a level not listed, a read that failed: the next save
  // would write the file without them.
  if (std::ferror(file)) droppedLines_ = true;
  if (droppedLines_) guard_.readInPart();
  droppedLines_ = false;
}

void GameDataStore::readLines(std::FILE* file, const std::string& sourceName) {
  LineSource source(file);
  Line line;
  if (!source.next(line)) return;  // the header line is not looked at

  bool inHighscores = false;
  std::string first, second, third;
  while (source.next(line)) {
    if (!inHighscores && line.text == "HIGHSCORE" && (line.hadLineFeed || std::feof(file))) {
      inHighscores = true;
      continue;
    }
    if (line.text.empty()) continue;
    if (!splitFields(line.text, first, second, third)) {
      logSkippedLine(sourceName, line.number);
      droppedLines_ = true;
      continue;
    }
    if (!inHighscores) {
      logLine("TEST");
      levels.emplace_back(first, second, readInt(third));
      highscores.emplace_back();
      continue;
    }
    const HighscoreEntry entry(first, second, readInt(third));
    bool listed = false;
    for (std::size_t i = 0; i < levels.size(); ++i) {
      if (levels[i].path == entry.levelPath) {
        highscores[i].push_back(entry);
        listed = true;
      }
    }
    if (!listed) droppedLines_ = true;
  }
}

bool GameDataStore::save() const {
  std::string content = "LEVEL\n";
  for (const LevelEntry& level : levels) {
    content += level.path + ";" + level.name + ";" + std::to_string(level.distance) + "\n";
  }
  content += "HIGHSCORE\n";
  for (std::size_t i = 0; i < highscores.size(); ++i) {
    // Levels that share a path share one list: written once, where the path first appears,
    // or every start would read it back into each of them again.
    if (i < levels.size() && firstLevelWithPath(levels[i].path) != i) continue;
    for (const HighscoreEntry& entry : highscores[i]) {
      content += entry.levelPath + ";" + entry.playerName + ";" + std::to_string(entry.milliseconds) + "\n";
    }
  }
  if (!guard_.mayWrite(hostPath(filePath), filePath)) return false;
  const bool written = writeFileAtomically(hostPath(filePath), content);
  if (!written) logLine("Fehler beim Speichern der Spieldaten");
  return written;
}

std::size_t GameDataStore::firstLevelWithPath(const std::string& path) const {
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (levels[i].path == path) return i;
  }
  return levels.size();
}

void GameDataStore::fileResult(const HighscoreEntry& entry) {
  const std::size_t first = firstLevelWithPath(entry.levelPath);
  if (first >= highscores.size()) return;
  std::vector<HighscoreEntry>& list = highscores[first];
  list.push_back(entry);
  std::stable_sort(list.begin(), list.end(), [](const HighscoreEntry& a, const HighscoreEntry& b) {
    return a.milliseconds < b.milliseconds;
  });
  if (list.size() > MAX_HIGHSCORES) list.erase(list.begin() + MAX_HIGHSCORES, list.end());
  for (std::size_t i = first + 1; i < levels.size() && i < highscores.size(); ++i) {
    if (levels[i].path == entry.levelPath) highscores[i] = list;
  }
}

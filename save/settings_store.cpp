// Reading, keeping and writing settings.txt; where it lives.
#include "save/settings_store.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "foundation/console_log.hpp"
#include "foundation/host_path.hpp"
#include "save/atomic_file.hpp"

namespace {

// Holds settings.txt in memory as an ordered list of lines and turns it back into text for saving.
// Loading passes the file's text through the parser, which fills the list and tells the guard
// whether the file was whole, partly read or of a newer version. Typed reads look a line up by key
// and fall back when its value does not fit, while sets change or append lines in memory only. A
// save asks the guard before it replaces the file, so loading has to come first for the guard to
// know what is on disk.
std::string trimmed(const std::string& text) {
  // The "\r" matters for files with Windows line ends, because getline leaves it at the end of
  // each line.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Every folder on the way to the file, so that a first save into ~/.config works.
void makeParentFolders(const std::string& path) {
  // The search starts at 1 to pass over the root slash, and the file name itself is never made a
  // folder: "/a/b/settings.txt" tries "/a", then "/a/b". Results are ignored because mkdir also
  // fails for folders that already exist.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0755);
  }
}

}  // namespace

SettingsStore::SettingsStore(std::string path) : filePath(std::move(path)) {}

void SettingsStore::load() {
  lines_.clear();
  guard_.readWhole();
  if (filePath.empty()) return;
  std::ifstream in(filePath, std::ios::binary);
  if (!in) {
    // There but not readable: defaults now, and the file is not written over unkept.
    if (access(filePath.c_str(), F_OK) == 0) guard_.readInPart();
    return;
  }
  std::ostringstream content;
  content << in.rdbuf();
  const bool readAll = !in.bad();
  read(content.str());
  // Must follow read(), which resets the guard. A newer version keeps precedence, since
  // readInPart() would let a save replace the file after keeping a copy.
  if (!readAll && !guard_.newer()) guard_.readInPart();
}

void SettingsStore::read(const std::string& text) {
  lines_.clear();
  guard_.readWhole();
  bool dropped = false;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    const std::string content = trimmed(raw);
    if (content.empty() || content[0] == '#') {
      lines_.push_back(Line{"", "", content, number});
      continue;
    }
    // Only the first "=" splits, so "a = b = c" gives key "a" and value "b = c".
    const std::size_t equals = content.find('=');
    const std::string key = equals == std::string::npos ? "" : trimmed(content.substr(0, equals));
    if (key.empty() || find(key)) {
      // No "key =", or a key given twice: which one was meant cannot be told.
      logLine(filePath, " line ", number, ": not understood, skipped");
      dropped = true;
      continue;
    }
    lines_.push_back(Line{key, trimmed(content.substr(equals + 1)), "", number});
  }
  const Line* version = find(VERSION_KEY);
  // A file with no version line is accepted; text() adds the line when it is saved.
  if (version && version->value != VERSION) {
    logLine(filePath, " is of version ", version->value, ": not read, defaults apply, the file is left as it is");
    // A later version's file stays as it is; any other version is not one this game
    // wrote, and is kept aside like a damaged file.
    const char* start = version->value.c_str();
    char* end = nullptr;
    const long versionNumber = std::strtol(start, &end, 10);
    // Worked out before lines_ is cleared, because `start` and `end` point into the version line's
    // value. With VERSION "1", "2" is later, while "0" and "2x" are not.
    const bool later = end != start && *end == '\0' && versionNumber > std::atol(VERSION);
    lines_.clear();
    if (later) {
      guard_.newerVersion();
      return;
    }
    dropped = true;
  }
  if (dropped) guard_.readInPart();
}

std::string SettingsStore::text() const {
  std::string out;
  if (!find(VERSION_KEY)) out += std::string(VERSION_KEY) + " = " + VERSION + "\n";
  // Comments and blank lines go out from `raw`, the others are rebuilt from key and value, so
  // spacing around "=" becomes uniform while the order stays.
  for (const Line& line : lines_) out += (line.key.empty() ? line.raw : line.key + " = " + line.value) + "\n";
  return out;
}

bool SettingsStore::save() const {
  // Cleared first so that each early return below also makes saving() report false.
  saved_ = false;
  if (filePath.empty()) return false;
  makeParentFolders(filePath);
  // The guard says its own refusal once.
  if (!guard_.mayWrite(filePath, filePath)) return false;
  saved_ = writeFileAtomically(filePath, text());
  // Every change saves: a folder that cannot be written is said once, not at each change.
  if (!saved_ && !failureSaid_) logLine("Cannot save the settings to ", filePath);
  // A successful save clears this, so a failure after it is reported again.
  failureSaid_ = !saved_;
  return saved_;
}

bool SettingsStore::saving() const { return saved_ && !filePath.empty() && !guard_.newer(); }

const SettingsStore::Line* SettingsStore::find(const std::string& key) const {
  for (const Line& line : lines_) {
    // Comment and blank lines have empty keys and must not match a lookup.
    if (!line.key.empty() && line.key == key) return &line;
  }
  return nullptr;
}

void SettingsStore::reportValue(const Line& line) const {
  // Number 0 marks a value set at run time, which has no file line to name.
  if (line.reported || line.number == 0) return;
  line.reported = true;
  logLine(filePath, " line ", line.number, ": cannot use \"", line.key, " = ", line.value, "\", the default applies");
}

bool SettingsStore::has(const std::string& key) const { return find(key) != nullptr; }

std::string SettingsStore::get(const std::string& key, const std::string& fallback) const {
  const Line* line = find(key);
  return line ? line->value : fallback;
}

int SettingsStore::getInt(const std::string& key, int fallback, int low, int high) const {
  const Line* line = find(key);
  if (!line) return fallback;
  const char* start = line->value.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  const long value = std::strtol(start, &end, 10);
  // The whole value must be a number, bounds included: for 0..100, "100" passes, but "80%", "101"
  // and an empty value give the fallback. The range is checked as long, before the cast could cut
  // the value.
  if (end == start || *end != '\0' || errno == ERANGE || value < low || value > high) {
    reportValue(*line);
    return fallback;
  }
  return static_cast<int>(value);
}

bool SettingsStore::getBool(const std::string& key, bool fallback) const {
  const Line* line = find(key);
  if (!line) return fallback;
  std::string v = line->value;
  for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool on = v == "on" || v == "yes" || v == "true" || v == "1";
  if (!on && v != "off" && v != "no" && v != "false" && v != "0") {
    reportValue(*line);
    return fallback;
  }
  // A word written by hand ("OFF", "Yes") is saved in the form the game writes.
  line->value = on ? "on" : "off";
  return on;
}

void SettingsStore::set(const std::string& key, const std::string& value) {
  for (Line& line : lines_) {
    if (line.key == key) {
      line.value = value;
      // The value no longer comes from the file, so reportValue() must not blame the old line for
      // it.
      line.number = 0;
      return;
    }
  }
  lines_.push_back(Line{key, value, "", 0});
}

void SettingsStore::setInt(const std::string& key, int value) { set(key, std::to_string(value)); }

void SettingsStore::setBool(const std::string& key, bool value) { set(key, value ? "on" : "off"); }

std::string userSettingsPath(const char* xdgConfigHome, const char* home) {
  std::string base;
  // A relative XDG_CONFIG_HOME is passed over in favour of HOME, so the result does not depend on
  // the working directory through it.
  if (xdgConfigHome && xdgConfigHome[0] == '/') {
    base = xdgConfigHome;
  } else if (home && home[0] != '\0') {
    base = std::string(home) + "/.config";
  } else {
    return "";
  }
  return base + "/streamflight/" + SettingsStore::FILE_NAME;
}

std::string settingsFilePath() {
  struct stat running{}, here{};
  // Device and inode together identify one file whatever path led to it, so a different
  // "streamflight" in the working directory does not count. If either stat fails, the per-user
  // path is used.
  const bool fromRuntime = stat("/proc/self/exe", &running) == 0 && stat("streamflight", &here) == 0 &&
                           running.st_dev == here.st_dev && running.st_ino == here.st_ino;
  if (fromRuntime) return hostPath("data\\gamedata\\") + SettingsStore::FILE_NAME;
  return userSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

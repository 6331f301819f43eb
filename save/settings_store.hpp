// The player's settings file, settings.txt: "key = value" lines under a version line,
// read at start-up and written whenever a setting changes. Lines the game does not know
// (from a later version, or written by hand) are kept and written back as they were.
#pragma once

#include <string>
#include <vector>

#include "save/save_guard.hpp"

class SettingsStore {
 public:
  static constexpr const char* FILE_NAME = "settings.txt";
  // The version line the writer puts first; a file with another version is refused.
  static constexpr const char* VERSION_KEY = "version";
  static constexpr const char* VERSION = "1";

  // An empty path keeps the settings in memory only (nowhere to save them).
  explicit SettingsStore(std::string filePath = "");

  // Replaces the settings with the file's; a missing file leaves every setting at its default.
  void load();
  // Reads settings text. Each unreadable line is reported once on the console and
  // skipped; a file of another version is reported and refused as a whole. A later
  // version's file is never written over; one with skipped lines or of another version is
  // kept beside it ("NAME.damaged-...") by the first save.
  void read(const std::string& text);
  // The file's text as save() writes it.
  std::string text() const;
  // Writes the file atomically, making its folder when needed; false on failure, which is
  // reported once however many saves fail in a row.
  bool save() const;
  // False once a save did not write the file, or when none may (a file of a newer version,
  // no place for the file): changes are then not kept beyond this run.
  bool saving() const;

  bool has(const std::string& key) const;
  std::string get(const std::string& key, const std::string& fallback) const;
  // A whole number inside low..high, or `fallback` when the value is not one (reported once).
  int getInt(const std::string& key, int fallback, int low, int high) const;
  // "on" or "off" (also yes/no, true/false, 1/0, in any case), or `fallback` when neither
  // (reported once). A value read is written back as "on" or "off".
  bool getBool(const std::string& key, bool fallback) const;
  void set(const std::string& key, const std::string& value);
  void setInt(const std::string& key, int value);
  void setBool(const std::string& key, bool value);

  std::string filePath;  // host path; "" for none

 private:
  struct Line {
    std::string key;    // empty for a comment or blank line, kept as `raw`
    mutable std::string value;  // reading a word puts it in the one form the game writes
    std::string raw;
    int number = 0;     // line number in the file; 0 for a setting made at run time
    mutable bool reported = false;
  };
  const Line* find(const std::string& key) const;
  void reportValue(const Line& line) const;

  std::vector<Line> lines_;
  mutable SaveGuard guard_;  // what the file on disk holds beyond lines_; saving changes it
  mutable bool saved_ = true;         // the last save wrote the file (true before the first)
  mutable bool failureSaid_ = false;  // the last save's failure is on the console
};

// $XDG_CONFIG_HOME/streamflight/settings.txt when XDG_CONFIG_HOME is an absolute path,
// else $HOME/.config/streamflight/settings.txt; "" when neither gives a place.
std::string userSettingsPath(const char* xdgConfigHome, const char* home);
// The settings file of this run: beside the game data file when the game runs from its
// build's runtime directory (the working directory holds the running executable, as
// ./play.sh starts it), else the per-user one.
std::string settingsFilePath();

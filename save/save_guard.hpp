// What loading found in one of the player's files, and so what its next save may do:
// a file that was not read whole is kept aside before it is written over, and a file of
// a newer version is never written over. One rule for the game data, settings, ghost
// and splits files.
#pragma once

#include <string>

class SaveGuard {
 public:
  // The file was read whole, or there was none: a save writes over it.
  void readWhole() { found_ = Found::Whole; }
  // The file exists but was not read whole: unreadable, cut short, damaged lines or
  // lines the loader dropped.
  void readInPart() { found_ = Found::InPart; }
  // The file is of a newer version than this game writes.
  void newerVersion() { found_ = Found::Newer; }
  bool newer() const { return found_ == Found::Newer; }

  // Asked right before a save replaces `hostPath` (`shownPath` in console lines). A file
  // read in part is first kept beside it as "NAME.damaged-YYYYMMDD-HHMMSS" (one console
  // line), once; false when the save must not write: the file is of a newer version
  // (said once), or it could not be kept aside.
  bool mayWrite(const std::string& hostPath, const std::string& shownPath);

 private:
  enum class Found { Whole, InPart, Newer };
  Found found_ = Found::Whole;
  bool refusalSaid_ = false;
};

// Keeps the file's bytes at "hostPath.damaged-YYYYMMDD-HHMMSS" (local time; "-2", "-3"
// ... after it when that name is taken) and returns the part after `hostPath`; "" when
// the file cannot be kept.
std::string keepDamagedFile(const std::string& hostPath);

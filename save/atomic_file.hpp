// Writing a file so that it is either the old one or the whole new one: the player's
// files (highscores, settings, ghosts) survive a full disk, a crash or a kill during a
// save, and two games saving the same file at once.
#pragma once

#include <string>

// Writes `content` to `hostPath` through a temporary file of its own beside it
// ("NAME.tmp-" and six random characters), flushed to disk and renamed over the old
// file, then flushes the folder. The file keeps its permissions; a new one gets 0666 less
// the umask. Temporary files that killed saves of this file left behind are removed.
// False, with the old file untouched, when any step fails.
bool writeFileAtomically(const std::string& hostPath, const std::string& content);

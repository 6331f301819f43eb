// Writing a file so that it is either the old one or the whole new one: the player's
// files (highscores, settings) survive a full disk, a crash or a kill during a save.
#pragma once

#include <string>

// Writes `content` to `hostPath` through a temporary file beside it, flushed to disk and
// renamed over the old file. False, with the old file untouched, when any step fails.
bool writeFileAtomically(const std::string& hostPath, const std::string& content);

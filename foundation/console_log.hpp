// The game's console lines: every line goes through here, so which stream a line
// takes and when it is flushed is decided in one place. No GL, no game state.
#pragma once

#include <sstream>
#include <string>

// Writes text and a line end to standard output and flushes: a line is out before a
// crash, an exit or a pause, and in order with the standard error lines.
void logLine(const std::string& text);
// The same on standard error (the start-up failures that end the program).
void logErrorLine(const std::string& text);
// Text without a line end (a prompt answered on the same line), flushed.
void logText(const std::string& text);

// A line built from several parts as a standard stream prints them (numbers in the
// stream's default format).
template <class... Parts>
void logLine(const Parts&... parts) {
  std::ostringstream line;
  (line << ... << parts);
  logLine(line.str());
}

// The line of a text file reader that skips a damaged line.
void logSkippedLine(const std::string& sourceName, int lineNumber);

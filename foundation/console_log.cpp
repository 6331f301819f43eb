// Console output of the game: standard output for reports, standard error for the
// failures that stop the start-up; every write flushed at once.
#include "foundation/console_log.hpp"

#include <cstdio>

namespace {

void write(std::FILE* stream, const std::string& text, bool lineEnd) {
  std::fwrite(text.data(), 1, text.size(), stream);
  if (lineEnd) std::fputc('\n', stream);
  std::fflush(stream);
}

}  // namespace

void logLine(const std::string& text) { write(stdout, text, true); }

void logErrorLine(const std::string& text) { write(stderr, text, true); }

void logText(const std::string& text) { write(stdout, text, false); }

void logSkippedLine(const std::string& sourceName, int lineNumber) {
  logLine("Fehlerhafte Zeile in ", sourceName, ", Zeile ", lineNumber, ", uebersprungen");
}

// Streamflight's entry point: the command line is answered here; start-up, main loop
// and shutdown live in application.
#include <cstdio>

#include "flow/application.hpp"
#include "flow/command_line.hpp"

int main(int argc, char** argv) {
  // Log lines reach a file or pipe as they happen, not when a buffer fills.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const CommandLine line = parseCommandLine(argc, argv);
  if (line.action != CommandLineAction::Play) return answerCommandLine(line, stdout, stderr);
  return runGame(argc, argv);
}

// The command line as a player types it: "-f", "--benchmark [LEVEL]", "--course SEED",
// "--help", "--version"; anything else is refused with the usage. The game reads "-f",
// the benchmark's level and the course's seed itself (fullscreenRequested,
// benchmarkRequest, courseRequest); this decides whether it starts at all.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

enum class CommandLineAction {
  Play,     // start the game (or the benchmark)
  Help,     // print the usage on standard output, exit 0
  Version,  // print the version, exit 0
  Refuse,   // print `problem` and the usage on standard error, exit 2
};

struct CommandLine {
  CommandLineAction action = CommandLineAction::Play;
  std::string problem;  // for Refuse: what was wrong, e.g. "unknown option '-x'"
};

// Reads the arguments after the program path in order: the first "--help", "--version"
// or argument the game does not know decides. The argument after "--benchmark" is its
// level unless it starts with "-".
CommandLine parseCommandLine(int argc, char** argv);

// The seed after "--course" (a number, or a date as 20261216); nothing without one.
std::optional<std::uint32_t> courseRequest(int argc, char** argv);

// "Usage: streamflight ..." with one line per option.
std::string usageText();
// "streamflight 1.0.0".
std::string versionText();

// What main does with a parsed command line other than Play: prints and returns the
// exit code. `out` and `err` receive the texts.
int answerCommandLine(const CommandLine& line, std::FILE* out, std::FILE* err);

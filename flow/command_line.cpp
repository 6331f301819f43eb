// Decides from the arguments whether the game starts, prints its usage or version, or
// refuses an argument it does not know.
#include "flow/command_line.hpp"

#include <cstdio>
#include <cstring>

#include "course/daily_course.hpp"

// Sorts a command line into play, help, version or refusal, and answers the last three with text
// and an exit code. parseCommandLine only judges the arguments: it checks a course seed but does
// not keep it, so courseRequest scans argv again for the value once the game is to start. The
// parse stops at the first argument that decides, and whatever follows is not looked at.
CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    // A null entry is read as "", which matches no option and is refused below as an unexpected
    // argument.
    const char* arg = argv[i] ? argv[i] : "";
    if (std::strcmp(arg, "--help") == 0) {
      line.action = CommandLineAction::Help;
      return line;
    }
    if (std::strcmp(arg, "--version") == 0) {
      line.action = CommandLineAction::Version;
      return line;
    }
    if (std::strcmp(arg, "-f") == 0) continue;
    if (std::strcmp(arg, "--benchmark") == 0) {
      // Steps over the level name, which would otherwise be refused as an unexpected argument on
      // the next turn.
      if (i + 1 < argc && argv[i + 1] && argv[i + 1][0] != '-') ++i;
      continue;
    }
    if (std::strcmp(arg, "--course") == 0) {
      std::uint32_t seed = 0;
      const char* next = i + 1 < argc && argv[i + 1] ? argv[i + 1] : nullptr;
      if (next && parseCourseSeed(next, seed)) {
        ++i;
        continue;
      }
      line.action = CommandLineAction::Refuse;
      // next is null when "--course" comes last, which selects the message about a missing seed
      // over the one quoting a bad seed.
      line.problem = next ? "'" + std::string(next) + "' is not a course seed (a number, or a date as 20261216)"
                          : "--course needs a seed (a number, or a date as 20261216)";
      return line;
    }
    line.action = CommandLineAction::Refuse;
    // "-x" is reported as an unknown option, "fast" as an unexpected argument.
    line.problem = arg[0] == '-' ? "unknown option '" + std::string(arg) + "'"
                                 : "unexpected argument '" + std::string(arg) + "'";
    return line;
  }
  // Reached when no argument objected, or there were none; action still has its default, Play.
  return line;
}

std::optional<std::uint32_t> courseRequest(int argc, char** argv) {
  // Stops one short of the end because a seed must follow. A pair whose seed does not parse is
  // passed over here; parseCommandLine is what refuses it.
  for (int i = 1; i + 1 < argc; ++i) {
    std::uint32_t seed = 0;
    if (argv[i] && argv[i + 1] && std::strcmp(argv[i], "--course") == 0 && parseCourseSeed(argv[i + 1], seed)) return seed;
  }
  return std::nullopt;
}

std::string usageText() {
  return "Usage: streamflight [-f] [--benchmark [LEVEL]] [--course SEED]\n"
         "       streamflight --help | --version\n"
         "Race a spaceship through glowing tubes in space against the clock.\n"
         "\n"
         "  -f                   start full screen\n"
         "  --benchmark [LEVEL]  the game's pilot flies LEVEL (a level file's name, as in\n"
         "                       asteroid_belt; the longest level without it) and the\n"
         "                       frame times are printed\n"
         "  --course SEED        the course of the day of SEED (a number, or a date as\n"
         "                       20261216), chosen in the time-attack list; with\n"
         "                       --benchmark the pilot flies it\n"
         "  --help               print this help and exit\n"
         "  --version            print the version and exit\n";
}

std::string versionText() { return std::string("streamflight ") + STREAMFLIGHT_VERSION + "\n"; }

int answerCommandLine(const CommandLine& line, std::FILE* out, std::FILE* err) {
  switch (line.action) {
    case CommandLineAction::Help:
      std::fputs(usageText().c_str(), out);
      return 0;
    case CommandLineAction::Version:
      std::fputs(versionText().c_str(), out);
      return 0;
    case CommandLineAction::Refuse:
      // The problem quotes what the player typed, so it goes in through %s and a percent sign in
      // it prints as it is.
      std::fprintf(err, "streamflight: %s\n%s", line.problem.c_str(), usageText().c_str());
      return 2;
    case CommandLineAction::Play:
      break;
  }
  return 0;
}

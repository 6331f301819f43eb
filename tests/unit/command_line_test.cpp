// The command line: which arguments start the game, which print the usage or the
// version, and which are refused with exit code 2.
#include "flow/command_line.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "flow/benchmark.hpp"

namespace {

// The code is -1 when the game would start; both texts are then empty, since nothing was asked to
// write them.
struct Answer {
  int code;
  std::string out;
  std::string err;
};

// Rewinds first, because writing leaves the position at the end of the file. The caller still has
// to close it.
std::string contentOf(std::FILE* file) {
  std::rewind(file);
  std::string text;
  // An int holds the result so that a byte of value 255 is not taken for EOF.
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

// Runs the arguments as main would receive them, with the program's name in front. The list is
// taken by value, so the caller's own copy stays without that name.
Answer answer(std::vector<std::string> args, CommandLine* parsed = nullptr) {
  args.insert(args.begin(), "streamflight");
  std::vector<char*> argv;
  // These pointers reach into the strings of args, so the list must not grow or change from here
  // on. That is why the name is inserted before.
  for (std::string& a : args) argv.push_back(a.data());
  const CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data());
  if (parsed) *parsed = line;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int code = line.action == CommandLineAction::Play ? -1 : answerCommandLine(line, out, err);
  // Both files are read before they are closed, because a file from tmpfile is deleted on closing.
  Answer a{code, contentOf(out), contentOf(err)};
  std::fclose(out);
  std::fclose(err);
  return a;
}

TEST(CommandLine, EachArgumentListStartsTheGameOrAnswersWithTheRightTextAndCode) {
  const std::string usage = usageText();
  const std::string version = versionText();
  struct Case {
    std::vector<std::string> args;
    int code;  // -1: the game starts
    std::string out;
    std::string err;
  };
  // The first argument that settles the matter wins: "-f --help --bogus" prints the usage and
  // never complains about --bogus, while "quick --fullscreen --help" after --benchmark is refused
  // before --help is reached. An argument starting with a dash is not taken as the benchmark's
  // level, and a second plain word is refused.
  const Case cases[] = {
      {{}, -1, "", ""},
      {{"-f"}, -1, "", ""},
      {{"--benchmark"}, -1, "", ""},
      {{"--benchmark", "asteroid_belt"}, -1, "", ""},
      {{"-f", "--benchmark", "data/levels/red_giant.txt", "-f"}, -1, "", ""},
      {{"--benchmark", "-f"}, -1, "", ""},
      {{"--help"}, 0, usage, ""},
      {{"-f", "--help", "--bogus"}, 0, usage, ""},
      {{"--version"}, 0, version, ""},
      {{"--version", "--help"}, 0, version, ""},
      {{"-x"}, 2, "", "streamflight: unknown option '-x'\n" + usage},
      {{"--Help"}, 2, "", "streamflight: unknown option '--Help'\n" + usage},
      {{"-f", "--benchmark", "quick", "--fullscreen", "--help"}, 2, "",
       "streamflight: unknown option '--fullscreen'\n" + usage},
      {{"--benchmark", "--bogus"}, 2, "", "streamflight: unknown option '--bogus'\n" + usage},
      {{"quick"}, 2, "", "streamflight: unexpected argument 'quick'\n" + usage},
      {{"--benchmark", "quick", "other"}, 2, "", "streamflight: unexpected argument 'other'\n" + usage},
      {{""}, 2, "", "streamflight: unexpected argument ''\n" + usage},
      {{"--course", "20261216"}, -1, "", ""},
      {{"--course", "42", "-f"}, -1, "", ""},
      {{"--benchmark", "--course", "20261216"}, -1, "", ""},
      {{"--course"}, 2, "", "streamflight: --course needs a seed (a number, or a date as 20261216)\n" + usage},
      {{"--course", "-f"}, 2, "", "streamflight: '-f' is not a course seed (a number, or a date as 20261216)\n" + usage},
      {{"--course", "2026-12-16"}, 2, "",
       "streamflight: '2026-12-16' is not a course seed (a number, or a date as 20261216)\n" + usage},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The brackets make an empty argument visible: {""} shows as "[]", no arguments at all as
    // nothing.
    for (const std::string& a : c.args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    const Answer a = answer(c.args);
    EXPECT_EQ(a.code, c.code);
    EXPECT_EQ(a.out, c.out);
    EXPECT_EQ(a.err, c.err);
  }
}

TEST(CommandLine, TheUsageNamesEveryOptionAndTheVersionIsTheProjects) {
  for (const char* option : {"-f", "--benchmark [LEVEL]", "--course SEED", "--help", "--version"}) {
    EXPECT_NE(usageText().find(option), std::string::npos) << option;
  }
  // Searching backwards from position 0 can match only at the very start, so the result is 0 or
  // npos.
  EXPECT_EQ(usageText().rfind("Usage: streamflight ", 0), 0u);
  // The version is set once, in the project's CMakeLists.txt.
  std::ifstream lists(std::string(SF_SOURCE_DIR) + "/CMakeLists.txt");
  // The extra parentheses keep this from being read as the declaration of a function.
  std::string text((std::istreambuf_iterator<char>(lists)), std::istreambuf_iterator<char>());
  const std::string key = "project(Streamflight VERSION ";
  const std::size_t at = text.find(key);
  ASSERT_NE(at, std::string::npos);
  // The version runs from the end of the key to the next blank: "1.2.3 LANGUAGES" would give
  // "1.2.3".
  const std::string version = text.substr(at + key.size(), text.find(' ', at + key.size()) - at - key.size());
  EXPECT_EQ(versionText(), "streamflight " + version + "\n");
}

TEST(CommandLine, AnArgumentItPassesOverAsTheBenchmarksLevelIsTheLevelFlown) {
  // Otherwise the game would start a benchmark on a level the player did not name.
  struct Case {
    std::vector<std::string> args;
    std::string level;
  };
  // An empty level means a benchmark without a named level. That differs from no benchmark at all,
  // which would be nullopt and fail the comparison.
  const Case cases[] = {
      {{"--benchmark", "quick"}, "quick"},
      {{"-f", "--benchmark", "quick", "-f"}, "quick"},
      {{"--benchmark", "-f"}, ""},
      {{"-f", "--benchmark"}, ""},
  };
  // Each case is copied because the program's name is inserted into its arguments and argv needs
  // writable characters.
  for (Case c : cases) {
    SCOPED_TRACE(c.args.size());
    CommandLine parsed;
    answer(c.args, &parsed);
    EXPECT_EQ(parsed.action, CommandLineAction::Play);
    c.args.insert(c.args.begin(), "streamflight");
    std::vector<char*> argv;
    for (std::string& a : c.args) argv.push_back(a.data());
    EXPECT_EQ(benchmarkRequest(static_cast<int>(argv.size()), argv.data()), std::optional<std::string>(c.level));
  }
}

TEST(CommandLine, TheSeedAfterCourseIsTheCourseChosen) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::uint32_t> seed;
  };
  // The last two lists are refused by the parser, and here they must yield no seed rather than
  // some default. The second shows that --benchmark does not swallow --course as its level.
  const Case cases[] = {
      {{"--course", "20261216"}, 20261216u},
      {{"-f", "--benchmark", "--course", "7"}, 7u},
      {{"--benchmark", "asteroid_belt"}, std::nullopt},
      {{"--course"}, std::nullopt},
      {{"--course", "x"}, std::nullopt},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.args.size());
    c.args.insert(c.args.begin(), "streamflight");
    std::vector<char*> argv;
    for (std::string& a : c.args) argv.push_back(a.data());
    EXPECT_EQ(courseRequest(static_cast<int>(argv.size()), argv.data()), c.seed);
  }
}

}  // namespace

// The installed game: `cmake --install` into a temporary prefix (the layout of a Debian
// game), then the installed `streamflight` command run by players with their own home
// directories.
#include <IL/il.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game_process.hpp"

namespace {

using testsupport::GameProcess;
using testsupport::readFile;
using testsupport::runCommand;

// Puts the text in single quotes so that the shell takes every character literally. A quote inside
// ends the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. The result
// already carries its quotes, so callers join it to a command as it stands.
std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// lstat looks at the link itself, so a link whose target is gone still counts as one; a missing
// path gives false.
bool isLink(const std::string& path) {
  struct stat info{};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A link to a regular file gives false here, because lstat does not follow it. That is how the
// tests tell a player's own copy from a link into the shared data.
bool isPlainFile(const std::string& path) {
  struct stat info{};
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// True for a dangling link too, so expecting false means that not even a broken link is left at
// the path.
bool exists(const std::string& path) {
  struct stat info{};
  return lstat(path.c_str(), &info) == 0;
}

// Follows every link on the way and gives the absolute path, or an empty string when realpath
// fails, for instance on a missing component.
std::string resolved(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// The version set in the project's CMakeLists.txt, "project(Streamflight VERSION x.y.z".
std::string projectVersion() {
  const std::string lists = readFile(std::string(SF_SOURCE_DIR) + "/CMakeLists.txt");
  const std::string key = "project(Streamflight VERSION ";
  const std::size_t at = lists.find(key);
  // This text reaches the comparison with the output of --version, whose failure then shows the
  // cause.
  if (at == std::string::npos) return "(no version in CMakeLists.txt)";
  // The version runs from the end of the key to the next space, so the line must go on after it.
  // With the key (29 characters) at 0 and "1.2.3 " behind it, the space is at 34 and the length is
  // 34 - 29 - 0 = 5.
  return lists.substr(at + key.size(), lists.find(' ', at + key.size()) - at - key.size());
}

// The kernel ends each argument in cmdline with a zero byte, and an argument is stored only when
// that byte is reached. Splitting there keeps spaces inside arguments and keeps empty ones: "a
// b\0-f\0" gives {"a b", "-f"}.
std::vector<std::string> commandLine(const std::string& pid) {
  const std::string raw = readFile("/proc/" + pid + "/cmdline");
  std::vector<std::string> args;
  std::string current;
  for (char c : raw) {
    if (c == '\0') {
      args.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return args;
}

// All tests share one installation, made once before the first of them, while each test makes its
// own home directories. A test that changes the shared tree has to put it back before it ends,
// since the others compare against the same files.
class Install : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes running at the same time out of each other's
    // directories.
    root_ = "/tmp/sf_install_" + std::to_string(getpid());
    // A space and a dollar sign: the launcher and the desktop entry must quote their paths.
    prefix_ = root_ + "/pre fix$1";
    runCommand("rm -rf " + shellQuoted(root_) + " && mkdir -p " + shellQuoted(root_));
    // The result is only stored here; SetUp checks it ahead of each test.
    installed_ = install();
  }
  static void TearDownTestSuite() { runCommand("rm -rf " + shellQuoted(root_)); }

  // True only when cmake ends with code 0. It can run again over an existing installation, which
  // the reinstall test relies on.
  static bool install() {
    const std::string buildDir = std::string(SF_RUNTIME_DIR) + "/..";
    return std::system(("cmake --install " + shellQuoted(buildDir) + " --prefix " + shellQuoted(prefix_) + " >/dev/null").c_str()) ==
           0;
  }

  // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs against a
  // half-made installation.
  void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed"; }

  static std::string shared() { return prefix_ + "/share/games/streamflight"; }
  static std::string launcher() { return prefix_ + "/games/streamflight"; }

  // A fresh, empty home directory for one player.
  static std::string home(const std::string& name) {
    const std::string dir = root_ + "/home_" + name;
    // Using a name again wipes what the earlier player left, so both rounds of the fallback test
    // start empty under the same name.
    runCommand("rm -rf " + shellQuoted(dir) + " && mkdir -p " + shellQuoted(dir));
    return dir;
  }

  // Runs the installed command through env, which sets up the player's environment
  // and then execs, so the game keeps the process id the test started.
  static std::vector<std::string> envArgs(const std::string& homeDir, const std::string* dataHome,
                                          const std::vector<std::string>& extra) {
    // -u clears a value inherited from the tester's own session. A null dataHome leaves the
    // variable unset, while a pointer to an empty string sets it to empty; the launcher has to
    // cope with both.
    std::vector<std::string> args = {"-u", "XDG_DATA_HOME", "HOME=" + homeDir};
    if (dataHome) args.push_back("XDG_DATA_HOME=" + *dataHome);
    // These come last because env takes the first word that is not an assignment as the command
    // and all after it as that command's arguments. `extra` may therefore begin with more
    // assignments, such as DISPLAY, but needs the launcher after them.
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  // Runs the command where no window can open: the game prepares nothing of its own,
  // ends with code 1 and, as after every failed start, leaves the game data alone.
  static void runWithoutWindow(const std::string& homeDir) {
    GameProcess game("/usr/bin/env", envArgs(homeDir, nullptr, {"DISPLAY=:4711", launcher()}), root_);
    EXPECT_EQ(game.waitExit(30), 1) << game.err();
    // Code 1 alone would not be enough, as the launcher also ends with 1 when it finds no place
    // for the highscores. The message shows that the game itself was started and failed at its
    // window.
    EXPECT_NE(game.err().find("Fenster konnte nicht erstellt werden"), std::string::npos) << game.err();
  }

  // Static because SetUpTestSuite fills these before any fixture object exists. Everything the
  // suite writes for itself lies under root_, so removing that one directory clears it all.
  static std::string root_;
  static std::string prefix_;
  static bool installed_;
};

std::string Install::root_;
std::string Install::prefix_;
bool Install::installed_ = false;

TEST_F(Install, PutsTheGameItsReadOnlyDataADesktopEntryAndIconsInPlace) {
  EXPECT_EQ(access(launcher().c_str(), X_OK), 0);
  // rfind with position 0 can match only at the very start, so this asks whether the file begins
  // with the text; the same form is used for the other signatures below.
  EXPECT_EQ(readFile(launcher()).rfind("#!/bin/sh", 0), 0u);
  const std::string binary = prefix_ + "/lib/games/streamflight/streamflight";
  EXPECT_EQ(access(binary.c_str(), X_OK), 0);
  // The literal is in two parts because E is a hexadecimal digit and would otherwise be read as
  // part of the \x7f escape.
  EXPECT_EQ(readFile(binary).rfind("\x7f" "ELF", 0), 0u);

  EXPECT_EQ(readFile(shared() + "/shader/std.vert"), readFile(std::string(SF_SOURCE_DIR) + "/shader/std.vert"));
  EXPECT_TRUE(isPlainFile(shared() + "/data/levels/first_light.txt"));
  EXPECT_TRUE(isPlainFile(shared() + "/data/audio/SpaceMenuMix_01.wav"));
  // The shipped game data, not whatever was played in the build tree.
  EXPECT_EQ(readFile(shared() + "/data/gamedata/gamedata.txt"),
            readFile(std::string(SF_SOURCE_DIR) + "/data/gamedata/gamedata.txt"));
  // /222 matches a file with a write bit for owner, group or others, so empty output means that no
  // shared file has one.
  EXPECT_EQ(runCommand("find " + shellQuoted(shared()) + " -type f -perm /222"), "") << "writable shared files";

  const std::string entry = readFile(prefix_ + "/share/applications/streamflight.desktop");
  EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos) << entry;
  // The line breaks on both sides make this match a whole line, so a longer key ending in "Type"
  // or a longer value does not pass.
  EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nName=Streamflight\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=streamflight\n"), std::string::npos) << entry;
  // Quoted, with the dollar sign escaped once for the Exec quoting and once more for the string level.
  EXPECT_NE(entry.find("\nExec=\"" + root_ + "/pre fix\\\\$1/games/streamflight\"\n"), std::string::npos) << entry;

  // What Debian's tools and a software centre read: metainfo, manual page, copyright.
  const std::string metainfo = readFile(prefix_ + "/share/metainfo/streamflight.metainfo.xml");
  EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">streamflight.desktop</launchable>"), std::string::npos);
  EXPECT_NE(metainfo.find("<release version=\"" + projectVersion() + "\""), std::string::npos) << metainfo;
  const std::string manual = runCommand("zcat " + shellQuoted(prefix_ + "/share/man/man6/streamflight.6.gz"));
  EXPECT_EQ(manual.rfind(".TH STREAMFLIGHT 6 ", 0), 0u) << manual;
  // The search runs over the page's source, where the hyphens of options are written as \-.
  for (const char* option : {"\\-f", "\\-\\-benchmark", "\\-\\-help", "\\-\\-version", "settings.txt", "gamedata.txt"}) {
    EXPECT_NE(manual.find(option), std::string::npos) << option;
  }
  EXPECT_NE(readFile(prefix_ + "/share/doc/streamflight/copyright").find("License: OFL-1.1"), std::string::npos);

  ilInit();
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string dimension = std::to_string(size) + "x" + std::to_string(size);
    const std::string icon = prefix_ + "/share/icons/hicolor/" + dimension + "/apps/streamflight.png";
    // Stops here if the file is not a PNG at all, before the image library is asked to decode it.
    ASSERT_EQ(readFile(icon).rfind("\x89PNG", 0), 0u) << icon;
    ILuint image = 0;
    ilGenImages(1, &image);
    // The load, conversion, queries and pixel pointer below all act on the image bound here.
    ilBindImage(image);
    ASSERT_EQ(ilLoadImage(icon.c_str()), IL_TRUE) << icon;
    // Brings each icon to four bytes per pixel with alpha last, whatever its stored format; the
    // index in `alpha` depends on it.
    ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE);
    EXPECT_EQ(ilGetInteger(IL_IMAGE_WIDTH), size) << icon;
    EXPECT_EQ(ilGetInteger(IL_IMAGE_HEIGHT), size) << icon;
    const ILubyte* pixels = ilGetData();
    // For size 16 the centre (8, 8) is byte (8 * 16 + 8) * 4 + 3 = 547. Pixel (0, 0) is a corner
    // whether the rows start at the top or the bottom. The pixels belong to the library and are
    // gone once the image is deleted.
    const auto alpha = [&](int x, int y) { return pixels[(y * size + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0) << icon << ": rounded corners are transparent";
    EXPECT_EQ(alpha(size / 2, size / 2), 255) << icon;
    ilDeleteImages(1, &image);
  }
}

TEST_F(Install, CommandRunsTheGameInAPerUserDirectoryAndTheHighscoresLandThere) {
  const std::string installedData = readFile(shared() + "/data/gamedata/gamedata.txt");
  for (const bool xdgSet : {false, true}) {
    SCOPED_TRACE(xdgSet ? "XDG_DATA_HOME set" : "XDG_DATA_HOME unset");
    const std::string homeDir = home(xdgSet ? "xdg" : "plain");
    const std::string dataHome = root_ + "/data_home";
    // The data home must not exist beforehand: the command has to create it itself.
    runCommand("rm -rf " + shellQuoted(dataHome));
    // Without XDG_DATA_HOME the directory is <home>/.local/share/streamflight, with it <data
    // home>/streamflight.
    const std::string userDir = (xdgSet ? dataHome : homeDir + "/.local/share") + "/streamflight";
    const std::string userData = userDir + "/data/gamedata/gamedata.txt";

    // Started from elsewhere, with an argument that must arrive unchanged (one with a
    // space: CommandAnswersHelpVersionAndUnknownArgumentsWithoutAWindow).
    GameProcess game("/usr/bin/env", envArgs(homeDir, xdgSet ? &dataHome : nullptr, {launcher(), "-f"}), root_);
    // The launcher prepares the directory before it execs the game, so once the window is up the
    // links and the copy can be checked.
    ASSERT_TRUE(game.waitForWindow(30)) << game.err();

    EXPECT_TRUE(isLink(userDir + "/shader"));
    EXPECT_EQ(resolved(userDir + "/shader"), resolved(shared() + "/shader"));
    EXPECT_EQ(resolved(userDir + "/data/levels"), resolved(shared() + "/data/levels"));
    EXPECT_EQ(resolved(userDir + "/data/bg.png"), resolved(shared() + "/data/bg.png"));
    // Fatal because a line is appended through this path further down; through a link it would go
    // to the shared file.
    ASSERT_TRUE(isPlainFile(userData)) << "the game data file must be the player's own copy";
    EXPECT_EQ(readFile(userData), installedData);
    if (xdgSet) {
      EXPECT_FALSE(exists(homeDir + "/.local/share/streamflight"));
    }

    // The window is the started process's own (env and the launcher exec, keeping
    // its id), not merely some window of that name on the display.
    std::string pid = runCommand("xdotool getwindowpid " + game.windowId());
    while (!pid.empty() && pid.back() == '\n') pid.pop_back();
    // Fatal because the /proc checks that follow would otherwise describe some other process.
    ASSERT_EQ(pid, std::to_string(game.pid()));
    EXPECT_EQ(resolved("/proc/" + pid + "/cwd"), resolved(userDir));
    // The launcher's shell has been replaced by the binary, so the arguments are the binary's path
    // and the player's "-f", with nothing added.
    EXPECT_EQ(commandLine(pid),
              (std::vector<std::string>{prefix_ + "/lib/games/streamflight/streamflight", "-f"}));

    // The game read the file at start-up and writes it back at exit: a line added
    // meanwhile disappears only if that write goes to the player's copy.
    runCommand("echo 'not written by the game' >> " + shellQuoted(userData));
    game.key("ctrl+alt+Escape");
    ASSERT_EQ(game.waitExit(15), 0) << game.err();
    const std::string written = readFile(userData);
    EXPECT_EQ(written.find("not written by the game"), std::string::npos) << "the game wrote its data elsewhere";
    EXPECT_NE(written.find("HIGHSCORE"), std::string::npos) << written;
    EXPECT_EQ(readFile(shared() + "/data/gamedata/gamedata.txt"), installedData);
    // -A lists hidden names as well, so a temporary or lock file left in the shared directory
    // would show up.
    EXPECT_EQ(runCommand("ls -A " + shellQuoted(shared() + "/data/gamedata")), "gamedata.txt\n");
  }
}

TEST_F(Install, PlayersKeepTheirOwnHighscoresAcrossReinstallsAndUpgrades) {
  const std::string installedData = readFile(shared() + "/data/gamedata/gamedata.txt");
  const std::string homeA = home("a");
  const std::string homeB = home("b");
  const std::string dirA = homeA + "/.local/share/streamflight";
  const std::string dirB = homeB + "/.local/share/streamflight";

  // Player A played an earlier version, installed elsewhere, and keeps a font of their own.
  std::string played = installedData;
  const std::string record = "data\\levels\\first_light.txt;ACE;61000\n";
  // "HIGHSCORE\n" is 10 characters long, so the record becomes the first line of the score
  // section.
  played.insert(played.find("HIGHSCORE\n") + 10, record);
  runCommand("mkdir -p " + shellQuoted(dirA + "/data/gamedata"));
  // printf '%s' writes the text byte for byte. With echo some shells would turn the \f of
  // \first_light into a form feed.
  runCommand("printf '%s' " + shellQuoted(played) + " > " + shellQuoted(dirA + "/data/gamedata/gamedata.txt"));
  // Dangles like a link into an installation that has since been removed; the next start must
  // point it at the present one.
  runCommand("ln -s /nowhere/old/share/streamflight/data/bg.png " + shellQuoted(dirA + "/data/bg.png"));
  // Points into the present installation, but at a file it does not ship, so the link has to go
  // rather than be renewed.
  runCommand("ln -s " + shellQuoted(shared() + "/data/retired.png") + " " + shellQuoted(dirA + "/data/retired.png"));
  runCommand("echo 'my font' > " + shellQuoted(dirA + "/data/font.ttf"));

  // Both players start once before the reinstall, and A once more after the upgrade. A's file thus
  // has to survive two starts and a reinstall, while B's shows what a new player receives.
  runWithoutWindow(homeA);
  runWithoutWindow(homeB);
  ASSERT_TRUE(install()) << "reinstall";
  // An upgrade that ships one more file.
  runCommand("echo 'new' > " + shellQuoted(shared() + "/data/added_later.txt"));
  runWithoutWindow(homeA);

  EXPECT_EQ(readFile(dirA + "/data/gamedata/gamedata.txt"), played);
  EXPECT_EQ(readFile(dirB + "/data/gamedata/gamedata.txt"), installedData);
  EXPECT_EQ(resolved(dirA + "/data/bg.png"), resolved(shared() + "/data/bg.png"));
  EXPECT_FALSE(exists(dirA + "/data/retired.png")) << "a link to a file no longer shipped stays behind";
  EXPECT_EQ(readFile(dirA + "/data/added_later.txt"), "new\n");
  EXPECT_EQ(readFile(dirA + "/data/font.ttf"), "my font\n");
  EXPECT_EQ(readFile(shared() + "/data/gamedata/gamedata.txt"), installedData);
  runCommand("rm -f " + shellQuoted(shared() + "/data/added_later.txt"));
}

TEST_F(Install, AnUpgradesNewLevelJoinsThePlayersListAndEveryScoreStays) {
  const std::string installedFile = shared() + "/data/gamedata/gamedata.txt";
  const std::string installedData = readFile(installedFile);
  const std::string homeDir = home("upgrade");
  const std::string userData = homeDir + "/.local/share/streamflight/data/gamedata/gamedata.txt";
  std::string played = installedData;
  // A time of the player's own, where the game writes it: first of its level's list.
  played.insert(played.find("data\\levels\\red_giant.txt;ANTARES"), "data\\levels\\red_giant.txt;ACE;99000\n");
  runCommand("mkdir -p " + shellQuoted(homeDir + "/.local/share/streamflight/data/gamedata"));
  runCommand("printf '%s' " + shellQuoted(played) + " > " + shellQuoted(userData));

  // The newer version ships one more level, a fixture course, after the others.
  const std::string level = "data\\levels\\quick.txt;Quick;10\n";
  std::string upgraded = installedData;
  // Inserting in front of the HIGHSCORE line puts the level at the end of the level section.
  upgraded.insert(upgraded.find("HIGHSCORE\n"), level);
  runCommand("cp " + shellQuoted(std::string(SF_FIXTURES_DIR) + "/race/quick.txt") + " " +
             shellQuoted(shared() + "/data/levels/quick.txt"));
  // The installed file has no write permission, so it is removed and created anew instead of being
  // overwritten in place.
  runCommand("rm -f " + shellQuoted(installedFile) + " && printf '%s' " + shellQuoted(upgraded) + " > " +
             shellQuoted(installedFile));

  // A start that fails leaves the file alone, as always.
  runWithoutWindow(homeDir);
  EXPECT_EQ(readFile(userData), played);

  // The expected result is the player's own file plus the one level line; taking the upgraded file
  // instead would lose ACE's time.
  std::string merged = played;
  merged.insert(merged.find("HIGHSCORE\n"), level);
  // The second start shows that a level already in the list is not added again.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "first start after the upgrade" : "second start");
    GameProcess game("/usr/bin/env", envArgs(homeDir, nullptr, {launcher()}), root_);
    ASSERT_TRUE(game.waitForWindow(30)) << game.err();
    EXPECT_EQ(readFile(userData), merged) << "written when the level was added, before the game ends";
    game.key("ctrl+alt+Escape");
    ASSERT_EQ(game.waitExit(15), 0) << game.err();
    // The game writes the file again as it ends, and that must give the same bytes.
    EXPECT_EQ(readFile(userData), merged);
  }

  // Puts the shipped list back and removes the extra course for the other tests.
  runCommand("rm -f " + shellQuoted(installedFile) + " " + shellQuoted(shared() + "/data/levels/quick.txt") +
             " && printf '%s' " + shellQuoted(installedData) + " > " + shellQuoted(installedFile));
}

TEST_F(Install, CommandAnswersHelpVersionAndUnknownArgumentsWithoutAWindow) {
  const std::string homeDir = home("options");
  // The usage text comes from the binary in the build tree, so the cases below also show that the
  // launcher passes the installed game's output on unchanged.
  const std::string usage = runCommand(shellQuoted(std::string(SF_RUNTIME_DIR) + "/streamflight") + " --help");
  ASSERT_EQ(usage.rfind("Usage: streamflight ", 0), 0u) << usage;
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"--help"}, 0, usage, ""},
      {{"--version"}, 0, "streamflight " + projectVersion() + "\n", ""},
      {{"-x"}, 2, "", "streamflight: unknown option '-x'\n" + usage},
      // The launcher hands an argument on as one, spaces and all.
      {{"-f", "two words"}, 2, "", "streamflight: unexpected argument 'two words'\n" + usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    // Order matters to env: the assignment, then the command, then the case's own arguments.
    std::vector<std::string> extra = {"DISPLAY=:4711", launcher()};
    extra.insert(extra.end(), c.args.begin(), c.args.end());
    GameProcess game("/usr/bin/env", envArgs(homeDir, nullptr, extra), root_);
    // No display answers here, and a start that tries for a window ends with 1. Codes 0 and 2
    // therefore show that the arguments were dealt with first.
    EXPECT_EQ(game.waitExit(30), c.code) << game.err();
    EXPECT_EQ(game.out(), c.out);
    EXPECT_EQ(game.err(), c.err);
  }
}

TEST_F(Install, AnEmptyOrRelativeXdgDataHomeFallsBackToTheHomeDirectory) {
  // The loop variable is a std::string made from each literal, so its address can be handed to
  // envArgs.
  for (const std::string dataHome : {"", "relative/place"}) {
    SCOPED_TRACE("XDG_DATA_HOME=" + dataHome);
    const std::string homeDir = home("fallback");
    // Started inside the home directory, so a relative path taken at its word would create
    // "relative" there, where the last check looks.
    GameProcess game("/usr/bin/env", envArgs(homeDir, &dataHome, {"DISPLAY=:4711", launcher()}), homeDir);
    // The game fails for want of a display, but the launcher has set up the directory by then,
    // which is all this test needs.
    EXPECT_EQ(game.waitExit(30), 1) << game.err();
    EXPECT_TRUE(isPlainFile(homeDir + "/.local/share/streamflight/data/gamedata/gamedata.txt"));
    EXPECT_FALSE(exists(homeDir + "/relative"));
  }
}

TEST_F(Install, WithoutHomeOrXdgDataHomeTheCommandSaysWhyAndStartsNothing) {
  // env -i starts from an empty environment, so only PATH and DISPLAY are set. The error output is
  // merged into the normal output and the exit code is printed after it, which lets one string
  // comparison cover both the message and the code.
  const std::string output =
      runCommand("cd " + shellQuoted(root_) + " && env -i PATH=/usr/bin:/bin DISPLAY=:4711 " + shellQuoted(launcher()) +
                 " 2>&1; echo \"exit $?\"");
  EXPECT_EQ(output, "streamflight: neither HOME nor XDG_DATA_HOME is set; no place for the highscores\nexit 1\n");
}

}  // namespace

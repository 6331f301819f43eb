// settings.txt: what a save keeps and drops, damaged lines, other versions, where the
// file lives, and that an interrupted save leaves the old file intact.
#include "save/settings_store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "game_process.hpp"

namespace {

using testsupport::ownTempDir;
using testsupport::readFile;

// Binary mode keeps line ends as given, so a "\r\n" in a test's content reaches the file
// unchanged. The temporary stream closes at the end of the statement, so the content is complete
// before the next call reads it.
void writeFile(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// Loads with the messages of load() swallowed. Googletest allows one stdout capture at a time, so
// call this before a test starts its own CaptureStdout, not inside it.
SettingsStore readQuietly(const std::string& path) {
  testing::internal::CaptureStdout();
  SettingsStore store(path);
  store.load();
  testing::internal::GetCapturedStdout();
  return store;
}

TEST(SettingsStore, RoundTripKeepsUnknownSettingsAndCommentsAndDropsBrokenLines) {
  const std::string path = ownTempDir() + "round_trip.txt";
  writeFile(path,
            "version = 1\n"
            "# my keys\n"
            "music_volume = 40\n"
            "this line has no equals sign\n"
            "turbo_mode = yes please\r\n"
            " = 12\n"
            "music_volume = 90\n"
            "\n"
            "key_thrust=I");
  SettingsStore store(path);
  testing::internal::CaptureStdout();
  store.load();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            path + " line 4: not understood, skipped\n" +
            path + " line 6: not understood, skipped\n" +
            path + " line 7: not understood, skipped\n");
  EXPECT_EQ(store.getInt("music_volume", 100, 0, 100), 40);
  EXPECT_EQ(store.get("key_thrust", ""), "I");
  EXPECT_EQ(store.get("turbo_mode", ""), "yes please");

  // One setting the file already has and one it lacks: the first is changed in its old place, the
  // second is added at the end.
  store.setInt("music_volume", 0);
  store.setBool("motion_blur", false);
  ASSERT_TRUE(store.save());
  // Kept lines stay in their order, including the comment and the blank line, but settings come
  // out in one form: "key_thrust=I" gains its spaces and the "\r" is gone.
  EXPECT_EQ(readFile(path),
            "version = 1\n"
            "# my keys\n"
            "music_volume = 0\n"
            "turbo_mode = yes please\n"
            "\n"
            "key_thrust = I\n"
            "motion_blur = off\n");
  const SettingsStore again = readQuietly(path);
  EXPECT_EQ(again.getInt("music_volume", 100, 0, 100), 0);
  EXPECT_FALSE(again.getBool("motion_blur", true));
  EXPECT_EQ(again.get("turbo_mode", ""), "yes please");
}

TEST(SettingsStore, MissingFileGivesDefaultsAndTheFirstSaveMakesItsFolders) {
  const std::string path = ownTempDir() + "fresh/config/streamflight/settings.txt";
  SettingsStore store(path);
  testing::internal::CaptureStdout();
  store.load();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(store.getInt("music_volume", 100, 0, 100), 100);
  EXPECT_TRUE(store.getBool("hdr", true));
  store.setBool("hdr", false);
  ASSERT_TRUE(store.save());
  // The version line comes first even though no file supplied one.
  EXPECT_EQ(readFile(path), "version = 1\nhdr = off\n");
}

TEST(SettingsStore, ValuesOutsideTheirRangeOrTypeFallBackAndAreReportedOnce) {
  const std::string path = ownTempDir() + "values.txt";
  writeFile(path, "music_volume = 140\neffects_volume = loud\nhdr = maybe\nfullscreen = on\nshift = -3\n");
  SettingsStore store = readQuietly(path);
  testing::internal::CaptureStdout();
  // Cutting 140 down to the upper limit would give 100 as well, so it is the message below that
  // shows the value was refused. The second call must add no second message.
  EXPECT_EQ(store.getInt("music_volume", 100, 0, 100), 100);
  EXPECT_EQ(store.getInt("music_volume", 100, 0, 100), 100);
  EXPECT_EQ(store.getInt("effects_volume", 70, 0, 100), 70);
  EXPECT_TRUE(store.getBool("hdr", true));
  EXPECT_TRUE(store.getBool("fullscreen", false));
  EXPECT_EQ(store.getInt("shift", 0, -5, 5), -3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            path + " line 1: cannot use \"music_volume = 140\", the default applies\n" +
            path + " line 2: cannot use \"effects_volume = loud\", the default applies\n" +
            path + " line 3: cannot use \"hdr = maybe\", the default applies\n");

  // Saved over another change, the refused values stay for the player to mend, and are
  // not reported again.
  store.setBool("fullscreen", false);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(store.save());
  EXPECT_TRUE(store.getBool("hdr", true));
  EXPECT_EQ(store.getInt("music_volume", 100, 0, 100), 100);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Only fullscreen has changed. The new version line pushes the others down by one, and the
  // refused values keep their text.
  EXPECT_EQ(readFile(path), "version = 1\nmusic_volume = 140\neffects_volume = loud\nhdr = maybe\nfullscreen = off\nshift = -3\n");
}

// Words are read in any case, as a player writes them by hand (or copies them from the
// Options screen), and saved as "on" or "off".
TEST(SettingsStore, WordsAreReadInAnyCaseAndSavedInOneForm) {
  struct Case {
    const char* value;
    bool read;
  };
  const Case cases[] = {{"OFF", false}, {"Off", false}, {"on", true},  {"On", true},    {"YES", true},
                        {"No", false},  {"TRUE", true}, {"False", false}, {"1", true}, {"0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SettingsStore store;
    store.read(std::string("hdr = ") + c.value + "\n");
    // The default is the opposite of the expected answer, so a word that was not understood falls
    // back and fails the test.
    EXPECT_EQ(store.getBool("hdr", !c.read), c.read);
    // No setter was called: a word such as "YES" or "1" turns into "on" just by being read and
    // written out.
    EXPECT_EQ(store.text(), std::string("version = 1\nhdr = ") + (c.read ? "on" : "off") + "\n");
  }
}

TEST(SettingsStore, FileOfAnotherVersionIsReadAsDefaultsAndNeverWrittenOver) {
  const std::string path = ownTempDir() + "version2.txt";
  const std::string newer = "version = 2\nmusic_volume = 10\n";
  writeFile(path, newer);
  SettingsStore store(path);
  testing::internal::CaptureStdout();
  store.load();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            path + " is of version 2: not read, defaults apply, the file is left as it is\n");
  EXPECT_EQ(store.getInt("music_volume", 100, 0, 100), 100);
  // The change is made in memory only; save() refuses, and the file must stay the same byte for
  // byte.
  store.setInt("music_volume", 50);
  EXPECT_FALSE(store.save());
  EXPECT_EQ(readFile(path), newer);
}

// Every change saves: a save that cannot write is said once, not at every change, and
// the store tells that changes are not being kept, until a save writes again.
TEST(SettingsStore, SavesThatCannotWriteAreReportedOnceAndTold) {
  const std::string dir = ownTempDir() + "not_saving/";
  mkdir(dir.c_str(), 0755);
  // A file where the settings' folder should be: nothing can be written there, even as root.
  const std::string blocker = dir + "blocker";
  writeFile(blocker, "");
  const std::string unwritable = blocker + "/streamflight/settings.txt";
  const std::string newer = dir + "newer.txt";
  writeFile(newer, "version = 7\n");
  struct Case {
    std::string path;
    std::string said;
    bool savingBeforeAChange;
  };
  // The two failures are noticed at different times: a newer version already at load, so saving()
  // is false before any change, an unwritable place only when the first save fails.
  const Case cases[] = {
      {unwritable, "Cannot save the settings to " + unwritable + "\n", true},
      {newer, newer + " is of a newer version of the game: not written over\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SettingsStore store = readQuietly(c.path);
    EXPECT_EQ(store.saving(), c.savingBeforeAChange);
    testing::internal::CaptureStdout();
    // Three failed saves on the same store must give the one message compared below.
    for (int volume : {10, 20, 30}) {
      store.setInt("music_volume", volume);
      EXPECT_FALSE(store.save());
      EXPECT_FALSE(store.saving());
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.said);
  }

  // The folder can be written again: saving goes on, and a new failure is said again.
  SettingsStore store = readQuietly(unwritable);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(store.save());
  // With the blocking file gone, the save can create the folders in its place. This success also
  // ends the silence, so that the next failure is reported again.
  std::remove(blocker.c_str());
  EXPECT_TRUE(store.save());
  EXPECT_TRUE(store.saving());
  // A folder in the file's place: the save's rename cannot replace it.
  std::remove(unwritable.c_str());
  mkdir(unwritable.c_str(), 0755);
  // A folder with something in it cannot be deleted by a plain remove either, so it stays in the
  // way of both saves.
  writeFile(unwritable + "/inside", "");
  EXPECT_FALSE(store.save());
  EXPECT_FALSE(store.save());
  const std::string line = "Cannot save the settings to " + unwritable + "\n";
  // Four saves failed or succeeded in the order fail, success, fail, fail: the first and third
  // each give a line, the fourth repeats the third and stays silent.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), line + line);
  EXPECT_FALSE(SettingsStore().saving());  // no place for the file at all
}

TEST(SettingsStore, KillDuringSaveLeavesTheOldFileIntact) {
  const std::string path = ownTempDir() + "killed.txt";
  const std::string old = "version = 1\nmusic_volume = 30\n";
  writeFile(path, old);
  SettingsStore store = readQuietly(path);
  // Each of these lines takes over 40 bytes, so the text is far longer than the 100 bytes allowed
  // below. They are set before the fork, so the child's copy of the store has them.
  for (int i = 0; i < 100; ++i) store.set("unknown_" + std::to_string(i), "some value of a later version");

  // The limits are set in a child process because they would otherwise also hold for the test
  // program and its own output.
  const pid_t child = fork();
  if (child == 0) {
    // SIGXFSZ normally leaves a core dump; a limit of zero prevents that.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // The file may not grow past 100 bytes: the save is killed (SIGXFSZ) half-written.
    const rlimit fileSize{100, 100};
    setrlimit(RLIMIT_FSIZE, &fileSize);
    store.save();
    // Reached only if the save was not killed; the normal exit then fails the WIFSIGNALED check.
    // _exit skips the exit handlers and the flushing of buffers copied from the parent.
    _exit(0);
  }
  int status = 0;
  // Waits for the child to end, so the file is not read while the save is still running.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(readFile(path), old);
  EXPECT_EQ(readQuietly(path).getInt("music_volume", 100, 0, 100), 30);
}

TEST(SettingsStore, UserFileFollowsXdgConfigHomeOrHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // The first folder counts only as an absolute path: unset, empty and relative values all fall
  // through to .config below the home folder. With neither usable the path is empty.
  const Case cases[] = {
      {"/cfg", "/home/p", "/cfg/streamflight/settings.txt"},
      {nullptr, "/home/p", "/home/p/.config/streamflight/settings.txt"},
      {"", "/home/p", "/home/p/.config/streamflight/settings.txt"},
      {"relative/cfg", "/home/p", "/home/p/.config/streamflight/settings.txt"},
      {"/cfg", nullptr, "/cfg/streamflight/settings.txt"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    // A std::string must not be built from a null pointer, so unset values are replaced by a word
    // for the trace.
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(userSettingsPath(c.xdg, c.home), c.expected);
  }
}

}  // namespace

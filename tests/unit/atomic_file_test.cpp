// The atomic writer: two games saving one file at once, the file's permissions, and
// the temporary files of killed saves.
#include "save/atomic_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "game_process.hpp"

namespace {

using testsupport::ownTempDir;
using testsupport::readFile;

// Lists the names in whatever order readdir gives them. A folder that cannot be opened yields an
// empty list.
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  while (const dirent* entry = dir ? readdir(dir) : nullptr) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  if (dir) closedir(dir);
  return names;
}

mode_t modeOf(const std::string& path) {
  struct stat info{};
  stat(path.c_str(), &info);
  // The mask drops the file type bits: a regular file's 0100600 becomes 0600.
  return info.st_mode & 07777;
}

// Two child processes overwrite one file 150 times each while the parent keeps reading it. Each
// read must equal one of the two versions from end to end.
TEST(AtomicFile, TwoProcessesSavingAtOnceLeaveOneWholeVersionAndNoTemporaryFile) {
  const std::string folder = ownTempDir() + "two_writers";
  mkdir(folder.c_str(), 0755);
  const std::string path = folder + "/gamedata.txt";
  // Of different lengths, so a mix of the two or a cut one shows.
  const std::string versions[2] = {std::string(200000, 'A') + "\n", std::string(150000, 'B') + "\n"};
  // The file has to exist before the writers start, or an early read could find nothing and count
  // as wrong.
  ASSERT_TRUE(writeFileAtomically(path, versions[0]));

  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    if (writers[w] == 0) {
      int failed = 0;
      for (int i = 0; i < 150; ++i) failed += writeFileAtomically(path, versions[w]) ? 0 : 1;
      // _exit keeps the child from running the remaining tests and from flushing output buffers
      // copied from the parent. The exit status holds the number of failed saves, at most 150,
      // which fits its 8 bits.
      _exit(failed);
    }
  }
  int reads = 0, wrong = 0;
  std::string seen;
  int status[2] = {0, 0};
  bool done[2] = {false, false};
  for (int running = 2; running > 0;) {
    const std::string now = readFile(path);
    ++reads;
    if (now != versions[0] && now != versions[1]) {
      ++wrong;
      seen = now.substr(0, 40) + "... (" + std::to_string(now.size()) + " bytes)";
    }
    running = 0;
    for (int w = 0; w < 2; ++w) {
      // WNOHANG returns 0 while the child still runs, so the reading goes on. A child already
      // collected is not waited for again, which keeps its status.
      if (!done[w]) done[w] = waitpid(writers[w], &status[w], WNOHANG) == writers[w];
      running += done[w] ? 0 : 1;
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << reads << " reads, e.g. " << seen;
  for (int w = 0; w < 2; ++w) {
    EXPECT_TRUE(WIFEXITED(status[w]) && WEXITSTATUS(status[w]) == 0)
        << "writer " << w << ": saves failed while the other game saved";
  }
  // With hardly any reads, finding no wrong one would prove little.
  EXPECT_GT(reads, 10);
  const std::string last = readFile(path);
  EXPECT_TRUE(last == versions[0] || last == versions[1]);
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"gamedata.txt"});
}

TEST(AtomicFile, KeepsTheFilesPermissionsAndGivesANewFileTheUsualOnes) {
  const std::string folder = ownTempDir() + "permissions";
  mkdir(folder.c_str(), 0755);
  const std::string path = folder + "/private.txt";
  // The temporary stream closes at the end of the statement, so the text is on file before the
  // mode changes.
  std::ofstream(path) << "old";
  chmod(path.c_str(), 0600);
  ASSERT_TRUE(writeFileAtomically(path, "new"));
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_EQ(readFile(path), "new");

  // With this mask a new file gets 0666 & ~027 = 0640. The mask holds for the whole process, hence
  // the return to the former one before anything else creates files.
  const mode_t before = umask(027);
  ASSERT_TRUE(writeFileAtomically(folder + "/fresh.txt", "x"));
  umask(before);
  EXPECT_EQ(modeOf(folder + "/fresh.txt"), 0640u);
}

TEST(AtomicFile, ALeftoverOfAKilledSaveGoesAndOneBeingWrittenStays) {
  const std::string folder = ownTempDir() + "leftovers";
  mkdir(folder.c_str(), 0755);
  const std::string path = folder + "/gamedata.txt";
  // Three leftovers: one that nobody locks, one locked below as if in use, and one that belongs to
  // another file's saves.
  std::ofstream(folder + "/gamedata.txt.tmp-k1lled") << "cut sh";
  std::ofstream(folder + "/gamedata.txt.tmp-w0rkin") << "being wr";
  std::ofstream(folder + "/other.txt.tmp-k1lled") << "not ours";
  // Another game's save in progress holds its lock.
  const int other = open((folder + "/gamedata.txt.tmp-w0rkin").c_str(), O_RDONLY);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  ASSERT_TRUE(writeFileAtomically(path, "saved\n"));
  // Closing releases the lock, so it must wait until the save is over.
  close(other);
  std::vector<std::string> left = filesIn(folder);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"gamedata.txt", "gamedata.txt.tmp-w0rkin", "other.txt.tmp-k1lled"}));
  EXPECT_EQ(readFile(path), "saved\n");
}

}  // namespace

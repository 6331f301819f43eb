// A temporary file of its own beside the target, flushed, renamed over it, and the
// folder flushed; leftovers of killed saves are cleared.
#include "save/atomic_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

// "NAME.tmp-" then mkstemp's six characters.
constexpr const char* TEMPORARY_MARK = ".tmp-";
constexpr std::size_t RANDOM_PART = 6;

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool sameFile(int fd, const std::string& path) {
  struct stat byPath{}, open{};
  return stat(path.c_str(), &byPath) == 0 && fstat(fd, &open) == 0 && byPath.st_dev == open.st_dev &&
         byPath.st_ino == open.st_ino;
}

bool writeAll(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The permissions the file has, or what fopen would give a new one (0666 less the umask).
mode_t modeFor(const std::string& path) {
  struct stat info{};
  if (stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A writer holds the lock on its temporary file until the rename: a file whose lock can
// be taken was left by a save that was killed, and goes.
void removeLeftovers(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const std::string prefix = name + TEMPORARY_MARK;
  std::vector<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (candidate.size() == prefix.size() + RANDOM_PART && candidate.compare(0, prefix.size(), prefix) == 0) {
      found.push_back(folder + "/" + candidate);
    }
  }
  closedir(dir);
  for (const std::string& path : found) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, path)) unlink(path.c_str());
    close(fd);
  }
}

// A new temporary file beside `hostPath`, locked; -1 when none can be made.
int makeTemporary(const std::string& hostPath, std::string& temporary) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::vector<char> pattern(hostPath.begin(), hostPath.end());
    const std::string mark = std::string(TEMPORARY_MARK) + std::string(RANDOM_PART, 'X');
    pattern.insert(pattern.end(), mark.begin(), mark.end());
    pattern.push_back('\0');
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    temporary = pattern.data();
    // Another game clearing leftovers may have taken this one in the moment before the
    // lock: then it is gone from the folder, and another is made.
    if (flock(fd, LOCK_EX) == 0 && sameFile(fd, temporary)) return fd;
    close(fd);
  }
  return -1;
}

}  // namespace

bool writeFileAtomically(const std::string& hostPath, const std::string& content) {
  const std::string folder = folderOf(hostPath);
  const std::string name = hostPath.substr(hostPath.find_last_of('/') + 1);
  removeLeftovers(folder, name);
  std::string temporary;
  const int fd = makeTemporary(hostPath, temporary);
  if (fd < 0) return false;
  // The data must be on disk before the rename makes it the file of record.
  bool written = fchmod(fd, modeFor(hostPath)) == 0 && writeAll(fd, content) && fsync(fd) == 0;
  written = written && std::rename(temporary.c_str(), hostPath.c_str()) == 0;
  if (!written) unlink(temporary.c_str());
  close(fd);
  if (!written) return false;
  // And the rename itself on disk, or a power cut may bring back the old file.
  const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

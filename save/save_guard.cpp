// Keeping aside a player's file that was not read whole, before a save replaces it.
#include "save/save_guard.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "foundation/console_log.hpp"

namespace {

// A copy where the file system has no hard links.
bool copyFile(const std::string& from, const std::string& to, bool& nameTaken) {
  nameTaken = false;
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat info{};
  fstat(in, &info);
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
  if (out < 0) {
    nameTaken = errno == EEXIST;
    close(in);
    return false;
  }
  char buffer[65536];
  bool copied = true;
  for (;;) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      copied = false;
      break;
    }
    for (ssize_t done = 0; copied && done < got;) {
      const ssize_t n = write(out, buffer + done, static_cast<std::size_t>(got - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) copied = false;
      else done += n;
    }
    if (!copied) break;
  }
  copied = fsync(out) == 0 && copied;
  copied = close(out) == 0 && copied;
  close(in);
  if (!copied) unlink(to.c_str());
  return copied;
}

}  // namespace

std::string keepDamagedFile(const std::string& hostPath) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  for (int n = 1; n < 100; ++n) {
    const std::string suffix = std::string(".damaged-") + stamp + (n > 1 ? "-" + std::to_string(n) : "");
    const std::string kept = hostPath + suffix;
    // A second name for the same bytes: nothing to read, so even a file that cannot be
    // read is kept, and the save's rename leaves it alone.
    if (link(hostPath.c_str(), kept.c_str()) == 0) return suffix;
    if (errno == EEXIST) continue;
    bool nameTaken = false;
    if (copyFile(hostPath, kept, nameTaken)) return suffix;
    if (!nameTaken) return "";
  }
  return "";
}

bool SaveGuard::mayWrite(const std::string& hostPath, const std::string& shownPath) {
  if (found_ == Found::Newer) {
    if (!refusalSaid_) logLine(shownPath, " is of a newer version of the game: not written over");
    refusalSaid_ = true;
    return false;
  }
  if (found_ == Found::InPart) {
    struct stat info{};
    if (lstat(hostPath.c_str(), &info) != 0 && errno == ENOENT) {
      found_ = Found::Whole;  // gone since: nothing left to keep
      return true;
    }
    const std::string suffix = keepDamagedFile(hostPath);
    if (suffix.empty()) {
      if (!refusalSaid_) logLine(shownPath, " was not read whole and could not be kept aside: not written over");
      refusalSaid_ = true;
      return false;
    }
    logLine(shownPath, " was not read whole: kept as ", shownPath, suffix);
    found_ = Found::Whole;
  }
  return true;
}

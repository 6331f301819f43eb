// Temporary file, flush, rename.
#include "foundation/atomic_file.hpp"

#include <unistd.h>

#include <cstdio>

bool writeFileAtomically(const std::string& hostPath, const std::string& content) {
  const std::string temporary = hostPath + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "w");
  if (!file) return false;
  bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  // The data must be on disk before the rename makes it the file of record.
  written = written && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  written = (std::fclose(file) == 0) && written;
  written = written && std::rename(temporary.c_str(), hostPath.c_str()) == 0;
  if (!written) std::remove(temporary.c_str());
  return written;
}

// Backslash-separated game paths to the host's slash-separated ones.
#include "foundation/host_path.hpp"

#include <algorithm>

std::string hostPath(const std::string& gamePath) {
  std::string path = gamePath;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::FILE* openGameFile(const std::string& gamePath, const char* mode) {
  return std::fopen(hostPath(gamePath).c_str(), mode);
}

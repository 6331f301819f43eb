// Backslash-separated game paths to the host's slash-separated ones.
#include "foundation/host_path.hpp"

#include <algorithm>
#include <cerrno>

// Opens and reads files by the game's backslash paths, converting a copy just before the open.
std::string hostPath(const std::string& gamePath) {
  std::string path = gamePath;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::FILE* openGameFile(const std::string& gamePath, const char* mode) {
  return std::fopen(hostPath(gamePath).c_str(), mode);
}

bool readGameFile(const std::string& gamePath, std::string& bytes, bool& exists) {
  std::FILE* file = openGameFile(gamePath, "rb");
  // Only ENOENT counts as missing; a file that is there but fails to open leaves exists true.
  exists = file || errno != ENOENT;
  if (!file) return false;
  bytes.clear();
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  // fread returns 0 at the end and on an error alike; ferror tells them apart and needs the file
  // still open.
  const bool read = !std::ferror(file);
  std::fclose(file);
  return read;
}

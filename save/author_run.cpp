// Reading the shipped author runs.
#include "save/author_run.hpp"

#include <cstdio>

#include "foundation/host_path.hpp"

namespace {

bool readBytes(const std::string& gamePath, std::string& bytes) {
  bool exists = false;
  return readGameFile(gamePath, bytes, exists);
}

// The course a ghost file says it was flown on (the four bytes after magic, version
// and rate); false when the file is too short to say.
bool fileCourse(const std::string& bytes, std::uint32_t& course) {
  if (bytes.size() < 12) return false;
  course = 0;
  for (int i = 3; i >= 0; --i) course = (course << 8) | static_cast<unsigned char>(bytes[8 + i]);
  return true;
}

}  // namespace

std::string authorRunPath(const std::string& levelPath) {
  const std::size_t nameStart = levelPath.find_last_of("\\/");
  std::string name = nameStart == std::string::npos ? levelPath : levelPath.substr(nameStart + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  // A course of the day ("...\\courses\\20261218\\course.txt") keeps its author run beside it.
  const std::string folder = nameStart == std::string::npos ? "" : levelPath.substr(0, nameStart + 1);
  const std::size_t seedStart = folder.size() < 2 ? std::string::npos : folder.find_last_of("\\/", folder.size() - 2);
  if (name == "course" && seedStart != std::string::npos && seedStart >= 7 &&
      folder.compare(seedStart - 7, 7, "courses") == 0) {
    return folder + "author.ghost";
  }
  return "data\\ghosts\\author\\" + name + ".ghost";
}

bool readAuthorRun(const std::string& levelPath, std::uint32_t course, GhostRun& run, std::string& why) {
  std::string bytes;
  if (!readBytes(authorRunPath(levelPath), bytes)) {
    why = "no such file";
    return false;
  }
  return decodeGhostRun(bytes, course, run, why);
}

int authorMilliseconds(const std::string& levelPath) {
  std::string bytes, why;
  std::uint32_t course = 0;
  GhostRun run;
  if (!readBytes(authorRunPath(levelPath), bytes) || !fileCourse(bytes, course) ||
      !decodeGhostRun(bytes, course, run, why)) {
    return 0;
  }
  return run.finishMilliseconds;
}

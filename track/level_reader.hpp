// Reads a level file line by line: comment blocks, the tunnel headers with their
// reference points, placed objects and music, handed on in file order. No GL, no physics.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "track/level.hpp"

// The values of a "TUNNEL" line. The defaults serve reference points that come
// before any header: no corner cutting, a white net, the default texture, no name.
struct TunnelHeader {
  int subdivisionPasses = 0;
  std::string colorText = "ffffff";  // six hexadecimal digits RRGGBB
  float lumFactor = 1.0f;
  std::string textureFile;  // empty: the tunnel's default texture
  std::string name;
};

class LevelReader {
 public:
  // Reads every line of `file`; `sourceName` is the path shown in messages. Writes the
  // progress lines of tunnels, reference points and comments, and one line naming the
  // file and line for each line that lacks the fields of its kind (that line is skipped).
  void read(std::FILE* file, const std::string& sourceName);

 protected:
  ~LevelReader() = default;

  // A finished tunnel: the header kept when its points were read, and the points.
  virtual void tunnel(const TunnelHeader& header, const std::vector<RefPoint>& points) = 0;
  virtual void obstacle(float x, float y, float z, float r, const std::string& modelFile) = 0;
  virtual void healthBox(float x, float y, float z) = 0;
  virtual void sun(float x, float y, float z, float r) = 0;
  virtual void music(float gain, const std::string& audioFile) = 0;
};

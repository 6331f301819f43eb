// One glowing tube of the course: the header values and reference points the level
// loader hands it. Its geometry, drawing and bodies are built from these.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "track/level.hpp"

class StreamTunnel {
 public:
  StreamTunnel() = default;
  StreamTunnel(const StreamTunnel&) = delete;
  StreamTunnel& operator=(const StreamTunnel&) = delete;

  // Net colour from six hexadecimal digits RRGGBB (upper or lower case), alpha 1;
  // a missing or non-hexadecimal digit pair reads as far as it is valid, else 0.
  void setColor(const std::string& colorText, float luminance);

  std::string name;
  int refPointCount = -1;
  std::vector<RefPoint> refPoints;
  int subdivisionPasses = 0;
  std::array<float, 4> lineColor{0.0f, 0.0f, 0.0f, 0.0f};
  std::string textureFile;
  float lumFactor = 0.0f;
};

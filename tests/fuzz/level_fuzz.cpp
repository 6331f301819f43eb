// libFuzzer entry point for the level file reader: any bytes must read without a
// crash or an out-of-bounds access; every tunnel it hands on must take its colour and
// either build finite geometry (without GL) or be refused.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "track/level_reader.hpp"
#include "track/line_segments.hpp"
#include "track/tunnel_geometry.hpp"

namespace {

class CheckingReader : public LevelReader {
 public:
  void readAll(std::FILE* file) { read(file, "fuzz"); }

 protected:
  void tunnel(const TunnelHeader& header, const std::vector<RefPoint>& points) override {
    if (points.empty()) std::abort();
    const std::array<float, 4> lineColor = tunnelLineColor(header.colorText);
    for (float channel : lineColor) {
      if (!(channel >= 0.0f && channel <= 1.0f)) std::abort();
    }
    // Small limits keep each run fast; the checks are the same as for real sizes.
    if (points.size() < static_cast<std::size_t>(MIN_TUNNEL_POINTS) || points.size() > 64) return;
    if (pointsAfterCutting(static_cast<long long>(points.size()), header.subdivisionPasses, 512) > 512) return;
    std::vector<RefPoint> cut = points;
    for (int pass = 0; pass < header.subdivisionPasses; ++pass) cut = cutCorners(cut);
    TunnelGeometry geometry;
    LineSegments lines;
    std::string problem;
    if (!buildTunnelGeometry(cut, lineColor, geometry, &lines, problem)) return;
    for (const FloatArray* list : {&geometry.netVertices, &geometry.netInnerVertices, &geometry.surfaceVertices}) {
      for (float value : *list) {
        if (!std::isfinite(value)) std::abort();
      }
    }
    for (float value : geometry.wallTriangles) {
      if (!std::isfinite(value)) std::abort();
    }
    if (geometry.surfaceVertexCount != 192 * static_cast<int>(cut.size() - 3)) std::abort();
  }
  void obstacle(float, float, float, float, const std::string& modelFile) override {
    if (modelFile.empty()) std::abort();
  }
  void healthBox(float, float, float) override {}
  void sun(float, float, float, float) override {}
  void music(float, const std::string& audioFile) override {
    if (audioFile.empty()) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::FILE* file = fmemopen(const_cast<unsigned char*>(data), size, "r");
  if (!file) return 0;
  CheckingReader reader;
  reader.readAll(file);
  std::fclose(file);
  return 0;
}

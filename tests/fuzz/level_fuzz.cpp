// libFuzzer entry point for the level file reader: any bytes must read without a
// crash or an out-of-bounds access, and every tunnel it hands on must take its colour.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "track/level_reader.hpp"
#include "track/stream_tunnel.hpp"

namespace {

class CheckingReader : public LevelReader {
 public:
  void readAll(std::FILE* file) { read(file, "fuzz"); }

 protected:
  void tunnel(const TunnelHeader& header, const std::vector<RefPoint>& points) override {
    if (points.empty()) std::abort();
    StreamTunnel tunnel;
    tunnel.setColor(header.colorText, header.lumFactor);
    for (float channel : tunnel.lineColor) {
      if (!(channel >= 0.0f && channel <= 1.0f)) std::abort();
    }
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

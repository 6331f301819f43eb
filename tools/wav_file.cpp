// 16-bit PCM WAV output: RIFF header, "fmt " chunk for PCM, "data" chunk, little endian.
#include "tools/wav_file.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Builds a whole WAV file in memory and writes it in one go, assembling values low byte first
// whatever the machine's byte order. normaliseTo is a separate step for samples that need a set
// peak before writing.
void put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}

}  // namespace

bool writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate, int channels) {
  std::vector<std::uint8_t> out;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The size leaves out the first 8 bytes: 44 header bytes less 8 is 36.
  put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, channels);
  put32(out, static_cast<std::uint32_t>(sampleRate));
  put32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
  put16(out, channels * 2);
  put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(out, dataBytes);
  out.reserve(out.size() + dataBytes);
  for (float s : samples) {
    // Without the clamp 1.2 would become 39320, which wraps to a negative 16-bit value.
    float c = s < -1 ? -1 : (s > 1 ? 1 : s);
    put16(out, static_cast<int>(std::lround(c * 32767.0f)));
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "wav: cannot write %s\n", path.c_str());
    return false;
  }
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // fclose stands first so that it runs even after a short write; it can also report a failed
  // flush.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

void normaliseTo(std::vector<float>& samples, float peak) {
  float m = 0;
  for (float s : samples) m = std::max(m, std::fabs(s));
  // Silence has no peak to scale and would divide by zero.
  if (m <= 0) return;
  float k = peak / m;
  for (float& s : samples) s *= k;
}

// Test helpers for the sound tests: sine-tone WAV fixtures laid out as the game's
// data/audio folder in a scratch directory, and reading and measuring a captured WAV.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace soundtest {

// Tone frequencies of the fixtures, far enough apart to tell them apart in a mix.
constexpr double kIdleHz = 150.0;
constexpr double kStartHz = 220.0;
constexpr double kMusicHz = 300.0;
constexpr double kWorkHz = 440.0;
constexpr double kHitHz = 600.0;
constexpr double kPingHz = 1000.0;
constexpr double kClickHz = 2000.0;
constexpr double kBreakdownHz = 100.0;

inline void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}
inline void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A 16-bit mono PCM WAV file holding a sine tone.
inline void writeToneWav(const std::filesystem::path& path, double hz, double seconds,
                         double amplitude = 0.5, int rate = 22050) {
  const int frames = static_cast<int>(seconds * rate);
  std::string data;
  for (int i = 0; i < frames; ++i) {
    const double v = amplitude * std::sin(2.0 * M_PI * hz * i / rate);
    put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0))));
  }
  std::string file = "RIFF";
  put32(file, static_cast<std::uint32_t>(36 + data.size()));
  file += "WAVEfmt ";
  put32(file, 16);
  put16(file, 1);  // PCM
  put16(file, 1);  // mono
  put32(file, static_cast<std::uint32_t>(rate));
  put32(file, static_cast<std::uint32_t>(rate * 2));
  put16(file, 2);
  put16(file, 16);
  file += "data";
  put32(file, static_cast<std::uint32_t>(data.size()));
  file += data;
  std::ofstream(path, std::ios::binary) << file;
}

// A scratch directory that holds data/audio with every effect the controller
// loads and a music track; the test runs inside it and leaves it on destruction.
class AudioFolder {
 public:
  AudioFolder() {
    char pattern[] = "/tmp/streamflight-sound-XXXXXX";
    root_ = mkdtemp(pattern);
    std::filesystem::create_directories(audio());
    writeToneWav(audio() / "engine_startup.wav", kStartHz, 0.3);
    writeToneWav(audio() / "engine_idle.wav", kIdleHz, 1.0);
    writeToneWav(audio() / "engine_work.wav", kWorkHz, 1.0);
    writeToneWav(audio() / "shield_collision.wav", kHitHz, 0.1);
    writeToneWav(audio() / "Breakdown.wav", kBreakdownHz, 0.5);
    writeToneWav(audio() / "bing.wav", kPingHz, 0.1);
    writeToneWav(audio() / "click_big.wav", kClickHz, 0.1);
    writeToneWav(audio() / "music_a.wav", kMusicHz, 8.0);
    writeToneWav(audio() / "music_b.wav", kMusicHz, 1.0);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  ~AudioFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path audio() const { return root_ / "data" / "audio"; }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

// A captured WAV as mono samples in [-1, 1] (the channels averaged).
struct Capture {
  int rate = 0;
  std::vector<float> samples;

  // Mean amplitude of the tone at hz within [from, to) seconds, Hann-windowed so
  // that neighbouring tones leak little into it.
  double toneAmplitude(double hz, double from, double to) const {
    const std::size_t first = static_cast<std::size_t>(from * rate);
    const std::size_t last = std::min(samples.size(), static_cast<std::size_t>(to * rate));
    if (last <= first + 1) return 0.0;
    const std::size_t n = last - first;
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (n - 1));
      const double phase = 2.0 * M_PI * hz * i / rate;
      re += w * samples[first + i] * std::cos(phase);
      im -= w * samples[first + i] * std::sin(phase);
      windowSum += w;
    }
    return 2.0 * std::sqrt(re * re + im * im) / windowSum;
  }

  // The strongest tone at hz in any short window that starts within [from, to):
  // for a sound shorter than the span in which it may have started.
  double peakToneAmplitude(double hz, double from, double to, double window = 0.05) const {
    double peak = 0.0;
    for (double at = from; at < to; at += 0.01) peak = std::max(peak, toneAmplitude(hz, at, at + window));
    return peak;
  }

  // Root mean square of the signal within [from, to) seconds.
  double rms(double from, double to) const {
    const std::size_t first = static_cast<std::size_t>(from * rate);
    const std::size_t last = std::min(samples.size(), static_cast<std::size_t>(to * rate));
    if (last <= first) return 0.0;
    double sum = 0.0;
    for (std::size_t i = first; i < last; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(last - first));
  }

  double seconds() const { return rate ? double(samples.size()) / rate : 0.0; }
};

inline std::uint32_t get32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(s[at + i])) << (8 * i);
  return v;
}
inline std::uint16_t get16(const std::string& s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                    (static_cast<unsigned char>(s[at + 1]) << 8));
}

// Reads a 16-bit PCM capture (plain or extensible format header); empty on any
// other layout.
inline Capture readCapture(const std::string& path) {
  Capture capture;
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0) {
    return capture;
  }
  int channels = 0, bits = 0;
  std::size_t at = 12;
  while (at + 8 <= file.size()) {
    const std::string id = file.substr(at, 4);
    std::size_t size = get32(file, at + 4);
    const std::size_t body = at + 8;
    if (id == "fmt " && body + 16 <= file.size()) {
      channels = get16(file, body + 2);
      capture.rate = static_cast<int>(get32(file, body + 4));
      bits = get16(file, body + 14);
    } else if (id == "data") {
      // A writer that was not closed cleanly leaves the size unset: take the rest.
      if (body + size > file.size() || size == 0) size = file.size() - body;
      if (channels <= 0 || bits != 16) return Capture{};
      const std::size_t frames = size / (2 * channels);
      capture.samples.resize(frames);
      for (std::size_t f = 0; f < frames; ++f) {
        double sum = 0.0;
        for (int c = 0; c < channels; ++c) {
          sum += static_cast<std::int16_t>(get16(file, body + 2 * (f * channels + c))) / 32768.0;
        }
        capture.samples[f] = static_cast<float>(sum / channels);
      }
      return capture;
    }
    at = body + size + (size & 1);
  }
  return Capture{};
}

}  // namespace soundtest

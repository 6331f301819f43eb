// The shipped sounds: every file the game opens under data/audio is a 16-bit PCM WAV
// that ALUT can read, audible, never clipping; the engine loops join without a jump,
// the start sound runs into the idle loop queued behind it, and the music is long enough.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Wav {
  bool ok = false;
  std::string error;
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<std::int16_t> samples;  // interleaved

  std::size_t frames() const { return channels ? samples.size() / channels : 0; }
  double seconds() const { return rate ? double(frames()) / rate : 0; }
  std::int16_t at(std::size_t frame, int channel = 0) const { return samples[frame * channels + channel]; }
};

std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

Wav readWav(const std::string& name) {
  Wav w;
  std::FILE* f = std::fopen((std::string(SF_RUNTIME_DIR) + "/data/audio/" + name).c_str(), "rb");
  if (!f) {
    w.error = "missing";
    return w;
  }
  std::vector<unsigned char> bytes;
  unsigned char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4)) {
    w.error = "not RIFF WAVE";
    return w;
  }
  bool haveFormat = false;
  for (std::size_t pos = 12; pos + 8 <= bytes.size();) {
    std::uint32_t size = le32(&bytes[pos + 4]);
    const unsigned char* body = &bytes[pos + 8];
    if (pos + 8 + size > bytes.size()) {
      w.error = "chunk runs past the end";
      return w;
    }
    if (!std::memcmp(&bytes[pos], "fmt ", 4) && size >= 16) {
      w.format = le16(body);
      w.channels = le16(body + 2);
      w.rate = static_cast<int>(le32(body + 4));
      w.bits = le16(body + 14);
      haveFormat = true;
    } else if (!std::memcmp(&bytes[pos], "data", 4)) {
      if (!haveFormat) {
        w.error = "data before fmt";
        return w;
      }
      w.samples.resize(size / 2);
      for (std::size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = static_cast<std::int16_t>(le16(body + 2 * i));
      w.ok = true;
      return w;
    }
    pos += 8 + size + (size & 1);
  }
  w.error = "no data chunk";
  return w;
}

double rms(const Wav& w) {
  double sum = 0;
  for (std::int16_t s : w.samples) sum += double(s) * s;
  return std::sqrt(sum / std::max<std::size_t>(1, w.samples.size())) / 32768.0;
}

int peak(const Wav& w) {
  int p = 0;
  for (std::int16_t s : w.samples) p = std::max(p, std::abs(int(s)));
  return p;
}

// Largest step between neighbouring samples anywhere inside the file, per channel.
int largestStep(const Wav& w) {
  int m = 0;
  for (std::size_t i = 1; i < w.frames(); ++i)
    for (int c = 0; c < w.channels; ++c) m = std::max(m, std::abs(w.at(i, c) - w.at(i - 1, c)));
  return m;
}

struct Expect {
  const char* file;
  int channels;     // 1: placed in 3D; 2: played unplaced
  double minSeconds;
};

// The engine and the wall hits are positioned in 3D and must be mono. Music, menu
// sounds and the breakdown have no position, and the listener travels with the
// camera: as stereo they are never attenuated by its distance from the origin.
const Expect kSounds[] = {
    {"engine_startup.wav", 1, 0.5},   {"engine_idle.wav", 1, 0.5},      {"engine_work.wav", 1, 0.5},
    {"shield_collision.wav", 1, 0.1}, {"Breakdown.wav", 2, 1.0},        {"click_big.wav", 2, 0.03},
    {"bing.wav", 2, 0.1},             {"SpaceMenuMix_01.wav", 2, 120},  {"level_first_light.wav", 2, 120},
    {"level_nebula_drift.wav", 2, 120}, {"level_corkscrew.wav", 2, 120}, {"level_red_giant.wav", 2, 120},
    {"level_asteroid_belt.wav", 2, 120}, {"level_event_horizon.wav", 2, 120},
};

TEST(ContentSounds, EveryFileIsAudible16BitPcmThatNeverClips) {
  for (const Expect& e : kSounds) {
    SCOPED_TRACE(e.file);
    Wav w = readWav(e.file);
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(w.format, 1) << "PCM";
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.channels, e.channels);
    EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
    EXPECT_GE(w.seconds(), e.minSeconds);
    EXPECT_GT(rms(w), 0.02) << "silent";
    EXPECT_LT(peak(w), 32000) << "reaches full scale";
  }
}

TEST(ContentSounds, EngineLoopsJoinWithoutAJump) {
  for (const char* name : {"engine_idle.wav", "engine_work.wav"}) {
    SCOPED_TRACE(name);
    Wav w = readWav(name);
    ASSERT_TRUE(w.ok) << w.error;
    int join = std::abs(w.at(0) - w.at(w.frames() - 1));
    // The step across the loop point is no bigger than steps inside the sound.
    EXPECT_LE(join, largestStep(w));
    // And the level on both sides of the join matches: compare 20 ms windows.
    std::size_t win = static_cast<std::size_t>(w.rate / 50);
    double head = 0, tail = 0;
    for (std::size_t i = 0; i < win; ++i) {
      head += std::abs(w.at(i));
      tail += std::abs(w.at(w.frames() - 1 - i));
    }
    EXPECT_NEAR(head / tail, 1.0, 0.5);
  }
}

TEST(ContentSounds, StartSoundRunsIntoTheIdleLoopQueuedBehindIt) {
  Wav start = readWav("engine_startup.wav"), idle = readWav("engine_idle.wav");
  ASSERT_TRUE(start.ok && idle.ok);
  // One queue holds both: same format and rate.
  EXPECT_EQ(start.channels, idle.channels);
  EXPECT_EQ(start.rate, idle.rate);
  int join = std::abs(idle.at(0) - start.at(start.frames() - 1));
  EXPECT_LE(join, largestStep(idle));
}

}  // namespace

// Deterministic randomness for the generators: PCG-style generator and
// Perlin-style gradient noise on an integer hash, quintic fade.
#include "tools/noise.hpp"

#include <cmath>

// Produces repeatable random numbers and smooth 3D noise from integer arithmetic and seeds alone.
// Random advances a 64-bit state and derives its floats from next(), so the order of calls decides
// the values. The noise functions keep no state: gradientNoise() hashes the eight corners of a
// lattice cell and blends their gradients, and the fractal and ridged sums layer it at rising
// frequencies.
std::uint32_t Random::next() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ull + 1442695040888963407ull;
  std::uint32_t xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  std::uint32_t rot = static_cast<std::uint32_t>(old >> 59u);
  // Masking with 31 avoids an undefined shift by 32 when rot is 0.
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

// Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215 / 16777216
// and never rounds up to 1.
float Random::uniform() { return (next() >> 8) * (1.0f / 16777216.0f); }

float Random::gaussian() {
  float s = 0;
  for (int i = 0; i < 6; ++i) s += uniform();
  // Six uniforms have mean 3 and variance 6 / 12, so scaling by the square root of 2 gives
  // deviation 1. Results stay within about 4.24 of zero.
  return (s - 3.0f) * 1.41421356f;
}

namespace {

std::uint32_t hash3(int x, int y, int z, int seed) {
  // Unsigned casts make negative coordinates wrap in a defined way.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^
                    static_cast<std::uint32_t>(z) * 0xcb1ab31fu ^ static_cast<std::uint32_t>(seed) * 0x165667b1u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}

float gradientDot(std::uint32_t h, float x, float y, float z) {
  // The twelve cube-edge directions (and four repeats), as in improved Perlin noise.
  switch (h & 15u) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x + z;
    case 5: return -x + z;
    case 6: return x - z;
    case 7: return -x - z;
    case 8: return y + z;
    case 9: return -y + z;
    case 10: return y - z;
    case 11: return -y - z;
    case 12: return x + y;
    case 13: return -x + y;
    case 14: return -y + z;
    default: return -y - z;
  }
}

// First and second derivatives are zero at 0 and 1, so neighbouring cells join without creases.
float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

float gradientNoise(float x, float y, float z, int seed) {
  // Floor, not truncation, keeps offsets in 0..1 below zero: -0.3 lies in cell -1 at offset 0.7.
  float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
  float dx = x - fx, dy = y - fy, dz = z - fz;
  float u = fade(dx), v = fade(dy), w = fade(dz);
  float c[8];
  for (int i = 0; i < 8; ++i) {
    // The bits of i select the corner: 5 is x + 1, y, z + 1.
    int ox = i & 1, oy = (i >> 1) & 1, oz = (i >> 2) & 1;
    c[i] = gradientDot(hash3(ix + ox, iy + oy, iz + oz, seed), dx - ox, dy - oy, dz - oz);
  }
  float x00 = lerp(c[0], c[1], u), x10 = lerp(c[2], c[3], u), x01 = lerp(c[4], c[5], u), x11 = lerp(c[6], c[7], u);
  return lerp(lerp(x00, x10, v), lerp(x01, x11, v), w);
}

float fractalNoise(float x, float y, float z, int octaves, int seed) {
  float sum = 0, amp = 0.5f, freq = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * gradientNoise(x * freq, y * freq, z * freq, seed + i * 131);
    norm += amp;
    amp *= 0.5f;
    // Noise is zero at lattice points; a factor slightly off 2 keeps those zeros from coinciding
    // in every octave.
    freq *= 2.03f;
  }
  // Dividing by the summed amplitudes keeps the range independent of the octave count, which must
  // be at least 1.
  return sum / norm;
}

float ridgedNoise(float x, float y, float z, int octaves, int seed) {
  float sum = 0, amp = 0.5f, freq = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // Zero crossings become crests of 1, and squaring sharpens them: noise of 0.5 contributes only
    // 0.25.
    float n = 1.0f - std::fabs(gradientNoise(x * freq, y * freq, z * freq, seed + i * 173));
    sum += amp * n * n;
    norm += amp;
    amp *= 0.5f;
    freq *= 2.07f;
  }
  return sum / norm;
}

// Deterministic randomness for the generators: a small seeded generator and
// 3D gradient noise with fractal sums, so every build makes the same content.
#pragma once

#include <cstdint>

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint32_t next();
  // Uniform in [0, 1).
  float uniform();
  float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
  // Approximately normal, mean 0, deviation 1.
  float gaussian();

 private:
  std::uint64_t state_;
};

// Gradient noise in about -1..1; `seed` selects an independent field.
float gradientNoise(float x, float y, float z, int seed = 0);
// Sum of `octaves` noise layers, each twice the frequency and half the amplitude; about -1..1.
float fractalNoise(float x, float y, float z, int octaves, int seed = 0);
// Ridged sum (sharp crests): 0..1, used for nebula filaments and rock cracks.
float ridgedNoise(float x, float y, float z, int octaves, int seed = 0);

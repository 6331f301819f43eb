// Sound building blocks for the effects and the music: band-limited oscillators,
// a state-variable filter, envelopes, noise, a stereo reverb and a loop crossfade.
#pragma once

#include <cstdint>
#include <vector>

namespace synth {

const float PI = 3.14159265f;
const float TAU = 6.28318531f;

// Sawtooth and square with polyBLEP edges; phase in cycles (0..1), dt = frequency / rate.
float saw(float phase, float dt);
float square(float phase, float dt, float width = 0.5f);
float triangle(float phase);

// Topology-preserving state-variable filter (low, band and high pass at once).
class Filter {
 public:
  void set(float cutoffHz, float resonance, float sampleRate);  // resonance 0..0.97
  float low(float x);
  float band(float x);
  float high(float x);

 private:
  void tick(float x);
  float g_ = 0.1f, k_ = 1.4f, a1_ = 0, a2_ = 0, a3_ = 0;
  float ic1_ = 0, ic2_ = 0, lp_ = 0, bp_ = 0, hp_ = 0;
};

class Noise {
 public:
  explicit Noise(std::uint32_t seed = 1) : state_(seed ? seed : 1) {}
  float white();  // -1..1
 private:
  std::uint32_t state_;
};

// Attack-decay-sustain-release value at time t (seconds) of a note held for `hold` seconds.
float adsr(float t, float hold, float attack, float decay, float sustain, float release);

// Freeverb-style stereo reverb: eight damped combs and four allpasses per side.
class Reverb {
 public:
  Reverb(float sampleRate, float roomSize, float damping);
  void process(float in, float& outL, float& outR);

 private:
  struct Comb {
    std::vector<float> buf;
    std::size_t pos = 0;
    float store = 0;
  };
  struct Allpass {
    std::vector<float> buf;
    std::size_t pos = 0;
  };
  std::vector<Comb> combsL_, combsR_;
  std::vector<Allpass> allL_, allR_;
  float feedback_, damp_;
};

// Makes a mono buffer loop without a click: the last `fade` samples are blended
// into the start, and the buffer is cut to `loopLength` samples.
std::vector<float> makeLoop(const std::vector<float>& source, std::size_t loopLength, std::size_t fade);

float midiToHz(float note);

}  // namespace synth

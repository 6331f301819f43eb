// Sound building blocks for the effects and the music.
#include "tools/synth.hpp"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

// Generates and shapes sound one sample at a time. The caller keeps phase and time, while Filter,
// Noise and Reverb carry state between calls and so need their samples in order. saw and square
// smooth their jumps with this correction, which is zero farther than dt from the jump. makeLoop
// works afterwards on a finished buffer.
float polyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

float wrap(float p) { return p - std::floor(p); }

}  // namespace

float saw(float phase, float dt) {
  phase = wrap(phase);
  return 2 * phase - 1 - polyBlep(phase, dt);
}

float square(float phase, float dt, float width) {
  phase = wrap(phase);
  float v = phase < width ? 1.0f : -1.0f;
  v += polyBlep(phase, dt);
  // Shifts the phase so that the falling edge at width lands on 0, and subtracts because this jump
  // goes down.
  v -= polyBlep(wrap(phase - width + 1), dt);
  return v;
}

float triangle(float phase) {
  phase = wrap(phase);
  return 4 * std::fabs(phase - 0.5f) - 1;
}

void Filter::set(float cutoffHz, float resonance, float sampleRate) {
  // tan grows without bound towards half the sample rate, so the cutoff stops at 0.45 of it: 19845
  // Hz at 44100.
  cutoffHz = std::min(cutoffHz, sampleRate * 0.45f);
  cutoffHz = std::max(cutoffHz, 10.0f);
  g_ = std::tan(PI * cutoffHz / sampleRate);
  // Damping runs from 2 down to 0.06; at 0 the filter would ring without end.
  k_ = 2.0f - 2.0f * std::min(std::max(resonance, 0.0f), 0.97f);
  a1_ = 1 / (1 + g_ * (g_ + k_));
  a2_ = g_ * a1_;
  a3_ = g_ * a2_;
}

// Advances both integrators, so call just one of low, band and high per input sample. set leaves
// this state alone, which lets the cutoff move during a sound.
void Filter::tick(float x) {
  float v3 = x - ic2_;
  float v1 = a1_ * ic1_ + a2_ * v3;
  float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  lp_ = v2;
  bp_ = v1;
  hp_ = x - k_ * v1 - v2;
}

float Filter::low(float x) {
  tick(x);
  return lp_;
}
float Filter::band(float x) {
  tick(x);
  return bp_;
}
float Filter::high(float x) {
  tick(x);
  return hp_;
}

float Noise::white() {
  // A zero state would stay zero for good, hence the constructor's replacement of seed 0.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return (state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

float adsr(float t, float hold, float attack, float decay, float sustain, float release) {
  if (t < 0) return 0;
  auto held = [&](float u) {
    if (u < attack) return u / attack;
    u -= attack;
    if (u < decay) return 1 - (1 - sustain) * (u / decay);
    return sustain;
  };
  if (t < hold) return held(t);
  float r = (t - hold) / std::max(release, 1e-4f);
  // Release starts from the level reached, not from sustain: with attack 0.1 and hold 0.05 it
  // falls from 0.5, without a jump.
  return r >= 1 ? 0 : held(hold) * (1 - r);
}

Reverb::Reverb(float sampleRate, float roomSize, float damping) : feedback_(roomSize), damp_(damping) {
  const int combTuning[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  const int allTuning[4] = {556, 441, 341, 225};
  float scale = sampleRate / 44100.0f;
  for (int t : combTuning) {
    combsL_.push_back({std::vector<float>(static_cast<std::size_t>(t * scale), 0.0f)});
    // The 23 extra samples make the right side's echoes differ from the left's, which widens a
    // mono input.
    combsR_.push_back({std::vector<float>(static_cast<std::size_t>((t + 23) * scale), 0.0f)});
  }
  for (int t : allTuning) {
    allL_.push_back({std::vector<float>(static_cast<std::size_t>(t * scale), 0.0f)});
    allR_.push_back({std::vector<float>(static_cast<std::size_t>((t + 23) * scale), 0.0f)});
  }
}

void Reverb::process(float in, float& outL, float& outR) {
  auto side = [&](std::vector<Comb>& combs, std::vector<Allpass>& alls) {
    float out = 0;
    for (Comb& c : combs) {
      float y = c.buf[c.pos];
      c.store = y * (1 - damp_) + c.store * damp_;
      c.buf[c.pos] = in + c.store * feedback_;
      c.pos = (c.pos + 1) % c.buf.size();
      out += y;
    }
    for (Allpass& a : alls) {
      float b = a.buf[a.pos];
      a.buf[a.pos] = out + b * 0.5f;
      a.pos = (a.pos + 1) % a.buf.size();
      out = b - out;
    }
    return out;
  };
  outL = side(combsL_, allL_) * 0.12f;
  outR = side(combsR_, allR_) * 0.12f;
}

std::vector<float> makeLoop(const std::vector<float>& source, std::size_t loopLength, std::size_t fade) {
  // Needs loopLength + fade samples: sample loopLength + i continues into the start.
  std::vector<float> out(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(loopLength));
  for (std::size_t i = 0; i < fade; ++i) {
    float w = static_cast<float>(i) / fade;
    // Equal-power blend: the tail that runs past the loop end fades out over the start.
    float a = std::sin(w * PI * 0.5f), b = std::cos(w * PI * 0.5f);
    // At i = 0 this is source[loopLength], the sample that follows the loop's last one, so the
    // wrap is continuous. fade must not exceed loopLength.
    out[i] = source[i] * a + source[loopLength + i] * b;
  }
  return out;
}

float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

}  // namespace synth

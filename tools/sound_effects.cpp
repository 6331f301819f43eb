// The game's sound effects, synthesised. Loops are built with whole periods of their
// tones and an equal-power crossfade of their noise, so they join without a click.
#include "tools/sound_effects.hpp"

#include <cmath>

#include "tools/synth.hpp"
#include "tools/wav_file.hpp"

namespace effects {

using namespace synth;

namespace {

std::vector<float> stereo(const std::vector<float>& mono, float width, unsigned seed) {
  // A slightly delayed copy on the right widens a mono sound without changing its level.
  std::vector<float> out(mono.size() * 2);
  const std::size_t delay = 9 + seed % 7;
  for (std::size_t i = 0; i < mono.size(); ++i) {
    float d = i >= delay ? mono[i - delay] : 0.0f;
    out[2 * i] = mono[i];
    out[2 * i + 1] = mono[i] * (1 - width) + d * width;
  }
  return out;
}

// The idle hum as a function of time: tones whose frequencies are whole multiples of
// 1 / LOOP_SECONDS so that they repeat exactly after one loop.
const float IDLE_SECONDS = 2.0f;

float idleTone(double t) {
  const double f0 = 55.0;  // 110 periods in the loop
  double v = 0.55 * std::sin(TAU * f0 * t) + 0.28 * std::sin(TAU * 2 * f0 * t + 0.5) +
             0.12 * std::sin(TAU * 3 * f0 * t + 1.1) + 0.06 * std::sin(TAU * 4.5 * f0 * t + 0.3);
  // A slow throb, four per loop.
  double throb = 0.85 + 0.15 * std::sin(TAU * 2.0 * t);
  return static_cast<float>(v * throb);
}

}  // namespace

std::vector<float> engineIdle() {
  const std::size_t loop = static_cast<std::size_t>(IDLE_SECONDS * RATE), fade = RATE / 4;
  std::vector<float> noise(loop + fade);
  Noise n(7);
  Filter lp;
  lp.set(180, 0.3f, RATE);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = lp.low(n.white()) * 0.9f;
  std::vector<float> rumble = makeLoop(noise, loop, fade);
  std::vector<float> out(loop);
  for (std::size_t i = 0; i < loop; ++i) out[i] = idleTone(double(i) / RATE) + rumble[i];
  normaliseTo(out, 0.7f);
  return out;
}

std::vector<float> engineStartup() {
  std::vector<float> idle = engineIdle();
  const float seconds = 2.2f;
  const std::size_t n = static_cast<std::size_t>(seconds * RATE), blend = RATE / 2;
  std::vector<float> out(n);
  Noise noise(11);
  Filter lp, whineFilter;
  whineFilter.set(2500, 0.5f, RATE);
  double phase = 0, whinePhase = 0;
  for (std::size_t i = 0; i < n; ++i) {
    float t = float(i) / RATE, u = t / seconds;
    // Spin-up: the hum rises from a growl to its idle pitch while a turbine whine climbs past it.
    float f = 18 + 37 * (1 - std::exp(-4 * u));
    phase += f / RATE;
    float whineF = 300 + 1500 * u * u;
    whinePhase += whineF / RATE;
    lp.set(80 + 200 * u, 0.4f, RATE);
    float hum = 0.6f * std::sin(TAU * phase) + 0.3f * std::sin(TAU * 2 * phase) + 0.15f * saw(float(phase * 3), f * 3 / RATE);
    float whine = whineFilter.band(saw(float(whinePhase), whineF / RATE)) * 0.35f * std::sin(PI * std::min(1.0f, u * 1.1f));
    float ignite = i < RATE / 8 ? noise.white() * (1 - float(i) / (RATE / 8)) * 0.6f : 0.0f;
    float level = std::min(1.0f, t * 3);
    out[i] = (hum + lp.low(noise.white()) * 0.8f) * level + whine + ignite;
  }
  normaliseTo(out, 0.7f);
  // The last half second turns into the end of the idle loop, which continues
  // seamlessly into the idle buffer queued behind this one.
  for (std::size_t i = 0; i < blend; ++i) {
    float w = float(i) / blend;
    std::size_t at = n - blend + i;
    out[at] = out[at] * (1 - w) + idle[idle.size() - blend + i] * w;
  }
  return out;
}

std::vector<float> engineWork() {
  // A brighter, buzzing layer; the game plays it at 5 x (speed / 35) times its pitch,
  // about 2 when cruising and 4 with boost, so its base pitch is low.
  const float seconds = 1.0f;
  const std::size_t loop = static_cast<std::size_t>(seconds * RATE), fade = RATE / 5;
  const double f0 = 40;  // 40 periods per loop
  std::vector<float> noise(loop + fade);
  Noise n(23);
  Filter bp;
  bp.set(900, 0.6f, RATE);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = bp.band(n.white());
  std::vector<float> hiss = makeLoop(noise, loop, fade);
  std::vector<float> out(loop);
  Filter tone;
  tone.set(1400, 0.2f, RATE);
  // Run the filter over one loop first so that its state at the start matches the end.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < loop; ++i) {
      double t = double(i) / RATE;
      float phase = static_cast<float>(f0 * t);
      float buzz = saw(phase, float(f0 / RATE)) * 0.5f + square(phase * 2, float(2 * f0 / RATE), 0.3f) * 0.25f;
      float whine = 0.18f * std::sin(TAU * 8 * f0 * t) + 0.08f * std::sin(TAU * 12 * f0 * t);
      float v = tone.low(buzz) + whine + hiss[i] * 0.25f;
      if (pass == 1) out[i] = v;
    }
  normaliseTo(out, 0.6f);
  return out;
}

std::vector<float> shieldHit() {
  // A short electric crackle: bursts of band-passed noise over a zapping tone.
  const std::size_t n = static_cast<std::size_t>(0.35f * RATE);
  std::vector<float> out(n);
  Noise noise(31);
  Filter bp, hp;
  hp.set(700, 0.1f, RATE);
  double phase = 0;
  for (std::size_t i = 0; i < n; ++i) {
    float t = float(i) / RATE;
    float env = std::exp(-t * 14) * std::min(1.0f, t * 800);
    float crackle = (noise.white() > 0.82f - 0.3f * env ? 1.0f : 0.0f) * (noise.white() * 0.5f + 0.5f);
    float f = 1800 * std::exp(-t * 9) + 200;
    phase += f / RATE;
    bp.set(2500 + 1500 * std::sin(t * 90), 0.6f, RATE);
    float zap = square(float(phase), f / RATE, 0.4f) * 0.4f;
    out[i] = (bp.band(noise.white() * 0.8f + crackle) + hp.high(zap)) * env;
  }
  normaliseTo(out, 0.85f);
  return out;
}

std::vector<float> breakdown() {
  // Power-down: a falling, crunching tone, sputtering, then a last thud.
  const float seconds = 2.8f;
  const std::size_t n = static_cast<std::size_t>(seconds * RATE);
  std::vector<float> out(n);
  Noise noise(41);
  Filter lp, crunchFilter;
  double phase = 0;
  for (std::size_t i = 0; i < n; ++i) {
    float t = float(i) / RATE, u = t / seconds;
    float f = 220 * std::pow(0.08f, u);
    phase += f / RATE;
    float tone = saw(float(phase), f / RATE) * 0.6f + saw(float(phase * 1.01), f / RATE) * 0.4f;
    // Bit-crush and sample-hold give the crunch, coarser as the power fails.
    float steps = 64 * std::pow(0.1f, u);
    tone = std::round(tone * steps) / steps;
    lp.set(3000 * std::pow(0.05f, u) + 120, 0.6f, RATE);
    float sputter = std::sin(TAU * (4 + 10 * u) * t) > 0.2f ? 1.0f : 0.35f;
    crunchFilter.set(600, 0.3f, RATE);
    float crunch = crunchFilter.band(noise.white()) * std::exp(-t * 1.5f) * 0.8f;
    float thud = t > 2.1f ? std::sin(TAU * 45 * (t - 2.1f)) * std::exp(-(t - 2.1f) * 8) * 1.2f : 0.0f;
    float env = std::min(1.0f, t * 50) * (1 - std::pow(u, 3.0f));
    out[i] = (lp.low(tone) * sputter + crunch) * env + thud;
  }
  normaliseTo(out, 0.85f);
  return stereo(out, 0.4f, 1);
}

std::vector<float> menuClick() {
  // A short, soft, pitched tick for moving through the main menu.
  const std::size_t n = static_cast<std::size_t>(0.09f * RATE);
  std::vector<float> out(n);
  Noise noise(51);
  Filter bp;
  bp.set(3200, 0.4f, RATE);
  for (std::size_t i = 0; i < n; ++i) {
    float t = float(i) / RATE;
    float env = std::exp(-t * 60) * std::min(1.0f, t * 4000);
    out[i] = (std::sin(TAU * 1320 * t) * 0.6f + std::sin(TAU * 1980 * t) * 0.2f + bp.band(noise.white()) * 0.4f) * env;
  }
  normaliseTo(out, 0.7f);
  return stereo(out, 0.3f, 2);
}

std::vector<float> menuPing() {
  // A soft two-partial chime for the other menu screens.
  const std::size_t n = static_cast<std::size_t>(0.45f * RATE);
  std::vector<float> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    float t = float(i) / RATE;
    float env = std::exp(-t * 9) * std::min(1.0f, t * 1500);
    out[i] = (std::sin(TAU * 988 * t) * 0.6f + std::sin(TAU * 1976 * t) * 0.15f * std::exp(-t * 10) +
              std::sin(TAU * 2963 * t) * 0.08f * std::exp(-t * 20)) *
             env;
  }
  normaliseTo(out, 0.7f);
  return stereo(out, 0.5f, 3);
}

}  // namespace effects

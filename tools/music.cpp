// The synthesised soundtrack. A track is a sequence of sections (intro, build, main,
// break, main, outro) over a four-chord minor progression; every note is rendered
// into instrument buses, which are ducked by the kick, sent to delay and reverb,
// summed, gently saturated and normalised.
#include "tools/music.hpp"

#include <algorithm>
#include <cmath>

#include "tools/noise.hpp"
#include "tools/synth.hpp"
#include "tools/wav_file.hpp"

namespace music {

using namespace synth;

// Turns a style into a finished stereo track in three stages: plan, notes, mix. The Track
// constructor sizes its buffers from tempo and length, render() lays out the sections, and
// playBar() decides which instruments sound in a bar. The instrument methods add samples to shared
// buses, two send buffers and the kick envelope. mix() has to run after the last bar because it
// reads these accumulated buffers. A Track is good for one render, since its buses and motif only
// grow. Random choices derive from the style's seed or a note's start sample, so equal styles give
// equal audio.
std::vector<Style> styles() {
  return {
      {"menu", 92, 50, {0, 5, 2, 6}, 0.15f, true, 101, 150},
      {"first_light", 110, 57, {0, 5, 2, 6}, 0.45f, false, 201, 140},
      {"nebula_drift", 116, 52, {0, 3, 5, 4}, 0.55f, false, 301, 140},
      {"corkscrew", 122, 55, {0, 6, 5, 6}, 0.65f, false, 401, 140},
      {"red_giant", 128, 53, {0, 5, 3, 4}, 0.75f, false, 501, 140},
      {"asteroid_belt", 134, 50, {0, 2, 6, 5}, 0.85f, false, 601, 150},
      {"event_horizon", 140, 54, {0, 5, 6, 4}, 1.0f, false, 701, 170},
  };
}

namespace {

// Semitone offsets of the natural minor scale's seven degrees above the tonic.
const int MINOR[7] = {0, 2, 3, 5, 7, 8, 10};

// The division rounds down for negative degrees too, which keeps d in 0..6. Degree 9 gives octave
// 1, d 2 and root + 15; degree -1 gives octave -1, d 6 and root - 2.
int scaleNote(int root, int degree) {
  int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
  int d = degree - octave * 7;
  return root + octave * 12 + MINOR[d];
}

// Chord tones (root, third, fifth, seventh) of a scale degree, as MIDI notes.
std::vector<int> chordNotes(int root, int degree) {
  // Stacking every second scale degree keeps the chord in key. Degree 5 uses degrees 5, 7, 9 and
  // 11, which are root + 8, + 12, + 15 and + 19.
  return {scaleNote(root, degree), scaleNote(root, degree + 2), scaleNote(root, degree + 4), scaleNote(root, degree + 6)};
}

struct Bus {
  std::vector<float> l, r;
  explicit Bus(std::size_t n) : l(n, 0.0f), r(n, 0.0f) {}
  // Equal-power panning: pan -1..1 maps to an angle of 0..90 degrees, so the squared gains sum to
  // 1 and the centre gets about 0.71 per side. Samples past the end are dropped, which lets note
  // tails run off the track.
  void add(std::size_t i, float v, float pan) {
    if (i >= l.size()) return;
    l[i] += v * std::cos((pan + 1) * PI * 0.25f);
    r[i] += v * std::sin((pan + 1) * PI * 0.25f);
  }
};

enum Part { kIntro, kBuild, kMain, kBreak, kOutro };

struct Section {
  Part part;
  int bars;
};

class Track {
 public:
  // The bar count is rounded up to a multiple of 8 so that the section plan divides evenly. At 92
  // bpm a bar lasts about 2.61 s, so 150 s needs 58 bars and becomes 64. The extra 4 s hold the
  // last tails and the fade-out. Members initialise in declaration order, so beat_, bar_, bars_
  // and n_ must stay declared before the buffers that use n_.
  explicit Track(const Style& s)
      : style_(s),
        beat_(60.0f / s.bpm),
        bar_(4 * 60.0f / s.bpm),
        bars_(((static_cast<int>(std::ceil(s.seconds / bar_)) + 7) / 8) * 8),
        n_(static_cast<std::size_t>((bars_ * bar_ + 4.0f) * RATE)),
        drums_(n_), bass_(n_), pads_(n_), arp_(n_), lead_(n_),
        reverbSend_(n_, 0.0f), delaySend_(n_, 0.0f), kickEnv_(n_, 0.0f), rnd_(s.seed) {}

  std::vector<float> render() {
    int eighth = bars_ / 8;
    // Both plans add up to eight eighths, so they fill exactly bars_ bars.
    std::vector<Section> plan = style_.menu
                                    ? std::vector<Section>{{kIntro, eighth * 2}, {kMain, eighth * 2}, {kBreak, eighth},
                                                           {kMain, eighth * 2}, {kOutro, eighth}}
                                    : std::vector<Section>{{kIntro, eighth}, {kBuild, eighth}, {kMain, eighth * 2},
                                                           {kBreak, eighth}, {kMain, eighth * 2}, {kOutro, eighth}};
    // playBar() indexes the motif, so it has to exist before the first bar.
    makeMotif();
    int bar = 0;
    for (const Section& sec : plan)
      for (int b = 0; b < sec.bars; ++b, ++bar) playBar(sec.part, bar, b, sec.bars);
    return mix();
  }

 private:
  // Start time in seconds, with step in sixteenths. Computing it from the bar number avoids the
  // drift of a running sum.
  float t0(int bar, float step) const { return bar * bar_ + step * beat_ / 4; }
  std::size_t at(float t) const { return static_cast<std::size_t>(t * RATE); }

  int chordDegree(int bar) const { return style_.chords[static_cast<std::size_t>(bar) % style_.chords.size()]; }

  void makeMotif() {
    // A two-bar melody of chord tones and passing notes, reused in every main section.
    Random r(style_.seed * 7 + 3);
    int degree = 4;
    for (int i = 0; i < 32; ++i) {
      // Rests are rarer on the beat (10%) than between beats (45%).
      bool rest = r.uniform() < (i % 4 == 0 ? 0.1f : 0.45f);
      // The cast truncates towards zero, giving moves of -2..2 with 0 the likeliest at 40%. The
      // degree moves during rests as well, so a melody can leap across a gap.
      int move = static_cast<int>(r.range(-2.5f, 2.5f));
      degree = std::max(0, std::min(9, degree + move));
      // -100 marks a rest; real degrees stay within 0..9.
      motif_.push_back(rest ? -100 : degree);
    }
  }

  void playBar(Part part, int bar, int inSection, int sectionBars) {
    const float e = style_.energy;
    const bool menu = style_.menu;
    int degree = chordDegree(bar);
    // Progress through the section, 0 in its first bar and 1 in its last. A one-bar section counts
    // as complete, which also avoids dividing by zero.
    float rise = sectionBars > 1 ? float(inSection) / (sectionBars - 1) : 1.0f;

    // Pads on every bar; brighter in the main sections.
    float padLevel = part == kBreak ? 0.9f : 0.7f;
    if (part == kOutro) padLevel *= 1 - 0.7f * rise;
    // Filter cutoff for the pads. With energy 1 a main section gets 1100 + 1200 = 2300, while a
    // build climbs from 1500 to 3000.
    float brightness = (menu ? 900 : 1100) + (part == kMain ? 1200 * e : 400 * e) + (part == kBuild ? 1500 * rise * e : 0);
    pad(t0(bar, 0), bar_, chordNotes(style_.root, degree), padLevel, brightness);

    bool drums = part == kMain || part == kBuild || (part == kOutro && rise < 0.6f);
    if (menu) drums = part == kMain;
    if (drums) {
      for (int beat = 0; beat < 4; ++beat) {
        if (!menu || beat % 2 == 0) kick(t0(bar, beat * 4.0f), menu ? 0.6f : 1.0f);
        // In a build the snare waits for the second half, so the drums thicken towards the main
        // section.
        if (!menu && (beat == 1 || beat == 3) && (part == kMain || rise > 0.5f)) snare(t0(bar, beat * 4.0f), 0.55f);
      }
      for (int step = 0; step < 16; ++step) {
        bool offbeat = step % 4 == 2;
        // Odd steps fill the gaps between the off-beat hats only in energetic main sections.
        bool sixteenth = e > 0.6f && step % 2 == 1 && part == kMain;
        if (offbeat) hat(t0(bar, float(step)), menu ? 0.18f : 0.32f, step % 8 == 6 && e > 0.5f);
        else if (sixteenth) hat(t0(bar, float(step)), 0.14f, false);
      }
      // The roll falls in the last bar of each eight-bar phrase.
      if (!menu && part == kMain && inSection % 8 == 7) fill(bar);
    } else if (part == kIntro || part == kBreak) {
      // Quiet ticking keeps time without drums.
      for (int step = 2; step < 16; step += 4) hat(t0(bar, float(step)), menu ? 0.08f : 0.12f, false);
    }

    // The next two lines override this for breaks and for the end of the outro, so their order
    // matters.
    bool bassOn = part != kIntro || (!menu && rise > 0.5f);
    if (part == kBreak) bassOn = menu;
    if (part == kOutro && rise > 0.6f) bassOn = false;
    if (bassOn) {
      int note = scaleNote(style_.root - 24, degree);
      if (menu) {
        bass(t0(bar, 0), bar_ * 0.9f, note, 0.5f, 300);
      } else {
        // Off-beat eighths, denser and brighter with energy.
        for (int step = 0; step < 16; step += 2) {
          // Below energy 0.7 only steps 2, 6, 10 and 14 play, leaving the beats to the kick; from
          // 0.7 up all eight eighths sound.
          if (step % 4 == 0 && e < 0.7f) continue;
          int n = (step == 14 && e > 0.5f) ? note + 12 : note;
          bass(t0(bar, float(step)), beat_ * 0.45f, n, 0.55f, 400 + 900 * e);
        }
      }
    }

    bool arpOn = part == kMain || (part == kBuild && rise > 0.3f) || (menu && part != kOutro);
    if (arpOn) {
      std::vector<int> tones = chordNotes(style_.root + 12, degree);
      static const int pattern[8] = {0, 1, 2, 3, 2, 1, 0, 2};
      int stepSize = menu ? 2 : (e > 0.7f ? 1 : 2);
      // With a step size of 2 the pattern runs once per bar, with 1 it runs twice.
      for (int step = 0; step < 16; step += stepSize) {
        int note = tones[pattern[(step / stepSize) % 8]] + (step >= 8 && e > 0.8f ? 12 : 0);
        arp(t0(bar, float(step)), beat_ * 0.22f * stepSize, note, menu ? 0.22f : 0.26f);
      }
    }

    bool leadOn = (part == kMain && inSection >= 2) || (part == kBreak && !menu);
    if (leadOn) {
      for (int step = 0; step < 16; ++step) {
        // The parity of the track-wide bar number picks the motif's first or second half, so the
        // index stays within 0..31.
        int m = motif_[static_cast<std::size_t>((bar % 2) * 16 + step)];
        // Only even steps sound, which makes the lead move in eighths.
        if (m < -50 || step % 2 == 1) continue;
        int note = scaleNote(style_.root + 12, m);
        lead(t0(bar, float(step)), beat_ * 0.48f, note, part == kBreak ? 0.22f : 0.28f);
      }
    }
  }

  void kick(float start, float level) {
    std::size_t s = at(start);
    double phase = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.45f * RATE); ++i) {
      float t = float(i) / RATE;
      float f = 44 + 120 * std::exp(-t * 28);
      // The pitch drops from 164 Hz towards 44 Hz. Because it changes, phase is accumulated per
      // sample; sin(f * t) would bend the pitch wrongly.
      phase += f / RATE;
      // The second term is a click fading out over 60 samples, about 2.7 ms.
      float v = std::sin(TAU * float(phase)) * std::exp(-t * 7) * level + (i < 60 ? (1 - i / 60.0f) * 0.3f * level : 0.0f);
      drums_.add(s + i, v, 0);
      // Above about 133 bpm a kick outlasts the beat and overlaps the next one. Taking the maximum
      // instead of a sum keeps the envelope at or below 1, which mix() relies on for ducking.
      if (s + i < n_) kickEnv_[s + i] = std::max(kickEnv_[s + i], std::exp(-t * 7) * level);
    }
  }

  void snare(float start, float level) {
    std::size_t s = at(start);
    // Seeding from the start sample makes hits differ from each other yet repeat exactly on the
    // next run.
    Noise noise(static_cast<std::uint32_t>(s + 7));
    Filter bp;
    bp.set(1900, 0.35f, RATE);
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.25f * RATE); ++i) {
      float t = float(i) / RATE;
      // A band of noise plus a 185 Hz body that dies away faster.
      float v = bp.band(noise.white()) * std::exp(-t * 16) * 1.4f + std::sin(TAU * 185 * t) * std::exp(-t * 30) * 0.5f;
      drums_.add(s + i, v * level, 0.05f);
      if (s + i < n_) reverbSend_[s + i] += v * level * 0.25f;
    }
  }

  void hat(float start, float level, bool open) {
    std::size_t s = at(start);
    Noise noise(static_cast<std::uint32_t>(s * 3 + 1));
    Filter hp;
    hp.set(6500, 0.2f, RATE);
    float decay = open ? 9.0f : 55.0f;
    for (std::size_t i = 0; i < static_cast<std::size_t>((open ? 0.35f : 0.08f) * RATE); ++i) {
      float t = float(i) / RATE;
      drums_.add(s + i, hp.high(noise.white()) * std::exp(-t * decay) * level, 0.3f);
    }
  }

  void fill(int bar) {
    // A snare roll over the last beat leads into the next phrase.
    for (int step = 12; step < 16; ++step) snare(t0(bar, float(step)), 0.25f + 0.08f * (step - 12));
  }

  void bass(float start, float length, int note, float level, float cutoff) {
    std::size_t s = at(start);
    float f = midiToHz(float(note));
    Filter lp;
    double phase = 0;
    // The extra 0.05 s leaves room for the 0.04 s release; the other pitched instruments extend
    // their length likewise.
    std::size_t len = static_cast<std::size_t>((length + 0.05f) * RATE);
    for (std::size_t i = 0; i < len; ++i) {
      float t = float(i) / RATE;
      phase += f / RATE;
      float env = adsr(t, length, 0.004f, 0.12f, 0.6f, 0.04f);
      // The cutoff starts at twice its nominal value and settles at 0.6 of it, giving each note a
      // plucked attack.
      lp.set(cutoff * (0.6f + 1.4f * std::exp(-t * 12)), 0.45f, RATE);
      float v = lp.low(saw(float(phase), f / RATE)) * 0.7f + std::sin(TAU * float(phase)) * 0.5f;
      bass_.add(s + i, v * env * level, 0);
    }
  }

  void pad(float start, float length, const std::vector<int>& notes, float level, float cutoff) {
    std::size_t s = at(start);
    // The tail runs past the bar line, so one chord fades out while the next swells in.
    std::size_t len = static_cast<std::size_t>((length + 1.2f) * RATE);
    for (std::size_t k = 0; k < notes.size(); ++k) {
      float f = midiToHz(float(notes[k]));
      Filter lp;
      lp.set(cutoff, 0.2f, RATE);
      // Random start phases stop the three detuned saws from lining up at the onset. They come
      // from rnd_ in call order, so adding or reordering pad calls changes later chords.
      double ph[3] = {rnd_.uniform(), rnd_.uniform(), rnd_.uniform()};
      const float detune[3] = {0.996f, 1.0f, 1.0045f};
      // Spreads four notes over -0.6, -0.2, 0.2 and 0.6. It needs at least two notes, or the
      // divisor is zero.
      float pan = (float(k) / (notes.size() - 1)) * 1.2f - 0.6f;
      for (std::size_t i = 0; i < len; ++i) {
        float t = float(i) / RATE;
        float v = 0;
        for (int d = 0; d < 3; ++d) {
          ph[d] += f * detune[d] / RATE;
          v += saw(float(ph[d]), f / RATE);
        }
        float env = adsr(t, length, 0.35f, 0.3f, 0.85f, 1.1f);
        float out = lp.low(v) * env * level * 0.12f;
        pads_.add(s + i, out, pan);
        if (s + i < n_) reverbSend_[s + i] += out * 0.35f;
      }
    }
  }

  void arp(float start, float length, int note, float level) {
    std::size_t s = at(start);
    float f = midiToHz(float(note));
    Filter lp;
    double phase = 0;
    std::size_t len = static_cast<std::size_t>((length + 0.1f) * RATE);
    // The position follows a slow sine of the start time, so successive notes wander between the
    // sides.
    float pan = std::sin(start * 1.7f) * 0.5f;
    for (std::size_t i = 0; i < len; ++i) {
      float t = float(i) / RATE;
      phase += f / RATE;
      float env = adsr(t, length, 0.003f, 0.08f, 0.3f, 0.08f);
      lp.set(800 + 3500 * std::exp(-t * 20) * (0.5f + style_.energy), 0.3f, RATE);
      float v = lp.low(square(float(phase), f / RATE, 0.35f)) * env * level * 0.5f;
      arp_.add(s + i, v, pan);
      if (s + i < n_) delaySend_[s + i] += v * 0.5f;
    }
  }

  void lead(float start, float length, int note, float level) {
    std::size_t s = at(start);
    float f = midiToHz(float(note));
    Filter lp;
    lp.set(2600, 0.25f, RATE);
    double p1 = 0, p2 = 0;
    std::size_t len = static_cast<std::size_t>((length + 0.25f) * RATE);
    for (std::size_t i = 0; i < len; ++i) {
      float t = float(i) / RATE;
      // Vibrato of 0.4% at 5.5 Hz, faded in over the first quarter second.
      float vib = 1 + 0.004f * std::sin(TAU * 5.5f * t) * std::min(1.0f, t * 4);
      p1 += f * vib / RATE;
      // The second oscillator sits 0.5% sharp, which makes the pair beat slowly.
      p2 += f * 1.005f * vib / RATE;
      float env = adsr(t, length, 0.01f, 0.15f, 0.7f, 0.22f);
      float v = lp.low(saw(float(p1), f / RATE) * 0.6f + square(float(p2), f / RATE) * 0.4f) * env * level * 0.45f;
      lead_.add(s + i, v, 0.1f);
      if (s + i < n_) {
        delaySend_[s + i] += v * 0.45f;
        reverbSend_[s + i] += v * 0.3f;
      }
    }
  }

  std::vector<float> mix() {
    // Ping-pong delay of three sixteenths, fed from the arp and the lead.
    Bus delayOut(n_);
    std::size_t d = static_cast<std::size_t>(beat_ * 0.75f * RATE);
    std::vector<float> dl(n_, 0.0f), dr(n_, 0.0f);
    for (std::size_t i = 0; i < n_; ++i) {
      // Only the left line takes input; the right one is fed from it and returns 0.45 of its
      // signal. A send of 1 is heard as 0.5 left after d, 0.45 right after 2d and about 0.2 left
      // after 3d. The round-trip gain of 0.405 makes the echoes die out.
      float inL = delaySend_[i] + (i >= d ? dr[i - d] * 0.45f : 0.0f);
      float inR = i >= d ? dl[i - d] * 0.9f : 0.0f;
      dl[i] = inL;
      dr[i] = inR;
      delayOut.l[i] = i >= d ? dl[i - d] * 0.5f : 0.0f;
      delayOut.r[i] = i >= d ? dr[i - d] * 0.5f : 0.0f;
    }
    Reverb reverb(RATE, style_.menu ? 0.9f : 0.84f, 0.35f);
    std::vector<float> out(n_ * 2);
    const float duckDepth = style_.menu ? 0.25f : 0.55f;
    for (std::size_t i = 0; i < n_; ++i) {
      float rl, rr;
      reverb.process(reverbSend_[i] + (delayOut.l[i] + delayOut.r[i]) * 0.2f, rl, rr);
      // A full kick pulls the other instruments down to 0.45, while a menu kick at 0.6 only
      // reaches 0.85. Drums and reverb are left alone.
      float duck = 1 - duckDepth * kickEnv_[i];
      float l = drums_.l[i] * 0.9f + bass_.l[i] * duck + (pads_.l[i] + arp_.l[i] * 0.8f + lead_.l[i]) * duck +
                delayOut.l[i] * duck + rl;
      float r = drums_.r[i] * 0.9f + bass_.r[i] * duck + (pads_.r[i] + arp_.r[i] * 0.8f + lead_.r[i]) * duck +
                delayOut.r[i] * duck + rr;
      out[2 * i] = l;
      out[2 * i + 1] = r;
    }
    // Soft saturation tames single peaks before the level is set, then fades in and out.
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    // Scales the peak to 1.6, which tanh maps to about 0.92, while half the peak maps to 0.66, so
    // quieter parts gain relative loudness. A silent track keeps drive 1 instead of dividing by
    // zero.
    float drive = peak > 0 ? 1.6f / peak : 1.0f;
    for (float& v : out) v = std::tanh(v * drive);
    std::size_t fadeIn = RATE / 2, fadeOut = static_cast<std::size_t>(4.0f * RATE);
    for (std::size_t i = 0; i < n_; ++i) {
      float g = 1;
      if (i < fadeIn) g = float(i) / fadeIn;
      // The fade spans the 4 s added after the last bar, so the music itself keeps its level.
      if (i + fadeOut > n_) g = std::min(g, float(n_ - i) / fadeOut);
      out[2 * i] *= g;
      out[2 * i + 1] *= g;
    }
    // Comes last because saturation and fades both change the peak.
    normaliseTo(out, 0.8f);
    return out;
  }

  Style style_;
  float beat_, bar_;
  int bars_;
  // Length in stereo frames; the interleaved output holds twice as many floats.
  std::size_t n_;
  Bus drums_, bass_, pads_, arp_, lead_;
  std::vector<float> reverbSend_, delaySend_, kickEnv_;
  std::vector<int> motif_;
  Random rnd_;
};

}  // namespace

std::vector<float> render(const Style& style) { return Track(style).render(); }

}  // namespace music

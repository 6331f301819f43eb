// The synthesised soundtrack: one electronic track per level and a calmer menu
// track, each built from a style (tempo, key, chords, instruments) and a seed.
#pragma once

#include <string>
#include <vector>

namespace music {

const int RATE = 22050;  // stereo; sounds without a position are never spatialised

struct Style {
  std::string name;
  float bpm;
  int root;                  // MIDI note of the key's tonic (minor key)
  std::vector<int> chords;   // scale degrees (0..6) of the four-bar progression
  float energy;              // 0 calm .. 1 driving: drum density, filter brightness
  bool menu;                 // spacious, no four-on-the-floor
  unsigned seed;
  float seconds = 140;       // at least this long
};

// Names the generator accepts, in championship order, the menu track first.
std::vector<Style> styles();
// Interleaved stereo samples at RATE, mastered below full scale.
std::vector<float> render(const Style& style);

}  // namespace music

// 16-bit PCM WAV output for the sound generators, with the mastering step that
// keeps every file below full scale.
#pragma once

#include <string>
#include <vector>

// Interleaved samples in -1..1 (`channels` per frame). Values are clamped, but the
// generators scale with normaliseTo first so that nothing ever reaches the clamp.
bool writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate, int channels);
// Scales so that the largest absolute sample equals `peak` (e.g. 0.89, about -1 dBFS).
void normaliseTo(std::vector<float>& samples, float peak);

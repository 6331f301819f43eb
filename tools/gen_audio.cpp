// Generates the sound effects or one music track.
// Usage: gen_audio effects AUDIO_DIR | gen_audio music NAME FILE
#include <cstdio>
#include <string>

#include "tools/music.hpp"
#include "tools/sound_effects.hpp"
#include "tools/wav_file.hpp"

// Renders audio and writes it as WAV files: either the fixed set of effects into a directory, or
// one music track, looked up by its name, into the given file. The exit code is 0 on success, 1
// for a failed write or an unknown track, and 2 for wrong arguments.
int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "effects" && argc == 3) {
    const std::string dir = argv[2];
    const int rate = effects::RATE;
    bool ok = writeWav(dir + "/engine_startup.wav", effects::engineStartup(), rate, 1);
    // The call stands to the left of && so that this file is still written after an earlier
    // failure.
    ok = writeWav(dir + "/engine_idle.wav", effects::engineIdle(), rate, 1) && ok;
    ok = writeWav(dir + "/engine_work.wav", effects::engineWork(), rate, 1) && ok;
    ok = writeWav(dir + "/shield_collision.wav", effects::shieldHit(), rate, 1) && ok;
    ok = writeWav(dir + "/Breakdown.wav", effects::breakdown(), rate, 2) && ok;
    ok = writeWav(dir + "/click_big.wav", effects::menuClick(), rate, 2) && ok;
    ok = writeWav(dir + "/bing.wav", effects::menuPing(), rate, 2) && ok;
    return ok ? 0 : 1;
  }
  if (mode == "music" && argc == 4) {
    for (const music::Style& s : music::styles())
      if (s.name == argv[2]) return writeWav(argv[3], music::render(s), music::RATE, 2) ? 0 : 1;
    std::fprintf(stderr, "gen_audio: no track named %s\n", argv[2]);
    return 1;
  }
  std::fprintf(stderr, "usage: gen_audio effects AUDIO_DIR | gen_audio music NAME FILE\n");
  return 2;
}

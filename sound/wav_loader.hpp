// Loads a WAV file into an OpenAL buffer through ALUT, reporting each failing
// step with its own console line; a failure leaves the buffer empty.
#pragma once

#include <string>

#include "sound/sound_source.hpp"

// file is the game's path ("data\\audio\\bing.wav"), mapped to the host's form only
// for opening. Sets sound.loaded and returns true when the sound is in the buffer.
bool loadWavFile(SoundBuffer& sound, const std::string& file);

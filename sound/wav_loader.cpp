// WAV file to OpenAL buffer: ALUT's loader, alBufferData, and the release of
// the loaded samples, each checked and reported on failure.
#include "sound/wav_loader.hpp"

#include <AL/alut.h>

#include <vector>

#include "foundation/console_log.hpp"
#include "foundation/host_path.hpp"
#include "sound/al_errors.hpp"

namespace {

// ALUT marks its WAV file calls deprecated; they are the loader this game is built on.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void loadFile(std::vector<char>& name, ALenum* format, ALvoid** data, ALsizei* size,
              ALsizei* frequency, ALboolean* loop) {
  alutLoadWAVFile(reinterpret_cast<ALbyte*>(name.data()), format, data, size, frequency, loop);
}

void unloadFile(ALenum format, ALvoid* data, ALsizei size, ALsizei frequency) {
  alutUnloadWAV(format, data, size, frequency);
}
#pragma GCC diagnostic pop

}  // namespace

bool loadWavFile(SoundBuffer& sound, const std::string& file) {
  sound.loaded = false;
  if (sound.name == 0) return false;

  // ALUT takes a writable character array; sized to the name so no path is cut.
  const std::string host = hostPath(file);
  std::vector<char> name(host.begin(), host.end());
  name.push_back('\0');

  ALenum format = 0;
  ALvoid* data = nullptr;
  ALsizei size = 0;
  ALsizei frequency = 0;
  ALboolean loop = AL_FALSE;
  alutGetError();  // start from a clear ALUT error state
  loadFile(name, &format, &data, &size, &frequency, &loop);
  // ALUT reports a missing or unreadable file in its own error state and hands
  // back no data, with no OpenAL error pending: check all three.
  const bool alFailed = reportALError();
  const bool alutFailed = alutGetError() != ALUT_ERROR_NO_ERROR;
  if (alFailed || alutFailed || data == nullptr) {
    logLine(" => @ alutLoadWAVFile '" + file + "'");
    if (data != nullptr) unloadFile(format, data, size, frequency);
    return false;
  }

  alBufferData(sound.name, format, data, size, frequency);
  if (reportALError()) {
    logLine(" => @ alBufferData");
    unloadFile(format, data, size, frequency);
    return false;
  }

  unloadFile(format, data, size, frequency);
  if (reportALError()) {
    logLine(" => @ alutUnloadWAV");
    return false;
  }
  sound.loaded = true;
  return true;
}

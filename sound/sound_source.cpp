// An OpenAL source: creation, buffer attachment and queueing with their error
// lines, gain, pitch, placement and playback.
#include "sound/sound_source.hpp"

#include "foundation/console_log.hpp"
#include "sound/al_errors.hpp"

// Passes gain, pitch, placement and playback on to one OpenAL source, with created_ as the gate.
// The constructor sets it once a name was generated and release() clears it, so calls outside that
// span do nothing. Attaching and queueing also skip buffers without a loaded sound. Gain fields
// reach OpenAL only through applyGain().
SoundSource::SoundSource() {
  alGenSources(1, &source);
  if (reportALError()) {
    logLine(" => @ alGenSources");
    source = 0;
    return;
  }
  created_ = true;
}

// The source must be neither playing nor paused, or OpenAL refuses the new buffer; `buffer` then
// keeps its earlier value.
void SoundSource::attach(const SoundBuffer* sound) {
  if (!created_ || sound == nullptr || !sound->loaded) return;
  alSourcei(source, AL_BUFFER, static_cast<ALint>(sound->name));
  if (reportALError()) {
    logLine(" => @ alSourcei:");
    return;
  }
  buffer = sound;
}

void SoundSource::applyGain() {
  if (!created_) return;
  // Gain 0.8, factor 0.5 and volume 0.5 give 0.2.
  alSourcef(source, AL_GAIN, gain * gainFactor * volume);
}

namespace {

// The AL names of the loaded buffers, in list order: a buffer that never got a
// sound must not reach the source's queue.
std::vector<ALuint> loadedNames(const std::vector<const SoundBuffer*>& buffers) {
  std::vector<ALuint> names;
  names.reserve(buffers.size());
  for (const SoundBuffer* sound : buffers) {
    if (sound != nullptr && sound->loaded) names.push_back(sound->name);
  }
  return names;
}

}  // namespace

void SoundSource::queueBuffers(const std::vector<const SoundBuffer*>& buffers) {
  if (!created_) return;
  std::vector<ALuint> names = loadedNames(buffers);
  if (names.empty()) return;
  // OpenAL rejects queueing on a source that holds a buffer set through attach().
  alSourceQueueBuffers(source, static_cast<ALsizei>(names.size()), names.data());
  if (reportALError()) logLine(" => @ SoundSource::queueBuffers:");
}

void SoundSource::unqueueBuffers(const std::vector<const SoundBuffer*>& buffers) {
  if (!created_) return;
  std::vector<ALuint> names = loadedNames(buffers);
  if (names.empty()) return;
  // Only buffers already processed can leave, from the head of the queue; asking for more is an
  // error and removes none. Stopping the source marks its whole queue processed.
  alSourceUnqueueBuffers(source, static_cast<ALsizei>(names.size()), names.data());
  if (reportALError()) logLine(" => @ SoundSource::unqueueBuffers:");
}

void SoundSource::setPitch(float pitch) {
  if (created_) alSourcef(source, AL_PITCH, pitch);
}

void SoundSource::setLooping(bool looping) {
  if (created_) alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void SoundSource::setPosition(const Vector3& position) {
  if (created_) alSource3f(source, AL_POSITION, position.x, position.y, position.z);
}

void SoundSource::setVelocity(const Vector3& velocity) {
  if (created_) alSource3f(source, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
}

void SoundSource::play() {
  if (created_) alSourcePlay(source);
}

void SoundSource::pause() {
  if (created_) alSourcePause(source);
}

void SoundSource::stop() {
  if (created_) alSourceStop(source);
}

void SoundSource::release() {
  if (!created_) return;
  // Sources go before their buffers: OpenAL won't delete a buffer still in use.
  alDeleteSources(1, &source);
  source = 0;
  buffer = nullptr;
  created_ = false;
}

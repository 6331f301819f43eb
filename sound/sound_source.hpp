// One OpenAL source with its nominal gain and fade factor, and the heap-held
// buffer names the sound controller owns and sources refer to.
#pragma once

#include <AL/al.h>

#include <vector>

#include "foundation/matrix4.hpp"

// One OpenAL buffer name. Held on the heap by the controller so that sources can
// point at it; `loaded` is true only once a sound has been put into it, and only
// loaded buffers are ever attached to or queued on a source.
struct SoundBuffer {
  ALuint name = 0;  // 0: generation failed or not generated yet
  bool loaded = false;
};

class SoundSource {
 public:
  // Generates the AL source; a failure is reported and leaves this source silent.
  SoundSource();
  SoundSource(const SoundSource&) = delete;
  SoundSource& operator=(const SoundSource&) = delete;

  const SoundBuffer* buffer = nullptr;  // last buffer attached with AL_BUFFER; not owned
  ALuint source = 0;
  float gain = 1.0f;
  float gainFactor = 1.0f;
  float volume = 1.0f;  // the player's music or effects volume, 0..1

  // False when alGenSources failed: every operation below then does nothing.
  bool valid() const { return created_; }

  // Attaches a loaded buffer (AL_BUFFER) and records it when OpenAL took it. A
  // buffer that is missing or failed to load is not attached.
  void attach(const SoundBuffer* sound);
  // AL_GAIN = gain x gainFactor x volume.
  void applyGain();
  // Queue or unqueue the loaded ones among these buffers, in list order, in one call.
  void queueBuffers(const std::vector<const SoundBuffer*>& buffers);
  void unqueueBuffers(const std::vector<const SoundBuffer*>& buffers);
  void setPitch(float pitch);
  void setLooping(bool looping);
  void setPosition(const Vector3& position);
  void setVelocity(const Vector3& velocity);

  void play();
  void pause();
  void stop();

  // Deletes the AL source; the object stays but is silent from then on.
  void release();

 private:
  bool created_ = false;
};

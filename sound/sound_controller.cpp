// Sound controller: OpenAL start-up with a silent fallback, loading of effects and
// music, the engine state machine, hits, menu sounds and the final release.
#include "sound/sound_controller.hpp"

#include <AL/alut.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "foundation/console_log.hpp"
#include "foundation/host_path.hpp"
#include "sound/al_errors.hpp"
#include "sound/silent_output.hpp"
#include "sound/wav_loader.hpp"

namespace {

// Generates the buffer's AL name and loads the file into it. A buffer whose
// generation failed is not loaded.
std::unique_ptr<SoundBuffer> makeBuffer(const std::string& file) {
  auto sound = std::make_unique<SoundBuffer>();
  alGenBuffers(1, &sound->name);
  if (reportALError()) {
    logLine(" => @ alGenBuffers");
    sound->name = 0;
    return sound;
  }
  loadWavFile(*sound, file);
  return sound;
}

void deleteBuffer(std::unique_ptr<SoundBuffer>& sound) {
  if (sound && sound->name != 0) alDeleteBuffers(1, &sound->name);
  sound.reset();
}

SoundController::FileStamp fileStamp(const std::string& file) {
  struct stat info {};
  if (stat(hostPath(file).c_str(), &info) != 0) return {};
  return {static_cast<std::int64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

void releaseSource(std::unique_ptr<SoundSource>& source) {
  if (source) source->release();
  source.reset();
}

// The idle sound's volume scale: its gain at full idle, before the fade factor.
constexpr float kIdleGain = 1.5f;
// Below this speed ratio after the finish, the engine starts to wind down.
constexpr float kWindDownSpeed = 0.1f;

}  // namespace

bool SoundController::init() {
  logLine("initialisire sound controller (openAL)");
  if (alutInit(nullptr, nullptr)) return true;

  // No usable device (a machine without sound hardware): play into a silent output
  // so that the game still runs. Any other ALUT failure is a real one.
  if (alutGetError() == ALUT_ERROR_OPEN_DEVICE && alutInitWithoutContext(nullptr, nullptr)) {
    if (SilentOutput::open()) {
      logLine("kein Audiogerät gefunden: der Ton wird stumm ausgegeben");
      return true;
    }
    alutExit();
  }
  logLine("alutInit(0, NULL): ->");
  reportALError();
  return false;
}

SoundController::SoundController() = default;

void SoundController::loadEffects() {
  alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
  alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  const ALfloat orientation[6] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
  alListenerfv(AL_ORIENTATION, orientation);

  engineStartBuffer = makeBuffer("data\\audio\\engine_startup.wav");
  engineIdleBuffer = makeBuffer("data\\audio\\engine_idle.wav");
  engineWorkBuffer = makeBuffer("data\\audio\\engine_work.wav");
  hitBuffer = makeBuffer("data\\audio\\shield_collision.wav");
  breakdownBuffer = makeBuffer("data\\audio\\Breakdown.wav");
  pingBuffer = makeBuffer("data\\audio\\bing.wav");
  clickBuffer = makeBuffer("data\\audio\\click_big.wav");

  engineIdleSource = std::make_unique<SoundSource>();
  engineWorkSource = std::make_unique<SoundSource>();
  engineWorkSource->attach(engineWorkBuffer.get());
  engineWorkSource->setLooping(true);
  breakdownSource = std::make_unique<SoundSource>();
  breakdownSource->attach(breakdownBuffer.get());

  hitSources.clear();
  for (int i = 0; i < HIT_SOURCE_COUNT; ++i) {
    SoundSource& hit = hitSources.emplace_back();
    hit.attach(hitBuffer.get());
    hit.gain = 0.6f;
    hit.applyGain();
  }

  menuSource = std::make_unique<SoundSource>();

  engineIdleSource->gain = kIdleGain;
  engineIdleSource->applyGain();
  engineWorkSource->gain = 0.7f;
  engineWorkSource->applyGain();
  menuSource->gain = 0.4f;
  menuSource->applyGain();
  breakdownSource->gain = 0.5f;
  breakdownSource->applyGain();
  setEffectsVolume(effectsVolume);

  effectsLoaded = true;
  resetEngine();
}

void SoundController::keepMusicBuffer() {
  if (!musicBuffer) return;
  if (!musicBuffer->loaded || musicStamp_.size < 0) {
    deleteBuffer(musicBuffer);
    return;
  }
  keptTracks.push_back(KeptTrack{musicFile_, musicStamp_, std::move(musicBuffer)});
}

void SoundController::dropOldestKeptTracks() {
  while (keptTracks.size() > KEPT_TRACKS) {
    deleteBuffer(keptTracks.front().buffer);
    keptTracks.erase(keptTracks.begin());
  }
}

void SoundController::loadMusic(const std::string& file, float gain) {
  if (musicLoaded) {
    releaseSource(musicSource);
    keepMusicBuffer();
  }
  // The wanted track is taken out before the oldest are dropped, so that the current
  // one joining them cannot push it out; a file changed since is read again.
  const FileStamp stamp = fileStamp(file);
  std::unique_ptr<SoundBuffer> reused;
  const auto kept = std::find_if(keptTracks.begin(), keptTracks.end(),
                                 [&](const KeptTrack& track) { return track.file == file; });
  if (kept != keptTracks.end()) {
    if (kept->stamp == stamp) {
      reused = std::move(kept->buffer);
    } else {
      deleteBuffer(kept->buffer);
    }
    keptTracks.erase(kept);
  }
  dropOldestKeptTracks();
  musicFile_ = file;
  musicStamp_ = stamp;
  if (reused) {
    musicBuffer = std::move(reused);
  } else {
    musicBuffer = makeBuffer(file);
    ++musicFilesRead;
  }
  musicSource = std::make_unique<SoundSource>();
  musicSource->gain = 1.0f;
  musicSource->gainFactor = 1.0f;
  musicSource->attach(musicBuffer.get());
  musicSource->gain = gain;
  musicSource->volume = musicVolume;
  musicSource->applyGain();
  musicLoaded = true;
}

void SoundController::setMusicVolume(float volume) {
  musicVolume = volume;
  if (!musicSource) return;
  musicSource->volume = volume;
  musicSource->applyGain();
}

void SoundController::setEffectsVolume(float volume) {
  effectsVolume = volume;
  for (SoundSource* source : {engineIdleSource.get(), engineWorkSource.get(), breakdownSource.get(), menuSource.get()}) {
    if (!source) continue;
    source->volume = volume;
    source->applyGain();
  }
  for (SoundSource& hit : hitSources) {
    hit.volume = volume;
    hit.applyGain();
  }
}

void SoundController::playMusic() {
  if (musicLoaded && musicSource) musicSource->play();
}

void SoundController::pauseMusic() {
  if (musicLoaded && musicSource) musicSource->pause();
}

void SoundController::releaseMusic() {
  if (!musicLoaded) return;
  if (musicSource) musicSource->stop();
  releaseSource(musicSource);
  keepMusicBuffer();
  dropOldestKeptTracks();
  musicLoaded = false;
}

void SoundController::resetEngine() {
  if (!engineIdleSource || !engineWorkSource) return;
  engineIdleSource->stop();
  engineWorkSource->stop();

  engineIdleSource->gainFactor = 1.0f;
  engineIdleSource->applyGain();
  engineIdleSource->setPitch(1.0f);

  if (engineState == ENGINE_STARTING) {
    engineIdleSource->unqueueBuffers({engineStartBuffer.get(), engineIdleBuffer.get()});
  } else if (engineState > ENGINE_STARTING) {
    // OpenAL refuses to unqueue from a looping source: end the loop first.
    engineIdleSource->setLooping(false);
    engineIdleSource->unqueueBuffers({engineIdleBuffer.get()});
  }
  engineState = ENGINE_STOPPED;
  enginePaused_ = false;
  breakdownPlayed = false;
}

void SoundController::startEngine() {
  if (engineState != ENGINE_STOPPED || !engineIdleSource || !engineWorkSource) return;
  engineIdleSource->queueBuffers({engineStartBuffer.get(), engineIdleBuffer.get()});
  engineIdleSource->play();
  engineState = ENGINE_STARTING;
  engineWorkSource->setPitch(0.0f);
  engineWorkSource->play();
}

void SoundController::pauseEngine() {
  if (engineState <= ENGINE_STOPPED || !engineIdleSource || !engineWorkSource) return;
  engineIdleSource->pause();
  engineWorkSource->pause();
  enginePaused_ = true;
}

void SoundController::resumeEngine() {
  if (engineState < ENGINE_STARTING || !engineIdleSource || !engineWorkSource) return;
  enginePaused_ = false;
  engineIdleSource->play();
  engineWorkSource->play();
}

void SoundController::setEngineMotion(const Vector3& velocity, const Vector3& position) {
  const float speed =
      std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
  speedRatio = speed / speedScale;
  for (SoundSource* engine : {engineIdleSource.get(), engineWorkSource.get()}) {
    if (engine == nullptr) continue;
    engine->setPosition(position);
    engine->setVelocity(velocity);
  }
}

void SoundController::setListener(const Vector3& position, const Vector3& velocity,
                                  const Vector3& forward, const Vector3& up) {
  alListener3f(AL_POSITION, position.x, position.y, position.z);
  alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
  const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

void SoundController::update(double now) {
  if (!engineIdleSource || !engineWorkSource) return;

  if (engineState == ENGINE_STARTING) {
    ALint processed = 0, idleState = 0;
    if (engineIdleSource->valid()) {
      alGetSourcei(engineIdleSource->source, AL_BUFFERS_PROCESSED, &processed);
      alGetSourcei(engineIdleSource->source, AL_SOURCE_STATE, &idleState);
    }
    // Without a start sound there is nothing to wait for: the idle sound loops at once.
    if (processed > 0 || engineStartBuffer == nullptr || !engineStartBuffer->loaded) {
      engineIdleSource->unqueueBuffers({engineStartBuffer.get()});
      engineIdleSource->setLooping(true);
      // A frame that came later than both sounds last (a stall at the race start) finds
      // the source run dry; it idles on from here instead of staying silent all race.
      if (!enginePaused_ && idleState == AL_STOPPED) engineIdleSource->play();
      engineState = ENGINE_RUNNING;
    }
  }

  if (engineState < ENGINE_RUNNING) return;

  engineWorkSource->setPitch(workPitchScale * speedRatio);

  if (speedRatio < idleFadeSpeed) {
    const float d = 1.0f - speedRatio / idleFadeSpeed;
    if (d > 0.0f) {
      engineIdleSource->gainFactor = d;
      engineIdleSource->applyGain();
    }
  }

  if (engineState == ENGINE_FINISHED && speedRatio < kWindDownSpeed) {
    fadeStart = now;
    engineState = ENGINE_FADING;
  } else if (engineState == ENGINE_FADING) {
    const double f = 1.0 - (now - fadeStart) / fadeDuration;
    if (f < 0.0) {
      engineIdleSource->stop();
      engineWorkSource->stop();
    } else {
      engineIdleSource->setPitch(static_cast<float>(f));
    }
  }
}

void SoundController::playHit(const Vector3& point) {
  if (hitSources.empty()) return;
  hitSources.splice(hitSources.begin(), hitSources, std::prev(hitSources.end()));
  SoundSource& hit = hitSources.front();
  hit.setPosition(point);
  hit.play();
}

namespace {

// Stops the menu source and plays this sound on it; a sound that failed to load
// leaves the source silent rather than replaying the other menu sound.
void playMenuSound(SoundSource* menu, const SoundBuffer* sound) {
  if (menu == nullptr) return;
  menu->stop();
  if (sound == nullptr || !sound->loaded) return;
  menu->attach(sound);
  menu->play();
}

}  // namespace

void SoundController::playMenuClick() { playMenuSound(menuSource.get(), clickBuffer.get()); }

void SoundController::playMenuPing() { playMenuSound(menuSource.get(), pingBuffer.get()); }

void SoundController::release() {
  if (effectsLoaded) {
    // Sources first: OpenAL keeps a buffer that a source still holds.
    releaseSource(engineIdleSource);
    releaseSource(engineWorkSource);
    releaseSource(breakdownSource);
    releaseSource(menuSource);
    for (SoundSource& hit : hitSources) hit.release();
    hitSources.clear();
    deleteBuffer(engineStartBuffer);
    deleteBuffer(engineIdleBuffer);
    deleteBuffer(engineWorkBuffer);
    deleteBuffer(breakdownBuffer);
    deleteBuffer(pingBuffer);
    deleteBuffer(clickBuffer);
    deleteBuffer(hitBuffer);
    effectsLoaded = false;
  }
  if (musicLoaded) {
    releaseSource(musicSource);
    deleteBuffer(musicBuffer);
    musicLoaded = false;
  }
  for (KeptTrack& track : keptTracks) deleteBuffer(track.buffer);
  keptTracks.clear();
}

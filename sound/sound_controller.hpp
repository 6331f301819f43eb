// The one owner of every OpenAL buffer and source of the game: engine sounds that
// follow the ship's speed, wall hits in 3D, breakdown, menu sounds and music.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/matrix4.hpp"
#include "sound/sound_source.hpp"

class SoundController {
 public:
  // engineState values. The race step sets ENGINE_FINISHED when the ship crosses
  // the finish; update() then winds the engine down.
  static constexpr std::int32_t ENGINE_STOPPED = 0;
  static constexpr std::int32_t ENGINE_STARTING = 1;  // start sound playing, idle queued behind
  static constexpr std::int32_t ENGINE_RUNNING = 2;
  static constexpr std::int32_t ENGINE_FINISHED = 6;
  static constexpr std::int32_t ENGINE_FADING = 7;

  // Opens OpenAL through ALUT. Without a usable audio device the sound goes to a
  // silent output instead (one console line says so); false only when neither works.
  static bool init();

  SoundController();
  SoundController(const SoundController&) = delete;
  SoundController& operator=(const SoundController&) = delete;

  // Listener defaults, every effect buffer and source, then resetEngine().
  void loadEffects();
  // Replaces the music track with this file (game path) at this gain; not started, not looping.
  // A track played before and unchanged on disk comes back from the kept tracks.
  void loadMusic(const std::string& file, float gain);
  void playMusic();
  void pauseMusic();
  // Stops the track; its buffer joins the kept tracks.
  void releaseMusic();

  // Music tracks take a hundred milliseconds and more to read and hand to OpenAL: the
  // last two stopped ones stay loaded (the menu's and a race's), so a race after a race
  // of the same level and the menu after a race start at once. Oldest first.
  // The file's size and modification time when it was read, to see it changed since.
  struct FileStamp {
    std::int64_t size = -1;  // -1: the file could not be read
    std::int64_t modified = 0;  // nanoseconds
    bool operator==(const FileStamp& other) const { return size == other.size && modified == other.modified; }
  };
  struct KeptTrack {
    std::string file;  // game path
    FileStamp stamp;
    std::unique_ptr<SoundBuffer> buffer;
  };
  static constexpr std::size_t KEPT_TRACKS = 2;
  std::vector<KeptTrack> keptTracks;
  std::size_t musicFilesRead = 0;  // tracks read from their files so far

  // Stops the engine sounds and returns to ENGINE_STOPPED.
  void resetEngine();
  // Only when stopped: start sound with the idle sound queued behind it, and the work sound at pitch 0.
  void startEngine();
  void pauseEngine();
  void resumeEngine();
  // Speed ratio from the ship's velocity; both engine sources move with the ship.
  void setEngineMotion(const Vector3& velocity, const Vector3& position);
  // The listener: position, velocity, and the orientation's forward and up vectors.
  void setListener(const Vector3& position, const Vector3& velocity, const Vector3& forward,
                   const Vector3& up);
  // Once per race frame, at the frame's time `now`: engine state machine, work pitch,
  // idle fade and the final wind-down.
  void update(double now);

  // The wall hit at this point, on the least recently used of the hit sources.
  void playHit(const Vector3& point);
  void playMenuClick();
  void playMenuPing();

  // The player's volumes, 0..1, heard at once: the music's on the music source (and on
  // every track loaded later), the effects' on every other source.
  void setMusicVolume(float volume);
  void setEffectsVolume(float volume);

  // Deletes every source and buffer; runs at shutdown before alutExit.
  void release();

  float idleFadeSpeed = 0.2f;  // below this speed ratio the idle sound fades out
  std::unique_ptr<SoundBuffer> engineStartBuffer;
  std::unique_ptr<SoundBuffer> engineIdleBuffer;
  std::unique_ptr<SoundBuffer> engineWorkBuffer;
  std::unique_ptr<SoundBuffer> breakdownBuffer;
  std::unique_ptr<SoundBuffer> hitBuffer;
  std::unique_ptr<SoundBuffer> musicBuffer;
  std::unique_ptr<SoundBuffer> clickBuffer;
  std::unique_ptr<SoundBuffer> pingBuffer;
  std::unique_ptr<SoundSource> engineIdleSource;
  std::unique_ptr<SoundSource> engineWorkSource;
  // The scene pass plays it once per race at the game over (breakdownSource->play()).
  std::unique_ptr<SoundSource> breakdownSource;
  std::unique_ptr<SoundSource> musicSource;
  std::unique_ptr<SoundSource> menuSource;
  std::list<SoundSource> hitSources;  // least recently used last
  float speedScale = 35.0f;           // the speed that counts as full speed
  float speedRatio = 0.0f;            // ship speed / speedScale, every race step
  double fadeStart = 0.0;             // when the final engine wind-down began
  double fadeDuration = 2.0;
  std::int32_t engineState = ENGINE_STOPPED;
  bool breakdownPlayed = false;  // set by the scene pass when it plays breakdownSource
  bool effectsLoaded = false;
  bool musicLoaded = false;
  float workPitchScale = 5.0f;
  float musicVolume = 1.0f;
  float effectsVolume = 1.0f;

  static constexpr int HIT_SOURCE_COUNT = 10;

 private:
  bool enginePaused_ = false;  // between pauseEngine() and resumeEngine()
  std::string musicFile_;      // the game path of musicBuffer
  FileStamp musicStamp_;
  // The current track joins the kept ones (a buffer that failed to load is deleted).
  void keepMusicBuffer();
  // Deletes the oldest kept tracks beyond KEPT_TRACKS.
  void dropOldestKeptTracks();
};

// The race clock: race time kept in whole microseconds of the platform clock. Float
// seconds since start-up lose milliseconds after a few hours of uptime (a 2 ms step at
// 4.6 hours), and a game left in its attract mode runs for days; integer microseconds
// time a race after a day exactly as one after a minute.
#pragma once

#include <cmath>
#include <cstdint>

// Seconds from a race's setup (or restart) to its start: the countdown shows 3, 2, 1.
constexpr double COUNTDOWN_SECONDS = 6.0;

class RaceClock {
 public:
  // Platform seconds as whole microseconds.
  static std::int64_t ticks(double platformSeconds) { return std::llround(platformSeconds * 1e6); }

  // Stands at zero; a stretch that starts now is the next to run.
  void reset(double now) {
    accumulated_ = 0;
    stretchStart_ = ticks(now);
  }
  // A running stretch starts now (the countdown's end, a resume).
  void resume(double now) { stretchStart_ = ticks(now); }
  // The running stretch ends now and is added (a pause, the finish).
  void pause(double now) {
    const std::int64_t t = ticks(now);
    accumulated_ += t - stretchStart_;
    stretchStart_ = t;
  }

  // Race seconds of the stretches that ended.
  double stoppedSeconds() const { return static_cast<double>(accumulated_) / 1e6; }
  // Race seconds at `now` with the current stretch running.
  double runningSeconds(double now) const {
    return static_cast<double>(accumulated_ + (ticks(now) - stretchStart_)) / 1e6;
  }
  // Platform seconds at which the current stretch started.
  double stretchStart() const { return static_cast<double>(stretchStart_) / 1e6; }

 private:
  std::int64_t accumulated_ = 0;
  std::int64_t stretchStart_ = 0;
};

// The race clock as a frame reads it: running only while the race is on, so it stands
// at the start through the whole countdown and stops at a pause, the finish and the end.
struct RaceTime {
  const RaceClock* clock = nullptr;
  bool running = false;
  double secondsAt(double now) const { return running ? clock->runningSeconds(now) : clock->stoppedSeconds(); }
};

// Frame-rate cap for drivers without vsync: a driver that honours the swap interval
// can never return swaps faster than the display refreshes, so doing so gives it away.
#include "platform/frame_pacer.hpp"

namespace platform {

namespace {

// A driver that waits for the display averages at least one refresh period per
// swap; this margin keeps a reported 60 Hz that really is 59.94 Hz on the safe side.
constexpr double kDriverPacedShare = 0.85;

// Refresh rates outside this range are misreports; pacing to them would stall the game.
constexpr int kLowestRate = 20;
constexpr int kHighestRate = 1000;

}  // namespace

void FramePacer::setSwapInterval(int interval) {
  interval_ = interval > 0 ? interval : 0;
  capping_ = false;
  started_ = false;
}

void FramePacer::setRefreshRate(int hertz) {
  rate_ = hertz >= kLowestRate && hertz <= kHighestRate ? hertz : FALLBACK_RATE;
  capping_ = false;
  started_ = false;
}

double FramePacer::framePeriod() const { return interval_ > 0 ? interval_ / rate_ : 0.0; }

void FramePacer::restartWindow(double now) {
  windowStart_ = now;
  windowFrames_ = 0;
  started_ = true;
}

double FramePacer::frameDone(double now) {
  if (interval_ == 0) return 0.0;
  const double period = framePeriod();
  if (!capping_) {
    if (!started_) {
      restartWindow(now);
      return 0.0;
    }
    if (++windowFrames_ < WINDOW_FRAMES) return 0.0;
    // Slow frames (loading, a heavy race) say nothing about the driver: watch on.
    if ((now - windowStart_) / windowFrames_ >= kDriverPacedShare * period) {
      restartWindow(now);
      return 0.0;
    }
    // The driver stays the same for the whole run, so the cap does too.
    capping_ = true;
    nextFrame_ = now;
  }
  // Frames start on a fixed grid, so oversleeping one frame shortens the next wait
  // and the average rate stays at the cap.
  nextFrame_ += period;
  if (nextFrame_ > now) return nextFrame_ - now;
  // A frame that overran the grid by more than a period starts a new grid instead
  // of rushing the following frames to catch up.
  if (now - nextFrame_ > period) nextFrame_ = now;
  return 0.0;
}

}  // namespace platform

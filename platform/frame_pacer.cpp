// Frame pacing: a driver that honours the swap interval can never return swaps faster
// than the display refreshes, so doing so gives it away; frames then follow a grid.
#include "platform/frame_pacer.hpp"

#include <algorithm>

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
  watching_ = false;
  onGrid_ = false;
}

void FramePacer::setRefreshRate(int hertz) {
  rate_ = hertz >= kLowestRate && hertz <= kHighestRate ? hertz : FALLBACK_RATE;
  capping_ = false;
  watching_ = false;
  onGrid_ = false;
}

void FramePacer::setFrameRateLimit(double framesPerSecond) {
  const double limit = framesPerSecond > 0.0 ? framesPerSecond : 0.0;
  if (limit == limit_) return;  // asked for every frame: keep the grid
  limit_ = limit;
  // A grid laid out for a slow screen would hold back the first frames of a fast one.
  onGrid_ = false;
}

double FramePacer::framePeriod() const {
  const double display = capping_ ? interval_ / rate_ : 0.0;
  return std::max(display, limit_ > 0.0 ? 1.0 / limit_ : 0.0);
}

void FramePacer::restartWindow(double now) {
  windowStart_ = now;
  windowFrames_ = 0;
  watching_ = true;
}

void FramePacer::watchDriver(double now) {
  if (!watching_) {
    restartWindow(now);
    return;
  }
  if (++windowFrames_ < WINDOW_FRAMES) return;
  // Slow frames (loading, a heavy race, a limited screen) say nothing about the driver: watch on.
  // The driver stays the same for the whole run, so once found out, the cap stays.
  capping_ = (now - windowStart_) / windowFrames_ < kDriverPacedShare * interval_ / rate_;
  if (!capping_) restartWindow(now);
}

double FramePacer::frameDone(double now) {
  if (interval_ > 0 && !capping_) watchDriver(now);
  const double period = framePeriod();
  if (period <= 0.0) {
    onGrid_ = false;
    return 0.0;
  }
  if (!onGrid_) {
    onGrid_ = true;
    nextFrame_ = now;
  }
  // Frames start on a fixed grid, so a wait that ends late shortens the next one
  // and the average rate stays at the cap.
  nextFrame_ += period;
  if (nextFrame_ > now) return nextFrame_ - now;
  // A frame that overran the grid by more than a period starts a new grid instead
  // of rushing the following frames to catch up.
  if (now - nextFrame_ > period) nextFrame_ = now;
  return 0.0;
}

}  // namespace platform

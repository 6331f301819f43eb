// The render scale "Auto": a median per second of frames, and hysteresis between lowering
// and raising so that the scale does not hunt.
#include "race/auto_render_scale.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Frames of one second that are too few to judge by (a very slow machine): still judged
// once the second is over, but only with at least this many.
constexpr std::size_t MIN_FRAMES = 3;
// Lowered when the median is this much over the target, to where it is expected this much
// under it; raised when the next step up is expected within the target. The expectation
// takes the whole frame as pixels, so it overestimates a step up: a frame held back by the
// display's refresh (16.7 ms at 60 Hz) still lets the scale rise from its lowest step.
constexpr double SLOW = 1.1;
constexpr double ROOM = 0.85;

double median(std::vector<double> values) {
  const std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<long>(middle), values.end());
  return values[middle];
}

// A frame's cost grows with the pixels drawn, the square of the scale.
double expectedAt(double seconds, int from, int to) {
  const double ratio = static_cast<double>(to) / from;
  return seconds * ratio * ratio;
}

}  // namespace

void AutoRenderScale::restartWindow() {
  windowStart_ = -1.0;
  frames_.clear();
}

int AutoRenderScale::frame(double now, double seconds) {
  if (!(seconds > 0.0) || !std::isfinite(seconds)) return scale_;
  if (windowStart_ < 0.0) {
    windowStart_ = now;
    return scale_;  // the frame that opens the window started before it
  }
  frames_.push_back(seconds);
  if (now - windowStart_ < WINDOW_SECONDS || frames_.size() < MIN_FRAMES) return scale_;
  const double typical = median(frames_);
  restartWindow();
  windowStart_ = now;
  if (typical > TARGET_SECONDS * SLOW && scale_ > LOWEST) {
    // As far down as the pixels' share suggests, at least one step.
    const double fits = scale_ * std::sqrt(TARGET_SECONDS * ROOM / typical);
    const int stepped = static_cast<int>(std::floor(fits / STEP)) * STEP;
    scale_ = std::clamp(std::min(stepped, scale_ - STEP), LOWEST, HIGHEST);
  } else if (scale_ < HIGHEST && expectedAt(typical, scale_, scale_ + STEP) < TARGET_SECONDS) {
    scale_ += STEP;
  }
  lowest_ = std::min(lowest_, scale_);
  return scale_;
}

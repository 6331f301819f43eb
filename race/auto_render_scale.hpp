// The render scale "Auto": measures the race's frame times and picks the share of the
// window's size a race is drawn at, so that a machine without a fast graphics card keeps
// a playable frame rate while one that can afford it draws every pixel. No GL.
#pragma once

#include <vector>

class AutoRenderScale {
 public:
  static constexpr int HIGHEST = 100;
  // Every effect on, software rendering on two cores: 33 ms a frame needs about this.
  static constexpr int LOWEST = 30;
  static constexpr int STEP = 10;
  static constexpr double TARGET_SECONDS = 1.0 / 30.0;
  // How long the frames of one decision are gathered; the scale changes at most this often.
  static constexpr double WINDOW_SECONDS = 1.0;

  // A drawn race frame ended at platform time `now` after `seconds`. Returns the scale
  // to draw the next frames at: lowered when the median frame of the last second missed
  // the target (in one move, as far as the pixels' share of the cost suggests), raised one
  // step when even the next larger scale would hold it. A single slow
  // frame changes nothing.
  int frame(double now, double seconds);
  // Forgets the frames gathered so far (the countdown's first second, a pause): the next
  // decision waits for a whole second of frames again.
  void restartWindow();
  int scale() const { return scale_; }
  // The lowest scale used since the race began.
  int lowest() const { return lowest_; }

 private:
  int scale_ = HIGHEST;
  int lowest_ = HIGHEST;
  double windowStart_ = -1.0;
  std::vector<double> frames_;
};

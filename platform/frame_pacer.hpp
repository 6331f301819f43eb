// Frame-rate cap for drivers that ignore the swap interval: watches how fast the
// buffer swaps come back and, once they outrun the display, says how long to sleep.
#pragma once

namespace platform {

class FramePacer {
 public:
  // Used when the display does not report its refresh rate.
  static constexpr double FALLBACK_RATE = 120.0;
  // Swaps watched together before deciding whether the driver waits for the display.
  static constexpr int WINDOW_FRAMES = 30;

  // 0 switches pacing off; n >= 1 asks for one frame every n refreshes.
  void setSwapInterval(int interval);
  // The display's refresh rate in Hz; 0 or a value no display has means unknown.
  void setRefreshRate(int hertz);

  // Called right after each swap returns, with the clock in seconds; returns how
  // long to sleep before the next frame begins (0 while the driver paces itself).
  double frameDone(double now);

  // True once swaps were seen coming back faster than the display refreshes.
  bool capping() const { return capping_; }
  // The shortest time between two frames that the cap allows, in seconds.
  double framePeriod() const;

 private:
  void restartWindow(double now);

  int interval_ = 0;
  double rate_ = FALLBACK_RATE;
  bool capping_ = false;
  bool started_ = false;
  double windowStart_ = 0.0;  // swap time that opened the current watch window
  int windowFrames_ = 0;
  double nextFrame_ = 0.0;    // earliest start of the next frame while capping
};

}  // namespace platform

// Frame pacing: caps the frame rate where the driver ignores the swap interval (it
// watches how fast the swaps come back) and where the game asks for fewer frames.
#pragma once

namespace platform {

class FramePacer {
 public:
  // Used when the display does not report its refresh rate.
  static constexpr double FALLBACK_RATE = 120.0;
  // Swaps watched together before deciding whether the driver waits for the display.
  static constexpr int WINDOW_FRAMES = 30;

  // 0 switches the vsync stand-in off; n >= 1 asks for one frame every n refreshes.
  void setSwapInterval(int interval);
  // The display's refresh rate in Hz; 0 or a value no display has means unknown.
  void setRefreshRate(int hertz);
  // At most this many frames per second whatever the driver does (for screens that
  // hardly change); 0 lifts the limit.
  void setFrameRateLimit(double framesPerSecond);

  // Called right after each swap returns, with the clock in seconds; returns how
  // long to wait before the next frame begins (0 while nothing needs capping).
  double frameDone(double now);

  // True once swaps were seen coming back faster than the display refreshes.
  bool capping() const { return capping_; }
  // The shortest time between two frames that the caps allow now, in seconds (0: none).
  double framePeriod() const;

 private:
  void restartWindow(double now);
  void watchDriver(double now);

  int interval_ = 0;
  double rate_ = FALLBACK_RATE;
  double limit_ = 0.0;
  bool capping_ = false;
  bool watching_ = false;
  double windowStart_ = 0.0;  // swap time that opened the current watch window
  int windowFrames_ = 0;
  bool onGrid_ = false;       // frames follow the grid below
  double nextFrame_ = 0.0;    // earliest start of the next frame
};

}  // namespace platform

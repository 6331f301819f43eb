// Test backend of the platform layer: the game's own clock and injected key
// presses, with an optional hidden GLFW window for a real GL context.
#pragma once

#include <deque>
#include <memory>
#include <set>
#include <string>

#include "platform/window.hpp"

namespace platform {

class TestBackend : public Backend {
 public:
  // withWindow: open a real (hidden) window on openWindow, for GL tests.
  explicit TestBackend(bool withWindow);

  bool init() override;
  void terminate() override;
  bool openWindow(const WindowSpec& spec) override;
  void enable(Feature feature) override;
  bool nextEvent(InputEvent& event) override;
  int getKey(int key) override;
  double getTime() override { return now_; }
  void swapBuffers() override;
  int getWindowParam(WindowParam param) override;
  // The opened window's size, or the one a test set.
  void getFramebufferSize(int& width, int& height) override;
  void setSwapInterval(int interval) override;
  void setFrameRateLimit(double framesPerSecond) override { limit_ = framesPerSecond; }
  PadState getPad() override { return pad_; }
  bool updatePadMappings(const char* mappings) override {
    padMappings_ = mappings;
    return true;
  }

  // Test controls.
  void setTime(double seconds) { now_ = seconds; }
  void advance(double seconds) { now_ += seconds; }
  // Queues a press (collected at the next swap, then handed out by nextEvent) and
  // holds the key down from that swap on.
  // A letter or the space bar also types its character, as a US layout gives it.
  void press(int key);
  // A press that types the given character instead (another layout); 0 types nothing.
  void press(int key, unsigned character);
  // Queues a release at the next swap; the key reads up after that swap.
  void release(int key);
  // Presses and releases at the next swap: reads as down once, as with sticky keys.
  void tap(int key);
  void tap(int key, unsigned character);
  // Queues a character alone, without a key token (an input method, a compose key).
  void type(unsigned character);
  // The gamepad state the game reads from now on (connected = false: unplugged).
  void setPad(const PadState& pad) { pad_ = pad; }
  const std::string& padMappings() const { return padMappings_; }
  void closeWindow() { opened_ = false; }
  // The size the game finds its framebuffer at from now on, as after the player resized
  // the window (the hidden window itself keeps its size).
  void setFramebufferSize(int width, int height) {
    framebufferWidth_ = width;
    framebufferHeight_ = height;
  }
  void setFocused(bool focused) { focused_ = focused; }
  int swapCount() const { return swaps_; }
  bool windowOpened() const { return opened_; }
  const WindowSpec& lastSpec() const { return spec_; }
  bool stickyKeys() const { return sticky_; }
  int swapInterval() const { return interval_; }
  double frameRateLimit() const { return limit_; }

 private:
  std::unique_ptr<Backend> real_;  // the GLFW backend, when a window is wanted
  std::deque<InputEvent> pending_;    // injected, waiting for the next swap
  std::deque<InputEvent> collected_;  // collected by a swap, waiting for nextEvent
  std::set<int> down_;
  std::set<int> stuck_;  // released keys that still read as down once (sticky keys)
  WindowSpec spec_;
  double now_ = 0.0;
  int swaps_ = 0;
  bool opened_ = false;
  bool focused_ = true;
  bool sticky_ = false;
  int interval_ = 0;
  double limit_ = 0.0;  // recorded only, like the swap interval
  int framebufferWidth_ = -1;  // -1: the size the window was opened with
  int framebufferHeight_ = -1;
  PadState pad_;
  std::string padMappings_;
};

// Installs a fresh test backend and returns it (owned by the platform layer).
TestBackend& installTestBackend(bool withWindow);

}  // namespace platform

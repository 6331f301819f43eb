// Where a frame's time goes: the drawing code marks the start of each pass by name;
// while a PassTimer is installed (the frame-time benchmark) every mark waits for the
// GL to finish what came before, so that each pass is charged its own work, and
// keeps a GL time-elapsed query running per pass beside the wall clock. With no
// timer installed a mark costs one test.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

class PassTimer {
 public:
  struct Pass {
    std::string name;
    double wallMs = 0.0;  // summed over the measured frames, glFinish at both ends
    double glMs = 0.0;    // summed GL_TIME_ELAPSED of the same stretches
    int count = 0;        // how often the pass ran
  };

  ~PassTimer();

  // Starts the pass `name`, ending the one before. Does nothing unless a timer is installed.
  static void mark(const char* name);
  // Makes `timer` (or none) the one the marks feed.
  static void install(PassTimer* timer);

  // Ends the running pass (call after the frame's last pass) and adds up its cost.
  void finish();
  // Passes in the order they were first seen.
  const std::vector<Pass>& passes() const { return passes_; }
  void clear() { passes_.clear(); }

 private:
  void begin(const char* name);

  std::vector<Pass> passes_;
  int running_ = -1;
  double started_ = 0.0;
  GLuint query_ = 0;
};

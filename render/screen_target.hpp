// A race frame drawn smaller than the window, for machines that cannot fill every pixel
// in time: while it is begun, every pass that would draw into the window draws into this
// buffer instead, at its size, and present() enlarges the picture into the back buffer.
#pragma once

#include <GL/glew.h>

#include "foundation/screen_layout.hpp"

// Sets the viewport to this rectangle of the framebuffer (it may reach past the edges).
void useViewport(const ScreenRect& area);

// A side of the window, `windowSize` pixels, at `percent` % of its length, in whole pixels.
int scaledSize(int windowSize, int percent);

class ScreenTarget {
 public:
  // An RGBA8 colour and a depth buffer of this size. Needs the GL context.
  ScreenTarget(int width, int height);
  ~ScreenTarget();
  ScreenTarget(const ScreenTarget&) = delete;
  ScreenTarget& operator=(const ScreenTarget&) = delete;

  // Stands in for the window from now on (see bindScreen): bound and cleared, with the
  // viewport set to its size and the previous one pushed.
  void begin();
  // Enlarges the picture (bilinear) into the whole back buffer of a window of this size and
  // gives the window back: the back buffer bound, the viewport popped. The back buffer's
  // depth is left as it was (cleared at the start of the frame).
  void present(int windowWidth, int windowHeight);

  const int width;
  const int height;

 private:
  GLuint frameBuffer_ = 0;
  GLuint colour_ = 0;
  GLuint depth_ = 0;
};

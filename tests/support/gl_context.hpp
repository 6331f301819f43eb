// A hidden 1024 x 768 window with a GL context for GL tests (needs a display:
// ./test.sh starts a virtual one). One per test program, opened on first use.
#pragma once

#include "platform/test_platform.hpp"

namespace testsupport {

// Opens the window once (test backend with a real hidden window), initialises
// GLEW and DevIL; returns the backend for clock and key control.
platform::TestBackend& glContext();

// Reads the RGBA pixels of the current read buffer.
struct Pixel {
  unsigned char r, g, b, a;
};
Pixel readPixel(int x, int y);

// For frames whose pixels no check reads: a one-pixel scissor leaves the software
// rasteriser next to nothing to fill, while every GL call is made and every GL error
// raised as before. Mipmap generation ignores the scissor and keeps its full cost.
// The game itself never uses the scissor, so nothing it does undoes this.
void skipPixelFilling(bool skip);

}  // namespace testsupport

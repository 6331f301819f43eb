// A hidden 1024 x 768 window with a GL context for GL tests (needs a display:
// ./test.sh starts a virtual one). One per test program, opened on first use.
#pragma once

#include <array>
#include <cstddef>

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

// GL objects of each kind that exist now, found by probing the names 1 to 3999, indexed
// by GlObjectKind.
enum GlObjectKind { GL_BUFFERS, GL_TEXTURES, GL_PROGRAMS, GL_FRAME_BUFFERS, GL_RENDER_BUFFERS, GL_VERTEX_ARRAYS };
constexpr int GL_OBJECT_KINDS = 6;
std::array<int, GL_OBJECT_KINDS> glObjectCounts();

// Heap bytes in use once the driver has finished the frames in flight. Blocks the
// allocator maps on their own count too: whether a texture-sized block is mapped or cut
// from the heap follows a threshold that the driver's threads move, so counting only the
// heap swung by 15 MB from run to run.
std::size_t heapInUse();

}  // namespace testsupport

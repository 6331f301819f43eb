// An off-screen render target for GL tests: a frame buffer with an RGBA colour buffer
// (and a depth buffer when asked), bound and set as the viewport while it exists.
#pragma once

#include <GL/glew.h>

#include <vector>

namespace testsupport {

class RenderTarget {
 public:
  // Opens the test's GL context when needed, binds the new target and sets the viewport
  // to its size; the colour is cleared to opaque black, the depth to far.
  RenderTarget(int width, int height, bool withDepth = false);
  // Binds the window again with its 1024 x 768 viewport and deletes the buffers.
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Clears the colour to opaque black (and the depth, when there is one).
  void clear();
  // RGBA pixels, tightly packed, row 0 at the bottom.
  std::vector<unsigned char> pixels() const;

 private:
  int width_;
  int height_;
  bool withDepth_;
  GLuint frameBuffer_ = 0;
  GLuint renderBuffers_[2] = {};  // colour, depth
};

// A vertex array and an array buffer full of junk coordinates on attributes 0 to 3, for
// checking that a client-array drawer does not read whatever another drawer left bound.
class LeftoverVertexState {
 public:
  LeftoverVertexState();
  ~LeftoverVertexState();
  LeftoverVertexState(const LeftoverVertexState&) = delete;
  LeftoverVertexState& operator=(const LeftoverVertexState&) = delete;

  // Leaves the junk vertex array and/or array buffer bound, as a careless drawer would.
  void leaveBound(bool vertexArray, bool arrayBuffer) const;
  static void unbind();

 private:
  GLuint vertexArray_ = 0;
  GLuint buffer_ = 0;
};

}  // namespace testsupport

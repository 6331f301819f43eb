// Helpers of the post-processing GL tests: load the shaders once, paint known pictures
// into off-screen buffers and read their colour back as floats.
#pragma once

#include <GL/glew.h>

#include <array>
#include <vector>

#include "gl_context.hpp"
#include "render/frame_buffer.hpp"
#include "render/shader_library.hpp"

namespace postfx {

using Rgba = std::array<float, 4>;

inline void useShaders() {
  testsupport::glContext();
  static bool loaded = false;
  if (!loaded) {
    ShaderLibrary::loadAll();
    loaded = true;
  }
}

inline GLuint copyProgram() { return ShaderLibrary::program(ShaderSlot::FbCopy)->program; }

// Level 0 of a texture, row by row from the bottom.
inline std::vector<Rgba> texturePixels(GLuint texture, int* width = nullptr) {
  GLint w = 0, h = 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  std::vector<Rgba> pixels(static_cast<size_t>(w) * h);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  if (width) *width = w;
  return pixels;
}

inline std::vector<Rgba> colorPixels(const OsFrameBuffer& buffer) { return texturePixels(buffer.colorTexture); }

inline Rgba colorAt(const OsFrameBuffer& buffer, int x, int y) {
  return colorPixels(buffer)[static_cast<size_t>(y) * buffer.width + x];
}

// Fills a rectangle of the bound buffer (colour, and depth when given); HDR values stay unclamped.
inline void fillRect(int x, int y, int w, int h, const Rgba& color, float depth = -1.0f) {
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glClearColor(color[0], color[1], color[2], color[3]);
  GLbitfield mask = GL_COLOR_BUFFER_BIT;
  if (depth >= 0.0f) {
    glClearDepth(depth);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  glClear(mask);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
}

// The whole buffer in one colour and one depth.
inline void clearBuffer(OsFrameBuffer& buffer, const Rgba& color, float depth = 1.0f) {
  buffer.bind();
  fillRect(0, 0, buffer.width, buffer.height, color, depth);
  buffer.unbind();
}

inline GLint boundFrameBuffer() {
  GLint fb = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
  return fb;
}

// The GL state every post-processing test starts from: no blending, no depth test, full viewport.
inline void resetState() {
  testsupport::glContext();
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glViewport(0, 0, 1024, 768);
  OsFrameBuffer::alwaysRegenerateMipmaps = false;
  while (glGetError() != GL_NO_ERROR) {
  }
}

}  // namespace postfx

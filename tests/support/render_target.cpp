// Off-screen frame buffer for GL tests that read back what was drawn.
#include "render_target.hpp"

#include <vector>

#include "gl_context.hpp"

namespace testsupport {

RenderTarget::RenderTarget(int width, int height, bool withDepth)
    : width_(width), height_(height), withDepth_(withDepth) {
  // The members below are filled by GL calls, which need a current context.
  glContext();
  glGenFramebuffers(1, &frameBuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
  // Without depth the second name stays 0. The destructor goes by the same flag, so it deletes as
  // many names as were made here.
  glGenRenderbuffers(withDepth ? 2 : 1, renderBuffers_);
  glBindRenderbuffer(GL_RENDERBUFFER, renderBuffers_[0]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderBuffers_[0]);
  if (withDepth) {
    glBindRenderbuffer(GL_RENDERBUFFER, renderBuffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderBuffers_[1]);
  }
  glViewport(0, 0, width, height);
  clear();
}

RenderTarget::~RenderTarget() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &frameBuffer_);
  glDeleteRenderbuffers(withDepth_ ? 2 : 1, renderBuffers_);
  // The viewport belongs to the context, not to the frame buffer: unless reset, later drawing in
  // the window would keep this target's size.
  glViewport(0, 0, 1024, 768);
}

void RenderTarget::clear() {
  glClearColor(0, 0, 0, 1);
  // The scissor limits glClear too: after skipPixelFilling(true) only the pixel at (0, 0) is
  // cleared.
  glClear(withDepth_ ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
}

// Reads from whichever frame buffer is bound for reading, so this target must still be bound.
std::vector<unsigned char> RenderTarget::pixels() const {
  std::vector<unsigned char> rgba(static_cast<std::size_t>(width_) * height_ * 4);
  // A pack alignment of 8 left by other code would pad rows of odd width: 3 pixels are 12 bytes
  // but would take 16, and the read would run past the vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

LeftoverVertexState::LeftoverVertexState() {
  std::vector<float> junk(4096);
  // Gives multiples of 90 from -400 to 500 in a scattered order: -400, -40, 320 and so on.
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<float>((i * 37) % 11) * 90.0f - 400.0f;
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(junk.size() * sizeof(float)), junk.data(), GL_STATIC_DRAW);
  glBindVertexArray(vertexArray_);
  for (GLuint attribute = 0; attribute < 4; ++attribute) {
    // The pointer call stores the currently bound array buffer in the bound vertex array, so both
    // binds must come first. All four attributes read the same 2048 pairs.
    glVertexAttribPointer(attribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(attribute);
  }
  unbind();
}

LeftoverVertexState::~LeftoverVertexState() {
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteBuffers(1, &buffer_);
  // Drops errors still pending, so that they do not show up in the next test's check.
  while (glGetError() != GL_NO_ERROR) {
  }
}

void LeftoverVertexState::leaveBound(bool vertexArray, bool arrayBuffer) const {
  // The array buffer binding is not part of the vertex array, so either can be left bound without
  // the other.
  glBindVertexArray(vertexArray ? vertexArray_ : 0);
  glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer ? buffer_ : 0);
}

void LeftoverVertexState::unbind() {
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace testsupport

// Off-screen frame buffer for GL tests that read back what was drawn.
#include "render_target.hpp"

#include "gl_context.hpp"

namespace testsupport {

RenderTarget::RenderTarget(int width, int height, bool withDepth)
    : width_(width), height_(height), withDepth_(withDepth) {
  glContext();
  glGenFramebuffers(1, &frameBuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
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
  glViewport(0, 0, 1024, 768);
}

void RenderTarget::clear() {
  glClearColor(0, 0, 0, 1);
  glClear(withDepth_ ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
}

std::vector<unsigned char> RenderTarget::pixels() const {
  std::vector<unsigned char> rgba(static_cast<std::size_t>(width_) * height_ * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

}  // namespace testsupport

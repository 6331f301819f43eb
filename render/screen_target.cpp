/*
 * Redirects a frame into an off-screen buffer and stretches the result over the window. begin()
 * makes that buffer the screen frame buffer, drawing follows, and present() sets it back to 0 and
 * copies the colour across. The two calls belong in pairs, since begin() pushes the viewport that
 * present() pops.
 */
#include "render/screen_target.hpp"

#include "foundation/console_log.hpp"
#include "render/frame_buffer.hpp"

void useViewport(const ScreenRect& area) { glViewport(area.x, area.y, area.width, area.height); }

// Adding 50 before the division rounds to the nearest pixel for sizes that aren't negative: 1366
// at 75 % gives 102500 / 100 = 1025, where plain truncation gives 1024.
int scaledSize(int windowSize, int percent) { return (windowSize * percent + 50) / 100; }

ScreenTarget::ScreenTarget(int width_, int height_) : width(width_), height(height_) {
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);

  glGenFramebuffers(1, &frameBuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // An incomplete buffer is only logged; construction carries on.
  if (status != GL_FRAMEBUFFER_COMPLETE) logText(incompleteFrameBufferLine(status));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ScreenTarget::~ScreenTarget() {
  glDeleteFramebuffers(1, &frameBuffer_);
  glDeleteRenderbuffers(1, &colour_);
  glDeleteRenderbuffers(1, &depth_);
}

void ScreenTarget::begin() {
  setScreenFrameBuffer(frameBuffer_);
  bindScreen();
  glPushAttrib(GL_VIEWPORT_BIT);
  glViewport(0, 0, width, height);
  // As the window's back buffer is at the start of every frame.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ScreenTarget::present(int windowWidth, int windowHeight) {
  setScreenFrameBuffer(0);
  bindScreen();
  // Read from this buffer only for the blit (the read buffer is this buffer's own state).
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  // Colour alone is copied: GL accepts GL_LINEAR in a blit only without depth or stencil.
  glBlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPopAttrib();
}

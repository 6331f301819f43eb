/*
 * Checks the default framebuffer's size and bit depths, and the order in which a tapped key
 * reaches the event queue and the polled key state, with each test first calling
 * testsupport::glContext().
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "gl_context.hpp"
#include "platform/window.hpp"
#include "platform/key_codes.hpp"

namespace {

TEST(PlatformWindow, GivesA1024x768ContextWithDepthAndStencil) {
  testsupport::glContext();
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 1024);
  EXPECT_EQ(viewport[3], 768);
  GLint depth = 0, stencil = 0;
  // GL_DEPTH and GL_STENCIL name attachments of the default framebuffer only, so framebuffer 0
  // must be bound here; a framebuffer object would give a GL error and leave the sizes at 0.
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                        &stencil);
  EXPECT_GE(depth, 24);
  EXPECT_GE(stencil, 8);
}

TEST(PlatformWindow, TestBackendCollectsKeysInTheSwapAndSticks) {
  platform::TestBackend& backend = testsupport::glContext();
  backend.enable(platform::STICKY_KEYS);
  backend.tap('W', 0);
  platform::InputEvent event;
  // The tap stays out of the queue until swapBuffers() collects it; then it comes out as two
  // events, press before release.
  EXPECT_FALSE(platform::nextEvent(event));
  platform::swapBuffers();
  ASSERT_TRUE(platform::nextEvent(event));
  EXPECT_EQ(event.key, 'W');
  EXPECT_EQ(event.action, KEY_PRESS);
  ASSERT_TRUE(platform::nextEvent(event));
  EXPECT_EQ(event.action, KEY_RELEASE);
  EXPECT_FALSE(platform::nextEvent(event));
  // Pressed and released between two polls: reads as down exactly once.
  EXPECT_EQ(platform::getKey('W'), KEY_PRESS);
  // The first read uses up the held press, so the same call now gives the release.
  EXPECT_EQ(platform::getKey('W'), KEY_RELEASE);
}

}  // namespace

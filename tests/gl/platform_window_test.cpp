#include <GL/glew.h>
#include <gtest/gtest.h>

#include "gl_context.hpp"
#include "platform/key_codes.hpp"

namespace {

int pressed[8];
int pressCount = 0;
void recordKey(int key, int action) {
  if (action == KEY_PRESS && pressCount < 8) pressed[pressCount++] = key;
}

TEST(PlatformWindow, GivesA1024x768ContextWithDepthAndStencil) {
  testsupport::glContext();
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 1024);
  EXPECT_EQ(viewport[3], 768);
  GLint depth = 0, stencil = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                        &stencil);
  EXPECT_GE(depth, 24);
  EXPECT_GE(stencil, 8);
}

TEST(PlatformWindow, TestBackendDeliversKeysInsideTheSwapAndSticks) {
  platform::TestBackend& backend = testsupport::glContext();
  backend.enable(platform::STICKY_KEYS);
  platform::setKeyCallback(recordKey);
  backend.tap('W');
  EXPECT_EQ(pressCount, 0);
  platform::swapBuffers();
  ASSERT_EQ(pressCount, 1);
  EXPECT_EQ(pressed[0], 'W');
  // Pressed and released between two polls: reads as down exactly once.
  EXPECT_EQ(platform::getKey('W'), KEY_PRESS);
  EXPECT_EQ(platform::getKey('W'), KEY_RELEASE);
  platform::setKeyCallback(nullptr);
}

}  // namespace

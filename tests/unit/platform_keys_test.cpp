#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "platform/key_codes.hpp"
#include "platform/test_platform.hpp"
#include "platform/window.hpp"

namespace {

TEST(PlatformKeys, TranslatesGlfw3CodesToTheGamesNumbering) {
  struct Case {
    int glfw;
    int game;
  } cases[] = {
      {GLFW_KEY_ESCAPE, keys::ESC},     {GLFW_KEY_F1, keys::F1},
      {GLFW_KEY_F11, keys::F11},        {GLFW_KEY_UP, keys::UP},
      {GLFW_KEY_DOWN, keys::DOWN},      {GLFW_KEY_LEFT, keys::LEFT},
      {GLFW_KEY_RIGHT, keys::RIGHT},    {GLFW_KEY_LEFT_CONTROL, keys::LCTRL},
      {GLFW_KEY_LEFT_ALT, keys::LALT},  {GLFW_KEY_ENTER, keys::ENTER},
      {GLFW_KEY_BACKSPACE, keys::BACKSPACE}, {GLFW_KEY_KP_2, keys::KP_2},
      {GLFW_KEY_KP_4, keys::KP_4},      {GLFW_KEY_KP_5, keys::KP_5},
      {GLFW_KEY_KP_6, keys::KP_6},      {GLFW_KEY_KP_8, keys::KP_8},
      {GLFW_KEY_KP_SUBTRACT, keys::KP_SUBTRACT}, {GLFW_KEY_KP_ADD, keys::KP_ADD},
      {GLFW_KEY_A, 'A'},                {GLFW_KEY_Z, 'Z'},
      {GLFW_KEY_SPACE, ' '},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::translateGlfwKey(c.glfw), c.game) << c.glfw;
  EXPECT_EQ(platform::translateGlfwKey(GLFW_KEY_UNKNOWN), -1);
  EXPECT_EQ(keys::F1 + 10, keys::F11);
}

TEST(PlatformKeys, TestBackendClockAndWindowState) {
  platform::TestBackend& backend = platform::installTestBackend(false);
  EXPECT_TRUE(platform::openWindow(platform::WindowSpec{}));
  EXPECT_EQ(platform::getWindowParam(platform::OPENED), 1);
  backend.setTime(2.5);
  backend.advance(0.5);
  EXPECT_DOUBLE_EQ(platform::getTime(), 3.0);
  backend.closeWindow();
  EXPECT_EQ(platform::getWindowParam(platform::OPENED), 0);
  // Without sticky keys a key released before the poll reads up.
  backend.tap('S');
  platform::swapBuffers();
  EXPECT_EQ(platform::getKey('S'), KEY_RELEASE);
  platform::setBackend(nullptr);
}

}  // namespace

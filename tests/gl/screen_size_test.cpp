// A window the player resizes in the middle of a race: the race's picture follows the new
// size at its render scale and fills it, the HUD keeps its proportions in the middle, and
// back at 1024 x 768 everything is as it was.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

#include "flow/main_loop.hpp"
#include "render/frame_buffer.hpp"
#include "render/hdr_controller.hpp"
#include "render/motion_blur.hpp"
#include "render/screen_target.hpp"
#include "race_on_test_platform.hpp"
#include "screenshot.hpp"

namespace {

// A window's framebuffer smaller than the hidden test window, so that all of it can be read.
constexpr int WIDTH = 1000;
constexpr int HEIGHT = 600;
// The 1024 x 768 space on it: 800 x 600, 100 pixels in from the left.
constexpr int DESIGN_LEFT = 100;
constexpr float DESIGN_SCALE = 600.0f / 768.0f;

class ScreenSize : public RaceOnTestPlatform {
 protected:
  void TearDown() override {
    clock->setFramebufferSize(-1, -1);
    followScreenSize();
    RaceOnTestPlatform::TearDown();
  }

  // One pass of the main loop up to the swap, read before it: RGBA, bottom row first.
  std::vector<unsigned char> drawFrame() {
    clock->advance(kStep);
    followScreenSize();
    useViewport(frame.screen.design);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    frameDriver();
    glFinish();
    std::vector<unsigned char> picture(static_cast<std::size_t>(WIDTH) * HEIGHT * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
    platform::swapBuffers();
    return picture;
  }

  static testsupport::Rgb at(const std::vector<unsigned char>& picture, int x, int y) {
    const unsigned char* p = &picture[(static_cast<std::size_t>(y) * WIDTH + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Mean brightness of columns [left, right) over the whole height.
  static double columnsBrightness(const std::vector<unsigned char>& picture, int left, int right) {
    double sum = 0.0;
    for (int y = 0; y < HEIGHT; ++y) {
      for (int x = left; x < right; ++x) {
        const testsupport::Rgb p = at(picture, x, y);
        sum += (p.r + p.g + p.b) / 3.0;
      }
    }
    return sum / (static_cast<double>(right - left) * HEIGHT);
  }
  // Blue pixels (the race clock) in a rectangle of the window.
  static int blueIn(const std::vector<unsigned char>& picture, int left, int bottom, int right, int top) {
    int blue = 0;
    for (int y = bottom; y < top; ++y) {
      for (int x = left; x < right; ++x) {
        if (testsupport::isBlue(at(picture, x, y))) ++blue;
      }
    }
    return blue;
  }
  // The same in a rectangle given in the 1024 x 768 space.
  static int blueInDesign(const std::vector<unsigned char>& picture, int x, int y, int w, int h) {
    const auto place = [](int design) { return static_cast<int>(design * DESIGN_SCALE); };
    return blueIn(picture, DESIGN_LEFT + place(x), place(y), DESIGN_LEFT + place(x + w), place(y + h));
  }
};

TEST_F(ScreenSize, ARaceFollowsAResizedWindow) {
  useLevels({"data\\levels\\asteroid_belt.txt"});
  startRace(0);
  toRacing();
  ASSERT_EQ(race->hdr->width, 1024);

  clock->setFramebufferSize(WIDTH, HEIGHT);
  std::vector<unsigned char> picture;
  for (int n = 0; n < 3; ++n) picture = drawFrame();
  ASSERT_EQ(flow.gameState, GameState::Racing);
  EXPECT_EQ(frame.screen.width, WIDTH);
  EXPECT_EQ(frame.screen.height, HEIGHT);
  // Drawn at the window's size: no smaller screen, every buffer of the route that size.
  EXPECT_EQ(race->screen, nullptr);
  EXPECT_EQ(race->hdr->width, WIDTH);
  EXPECT_EQ(race->hdr->height, HEIGHT);
  EXPECT_EQ(race->motionBlur->width, WIDTH);
  EXPECT_EQ(race->motionBlur->height, HEIGHT);
  // The race to both side edges, beyond the 1024 x 768 space's place.
  EXPECT_GT(columnsBrightness(picture, 0, DESIGN_LEFT), 20.0);
  EXPECT_GT(columnsBrightness(picture, WIDTH - DESIGN_LEFT, WIDTH), 20.0);
  // The clock (at (20, 720), 40 pixels high) where the space puts it; unscaled, it would
  // stand above the window's top edge, and stretched to the window, partly left of the space.
  EXPECT_GT(blueInDesign(picture, 20, 720, 200, 45), 40);
  EXPECT_EQ(blueIn(picture, 0, HEIGHT - 60, DESIGN_LEFT, HEIGHT), 0);

  // At a render scale, the smaller picture is that share of the window and fills it.
  race->setRenderScale(50);
  for (int n = 0; n < 3; ++n) picture = drawFrame();
  ASSERT_NE(race->screen, nullptr);
  EXPECT_EQ(race->screen->width, WIDTH / 2);
  EXPECT_EQ(race->screen->height, HEIGHT / 2);
  EXPECT_EQ(race->hdr->width, WIDTH / 2);
  EXPECT_GT(columnsBrightness(picture, 0, DESIGN_LEFT), 20.0);
  EXPECT_GT(columnsBrightness(picture, WIDTH - DESIGN_LEFT, WIDTH), 20.0);

  // Back at the design size: the buffers as a race at 1024 x 768 builds them.
  clock->setFramebufferSize(1024, 768);
  drawFrame();
  EXPECT_EQ(race->screen->width, 512);
  EXPECT_EQ(race->screen->height, 384);
  race->setRenderScale(100);
  drawFrame();
  EXPECT_EQ(race->screen, nullptr);
  EXPECT_EQ(race->hdr->width, 1024);
  EXPECT_EQ(race->hdr->height, 768);
}

}  // namespace

// The layout of the design space and the race's view on screens of every shape: the
// design size unchanged, wide and tall screens fitted and centred, odd sizes rounded
// without a pixel past the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/screen_layout.hpp"

namespace {

struct Case {
  int width, height;
  ScreenRect design;
  float designScale;
};

void expectRect(const ScreenRect& got, const ScreenRect& wanted, const char* what) {
  EXPECT_EQ(got.x, wanted.x) << what;
  EXPECT_EQ(got.y, wanted.y) << what;
  EXPECT_EQ(got.width, wanted.width) << what;
  EXPECT_EQ(got.height, wanted.height) << what;
}

TEST(ScreenLayout, FitsTheDesignSpaceCentred) {
  const Case cases[] = {
      {1024, 768, {0, 0, 1024, 768}, 1.0f},
      {1920, 1080, {240, 0, 1440, 1080}, 1.40625f},
      {1280, 1024, {0, 32, 1280, 960}, 1.25f},
      {800, 600, {0, 0, 800, 600}, 0.78125f},
      {2048, 1536, {0, 0, 2048, 1536}, 2.0f},
      // Odd sizes: rounded to the nearest pixel, an odd pixel left over goes above / to the right.
      {1023, 767, {0, 0, 1023, 767}, 767.0f / 768.0f},
      {1001, 333, {278, 0, 444, 333}, 333.0f / 768.0f},
      {333, 1001, {0, 375, 333, 250}, 250.0f / 768.0f},
      {1, 1, {0, 0, 1, 1}, 1.0f / 768.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const ScreenLayout layout = screenLayout(c.width, c.height);
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(layout.height, c.height);
    expectRect(layout.design, c.design, "design");
    EXPECT_FLOAT_EQ(layout.designScale(), c.designScale);
    // The fitted space never leaves the screen and touches two opposite sides of it.
    EXPECT_GE(layout.design.x, 0);
    EXPECT_GE(layout.design.y, 0);
    EXPECT_LE(layout.design.x + layout.design.width, c.width);
    EXPECT_LE(layout.design.y + layout.design.height, c.height);
    EXPECT_TRUE(layout.design.width == c.width || layout.design.height == c.height);
  }
}

TEST(ScreenLayout, AnEmptyFramebufferCountsAsOnePixel) {
  // A minimised window reports 0 x 0; no division by zero, no empty viewport.
  const ScreenLayout layout = screenLayout(0, 0);
  EXPECT_EQ(layout.width, 1);
  EXPECT_EQ(layout.height, 1);
  EXPECT_EQ(layout.design.width, 1);
  EXPECT_EQ(layout.design.height, 1);
  EXPECT_TRUE(std::isfinite(layout.aspect()));
}

TEST(ScreenLayout, TheRaceShowsAtLeastTheDesignSpaceView) {
  struct View {
    int width, height;
    float aspect;
    float verticalDegrees;  // for 60 degrees in the design space
  };
  // The design size keeps its projection to the last bit; a wide screen shows more at
  // the sides at the same height; a narrower one opens up so that its width shows as much.
  const View views[] = {
      {1024, 768, 1.3333334f, 60.0f},
      {1920, 1080, 1920.0f / 1080.0f, 60.0f},
      {800, 600, 1.3333334f, 60.0f},
      {1280, 1024, 1.25f, 63.2529f},
      {768, 1024, 0.75f, 91.4928f},
  };
  for (const View& v : views) {
    SCOPED_TRACE(std::to_string(v.width) + " x " + std::to_string(v.height));
    const ScreenLayout layout = screenLayout(v.width, v.height);
    EXPECT_EQ(layout.aspect(), v.aspect);
    EXPECT_NEAR(layout.verticalFieldOfView(60.0f), v.verticalDegrees, 1e-3f);
    // The horizontal half-angle's tangent: never below the design space's.
    const double tangent = std::tan(layout.verticalFieldOfView(60.0f) * M_PI / 360.0) * layout.aspect();
    EXPECT_GE(tangent, std::tan(M_PI / 6.0) * 4.0 / 3.0 - 1e-5);
  }
}

}  // namespace

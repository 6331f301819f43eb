// Every route of the race picture to the screen (motion blur and HDR each on or off):
// one race frame per route on the test course is lit, and the glow is made only
// where HDR is on.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/debug_switches.hpp"
#include "post_fx_pixels.hpp"
#include "race_on_test_platform.hpp"
#include "render/glow_filter.hpp"
#include "render/motion_blur.hpp"

namespace {

// Share of the screen's pixels that are not near black, read from the frame just drawn.
float litShare() {
  std::vector<unsigned char> rgb(1024 * 768 * 3);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  std::size_t lit = 0;
  for (std::size_t i = 0; i < rgb.size(); i += 3) lit += rgb[i] + rgb[i + 1] + rgb[i + 2] > 60 ? 1 : 0;
  return static_cast<float>(lit) / (1024.0f * 768.0f);
}

// Largest colour value in the glow filter's result.
float brightestGlow() {
  float brightest = 0.0f;
  for (const postfx::Rgba& p : postfx::colorPixels(*race->glow->result)) {
    for (int c = 0; c < 3; ++c) brightest = std::max(brightest, p[c]);
  }
  return brightest;
}

class PictureRoutes : public RaceOnTestPlatform {
 protected:
  void TearDown() override {
    debugSwitches = DebugSwitches();
    RaceOnTestPlatform::TearDown();
  }
};

TEST_F(PictureRoutes, EveryRouteGivesALitPictureWithGlowOnlyWhereHdrIsOn) {
  struct Route {
    bool motionBlurOff;
    bool hdrOff;
  } routes[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  useLevels({std::string(SF_FIXTURES_DIR) + "/race/straight.txt"});
  startRace(0);
  toRacing();
  for (const Route& route : routes) {
    SCOPED_TRACE(std::string("motion blur ") + (route.motionBlurOff ? "off" : "on") + ", HDR " +
                 (route.hdrOff ? "off" : "on"));
    debugSwitches.motionBlurOff = route.motionBlurOff;
    debugSwitches.hdrOff = route.hdrOff;
    postfx::clearBuffer(*race->glow->result, {0, 0, 0, 0});
    // The main loop's frame, read before the swap.
    clock->advance(kStep);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    frameDriver();
    ASSERT_EQ(flow.gameState, GameState::Racing);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(litShare(), 0.3f);
    if (route.hdrOff) {
      EXPECT_EQ(brightestGlow(), 0.0f) << "glow made with HDR off";
    } else {
      EXPECT_GT(brightestGlow(), 0.05f) << "no glow with HDR on";
    }
    platform::swapBuffers();
  }
}

}  // namespace

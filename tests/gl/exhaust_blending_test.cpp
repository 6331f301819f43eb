// The exhaust in a whole race frame, with transparency on and off: its points only add
// light, so no pixel of the frame is darker for it (no dark discs over the sky, no holes
// in the tubes), and it takes a pixel out of the motion blur no more than it lights it,
// so the sky and tubes seen through its faint parts still streak.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "fixed_calendar_second.hpp"
#include "foundation/debug_switches.hpp"
#include "objects/engine_particles.hpp"
#include "race/scene_pass.hpp"
#include "race_on_test_platform.hpp"
#include "render/motion_blur.hpp"
#include "screenshot.hpp"

namespace {

struct Scene {
  std::vector<float> colour;   // the scene target's colour, RGBA floats
  std::vector<float> control;  // its blur control, RGBA floats
};

std::vector<float> texturePixels(GLuint texture) {
  GLint w = 0, h = 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  std::vector<float> pixels(static_cast<std::size_t>(w) * h * 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return pixels;
}

class ExhaustBlending : public RaceOnTestPlatform {
 protected:
  void TearDown() override {
    debugSwitches = DebugSwitches();
    RaceOnTestPlatform::TearDown();
  }

  // The scene pass at the moment of the last frame, with the exhaust or without it. A
  // frame of no length: the tubes' animation stands and no point is added, so the two
  // pictures differ by the exhaust alone.
  Scene drawScene(bool exhaust) {
    frame.frameDelta = 0.0;
    std::unique_ptr<EngineParticles> left, right;
    if (!exhaust) {
      std::swap(left, race->leftParticles);
      std::swap(right, race->rightParticles);
    }
    scenePass(*race, raceTime());
    glFinish();
    if (!exhaust) {
      std::swap(left, race->leftParticles);
      std::swap(right, race->rightParticles);
    }
    return {texturePixels(race->motionBlur->colorTexture), texturePixels(race->motionBlur->infoTexture)};
  }
};

TEST_F(ExhaustBlending, TheExhaustOnlyAddsLightAndKeepsTheBlurWhereItIsFaint) {
  useLevels({std::string(SF_FIXTURES_DIR) + "/race/straight.txt"});
  startRace(0);
  toRacing();
  btRigidBody& body = *race->ship->rigidBody;
  body.setLinearVelocity(body.getWorldTransform().getBasis() * btVector3(0, 0, -30.0f));
  body.activate(true);
  for (int n = 0; n < 6; ++n) {
    clock->advance(kStep);
    frameDriver();
  }
  ASSERT_EQ(flow.gameState, GameState::Racing);

  for (bool transparencyOff : {false, true}) {
    SCOPED_TRACE(transparencyOff ? "transparency off" : "transparency on");
    debugSwitches.transparencyOff = transparencyOff;
    debugSwitches.hdrOff = true;  // the scene stays in the motion blur's target
    debugSwitches.motionBlurOff = false;
    const Scene without = drawScene(false);
    const Scene with = drawScene(true);
    ASSERT_EQ(with.colour.size(), without.colour.size());

    int lit = 0, darker = 0, unblurred = 0;
    for (std::size_t i = 0; i < with.colour.size(); i += 4) {
      float added = 0.0f, lost = 0.0f;
      for (int c = 0; c < 3; ++c) {
        added = std::max(added, with.colour[i + c] - without.colour[i + c]);
        lost = std::max(lost, without.colour[i + c] - with.colour[i + c]);
      }
      lit += added > 0.05f;
      darker += lost > 1.0f / 255.0f;
      // The blur control is stored in 8 bits.
      unblurred += without.control[i] - with.control[i] > added + 2.0f / 255.0f;
    }
    EXPECT_GT(lit, 200) << "the exhaust is in the picture";
    EXPECT_EQ(darker, 0) << "pixels the exhaust made darker";
    // The tubes' net lines are drawn over the exhaust without blending: where one crosses
    // the plume the plume's light is gone from the picture, its blur control is not.
    EXPECT_LE(unblurred, lit / 100) << "pixels the exhaust keeps out of the blur more than it lights them";
    if (darker > 0 || unblurred > lit / 100) {
      std::vector<unsigned char> rgba(with.colour.size());
      for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<unsigned char>(std::clamp(with.colour[i], 0.0f, 1.0f) * 255.0f + 0.5f);
      const int width = race->motionBlur->width, height = race->motionBlur->height;
      testsupport::savePicture(testDir() + (transparencyOff ? "/off.png" : "/on.png"), rgba, width, height);
    }
  }
}

}  // namespace

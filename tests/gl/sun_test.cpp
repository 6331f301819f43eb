// Suns and health boxes with the game's own programs and models: a sun's glow pass
// is its lit pass, fragment for fragment, while a health box keeps the glow mask.
#include "objects/sun.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gl_context.hpp"
#include "objects/live_box.hpp"

namespace {

class SunAndBox : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::glContext();
    ShaderLibrary::loadAll();
  }
  static void TearDownTestSuite() { ShaderLibrary::releaseAll(); }

  // Draws `pass` of the model into a cleared frame and reads the whole frame back.
  template <class Pass>
  std::vector<unsigned char> render(Pass pass) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    pass(camera, projection, lights);
    glFinish();
    std::vector<unsigned char> pixels(1024 * 768 * 4);
    glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  static int litPixels(const std::vector<unsigned char>& pixels) {
    int count = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) count += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0;
    return count;
  }

  Matrix4 camera;
  Matrix4 projection = Matrix4::perspective(60.0f, 1.3333334f, 2.0f, 200.0f);
  Lights lights{Vector3{0, 5, 0}, Vector3{}, Vector3{}, Vector3{}, Vector3{}};
};

TEST_F(SunAndBox, SunGlowPassIsItsLitPass) {
  std::unique_ptr<Sun> sun(loadSunModel());
  ASSERT_NE(sun, nullptr);
  sun->transform = Matrix4::scale(Matrix4::translate(Matrix4::scalar(1), Vector3{0, 0, -12}), Vector3{3, 3, 3});
  const auto lit = render([&](auto&... args) { sun->draw(args...); });
  const auto glow = render([&](auto&... args) { sun->drawGlow(args...); });
  const auto mask = render([&](auto&... args) { sun->Model::drawGlow(args...); });
  EXPECT_GT(litPixels(lit), 1000) << "the sun is on screen";
  EXPECT_TRUE(lit == glow);
  EXPECT_FALSE(mask == glow) << "the glow mask would draw the sun differently";
  sun->releaseGL();
}

TEST_F(SunAndBox, HealthBoxUsesTheStandardProgramAndTheGlowMask) {
  std::unique_ptr<LiveBox> box(loadLiveBoxModel());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->mainProgram, ShaderLibrary::program(ShaderSlot::Std)->program);
  EXPECT_EQ(box->glowProgram, ShaderLibrary::program(ShaderSlot::GlowMask)->program);
  box->releaseGL();
  EXPECT_TRUE(box->released);
}

}  // namespace

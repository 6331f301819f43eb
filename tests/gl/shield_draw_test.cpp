// The shield drawn with the game's shell model and shield program, read back:
// additive and without depth writes (or opaque with transparency off), lit
// around a fresh hit, flaring on collapse and gone once the flare has ended.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/debug_switches.hpp"
#include "foundation/frame_context.hpp"
#include "gl_context.hpp"
#include "objects/shield.hpp"
#include "render/model.hpp"
#include "render/shader_library.hpp"
#include "screenshot.hpp"

namespace {

struct Brightness {
  double sum = 0;
  int maxChannel = 0;
};

// Sum and peak of the colour channels in a square around a pixel.
Brightness around(int cx, int cy, int half = 6) {
  const int size = 2 * half + 1;
  std::vector<unsigned char> rgba(static_cast<std::size_t>(size * size * 4));
  glReadPixels(cx - half, cy - half, size, size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  Brightness b;
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    for (std::size_t c = 0; c < 3; ++c) {
      b.sum += rgba[i + c];
      b.maxChannel = std::max<int>(b.maxChannel, rgba[i + c]);
    }
  return b;
}

float depthAt(int x, int y) {
  float depth = 0;
  glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  return depth;
}

class ShieldDraw : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::glContext();
    ShaderLibrary::loadAll();
    shell.reset(loadModelFile("data\\schutzschild.txt", ShaderLibrary::program(ShaderSlot::GlowMask)->program,
                              ShaderLibrary::program(ShaderSlot::Shield)->program));
  }
  static void TearDownTestSuite() {
    if (shell) shell->releaseGL();
    shell.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(shell) << "the shell model is missing from the runtime directory";
    testsupport::glContext();
    frame.now = 200.0;  // the frame's time, which the shield draws at
    shell->roots.front()->material.emit = ownEmission = 0.2f;
    shield = std::make_unique<Shield>(*shell);
    shield->program = ShaderLibrary::program(ShaderSlot::Shield)->program;
    debugSwitches.transparencyOff = false;
    // The shell seen from 6 units behind, as the chase camera sees the ship; a sun above.
    camera = Matrix4::translate(Matrix4(), Vector3{0.0f, 0.0f, -6.0f});
    projection = Matrix4::perspective(60.0f, 1.3333334f, 2.0f, 200.0f);
    lights = Lights{};
    lights[0] = Vector3{0.0f, 40.0f, 10.0f};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 1024, 768);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  void TearDown() override {
    shell->roots.front()->material.emit = ownEmission;
    debugSwitches.transparencyOff = false;
  }
  void clear(float red = 0.0f) {
    glClearColor(red, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  void drawFrame(bool glowPass = false) {
    clear();
    if (glowPass)
      shield->drawGlow(camera, projection, lights);
    else
      shield->draw(camera, projection, lights);
    glFinish();
  }

  static std::unique_ptr<Model> shell;
  float ownEmission = 0.0f;
  std::unique_ptr<Shield> shield;
  Matrix4 camera, projection;
  Lights lights;
};

std::unique_ptr<Model> ShieldDraw::shell;

// The shell's right flank, (1.55, 0, -0.22) in its own space, lies on screen at
// about (678, 384); the left flank mirrors it at about (346, 384).
constexpr int kRightX = 660, kLeftX = 364, kRowY = 384;

TEST_F(ShieldDraw, AddsToTheSceneWithoutWritingDepthAndRestoresState) {
  clear(0.5f);
  shield->draw(camera, projection, lights);
  glFinish();
  EXPECT_GE(testsupport::readPixel(512, kRowY).r, 127);  // the background shows through
  EXPECT_EQ(depthAt(512, kRowY), 1.0f);
  EXPECT_EQ(depthAt(kRightX, kRowY), 1.0f);
  EXPECT_GT(around(512, kRowY).sum, 0.0);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites);
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
}

TEST_F(ShieldDraw, WithTransparencyOffItWritesDepthAndCoversTheScene) {
  debugSwitches.transparencyOff = true;
  clear(0.5f);
  shield->draw(camera, projection, lights);
  glFinish();
  EXPECT_LT(depthAt(512, kRowY), 1.0f);
  EXPECT_LT(depthAt(kRightX, kRowY), 1.0f);
  EXPECT_LT(testsupport::readPixel(512, kRowY).r, 127);  // no longer added to the background
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(ShieldDraw, FreshHitLightsTheShellAroundItForHalfASecond) {
  drawFrame();
  const Brightness quietRight = around(kRightX, kRowY);
  const Brightness quietLeft = around(kLeftX, kRowY);

  shield->addHit(Vector4{1.55f, 0.03f, -0.22f, 1.0f}, frame.now);
  frame.now += 0.05;
  drawFrame();
  const Brightness hitRight = around(kRightX, kRowY);
  EXPECT_GT(hitRight.sum, quietRight.sum * 1.5 + 500.0);
  EXPECT_NEAR(around(kLeftX, kRowY).sum, quietLeft.sum, quietLeft.sum * 0.05 + 50.0);

  // Weaker as it fades, gone after half a second.
  frame.now += 0.3;
  drawFrame();
  const Brightness fading = around(kRightX, kRowY);
  EXPECT_LT(fading.sum, hitRight.sum);
  EXPECT_GT(fading.sum, quietRight.sum);
  frame.now += 0.2;
  drawFrame();
  EXPECT_NEAR(around(kRightX, kRowY).sum, quietRight.sum, quietRight.sum * 0.05 + 50.0);
}

TEST_F(ShieldDraw, HitFollowsTheShipsTransform) {
  drawFrame();
  const Brightness quietLeft = around(kLeftX, kRowY);
  const Brightness quietRight = around(kRightX, kRowY);
  // Registered while the ship is turned half around: the world point on the left
  // is the shell's right flank, and the light stays there when the ship turns back.
  shell->transform = Matrix4::rotate(180.0f, Matrix4(), Vector3{0.0f, 1.0f, 0.0f});
  shield->addHit(Vector4{-1.55f, 0.03f, 0.22f, 1.0f}, frame.now);
  shell->transform = Matrix4();
  drawFrame();
  EXPECT_NEAR(around(kLeftX, kRowY).sum, quietLeft.sum, quietLeft.sum * 0.05 + 50.0);
  EXPECT_GT(around(kRightX, kRowY).sum, quietRight.sum * 1.5 + 500.0);
}

TEST_F(ShieldDraw, CollapseFlaresThenHidesBothPasses) {
  drawFrame();
  const Brightness quiet = around(512, kRowY);
  shield->collapse(frame.now);
  frame.now += 0.25;
  drawFrame();
  EXPECT_GT(around(512, kRowY).sum, quiet.sum * 3.0);
  EXPECT_EQ(shell->roots.front()->material.emit, 750.0f);

  // The frame past one second still draws, then nothing in either pass.
  frame.now += 0.76;
  drawFrame();
  EXPECT_TRUE(shield->hidden);
  EXPECT_GT(around(512, kRowY).sum, 0.0);
  drawFrame();
  EXPECT_EQ(around(512, kRowY, 100).sum, 0.0);
  drawFrame(true);
  EXPECT_EQ(around(512, kRowY, 100).sum, 0.0);
}

TEST_F(ShieldDraw, GlowPassDrawsExactlyWhatTheLitPassDraws) {
  shield->addHit(Vector4{1.55f, 0.03f, -0.22f, 1.0f}, frame.now);
  frame.now += 0.1;
  drawFrame();
  std::vector<unsigned char> lit(1024 * 768 * 4), glow(1024 * 768 * 4);
  glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, lit.data());
  drawFrame(true);
  glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, glow.data());
  EXPECT_GT(around(512, kRowY).sum, 0.0);
  EXPECT_TRUE(lit == glow);
}

// The game's shell is plain, so it is drawn through the plain programs: the one without
// the contact loop while no hit is live, the one with it while a hit is, and the general
// program again where no plain one was made.
TEST_F(ShieldDraw, ThePlainShellIsDrawnThroughThePlainPrograms) {
  ASSERT_GT(Shield::plainPower(*shell), 0) << "the game's shell is plain";
  shield->plainProgram = ShaderLibrary::plainShield(true);
  shield->plainQuietProgram = ShaderLibrary::plainShield(false);
  drawFrame();
  EXPECT_EQ(shell->mainProgram, shield->plainQuietProgram);
  shield->addHit(Vector4{1.55f, 0.03f, -0.22f, 1.0f}, frame.now);
  frame.now += 0.05;
  drawFrame();
  EXPECT_EQ(shell->mainProgram, shield->plainProgram);
  shield->plainProgram = 0;
  drawFrame();
  EXPECT_EQ(shell->mainProgram, shield->program);
}

// The shell seen from straight above, its pole in the middle of the screen (the hex
// pattern's rows meet there): the pole must read like the shell around it, neither
// darker nor a bright knot. The picture is kept as shield_pole.png in the test's
// temporary directory.
TEST_F(ShieldDraw, PoleLooksLikeTheShellAroundIt) {
  camera = Matrix4::multiply(Matrix4::translate(Matrix4(), Vector3{0.0f, -5.0f, 0.0f}),
                             Matrix4::rotate(90.0f, Matrix4(), Vector3{1.0f, 0.0f, 0.0f}));
  shell->roots.front()->material.emit = 60.0f;  // bright enough to measure the pattern
  drawFrame();
  std::vector<unsigned char> rgba(1024 * 768 * 4);
  glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  testsupport::savePicture(testing::TempDir() + "shield_pole.png", rgba);
  // The pole, and eight squares on a ring around it at a fifth of the shell's width.
  const Brightness pole = around(512, 384, 12);
  double ring = 0.0;
  for (int k = 0; k < 8; ++k) {
    const double angle = k * 3.14159265 / 4.0;
    ring += around(512 + static_cast<int>(70 * std::cos(angle)), 384 + static_cast<int>(70 * std::sin(angle)), 12).sum;
  }
  ring /= 8.0;
  ASSERT_GT(ring, 1000.0) << "the shell is on screen";
  EXPECT_GT(pole.sum, 0.7 * ring) << "a dark spot at the pole";
  EXPECT_LT(pole.sum, 1.5 * ring) << "a bright knot at the pole";
}

}  // namespace

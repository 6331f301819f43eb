// Glow filter on a real context: a bright spot becomes a halo that falls off, the merge of the
// tunnels' glow into the scene copy (added, replaced, hidden behind nearer objects), the sum of
// the three resolutions, and release.
#include "render/glow_filter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/debug_switches.hpp"
#include "post_fx_pixels.hpp"
#include "render/drawable_object.hpp"
#include "render/motion_blur.hpp"

namespace {

using namespace postfx;

// Stands in for a tunnel or an object: its glow pass paints a square into the bound buffer.
class GlowSquare : public DrawableObject {
 public:
  GlowSquare(std::string name, std::vector<std::string>& log, int x, int y, int size, Rgba color, float depth)
      : name_(std::move(name)), log_(log), x_(x), y_(y), size_(size), color_(color), depth_(depth) {}

  void draw(const Matrix4&, const Matrix4&, const Lights&) override { log_.push_back(name_ + " draw"); }
  void drawGlow(const Matrix4& camera, const Matrix4& projection, const Lights& lights) override {
    log_.push_back(name_ + " glow");
    camera_ = camera;
    projection_ = projection;
    lights_ = lights;
    GLint fb = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
    boundFrameBuffer_ = static_cast<GLuint>(fb);
    fillRect(x_, y_, size_, size_, color_, depth_);
  }

  Matrix4 camera_, projection_;
  Lights lights_{};
  GLuint boundFrameBuffer_ = 0;

 private:
  std::string name_;
  std::vector<std::string>& log_;
  int x_, y_, size_;
  Rgba color_;
  float depth_;
};

float red(const std::vector<Rgba>& pixels, int x, int y) { return pixels[static_cast<size_t>(y) * 128 + x][0]; }

class GlowFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetState();
    useShaders();
    debugSwitches = DebugSwitches();
    glow.init();
    // As in the scene pass: depth-tested drawing, the scene already copied into sourceB.
    glEnable(GL_DEPTH_TEST);
    clearBuffer(*glow.sourceB, {0, 0, 0, 1}, 1.0f);
  }
  void TearDown() override {
    glow.release();
    glDisable(GL_DEPTH_TEST);
    debugSwitches = DebugSwitches();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  GlowFilter glow;
  std::vector<std::string> log;
  Lights lights{};
};

TEST_F(GlowFilterTest, BrightSpotMakesAHaloThatFallsOff) {
  GlowSquare tunnel("tunnel", log, 62, 62, 4, {40, 20, 10, 1}, 0.5f);
  glow.render(lights, {&tunnel});
  std::vector<Rgba> result = colorPixels(*glow.result);

  const int c = 64;  // pixels 62..65: the spot's centre lies between pixels 63 and 64
  float peak = red(result, c, c);
  EXPECT_GT(peak, 1.0f);
  // The halo reaches well beyond the 4-pixel spot and fades with distance, alike in every direction.
  float previous = peak;
  for (int r = 2; r <= 20; r += 2) {
    SCOPED_TRACE(r);
    float right = red(result, c + r, c);
    EXPECT_LT(right, previous);
    EXPECT_NEAR(red(result, c - 1 - r, c), right, 0.1f * right + 0.01f);
    EXPECT_NEAR(red(result, c, c + r), right, 0.1f * right + 0.01f);
    EXPECT_NEAR(red(result, c, c - 1 - r), right, 0.1f * right + 0.01f);
    previous = right;
  }
  EXPECT_GT(red(result, c + 12, c), 0.01f * peak);
  EXPECT_LT(red(result, 2, 2), 0.001f * peak);
  // The colour keeps its hue.
  Rgba centre = result[c * 128 + c];
  EXPECT_NEAR(centre[1] / centre[0], 0.5f, 0.01f);
  EXPECT_NEAR(centre[2] / centre[0], 0.25f, 0.01f);
}

TEST_F(GlowFilterTest, ResultIsTheSumOfThreeBlurredResolutions) {
  // A uniform image survives every blur unchanged, so the sum of three is three times it.
  clearBuffer(*glow.sourceB, {0.5f, 1.0f, 2.0f, 1}, 0.9f);
  glow.render(lights, {});
  for (const Rgba& p : colorPixels(*glow.result)) {
    ASSERT_NEAR(p[0], 1.5f, 0.01f);
    ASSERT_NEAR(p[1], 3.0f, 0.01f);
    ASSERT_NEAR(p[2], 6.0f, 0.02f);
  }
  GLfloat ddSize = 0;
  glGetUniformfv(glow.program, glow.ddSizeLocation, &ddSize);
  EXPECT_EQ(ddSize, -1.0f);
}

TEST_F(GlowFilterTest, TunnelsThenObjectsDrawTheirGlowWithTheFrameCamera) {
  frame.view = Matrix4::translate(Matrix4(), {1, 2, 3});
  frame.projection = Matrix4::perspective(60, 1.3333334f, 2, 200);
  lights[2] = {5, 6, 7};
  GlowSquare first("tunnel 1", log, 10, 10, 2, {1, 0, 0, 1}, 0.5f);
  GlowSquare second("tunnel 2", log, 20, 10, 2, {1, 0, 0, 1}, 0.5f);
  GlowSquare object("object", log, 30, 10, 2, {1, 0, 0, 1}, 0.5f);
  glow.glowObjects = {&object};
  glow.render(lights, {&first, &second});

  EXPECT_EQ(log, (std::vector<std::string>{"tunnel 1 glow", "tunnel 2 glow", "object glow"}));
  EXPECT_EQ(first.boundFrameBuffer_, glow.sourceA->frameBuffer);
  EXPECT_EQ(object.boundFrameBuffer_, glow.sourceB->frameBuffer);
  for (const GlowSquare* s : {&first, &second, &object}) {
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(s->camera_[i], frame.view[i]);
      EXPECT_EQ(s->projection_[i], frame.projection[i]);
    }
    EXPECT_EQ(s->lights_[2].y, 6.0f);
  }
  // The state the scene pass continues with.
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  GLboolean depthMask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  EXPECT_TRUE(depthMask);
  EXPECT_EQ(boundFrameBuffer(), 0);
  GLint program = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(program, 0);
}

TEST_F(GlowFilterTest, TunnelGlowMergesIntoTheSceneCopy) {
  struct Case {
    bool transparencyOff;
    float sceneDepth;
    float want;
  };
  const Case cases[] = {
      {false, 0.9f, 3.0f},  // added to the scene behind it
      {true, 0.9f, 2.0f},   // replaces it
      {false, 0.3f, 1.0f},  // hidden behind a nearer object
      {true, 0.3f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.transparencyOff << " " << c.sceneDepth);
    debugSwitches.transparencyOff = c.transparencyOff;
    log.clear();
    clearBuffer(*glow.sourceB, {1, 1, 1, 1}, c.sceneDepth);
    GlowSquare tunnel("tunnel", log, 40, 40, 8, {2, 2, 2, 1}, 0.5f);
    glow.render(lights, {&tunnel});
    EXPECT_NEAR(colorAt(*glow.sourceB, 44, 44)[0], c.want, 0.001f);
    // Where the tunnels drew nothing the scene copy stays.
    EXPECT_NEAR(colorAt(*glow.sourceB, 100, 100)[0], 1.0f, 0.001f);
  }
}

// Skipped mipmap regenerations must leave the glow image as it is: compare with the path
// that regenerates at every use, after an earlier, very different picture.
TEST_F(GlowFilterTest, SkippedMipmapRegenerationLeavesTheGlowUnchanged) {
  std::vector<Rgba> pictures[2];
  for (bool reference : {false, true}) {
    OsFrameBuffer::alwaysRegenerateMipmaps = reference;
    GlowFilter filter;
    filter.init();
    clearBuffer(*filter.sourceB, {30, 30, 30, 1}, 1.0f);
    filter.render(lights, {});
    clearBuffer(*filter.sourceB, {0, 0, 0, 1}, 1.0f);
    GlowSquare tunnel("tunnel", log, 20, 70, 3, {40, 20, 10, 1}, 0.5f);
    GlowSquare object("object", log, 90, 30, 5, {0, 8, 2, 1}, 0.5f);
    filter.glowObjects = {&object};
    filter.render(lights, {&tunnel});
    pictures[reference] = colorPixels(*filter.result);
    filter.release();
  }
  OsFrameBuffer::alwaysRegenerateMipmaps = false;
  EXPECT_GT(red(pictures[0], 20, 71), 1.0f);
  EXPECT_EQ(pictures[0], pictures[1]);
}

TEST_F(GlowFilterTest, ReleaseLeavesNoGLObjectsBehind) {
  GlowFilter other;
  other.init();
  std::vector<GLuint> textures, frameBuffers, renderBuffers, buffers;
  for (const OsFrameBufferDT* b :
       {static_cast<OsFrameBufferDT*>(other.result), other.sourceA, other.sourceB}) {
    textures.insert(textures.end(), {b->colorTexture, b->depthTexture});
    frameBuffers.push_back(b->frameBuffer);
    buffers.insert(buffers.end(), {b->quadPositionBuffer, b->quadTexCoordBuffer});
  }
  textures.push_back(other.result->infoTexture);
  for (const OsFrameBufferDRB* b : {&other.blur128a, &other.blur128b, &other.blur64a, &other.blur64b,
                                    &other.blur32a, &other.blur32b}) {
    textures.push_back(b->colorTexture);
    frameBuffers.push_back(b->frameBuffer);
    renderBuffers.push_back(b->depthRenderBuffer);
  }
  other.release();
  EXPECT_EQ(other.result, nullptr);
  for (GLuint t : textures) EXPECT_FALSE(glIsTexture(t)) << t;
  for (GLuint f : frameBuffers) EXPECT_FALSE(glIsFramebuffer(f)) << f;
  for (GLuint r : renderBuffers) EXPECT_FALSE(glIsRenderbuffer(r)) << r;
  for (GLuint b : buffers) EXPECT_FALSE(glIsBuffer(b)) << b;
}

}  // namespace

// HDR controller on a real context: the 1 x 1 measurement, the ping-pong adapted luminance
// and its movement over frames, the tone-mapping operator, the glow threshold and the debug views.
#include "render/hdr_controller.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/debug_switches.hpp"
#include "post_fx_pixels.hpp"

namespace {

using namespace postfx;

Rgba grey(float v) { return {v, v, v, 1}; }

float red(const OsFrameBuffer& buffer) { return colorAt(buffer, 0, 0)[0]; }

// The operator of the tone-mapping program, for each colour channel: the value exposed by
// middle grey over the adapted luminance, then the extended Reinhard curve with maxLuminance as white.
float toneMapped(float luminance, float adapted, float middleGrey, float maxLuminance) {
  float scaled = luminance * middleGrey / std::max(adapted, 0.08f);
  return scaled * (1.0f + scaled / (maxLuminance * maxLuminance)) / (1.0f + scaled);
}

class HDRcontrollerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetState();
    useShaders();
    hdr.init();
    glow.width = glow.height = 128;
    glow.create();
    target.width = 64;
    target.height = 48;
    target.create();
  }
  void TearDown() override {
    hdr.release();
    glow.release();
    target.release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  // Tone-maps into the small float target, as the scene pass does into the back buffer.
  void toneMapInto(float frameTime) {
    target.bind();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    hdr.toneMap(glow.colorTexture, frameTime);
    target.unbind();
  }

  HDRcontroller hdr;
  OsFrameBufferDRB glow;
  OsFrameBufferDRB target;
};

TEST_F(HDRcontrollerTest, MeasuresTheAverageSceneColourEvenBehindADepthTest) {
  // Mipmaps "Off" when the race set the buffers up gives their colour textures a
  // filter without mipmaps; the measurement must still average the current scene. The
  // smaller sizes are those of a race drawn at 75 and 50 % of the window. Their mipmap
  // chains halve a side of 3 texels to 1, which the driver may take from the middle
  // texel: there every fourth column is lit, which every reduction keeps evenly spread.
  struct Size {
    int width, height;
    int litColumns;  // lit columns from the left edge; 1 and a period of 4 for stripes
    int period;
  };
  for (const Size size : {Size{1024, 768, 256, 1024}, Size{768, 576, 1, 4}, Size{512, 384, 1, 4}}) {
    for (int mipmapMode : {0, 2}) {
      SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) + ", mipmap mode " +
                   std::to_string(mipmapMode));
      hdr.release();
      debugSwitches.mipmapMode = mipmapMode;
      hdr.init(size.width, size.height);
      debugSwitches = DebugSwitches();
      // A quarter of the picture 8, the rest 0: average 2. The HDR target's depth is the far
      // plane, which a depth-tested copy into the cleared 1 x 1 buffer would reject.
      hdr.bind();
      fillRect(0, 0, size.width, size.height, grey(0), 1.0f);
      for (int x = 0; x < size.width; x += size.period) fillRect(x, 0, size.litColumns, size.height, grey(8));
      hdr.unbind();
      glEnable(GL_DEPTH_TEST);
      hdr.adaptLuminance(0.0f);
      EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
      glDisable(GL_DEPTH_TEST);
      EXPECT_NEAR(red(hdr.currentLuminance), 2.0f, 0.02f);
      // The exposure follows: the adapted value of a fresh race starts from the measurement.
      EXPECT_NEAR(red(hdr.adaptedLuminance[hdr.luminanceIndex]), 2.0f, 0.03f);
    }
  }
}

TEST_F(HDRcontrollerTest, FreshBuffersStartFromTheMeasuredScene) {
  clearBuffer(hdr, grey(1.5f));
  hdr.adaptLuminance(1.0f / 60);
  EXPECT_NEAR(red(hdr.adaptedLuminance[hdr.luminanceIndex]), 1.5f, 0.002f);
}

TEST_F(HDRcontrollerTest, AdaptedBuffersAlternateFrameByFrame) {
  clearBuffer(hdr, grey(2.0f));
  clearBuffer(hdr.adaptedLuminance[0], grey(0.5f));
  clearBuffer(hdr.adaptedLuminance[1], grey(0.25f));
  ASSERT_EQ(hdr.luminanceIndex, 0);
  for (int frameNumber = 1; frameNumber <= 4; ++frameNumber) {
    SCOPED_TRACE(frameNumber);
    int written = frameNumber % 2;
    int read = (frameNumber + 1) % 2;
    float last = red(hdr.adaptedLuminance[read]);
    float before = red(hdr.adaptedLuminance[written]);
    hdr.adaptLuminance(0.1f);
    EXPECT_EQ(hdr.luminanceIndex, written);
    // The buffer read this frame stays; the written one continues from it, not from its own value.
    EXPECT_EQ(red(hdr.adaptedLuminance[read]), last);
    float now = red(hdr.adaptedLuminance[written]);
    EXPECT_GT(now, last);
    EXPECT_LT(now, 2.0f);
    EXPECT_NE(now, before);
  }
}

TEST_F(HDRcontrollerTest, AdaptedLuminanceMovesTowardsTheMeasuredOneOverFrames) {
  struct Case {
    float start, scene;
  };
  for (const Case& c : {Case{0.5f, 2.0f}, Case{3.0f, 0.2f}}) {
    SCOPED_TRACE(c.start);
    clearBuffer(hdr, grey(c.scene));
    clearBuffer(hdr.adaptedLuminance[0], grey(c.start));
    clearBuffer(hdr.adaptedLuminance[1], grey(c.start));

    // No time passed, no adaptation.
    hdr.adaptLuminance(0.0f);
    EXPECT_NEAR(red(hdr.adaptedLuminance[hdr.luminanceIndex]), c.start, 0.002f);

    float previous = c.start;
    float afterOneSecond = 0.0f;
    for (int frameNumber = 1; frameNumber <= 300; ++frameNumber) {
      hdr.adaptLuminance(1.0f / 30);
      float now = red(hdr.adaptedLuminance[hdr.luminanceIndex]);
      float step = c.scene - previous;
      // Each frame moves towards the scene and never past it.
      float direction = step > 0 ? 1.0f : -1.0f;
      ASSERT_GE((now - previous) * direction, -0.002f) << frameNumber;
      ASSERT_GE((c.scene - now) * direction, -0.002f) << frameNumber;
      if (frameNumber == 30) afterOneSecond = now;
      previous = now;
    }
    // Gradual, not instant; settled after ten seconds.
    EXPECT_GT(std::abs(c.scene - afterOneSecond), 0.02f);
    EXPECT_NEAR(previous, c.scene, 0.01f * c.scene);
  }
}

TEST_F(HDRcontrollerTest, LongerFramesAdaptFurther) {
  float reached[2];
  const float frameTimes[2] = {0.02f, 0.2f};
  for (int i = 0; i < 2; ++i) {
    clearBuffer(hdr, grey(2.0f));
    clearBuffer(hdr.adaptedLuminance[0], grey(0.5f));
    clearBuffer(hdr.adaptedLuminance[1], grey(0.5f));
    hdr.adaptLuminance(frameTimes[i]);
    reached[i] = red(hdr.adaptedLuminance[hdr.luminanceIndex]);
  }
  EXPECT_GT(reached[0], 0.5f);
  EXPECT_GT(reached[1], reached[0] + 0.05f);
}

TEST_F(HDRcontrollerTest, ToneMappingMapsKnownValuesByTheOperator) {
  struct Case {
    float left, right, adapted, middleGrey, maxLuminance;
  };
  const Case cases[] = {
      {1.0f, 4.0f, 1.0f, 0.6f, 16.0f},   // start values
      {0.25f, 30.0f, 2.0f, 0.6f, 16.0f},  // very bright, adapted to a bright scene
      {1.0f, 4.0f, 1.0f, 0.9f, 16.0f},   // middle grey raised with M and keypad +
      {1.0f, 4.0f, 1.0f, 0.6f, 2.0f},    // low white point: burns out to white
      {0.02f, 0.05f, 0.01f, 0.6f, 16.0f},  // a dark hall is not blown up without limit
  };
  clearBuffer(glow, grey(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " " << c.right << " " << c.adapted);
    hdr.bind();
    fillRect(0, 0, 512, 768, grey(c.left));
    fillRect(512, 0, 512, 768, grey(c.right));
    hdr.unbind();
    clearBuffer(hdr.adaptedLuminance[0], grey(c.adapted));
    clearBuffer(hdr.adaptedLuminance[1], grey(c.adapted));
    hdr.middleGrey = c.middleGrey;
    hdr.maxLuminance = c.maxLuminance;
    toneMapInto(0.0f);  // no time passes: the adapted luminance stays as set
    Rgba left = colorAt(target, 10, 20);
    Rgba right = colorAt(target, 50, 20);
    float wantLeft = toneMapped(c.left, c.adapted, c.middleGrey, c.maxLuminance);
    float wantRight = toneMapped(c.right, c.adapted, c.middleGrey, c.maxLuminance);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(left[k], wantLeft, 0.003f + 0.002f * wantLeft);
      EXPECT_NEAR(right[k], wantRight, 0.003f + 0.002f * wantRight);
    }
  }
}

TEST_F(HDRcontrollerTest, SaturatedColoursAndGlowRunTowardsWhiteWithoutClipping) {
  clearBuffer(hdr.adaptedLuminance[0], grey(0.6f));  // exposure 1
  clearBuffer(hdr.adaptedLuminance[1], grey(0.6f));
  const Rgba neon = {0.5f, 2.0f, 8.0f, 1};
  clearBuffer(hdr, neon);
  clearBuffer(glow, grey(0));
  toneMapInto(0.0f);
  Rgba shown = colorAt(target, 30, 30);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(shown[k], toneMapped(neon[k], 0.6f, 0.6f, 16.0f), 0.004f) << k;
  EXPECT_LT(shown[2], 1.0f);
  EXPECT_LT(shown[0], shown[1]);
  EXPECT_LT(shown[1], shown[2]);

  // The glow joins the colour before the curve: together they still stay below white.
  clearBuffer(glow, grey(3 * 4.6f));  // 4.0 above the threshold in every channel
  toneMapInto(0.0f);
  shown = colorAt(target, 30, 30);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(shown[k], toneMapped(neon[k] + 4.0f, 0.6f, 0.6f, 16.0f), 0.004f) << k;
    EXPECT_LT(shown[k], 1.0f);
  }
}

TEST_F(HDRcontrollerTest, GlowAddsOnlyAboveTheThreshold) {
  clearBuffer(hdr, grey(0));
  clearBuffer(hdr.adaptedLuminance[0], grey(0.6f));  // exposure 1
  clearBuffer(hdr.adaptedLuminance[1], grey(0.6f));
  hdr.glowThreshold = 0.6f;
  // The glow image is the sum of three blurred images: 3 x 0.5 lies below the threshold.
  clearBuffer(glow, grey(1.5f));
  toneMapInto(0.0f);
  EXPECT_NEAR(colorAt(target, 30, 30)[0], 0.0f, 0.001f);

  clearBuffer(glow, grey(6.0f));  // 2.0 per image: 1.4 above the threshold
  toneMapInto(0.0f);
  float withGlow = colorAt(target, 30, 30)[0];
  EXPECT_NEAR(withGlow, toneMapped(1.4f, 0.6f, 0.6f, 16.0f), 0.004f);

  hdr.glowThreshold = 1.0f;  // G with keypad +: less glow
  toneMapInto(0.0f);
  EXPECT_LT(colorAt(target, 30, 30)[0], withGlow - 0.05f);
}

TEST_F(HDRcontrollerTest, GaussKernelViewSendsBothToneMappedFlagsAsZero) {
  const GLuint program = ShaderLibrary::program(ShaderSlot::ToneMap)->program;
  auto sent = [&](const char* name) {
    GLint value = -1;
    glGetUniformiv(program, glGetUniformLocation(program, name), &value);
    return value;
  };
  clearBuffer(hdr, grey(1.0f));
  clearBuffer(glow, {3.0f, 1.5f, 0.75f, 1});

  hdr.showGlow = true;
  toneMapInto(0.0f);
  EXPECT_EQ(sent("showGlow"), 1);
  EXPECT_EQ(sent("showToneMappedColor"), 0);
  EXPECT_EQ(sent("showToneMappedGlow"), 0);
  EXPECT_TRUE(hdr.showToneMappedColor && hdr.showToneMappedGlow);
  // The raw glow image alone (the sum of three images, shown as one).
  Rgba shown = colorAt(target, 30, 30);
  EXPECT_NEAR(shown[0], 1.0f, 0.002f);
  EXPECT_NEAR(shown[1], 0.5f, 0.002f);
  EXPECT_NEAR(shown[2], 0.25f, 0.002f);

  hdr.showGlow = false;
  toneMapInto(0.0f);
  EXPECT_EQ(sent("showGlow"), 0);
  EXPECT_EQ(sent("showToneMappedColor"), 1);
  EXPECT_EQ(sent("showToneMappedGlow"), 1);
  EXPECT_EQ(sent("showAlpha"), 0);
  EXPECT_EQ(sent("showGlowAlpha"), 0);
  EXPECT_EQ(sent("showColor"), 0);
}

TEST_F(HDRcontrollerTest, ReleaseLeavesNoGLObjectsBehind) {
  HDRcontroller other;
  other.init();
  std::vector<GLuint> textures = {other.colorTexture, other.depthTexture};
  std::vector<GLuint> frameBuffers = {other.frameBuffer};
  std::vector<GLuint> renderBuffers;
  for (const OsFrameBufferDRB* b : {&other.currentLuminance, &other.adaptedLuminance[0], &other.adaptedLuminance[1]}) {
    textures.push_back(b->colorTexture);
    frameBuffers.push_back(b->frameBuffer);
    renderBuffers.push_back(b->depthRenderBuffer);
  }
  const GLuint buffers[2] = {other.quadPositionBuffer, other.quadTexCoordBuffer};
  other.release();
  for (GLuint t : textures) EXPECT_FALSE(glIsTexture(t)) << t;
  for (GLuint f : frameBuffers) EXPECT_FALSE(glIsFramebuffer(f)) << f;
  for (GLuint r : renderBuffers) EXPECT_FALSE(glIsRenderbuffer(r)) << r;
  for (GLuint b : buffers) EXPECT_FALSE(glIsBuffer(b)) << b;
}

}  // namespace

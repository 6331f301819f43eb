// The cheaper post-processing passes against the ones they replaced: the same input
// pictures through the game's pass and through the earlier shader source
// (tests/fixtures/shaders_before) on the earlier path must give the same picture.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/debug_switches.hpp"
#include "foundation/frame_context.hpp"
#include "post_fx_pixels.hpp"
#include "render/glow_filter.hpp"
#include "render/hdr_controller.hpp"
#include "render/motion_blur.hpp"

namespace {

using namespace postfx;

constexpr int W = 1024;
constexpr int H = 768;

std::string before(const std::string& name) { return std::string(SF_FIXTURES_DIR) + "/shaders_before/" + name; }

// The game's vertex shader with an earlier fragment shader.
GLuint earlierProgram(const std::string& vertex, const std::string& fragment) {
  ShaderProgram record;
  testing::internal::CaptureStdout();
  record.vertexShader = compileShaderFile(vertex, GL_VERTEX_SHADER);
  record.fragmentShader = compileShaderFile(before(fragment), GL_FRAGMENT_SHADER);
  linkShaderProgram(record, {"fragColor"});
  testing::internal::GetCapturedStdout();
  glDeleteShader(record.vertexShader);
  glDeleteShader(record.fragmentShader);
  return record.program;
}

// Repeatable noise in 0..1 for a pixel and a channel.
float noise(int x, int y, int channel) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                    static_cast<std::uint32_t>(channel + 1) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// A busy HDR picture: a gradient with per-pixel noise, bright spots well above 1 and a
// few negative texels, as a blend of additive passes can leave.
std::vector<float> hdrPicture(int width, int height, float scale) {
  std::vector<float> p(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float* t = &p[(static_cast<std::size_t>(y) * width + x) * 4];
      const float spot = noise(x / 16, y / 16, 7) > 0.9f ? 20.0f : 1.0f;
      for (int c = 0; c < 3; ++c) {
        t[c] = scale * spot * (0.2f * x / width + noise(x, y, c) * (c + 1) * 0.5f);
        if (noise(x, y, 5) > 0.995f) t[c] = -t[c];
      }
      t[3] = noise(x, y, 3);
    }
  }
  return p;
}

void upload(GLuint texture, int width, int height, GLenum format, GLenum type, const void* data) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, type, data);
  glBindTexture(GL_TEXTURE_2D, 0);
}

std::vector<float> depthPixels(GLuint texture) {
  std::vector<float> depth(static_cast<std::size_t>(W) * H);
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return depth;
}

struct Difference {
  float largest = 0.0f;  // largest absolute difference of a channel
  int differing = 0;     // channels that differ at all
};

Difference compare(const std::vector<Rgba>& now, const std::vector<Rgba>& earlier) {
  Difference d;
  for (std::size_t i = 0; i < now.size(); ++i) {
    for (int c = 0; c < 4; ++c) {
      const float delta = std::fabs(now[i][c] - earlier[i][c]);
      if (!(delta == 0.0f)) ++d.differing;
      d.largest = std::max(d.largest, std::isnan(delta) ? 1e30f : delta);
    }
  }
  return d;
}

// A 32-bit float colour target the size of the screen, so that no difference hides in
// the rounding of a smaller format.
class ScreenTarget {
 public:
  ScreenTarget() {
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, W, H, 0, GL_RGBA, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &frameBuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  ~ScreenTarget() {
    glDeleteFramebuffers(1, &frameBuffer_);
    glDeleteTextures(1, &colour_);
  }
  void begin() {
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, W, H);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  std::vector<Rgba> end() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    return texturePixels(colour_);
  }

 private:
  GLuint frameBuffer_ = 0;
  GLuint colour_ = 0;
};

class PostReference : public ::testing::Test {
 protected:
  void SetUp() override {
    resetState();
    useShaders();
    debugSwitches = DebugSwitches();
  }
  void TearDown() override {
    debugSwitches = DebugSwitches();
    resetState();
  }
};

// The resolve writes the blurred scene over an HDR target holding anything, where it was
// added to a cleared target before, takes its five samples as a constant instead of a
// uniform, and reprojects with the matrices' product: colour and depth of the target as
// before, for a camera that turns, one that flies forward fast (streaks at their longest)
// and one at rest.
TEST_F(PostReference, MotionBlurResolveOverwritesWhatClearAndAddLeft) {
  frame.projection = Matrix4::perspective(60, 1.3333334f, 2, 200);
  MotionBlur scene;
  scene.init(W, H, copyProgram());
  OsFrameBufferDT hdr;
  hdr.init(W, H, copyProgram());
  const GLuint game = ShaderLibrary::program(ShaderSlot::MotionBlur)->program;
  const GLuint earlier = earlierProgram("shader\\motionBlur.vert", "motionBlur.frag");

  // The scene: noise colours; a sharp ship (control 0) near the middle, partly blurred
  // objects, blurred sky far away; depths from near to the far sky.
  const std::vector<float> colour = hdrPicture(W, H, 1.0f);
  std::vector<unsigned char> info(static_cast<std::size_t>(W) * H * 4, 0);
  std::vector<float> depth(static_cast<std::size_t>(W) * H);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * W + x;
      const bool ship = std::abs(x - W / 2) < 90 && std::abs(y - H / 3) < 50;
      const bool object = noise(x / 40, y / 40, 9) > 0.6f;
      info[i * 4] = ship ? 0 : object ? static_cast<unsigned char>(60 + 190 * noise(x / 40, y / 40, 4)) : 255;
      info[i * 4 + 3] = 255;
      depth[i] = ship ? 0.9f : object ? 0.95f + 0.049f * noise(x / 40, y / 40, 6) : 0.9999f;
    }
  }
  upload(scene.colorTexture, W, H, GL_RGBA, GL_FLOAT, colour.data());
  upload(scene.infoTexture, W, H, GL_RGBA, GL_UNSIGNED_BYTE, info.data());
  upload(scene.depthTexture, W, H, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());

  const Matrix4 view = Matrix4::rotate(20, Matrix4::translate(Matrix4(), {3, -2, -40}), {0.3f, 1, 0.2f});
  struct Case {
    const char* name;
    Matrix4 lastView;
    int blurredAtLeast;  // pixels the blur must change, so the streaks are compared
  };
  const Case cases[] = {
      {"turning", Matrix4::rotate(-2.5f, view, {0.1f, 1, 0.3f}), W * H / 2},
      {"flying forward", Matrix4::translate(view, {0.4f, 0.2f, 6.0f}), W * H / 2},
      {"at rest", view, 0},
  };
  glEnable(GL_DEPTH_TEST);  // as in the scene pass
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame.viewProjectionInverse = Matrix4::multiply(Matrix4::inverse(frame.projection), Matrix4::inverse(view));
    frame.lastViewProjection = Matrix4::multiply(c.lastView, frame.projection);

    scene.program = earlier;
    clearBuffer(hdr, {0, 0, 0, 0});
    scene.resolve(&hdr, MotionBlur::Into::Add);
    const std::vector<Rgba> earlierColour = colorPixels(hdr);
    const std::vector<float> earlierDepth = depthPixels(hdr.depthTexture);

    scene.program = game;
    clearBuffer(hdr, {7, -3, 0.5f, 2}, 0.25f);  // whatever the last frame left
    scene.resolve(&hdr, MotionBlur::Into::Overwrite);
    const std::vector<Rgba> gameColour = colorPixels(hdr);
    const std::vector<float> gameDepth = depthPixels(hdr.depthTexture);

    const Difference d = compare(gameColour, earlierColour);
    // The reprojection runs as one matrix product, its screen part per corner, so its last
    // bits differ: a streak sample that lies on a texel edge may take the texel beside it
    // (its whole colour, the noise picture's contrast). Every other channel is the same
    // to the bit: at most one channel in a thousand differs, and none at rest.
    if (c.blurredAtLeast == 0) {
      EXPECT_EQ(d.differing, 0) << "largest difference " << d.largest;
    } else {
      EXPECT_LE(d.differing, W * H * 4 / 1000) << "largest difference " << d.largest;
    }
    EXPECT_TRUE(gameDepth == earlierDepth);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    const std::vector<Rgba> sharp = colorPixels(scene);
    int blurred = 0;
    for (std::size_t i = 0; i < sharp.size(); ++i) blurred += gameColour[i] != sharp[i];
    EXPECT_GE(blurred, c.blurredAtLeast);
  }
  glDisable(GL_DEPTH_TEST);
  scene.program = game;
  scene.release();
  hdr.release();
  glDeleteProgram(earlier);
}

// The tone mapping of the normal view at the screen's size has a program of its own
// without the debug switches, reading the HDR picture texel for pixel instead of
// filtered and working out the exposure once a corner instead of once a pixel: the
// picture is the earlier program's within the rounding of that filter.
// The debug views at the same size still go through the general program, bit for bit.
TEST_F(PostReference, ToneMapOfEveryViewAsTheEarlierProgram) {
  HDRcontroller hdr;
  hdr.init();
  OsFrameBufferDRB glow;
  glow.width = glow.height = 128;
  glow.create();
  ScreenTarget screen;
  const GLuint earlier = earlierProgram("shader\\fbCopy.vert", "toneMap.frag");

  const std::vector<float> scene = hdrPicture(W, H, 1.5f);
  const std::vector<float> glowPicture = hdrPicture(128, 128, 3.0f);
  upload(hdr.colorTexture, W, H, GL_RGBA, GL_FLOAT, scene.data());
  upload(glow.colorTexture, 128, 128, GL_RGBA, GL_FLOAT, glowPicture.data());

  // The earlier pass: the same uniforms and textures, the earlier program.
  auto drawEarlier = [&]() {
    const ToneMapViewFlags flags = hdr.viewFlags();
    glUseProgram(earlier);
    glUniformMatrix4fv(glGetUniformLocation(earlier, "ortho"), 1, GL_FALSE, hdr.ortho.data());
    glUniform1f(glGetUniformLocation(earlier, "middleGrey"), hdr.middleGrey);
    glUniform1f(glGetUniformLocation(earlier, "maxLuminance"), hdr.maxLuminance);
    glUniform1f(glGetUniformLocation(earlier, "glowThreshold"), hdr.glowThreshold);
    const std::pair<const char*, int> switches[6] = {
        {"showAlpha", flags.showAlpha}, {"showGlowAlpha", flags.showGlowAlpha}, {"showColor", flags.showColor},
        {"showGlow", flags.showGlow},   {"showToneMappedColor", flags.showToneMappedColor},
        {"showToneMappedGlow", flags.showToneMappedGlow}};
    for (const auto& [name, value] : switches) glUniform1i(glGetUniformLocation(earlier, name), value);
    const GLuint textures[3] = {hdr.colorTexture, glow.colorTexture,
                                hdr.adaptedLuminance[hdr.luminanceIndex].colorTexture};
    const char* names[3] = {"texture", "glowTexture", "lumTexture"};
    for (int unit = 0; unit < 3; ++unit) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(GL_TEXTURE_2D, textures[unit]);
      glUniform1i(glGetUniformLocation(earlier, names[unit]), unit);
    }
    const GLint vertex = glGetAttribLocation(earlier, "vertex");
    const GLint texCoord = glGetAttribLocation(earlier, "texCoord");
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(vertex);
    glVertexAttribPointer(vertex, 2, GL_FLOAT, GL_FALSE, 0, FULL_SCREEN_QUAD_POSITIONS);
    glEnableVertexAttribArray(texCoord);
    glVertexAttribPointer(texCoord, 2, GL_FLOAT, GL_FALSE, 0, FULL_SCREEN_QUAD_TEX_COORDS);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDisableVertexAttribArray(vertex);
    glDisableVertexAttribArray(texCoord);
    for (int unit = 2; unit >= 0; --unit) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(GL_TEXTURE_2D, 0);
    }
    glUseProgram(0);
  };

  struct View {
    const char* name;
    bool showColor, showGlow, showToneMappedGlow;
    float adapted, middleGrey, maxLuminance;
    bool texelForPixel;  // the normal view's own program
  };
  const View views[] = {
      {"normal view", false, false, true, 0.7f, 0.6f, 16.0f, true},
      {"normal view, dark hall, low white point", false, false, true, 0.01f, 0.9f, 2.0f, true},
      {"Draw Gausskernel", false, true, true, 0.7f, 0.6f, 16.0f, false},
      {"colour beside the tone-mapped picture", true, false, true, 0.7f, 0.6f, 16.0f, false},
      {"tone-mapped colour without glow", false, false, false, 0.7f, 0.6f, 16.0f, false},
  };
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    hdr.showColor = v.showColor;
    hdr.showGlow = v.showGlow;
    hdr.showToneMappedGlow = v.showToneMappedGlow;
    hdr.middleGrey = v.middleGrey;
    hdr.maxLuminance = v.maxLuminance;
    // No time passes: the adapted luminance stays as set, frame after frame.
    clearBuffer(hdr.adaptedLuminance[0], {v.adapted, v.adapted, v.adapted, 1});
    clearBuffer(hdr.adaptedLuminance[1], {v.adapted, v.adapted, v.adapted, 1});

    screen.begin();
    hdr.toneMap(glow.colorTexture, 0.0f);
    const std::vector<Rgba> game = screen.end();
    screen.begin();
    drawEarlier();
    const std::vector<Rgba> earlierPicture = screen.end();

    const Difference d = compare(game, earlierPicture);
    if (v.texelForPixel) {
      // The earlier filtered read, exactly at texel centres but for the rounding of the
      // interpolated coordinate, blends a neighbour in with a weight far below 1/1000;
      // on this picture of neighbours up to 20 times apart that stays under three steps
      // of an 8-bit screen, and almost everywhere under one.
      int overOneStep = 0;
      for (std::size_t i = 0; i < game.size(); ++i) {
        for (int c = 0; c < 4; ++c) overOneStep += std::fabs(game[i][c] - earlierPicture[i][c]) > 1.0f / 255.0f;
      }
      EXPECT_LT(d.largest, 0.01f);
      EXPECT_LE(overOneStep, W * H * 4 / 10000) << "largest difference " << d.largest;
    } else {
      EXPECT_EQ(d.differing, 0) << "largest difference " << d.largest;
    }
    float brightest = 0.0f;
    for (const Rgba& p : game) brightest = std::max({brightest, p[0], p[1], p[2]});
    EXPECT_GT(brightest, 0.5f) << "a lit picture is compared";
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glDeleteProgram(earlier);
  hdr.release();
  glow.release();
}

// The glow's separable blur reads whole texels, mirrored back at the edges, instead of
// filtered reads that land on texel centres: the glow image from a busy glow source,
// bright right up to its edges, is the earlier program's bit for bit.
TEST_F(PostReference, GlowBlurGivesTheEarlierGlowImage) {
  GlowFilter glow;
  glow.init();
  const GLuint game = glow.program;
  const GLuint earlier = earlierProgram("shader\\glow.vert", "glow.frag");
  const std::vector<float> source = hdrPicture(128, 128, 2.0f);

  std::vector<Rgba> pictures[2];
  for (int pass = 0; pass < 2; ++pass) {
    glow.program = pass == 0 ? game : earlier;
    clearBuffer(*glow.sourceB, {0, 0, 0, 0});
    upload(glow.sourceB->colorTexture, 128, 128, GL_RGBA, GL_FLOAT, source.data());
    glEnable(GL_DEPTH_TEST);  // as in the scene pass
    glow.render(Lights{}, {});
    glDisable(GL_DEPTH_TEST);
    pictures[pass] = colorPixels(*glow.result);
  }
  const Difference d = compare(pictures[0], pictures[1]);
  EXPECT_EQ(d.differing, 0) << "largest difference " << d.largest;
  int lit = 0;
  for (const Rgba& p : pictures[0]) lit += p[0] > 0.1f;
  EXPECT_EQ(lit, 128 * 128) << "the whole image glows, edges included";
  glow.program = game;
  glow.release();
  glDeleteProgram(earlier);
}

}  // namespace

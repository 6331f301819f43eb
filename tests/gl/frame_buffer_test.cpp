// Off-screen frame buffers on a real context: attachments, release, viewport stack, the
// incomplete-buffer line, and the copy pass (averaging into 1 x 1, adding, skipped mipmaps).
#include "render/frame_buffer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "foundation/debug_switches.hpp"
#include "post_fx_pixels.hpp"
#include "render/motion_blur.hpp"

namespace {

using namespace postfx;

// Checks off-screen buffers by asking GL for its state and reading pixels back from what was
// drawn. The helpers query the viewport and texture state. The fixture resets GL state and the
// debug switches before each test, then expects no pending GL error after it. Most tests follow
// one path: set a size and create, or init with a size and the copy program, fill the source, call
// copyTo, read the target, release. The switches count at creation, so a test sets them before it
// creates a buffer.
std::array<GLint, 4> viewport() {
  std::array<GLint, 4> v{};
  glGetIntegerv(GL_VIEWPORT, v.data());
  return v;
}

// Leaves texture 0 bound, so a caller that needs its own texture bound must bind it after this
// call. The level loop in the first test does so.
GLint texParameter(GLuint texture, GLenum name) {
  GLint value = 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
  glBindTexture(GL_TEXTURE_2D, 0);
  return value;
}

GLint internalFormat(GLuint texture) {
  GLint value = 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
  glBindTexture(GL_TEXTURE_2D, 0);
  return value;
}

class FrameBufferTest : public ::testing::Test {
 protected:
  // The switches go back to their start values before a test creates anything, because the colour
  // texture's filter is picked from them at creation.
  void SetUp() override {
    resetState();
    debugSwitches = DebugSwitches();
  }
  void TearDown() override {
    debugSwitches = DebugSwitches();
    // An error the test has not read itself fails it here, even if every other check passed. A
    // test that provokes errors on purpose has to drain them first.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
};

TEST_F(FrameBufferTest, CreatesCompleteClearedBuffersOfEveryClass) {
  useShaders();
  OsFrameBufferDRB drb;
  // create() takes its size from the fields, so they are set first; init() takes the size as
  // arguments.
  drb.width = 64;
  drb.height = 32;
  // Creation prints a line on stdout when a buffer is incomplete, so empty output means that none
  // of the three complained.
  testing::internal::CaptureStdout();
  drb.create();
  OsFrameBufferDT dt;
  dt.init(128, 96, copyProgram());
  MotionBlur mb;
  mb.init(100, 50, copyProgram());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(boundFrameBuffer(), 0);

  // The list type is spelled out because the three pointers have different types and a plain
  // braced list could not deduce a common one.
  for (OsFrameBuffer* buffer : std::initializer_list<OsFrameBuffer*>{&drb, &dt, &mb}) {
    glBindFramebuffer(GL_FRAMEBUFFER, buffer->frameBuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A float format keeps values above 1, such as the 4.0 and 50 used by later tests, which a
    // normalised format would clamp.
    EXPECT_EQ(internalFormat(buffer->colorTexture), GL_RGBA16F);
    for (GLenum wrap : {GL_TEXTURE_WRAP_R, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
      EXPECT_EQ(texParameter(buffer->colorTexture, wrap), GL_MIRRORED_REPEAT);
    }
    // Scene filter rule at the start values of the switches.
    EXPECT_EQ(texParameter(buffer->colorTexture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    // Fresh buffers read as black, not as whatever the memory held.
    for (const Rgba& p : colorPixels(*buffer)) ASSERT_EQ(p, (Rgba{0, 0, 0, 0}));
    // So do the reduced levels, down to 1 x 1: a first pass into a smaller target reads them.
    glBindTexture(GL_TEXTURE_2D, buffer->colorTexture);
    // Expected size of each level: half the one before, rounded down, but at least 1. For 100 x 50
    // that is 50 x 25, 25 x 12, 12 x 6, 6 x 3, 3 x 1 and 1 x 1, so 7 levels with the first.
    int width = buffer->width, height = buffer->height, levels = 0;
    for (int level = 0;; ++level) {
      GLint w = 0, h = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
      // GL reports width 0 for a level that has no image, which marks the end of the chain.
      if (w == 0) break;
      ++levels;
      EXPECT_EQ(w, width) << "level " << level;
      EXPECT_EQ(h, height) << "level " << level;
      // Starts at ones, so a read that delivers nothing cannot pass for black.
      std::vector<Rgba> texels(static_cast<std::size_t>(w * h), Rgba{1, 1, 1, 1});
      glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_FLOAT, texels.data());
      // ASSERT ends the test at the first wrong texel instead of reporting thousands of them.
      for (const Rgba& p : texels) ASSERT_EQ(p, (Rgba{0, 0, 0, 0})) << "level " << level;
      width = std::max(1, width / 2);
      height = std::max(1, height / 2);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(levels, mipmapLevelCount(buffer->width, buffer->height));
  }
  EXPECT_TRUE(glIsRenderbuffer(drb.depthRenderBuffer));
  for (const OsFrameBufferDT* buffer : {static_cast<const OsFrameBufferDT*>(&dt), static_cast<const OsFrameBufferDT*>(&mb)}) {
    EXPECT_EQ(internalFormat(buffer->depthTexture), GL_DEPTH_COMPONENT16);
    // Nearest without mipmaps: depth is read from level 0 as stored, not blended between
    // neighbours.
    EXPECT_EQ(texParameter(buffer->depthTexture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(texParameter(buffer->depthTexture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(texParameter(buffer->depthTexture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texParameter(buffer->depthTexture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(buffer->vertexCount, 6);
    EXPECT_EQ(buffer->copyProgram, copyProgram());
  }
  EXPECT_EQ(internalFormat(mb.infoTexture), GL_RGBA8);
  EXPECT_EQ(texParameter(mb.infoTexture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, mb.frameBuffer);
  // The query applies to the frame buffer bound at the time, hence the bind above. An empty
  // attachment point would report name 0.
  GLint attached = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
  EXPECT_EQ(static_cast<GLuint>(attached), mb.infoTexture);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  drb.release();
  dt.release();
  mb.release();
}

TEST_F(FrameBufferTest, ReleaseLeavesNoGLObjectsBehind) {
  useShaders();
  OsFrameBufferDRB drb;
  drb.width = drb.height = 16;
  drb.create();
  MotionBlur mb;
  mb.init(32, 32, copyProgram());
  // The names are copied before the release, so the checks do not depend on what release() leaves
  // in the fields.
  const GLuint drbNames[3] = {drb.colorTexture, drb.depthRenderBuffer, drb.frameBuffer};
  const GLuint textures[3] = {mb.colorTexture, mb.depthTexture, mb.infoTexture};
  const GLuint buffers[2] = {mb.quadPositionBuffer, mb.quadTexCoordBuffer};
  const GLuint frameBuffer = mb.frameBuffer;

  drb.release();
  mb.release();
  EXPECT_FALSE(glIsTexture(drbNames[0]));
  EXPECT_FALSE(glIsRenderbuffer(drbNames[1]));
  EXPECT_FALSE(glIsFramebuffer(drbNames[2]));
  for (GLuint t : textures) EXPECT_FALSE(glIsTexture(t)) << t;
  for (GLuint b : buffers) EXPECT_FALSE(glIsBuffer(b)) << b;
  EXPECT_FALSE(glIsFramebuffer(frameBuffer));
}

TEST_F(FrameBufferTest, BindSetsTheViewportAndUnbindRestoresItInNestedPairs) {
  OsFrameBufferDRB outer, inner;
  outer.width = 128;
  outer.height = 64;
  inner.width = inner.height = 1;
  outer.create();
  inner.create();
  // An off-centre viewport that matches neither buffer, so a restore that merely guesses a size or
  // resets the origin shows up.
  glViewport(10, 20, 300, 200);

  outer.bind();
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 128, 64}));
  EXPECT_EQ(boundFrameBuffer(), static_cast<GLint>(outer.frameBuffer));
  GLint drawBuffer = 0;
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  EXPECT_EQ(drawBuffer, GL_COLOR_ATTACHMENT0);
  inner.bind();
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 1, 1}));
  // Unbinds run in reverse order of the binds. With one shared slot for the saved viewport, the
  // inner bind would overwrite 10, 20, 300, 200 with 0, 0, 128, 64, and the outer unbind would
  // then restore the wrong one.
  inner.unbind();
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 128, 64}));
  outer.unbind();
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{10, 20, 300, 200}));
  EXPECT_EQ(boundFrameBuffer(), 0);
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  // The draw buffer belongs to the frame buffer: GL_BACK is the window's own setting, seen again
  // once the window's buffer is bound.
  EXPECT_EQ(drawBuffer, GL_BACK);

  outer.release();
  inner.release();
}

TEST_F(FrameBufferTest, IncompleteBufferPrintsItsStatusBetweenApostrophes) {
  // A colour texture without storage cannot be attached completely.
  OsFrameBufferDRB empty;
  testing::internal::CaptureStdout();
  empty.create();
  // The line is compared character by character, so its spelling is part of what this test holds
  // fixed.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "fehler beim erstell des frambuffers/textur: 'Incomplete attachment'\n");
  EXPECT_EQ(boundFrameBuffer(), 0);
  empty.release();
  // Takes out whatever errors the failed creation raised; otherwise TearDown would count them
  // against this test.
  while (glGetError() != GL_NO_ERROR) {
  }
}

TEST_F(FrameBufferTest, CopyIntoOnePixelReceivesTheAverageColour) {
  useShaders();
  struct Case {
    int width, height;
    int mipmapMode;  // at creation: "Off" leaves the colour texture a filter without mipmaps
  };
  // 1024 x 768 is the hard case: its rows halve down to 3 and then to 1. Those three rows hold
  // green 0, 0.25 and 0.5; a reduction that dropped the top one would give 0.125, far outside the
  // tolerance around 0.25.
  for (const Case& c : {Case{64, 64, 0}, Case{1024, 768, 0}, Case{1024, 768, 2}}) {
    SCOPED_TRACE(testing::Message() << c.width << " mipmap mode " << c.mipmapMode);
    debugSwitches.mipmapMode = c.mipmapMode;
    OsFrameBufferDT source;
    source.init(c.width, c.height, copyProgram());
    OsFrameBufferDRB target;
    target.width = target.height = 1;
    target.create();

    // Left quarter 4.0 red, the rest 0: average red 1.0; green 0.5 on the top half: average 0.25.
    source.bind();
    // Later rectangles overwrite earlier ones. The third wipes the red from the upper left, so the
    // fourth puts it back together with the green, and red 4.0 covers a full quarter of the
    // picture.
    fillRect(0, 0, c.width / 4, c.height, {4, 0, 0, 1});
    fillRect(c.width / 4, 0, c.width - c.width / 4, c.height, {0, 0, 0, 1});
    fillRect(0, c.height / 2, c.width, c.height / 2, {0, 0.5f, 0, 1});
    fillRect(0, c.height / 2, c.width / 4, c.height / 2, {4, 0.5f, 0, 1});
    source.unbind();
    // Zeroed first, so a copy that draws nothing cannot pass.
    clearBuffer(target, {0, 0, 0, 0});
    source.copyTo(&target, true);
    Rgba average = colorAt(target, 0, 0);
    EXPECT_NEAR(average[0], 1.0f, 0.02f);
    EXPECT_NEAR(average[1], 0.25f, 0.01f);

    // A new picture in the same source: the copy must not reuse the old reduction.
    clearBuffer(source, {0, 2, 0, 1});
    source.copyTo(&target, true);
    average = colorAt(target, 0, 0);
    // The old reduction would still give red 1.0 and green 0.25 here.
    EXPECT_NEAR(average[0], 0.0f, 0.001f);
    EXPECT_NEAR(average[1], 2.0f, 0.002f);
    source.release();
    target.release();
  }
}

TEST_F(FrameBufferTest, CopyWithoutTargetDrawsIntoTheBoundBufferAndViewport) {
  useShaders();
  OsFrameBufferDT source;
  source.init(32, 32, copyProgram());
  OsFrameBufferDRB target;
  target.width = target.height = 32;
  target.create();
  clearBuffer(source, {0.25f, 0.5f, 3.0f, 1});
  clearBuffer(target, {0, 0, 0, 0});

  target.bind();
  // Set after bind(), which sets the viewport to the whole 32 x 32 target. Column 3 then lies
  // inside the copy and column 24 outside it.
  glViewport(0, 0, 16, 32);  // only the left half
  source.copyTo(nullptr, true);
  // Without a target, copyTo must leave the caller's frame buffer bound.
  EXPECT_EQ(boundFrameBuffer(), static_cast<GLint>(target.frameBuffer));
  target.unbind();
  // Exact comparison works because these values have exact half-float forms and the source is one
  // flat colour, so filtering cannot alter it.
  EXPECT_EQ(colorAt(target, 3, 20), (Rgba{0.25f, 0.5f, 3.0f, 1}));
  EXPECT_EQ(colorAt(target, 24, 20), (Rgba{0, 0, 0, 0}));
  source.release();
  target.release();
}

TEST_F(FrameBufferTest, CopyWithAdditiveBlendingAddsAndCopiesDepth) {
  useShaders();
  OsFrameBufferDT source, target;
  source.init(16, 16, copyProgram());
  target.init(16, 16, copyProgram());
  clearBuffer(source, {1, 2, 0.5f, 0}, 0.25f);
  clearBuffer(target, {0.5f, 0.5f, 0.5f, 1}, 1.0f);

  // GL writes depth only while the depth test is enabled. The source's 0.25 passes GL_LESS against
  // the target's 1.0 and is stored.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_BLEND);
  // Source plus target, unscaled: red 1 + 0.5, green 2 + 0.5, blue 0.5 + 0.5, alpha 0 + 1.
  glBlendFunc(GL_ONE, GL_ONE);
  source.copyTo(&target, true);
  // With blending off, a second copy that got through would show plain 7s.
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  EXPECT_EQ(colorAt(target, 8, 8), (Rgba{1.5f, 2.5f, 1.0f, 1}));

  // The copied depth now rejects a second copy from behind (depth 0.5 against 0.25).
  clearBuffer(source, {7, 7, 7, 7}, 0.5f);
  glEnable(GL_DEPTH_TEST);
  source.copyTo(&target, true);
  glDisable(GL_DEPTH_TEST);
  EXPECT_EQ(colorAt(target, 8, 8), (Rgba{1.5f, 2.5f, 1.0f, 1}));
  source.release();
  target.release();
}

// Skipped mipmap regenerations must not change any picture: compare every kind of copy
// against the reference path that regenerates at every use, with stale levels left over
// from an earlier, very different picture.
TEST_F(FrameBufferTest, SkippedMipmapRegenerationLeavesEveryCopyUnchanged) {
  useShaders();
  struct Case {
    int sourceW, sourceH, targetW, targetH;
  };
  // Same size, reduced by 8 and 6, reduced to one pixel, enlarged, and a source with a single
  // level. Reductions read the smaller levels; same-size and enlarging copies need only level 0.
  const Case cases[] = {{1024, 768, 1024, 768}, {1024, 768, 128, 128}, {1024, 768, 1, 1},
                        {128, 128, 128, 128},   {128, 128, 1024, 768}, {1, 1, 1, 1}};
  // Mipmaps "Off" when the buffers are created must not change what a copy reads either.
  for (int mipmapMode : {0, 2})
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sourceW << "x" << c.sourceH << " -> " << c.targetW
                                    << "x" << c.targetH << ", mipmap mode " << mipmapMode);
    debugSwitches.mipmapMode = mipmapMode;
    // Indexed by the flag below: 0 holds the run that may skip regeneration, 1 the reference run.
    std::vector<Rgba> pictures[2];
    std::vector<float> depths[2];
    for (bool reference : {false, true}) {
      OsFrameBuffer::alwaysRegenerateMipmaps = reference;
      OsFrameBufferDT source;
      source.init(c.sourceW, c.sourceH, copyProgram());
      OsFrameBufferDRB target;
      target.width = c.targetW;
      target.height = c.targetH;
      target.create();
      // The copy writes the depth it reads wherever it draws.
      glEnable(GL_DEPTH_TEST);
      // The test stays enabled because depth writes need it, while GL_ALWAYS lets each copy
      // replace whatever depth is already there.
      glDepthFunc(GL_ALWAYS);
      // Old picture, reduced once (its levels are now all bright and near) ...
      clearBuffer(source, {50, 50, 50, 1}, 0.1f);
      clearBuffer(target, {0, 0, 0, 0});
      // Makes the source's reduced levels hold the old picture. If a later copy read them by
      // mistake, it would show colours near 50.
      source.copyTo(&target, true);
      // ... then a fine pattern of a new picture, in colour and in depth.
      source.bind();
      // Stripes one pixel wide, at x = 0, 2, 4 and y = 0, 3, 6, change from texel to texel, so
      // reading a wrong level or a shifted position alters the result. Rows are drawn last and win
      // where they cross; a 1 x 1 source therefore ends with depth 0.5.
      for (int x = 0; x < c.sourceW; x += 2) fillRect(x, 0, 1, c.sourceH, {3, 0.5f, 0, 1}, 0.75f);
      for (int y = 0; y < c.sourceH; y += 3) fillRect(0, y, c.sourceW, 1, {0, 0.25f, 8, 1}, 0.5f);
      source.unbind();
      clearBuffer(target, {0, 0, 0, 0});
      source.copyTo(&target, true);
      // A second copy of unchanged contents.
      clearBuffer(target, {0, 0, 0, 0});
      // The pixels and depths read below come from this copy, made when the source has been copied
      // once since its last change.
      source.copyTo(&target, true);
      glDepthFunc(GL_LESS);
      glDisable(GL_DEPTH_TEST);
      pictures[reference] = colorPixels(target);
      depths[reference].resize(static_cast<std::size_t>(c.targetW) * c.targetH);
      glBindFramebuffer(GL_FRAMEBUFFER, target.frameBuffer);
      glReadPixels(0, 0, c.targetW, c.targetH, GL_DEPTH_COMPONENT, GL_FLOAT, depths[reference].data());
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      // A copy of the same size is exact, texel for pixel.
      if (c.sourceW == c.targetW && c.sourceH == c.targetH) {
        EXPECT_EQ(pictures[reference], colorPixels(source));
      }
      source.release();
      target.release();
    }
    // Exact equality, since both runs draw the same things and differ only in when mipmaps are
    // regenerated.
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_EQ(depths[0], depths[1]);
    const float farthest = *std::max_element(depths[0].begin(), depths[0].end());
    // The limit lies between the old depth 0.1 and the smaller new one, 0.5. Without this check,
    // two runs that both kept the old depth would agree and pass.
    EXPECT_GT(farthest, 0.4f) << "the new depths are compared, not the old ones";
  }
}

}  // namespace

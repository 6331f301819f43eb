// The exhaust drawn with the game's particle program, read back from the screen:
// nothing on the first frame, a trail behind the engine, dead and unwritten
// particles clipped away, and the GL state handed back as it was found.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "foundation/frame_context.hpp"
#include "gl_context.hpp"
#include "objects/engine_particles.hpp"
#include "render/shader_library.hpp"
#include "screenshot.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Counts lit pixels in a screen rectangle.
int litPixels(int x0, int y0, int width, int height) {
  std::vector<unsigned char> rgba(static_cast<std::size_t>(width * height * 4));
  glReadPixels(x0, y0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  int lit = 0;
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    if (rgba[i] + rgba[i + 1] + rgba[i + 2] > 30) ++lit;
  return lit;
}

class ParticleDraw : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::glContext();
    ShaderLibrary::loadAll();
  }
  void SetUp() override {
    testsupport::glContext();
    now = 50.0;
    // Camera 10 units before the world origin, looking down -Z; the game's projection.
    frame.view = Matrix4::translate(Matrix4(), Vector3{0.0f, 0.0f, -10.0f});
    frame.projection = Matrix4::perspective(60.0f, 1.3333334f, 2.0f, 200.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 1024, 768);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    system.speedScale = 35.0f;
    system.init(Vector4{0.0f, 0.0f, 0.25f, 1.0f}, 30000.0f, 500000.0f, 0.06f, 0.1f, 0.05f, 1.0f);
  }
  void TearDown() override {
    system.release();
    frame.renderScale = 1.0f;
  }

  // The engine at world (-2, 1, 0) with its exhaust axis (local Z) pointing to world -X:
  // on screen the engine is left of and above the centre, the trail runs further left.
  static Matrix4 engine() {
    return Matrix4::rotate(-90.0f, Matrix4::translate(Matrix4(), Vector3{-2.0f, 1.0f, 0.0f}),
                           Vector3{0.0f, 1.0f, 0.0f});
  }
  void drawFrame(float dt) {
    glClear(GL_COLOR_BUFFER_BIT);
    system.draw(engine(), dt, now);
    glFinish();
  }

  double now = 0.0;  // the frame's time
  EngineParticles system;
};

// Screen areas (pixels): the engine's offset point (-2.25, 1, 0) projects to about (366, 450).
constexpr int kBehindX = 300, kBehindY = 430, kBehindW = 60, kBehindH = 40;  // trail side
constexpr int kAheadX = 380, kAheadY = 430, kAheadW = 60, kAheadH = 40;    // in front of the nozzle

TEST_F(ParticleDraw, FirstFrameDrawsNothingThenATrailLeavesTheEngineBackwards) {
  drawFrame(kFrame);
  EXPECT_EQ(litPixels(0, 0, 1024, 768), 0);
  EXPECT_EQ(system.cursor, 0);

  for (int i = 0; i < 4; ++i) {
    now += kFrame;
    drawFrame(kFrame);
  }
  EXPECT_GT(litPixels(kBehindX, kBehindY, kBehindW, kBehindH), 20);
  EXPECT_EQ(litPixels(kAheadX, kAheadY, kAheadW, kAheadH), 0);
  // Unwritten particles hold position zero: the world origin at the screen centre stays dark.
  EXPECT_EQ(litPixels(502, 374, 20, 20), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Drawn as the scene pass draws it (added up, no depth writes) while the engine flies
// forwards, the exhaust is a soft glow: its points overlap into one plume instead of a
// spray of separate dots with dark gaps between them.
TEST_F(ParticleDraw, AddedUpTheExhaustOfAFlyingEngineIsOnePlume) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  for (int i = 0; i < 7; ++i) {
    // 0.4 units a frame towards +X, the engine's front, from x = -4.
    const Matrix4 flying = Matrix4::multiply(engine(), Matrix4::translate(Matrix4(), Vector3{-2.0f + 0.4f * i, 0.0f, 0.0f}));
    glClear(GL_COLOR_BUFFER_BIT);
    system.draw(flying, kFrame, now);
    glFinish();
    now += kFrame;
  }
  glDisable(GL_BLEND);
  std::vector<unsigned char> rgba(1024 * 768 * 4);
  glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  testsupport::savePicture(testing::TempDir() + "exhaust_plume.png", rgba);
  int lit = 0, minX = 1024, maxX = -1, minY = 768, maxY = -1;
  for (int y = 0; y < 768; ++y) {
    for (int x = 0; x < 1024; ++x) {
      const unsigned char* p = &rgba[static_cast<std::size_t>(y * 1024 + x) * 4];
      if (p[0] + p[1] + p[2] <= 30) continue;
      ++lit;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  ASSERT_GT(lit, 200) << "a plume behind the engine";
  // Speckle: how much a lit pixel differs from its right-hand neighbour, against how
  // bright lit pixels are. A spray of separate dots changes at almost every pixel.
  double step = 0.0, level = 0.0;
  for (int y = minY; y <= maxY; ++y) {
    for (int x = minX; x < maxX; ++x) {
      const unsigned char* p = &rgba[static_cast<std::size_t>(y * 1024 + x) * 4];
      const int here = p[0] + p[1] + p[2], right = p[4] + p[5] + p[6];
      if (here <= 30) continue;
      step += std::abs(here - right);
      level += here;
    }
  }
  EXPECT_LT(step / level, 0.1) << "speckled: separate dots instead of a glow";
}

// A race frame drawn at half the window's size and enlarged: the points shrink with it, so
// that the plume covers the same share of the screen (a quarter of the pixels of the
// full-size frame) instead of growing twice as wide.
TEST_F(ParticleDraw, AtHalfTheRenderScaleThePlumeCoversAQuarterOfThePixels) {
  int lit[2] = {0, 0};
  for (int half = 0; half < 2; ++half) {
    const int width = half ? 512 : 1024, height = half ? 384 : 768;
    system.release();
    system.init(Vector4{0.0f, 0.0f, 0.25f, 1.0f}, 30000.0f, 500000.0f, 0.06f, 0.1f, 0.05f, 1.0f);
    std::srand(7);
    now = 50.0;
    frame.renderScale = half ? 0.5f : 1.0f;
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    for (int i = 0; i < 5; ++i) {
      glClear(GL_COLOR_BUFFER_BIT);
      system.draw(engine(), kFrame, now);
      now += kFrame;
    }
    glFinish();
    glDisable(GL_BLEND);
    lit[half] = litPixels(0, 0, width, height);
  }
  glViewport(0, 0, 1024, 768);
  ASSERT_GT(lit[0], 200) << "a plume behind the engine";
  EXPECT_NEAR(lit[1], lit[0] / 4, lit[0] / 16) << "full size " << lit[0];
}

TEST_F(ParticleDraw, ParticlesPastTheirLifeAreHidden) {
  drawFrame(kFrame);
  for (int i = 0; i < 3; ++i) {
    now += kFrame;
    drawFrame(kFrame);
  }
  ASSERT_GT(litPixels(0, 0, 1024, 768), 0);
  // A frame of no length emits nothing; 0.11 s later every particle has outlived 0.1 s.
  now += 0.11;
  drawFrame(0.0f);
  EXPECT_EQ(litPixels(0, 0, 1024, 768), 0);
}

// Only the run of the ring that may hold live points goes to GL: added up as in the scene
// pass, each frame looks exactly as the whole ring drawn in its order, through slow and
// fast frames, a run that wraps round the ring and a frame after everything died.
TEST_F(ParticleDraw, TheLiveRunDrawsWhatTheWholeRingDraws) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  const float frameTimes[] = {kFrame, 0.1f, 0.1f, kFrame, 0.1f, 0.05f, kFrame, kFrame, 0.1f, 0.1f};
  bool shorter = false, wrapped = false;
  auto picture = [&](bool whole, float dt) {
    system.drawWholeRing = whole;
    glClear(GL_COLOR_BUFFER_BIT);
    system.drawRing(dt, now);
    std::vector<unsigned char> rgba(1024 * 768 * 4);
    glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  };
  system.update(engine(), kFrame, now, 1700000000);
  system.cursor = 40000;  // the writing reaches the ring's end within the frames
  for (int i = 0; i < 12; ++i) {
    // The engine flies towards +X; the frame after the list is long after every death.
    const float dt = i < 10 ? frameTimes[i] : kFrame;
    now += i < 11 ? dt : 0.5;
    const Matrix4 flying = Matrix4::multiply(engine(), Matrix4::translate(Matrix4(), Vector3{0.3f * i, 0.0f, 0.0f}));
    system.update(flying, i < 11 ? dt : 0.0f, now, 1700000000 + i);
    const EngineParticles::Run run = system.liveRun(dt, now);
    shorter = shorter || run.count < system.capacity;
    wrapped = wrapped || (run.count > 0 && run.first + run.count > system.capacity);
    const std::vector<unsigned char> live = picture(false, dt);
    const std::vector<unsigned char> whole = picture(true, dt);
    system.drawWholeRing = false;
    EXPECT_TRUE(live == whole) << "frame " << i << ": run of " << run.count << " from " << run.first;
    if (i == 4) {
      EXPECT_GT(litPixels(0, 0, 1024, 768), 200) << "the plume is on screen";
    }
  }
  EXPECT_TRUE(shorter);
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(system.liveRun(kFrame, now).count, 0u) << "the last frame had nothing alive";
  glDisable(GL_BLEND);
}

TEST_F(ParticleDraw, DrawLeavesNoProgramAndNoAttributeEnabled) {
  drawFrame(kFrame);
  now += kFrame;
  drawFrame(kFrame);
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  const GLuint program = ShaderLibrary::program(ShaderSlot::Partikel)->program;
  for (const char* name : {"curPos", "startPos", "startTime", "lifeTime", "color", "shipRotate2"}) {
    const GLint location = glGetAttribLocation(program, name);
    if (location < 0) continue;
    GLint enabled = 1;
    glGetVertexAttribiv(static_cast<GLuint>(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0) << name;
  }
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

}  // namespace

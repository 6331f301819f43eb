// Motion blur on a real context: the two draw buffers of the scene target, a camera at rest
// that adds the scene unchanged, smearing along the reprojected motion, sharp control values.
#include "render/motion_blur.hpp"

#include <gtest/gtest.h>

#include "foundation/debug_switches.hpp"
#include "foundation/frame_context.hpp"
#include "post_fx_pixels.hpp"

namespace {

using namespace postfx;

constexpr int W = 1024;
constexpr int H = 768;

// Paints a rectangle of the scene target: colour, blur control and depth.
void paintScene(int x, int y, int w, int h, const Rgba& color, float control, float depth) {
  const GLfloat info[4] = {control, 0, 0, 1};
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glClearBufferfv(GL_COLOR, 0, color.data());
  glClearBufferfv(GL_COLOR, 1, info);
  glClearBufferfv(GL_DEPTH, 0, &depth);
  glDisable(GL_SCISSOR_TEST);
}

Matrix4 viewProjection(const Matrix4& view) { return Matrix4::multiply(view, frame.projection); }

// The camera of this frame and of the last one, as the scene pass keeps them.
void setCameras(const Matrix4& view, const Matrix4& lastView) {
  frame.view = view;
  frame.viewProjectionInverse =
      Matrix4::multiply(Matrix4::inverse(frame.projection), Matrix4::inverse(view));
  frame.lastViewProjection = viewProjection(lastView);
}

float brightness(const Rgba& p) { return p[0] + p[1] + p[2]; }

class MotionBlurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetState();
    useShaders();
    debugSwitches = DebugSwitches();
    frame.projection = Matrix4::perspective(60, 1.3333334f, 2, 200);
    scene.init(W, H, copyProgram());
    scene.program = ShaderLibrary::program(ShaderSlot::MotionBlur)->program;
    hdr.init(W, H, copyProgram());
  }
  void TearDown() override {
    scene.release();
    hdr.release();
    debugSwitches = DebugSwitches();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  // A black sky far away with a bright square in the middle, every pixel blurred (control 1).
  void paintSquare(float control) {
    scene.beginScene();
    paintScene(0, 0, W, H, {0, 0, 0, 1}, 1.0f, 0.999f);
    paintScene(W / 2 - 8, H / 2 - 8, 16, 16, {4, 2, 1, 1}, control, 0.99f);
    scene.unbind();
  }

  MotionBlur scene;
  OsFrameBufferDT hdr;
};

TEST_F(MotionBlurTest, BeginSceneDrawsIntoBothAttachmentsAndBindIntoTheFirstOnly) {
  scene.beginScene();
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], W);
  EXPECT_EQ(viewport[3], H);
  glClearColor(0.25f, 0.5f, 0.75f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  scene.unbind();
  scene.bind();
  glClearColor(2, 2, 2, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  scene.unbind();
  glClearColor(0, 0, 0, 0);

  EXPECT_EQ(colorAt(scene, 5, 5), (Rgba{2, 2, 2, 1}));
  std::vector<Rgba> info = texturePixels(scene.infoTexture);
  EXPECT_NEAR(info[5 * W + 5][0], 0.25f, 0.003f);
  EXPECT_NEAR(info[5 * W + 5][1], 0.5f, 0.003f);
  EXPECT_EQ(boundFrameBuffer(), 0);
}

TEST_F(MotionBlurTest, CameraAtRestAddsTheSceneUnchanged) {
  // A sharp test picture: one-pixel stripes at different depths, all marked for blurring.
  scene.beginScene();
  paintScene(0, 0, W, H, {0.25f, 0.5f, 1, 1}, 1.0f, 0.9995f);
  for (int x = 0; x < W; x += 7) paintScene(x, 0, 1, H, {6, 0, 0, 1}, 1.0f, 0.5f + x * 0.0004f);
  for (int y = 0; y < H; y += 5) paintScene(0, y, W, 1, {0, 3, 0, 1}, 1.0f, 0.97f);
  scene.unbind();
  clearBuffer(hdr, {0.5f, 0.5f, 0.5f, 0});

  Matrix4 view = Matrix4::rotate(25, Matrix4::translate(Matrix4(), {3, -2, -40}), {0.3f, 1, 0.2f});
  setCameras(view, view);
  glEnable(GL_DEPTH_TEST);  // as in the scene pass: the resolve must not be depth-rejected
  scene.resolve(&hdr);
  glDisable(GL_DEPTH_TEST);

  std::vector<Rgba> sharp = colorPixels(scene);
  std::vector<Rgba> added = colorPixels(hdr);
  int differing = 0;
  for (size_t i = 0; i < sharp.size(); ++i) {
    Rgba want = {sharp[i][0] + 0.5f, sharp[i][1] + 0.5f, sharp[i][2] + 0.5f, sharp[i][3]};
    if (added[i] != want) ++differing;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(boundFrameBuffer(), 0);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(MotionBlurTest, TurningCameraSmearsAlongTheMotionOnly) {
  struct Case {
    const char* turn;
    Vector3 axis;
    int dx, dy;  // screen direction of the smear
  };
  const Case cases[] = {{"yaw", {0, 1, 0}, 1, 0}, {"pitch", {1, 0, 0}, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turn);
    paintSquare(1.0f);
    clearBuffer(hdr, {0, 0, 0, 0});
    setCameras(Matrix4(), Matrix4::rotate(6, Matrix4(), c.axis));
    scene.resolve(&hdr);

    const int cx = W / 2;
    const int cy = H / 2;
    Rgba centre = colorAt(hdr, cx, cy);
    // Along the motion the square leaks beyond its edge (8 pixels from the centre) on both sides...
    for (int side : {-1, 1}) {
      Rgba along = colorAt(hdr, cx + side * c.dx * 11, cy + side * c.dy * 11);
      EXPECT_GT(brightness(along), 0.3f) << side;
    }
    // ... across it the edge stays sharp.
    for (int side : {-1, 1}) {
      Rgba across = colorAt(hdr, cx + side * c.dy * 11, cy + side * c.dx * 11);
      EXPECT_EQ(brightness(across), 0.0f) << side;
    }
    EXPECT_GT(brightness(centre), 0.5f);
    EXPECT_LT(brightness(centre), 7.0f);  // the square's own pixels give some light away
  }
}

TEST_F(MotionBlurTest, ControlValueZeroKeepsAnObjectSharpWhileTurning) {
  paintSquare(0.0f);
  clearBuffer(hdr, {0, 0, 0, 0});
  setCameras(Matrix4(), Matrix4::rotate(6, Matrix4(), {0, 1, 0}));
  scene.resolve(&hdr);
  EXPECT_EQ(colorAt(hdr, W / 2, H / 2), (Rgba{4, 2, 1, 1}));
  EXPECT_EQ(colorAt(hdr, W / 2 + 7, H / 2), (Rgba{4, 2, 1, 1}));
  // Its blurred neighbours take nothing from it.
  EXPECT_EQ(brightness(colorAt(hdr, W / 2 + 11, H / 2)), 0.0f);
}

TEST_F(MotionBlurTest, WithoutHdrTargetDrawsIntoTheBoundBuffer) {
  paintSquare(1.0f);
  clearBuffer(hdr, {1, 1, 1, 0});
  setCameras(Matrix4(), Matrix4());
  hdr.bind();
  scene.resolve(nullptr);
  EXPECT_EQ(boundFrameBuffer(), static_cast<GLint>(hdr.frameBuffer));
  hdr.unbind();
  EXPECT_EQ(colorAt(hdr, W / 2, H / 2), (Rgba{5, 3, 2, 1}));
  EXPECT_EQ(colorAt(hdr, 3, 3), (Rgba{1, 1, 1, 1}));
}

TEST_F(MotionBlurTest, InfoTextureFilterIsFixedAtCreationAndFollowsTheRuleAtResolve) {
  scene.release();
  debugSwitches.textureMode = 2;
  debugSwitches.mipmapMode = 2;
  scene.init(W, H, copyProgram());
  auto filter = [](GLuint texture, GLenum which) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
  };
  EXPECT_EQ(filter(scene.infoTexture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(filter(scene.infoTexture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(filter(scene.colorTexture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);

  setCameras(Matrix4(), Matrix4());
  scene.resolve(&hdr);
  EXPECT_EQ(filter(scene.infoTexture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_EQ(filter(scene.infoTexture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  GLint samples = 0;
  glGetUniformiv(scene.program, glGetUniformLocation(scene.program, "blurSampleCount"), &samples);
  EXPECT_EQ(samples, 5);
}

}  // namespace

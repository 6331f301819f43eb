// Line lists on a GL context: upload on the first draw after a change only, and
// the lines drawn in their colours with the race camera.
#include "track/line_list.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/frame_context.hpp"
#include "gl_context.hpp"
#include "render/shader_library.hpp"

namespace {

constexpr int SIZE = 64;

class LineListTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::glContext();
    char buffer[4096];
    const std::string previous = getcwd(buffer, sizeof buffer) ? buffer : ".";
    ASSERT_EQ(chdir(SF_SOURCE_DIR), 0);
    testing::internal::CaptureStdout();
    ShaderLibrary::loadAll();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(chdir(previous.c_str()), 0);
  }

  void SetUp() override {
    glGenFramebuffers(1, &frameBuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, SIZE, SIZE);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glViewport(0, 0, SIZE, SIZE);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    frame.view = Matrix4();
    frame.projection = Matrix4::ortho(-1.0f, 1.0f, -1.0f, 1.0f);
  }
  void TearDown() override {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteFramebuffers(1, &frameBuffer_);
    glViewport(0, 0, 1024, 768);
  }

  static GLuint lineProgram() { return ShaderLibrary::program(ShaderSlot::Line)->program; }

  GLuint frameBuffer_ = 0, colour_ = 0;
};

std::vector<int> pixel(int x, int y) {
  unsigned char p[4];
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return std::vector<int>{p[0], p[1], p[2]};
}

const std::vector<int> CYAN = {0, 255, 255};
const std::vector<int> BLACK = {0, 0, 0};

TEST_F(LineListTest, UploadsOnceUntilSomethingIsAdded) {
  LineList list;
  list.addSegment(Vector3{-1, 0.03f, 0}, Vector3{1, 0.03f, 0}, Vector4{0, 1, 1, 1});
  list.draw(lineProgram());
  ASSERT_TRUE(list.uploaded);
  EXPECT_TRUE(list.valid);
  EXPECT_EQ(list.vertexCount, 2);
  EXPECT_EQ(pixel(10, 32), CYAN);

  // Move the line in the buffer behind the list's back: a second draw without
  // changes must show the buffer as it is, not upload the list again.
  const Vector4 moved[2] = {{-1, 0.53f, 0, 1}, {1, 0.53f, 0, 1}};
  glBindBuffer(GL_ARRAY_BUFFER, list.positionBuffer);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof moved, moved);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  list.draw(lineProgram());
  EXPECT_EQ(pixel(10, 48), CYAN);
  EXPECT_EQ(pixel(10, 32), BLACK);

  // An added segment makes the next draw upload the lists again.
  list.addSegment(Vector3{-1, -0.47f, 0}, Vector3{1, -0.47f, 0}, Vector4{0, 1, 1, 1});
  glClear(GL_COLOR_BUFFER_BIT);
  list.draw(lineProgram());
  EXPECT_EQ(list.vertexCount, 4);
  EXPECT_EQ(pixel(10, 32), CYAN);
  EXPECT_EQ(pixel(10, 16), CYAN);
  EXPECT_EQ(pixel(10, 48), BLACK);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LineListTest, DrawsInTheSegmentColoursWithTheRaceCamera) {
  LineList list;
  list.addSegment(Vector3{-1, 0.03f, 0}, Vector3{1, 0.03f, 0}, Vector4{0, 1, 1, 1});
  // The race camera moves the world up by half the screen: the line is drawn there.
  frame.view = Matrix4::translate(Matrix4(), Vector3{0, 0.5f, 0});
  list.draw(lineProgram());
  EXPECT_EQ(pixel(10, 48), CYAN);
  EXPECT_EQ(pixel(10, 32), BLACK);
  GLint program = -1, buffer = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
  EXPECT_EQ(program, 0);
  EXPECT_EQ(buffer, 0);
}

TEST_F(LineListTest, AnEmptyListDrawsNothing) {
  LineList list;
  list.draw(lineProgram());
  EXPECT_TRUE(list.valid);
  EXPECT_FALSE(list.uploaded);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

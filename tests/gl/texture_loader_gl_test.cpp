// Loading pictures into textures (orientation, mipmaps, wrap, messages) and the
// filter rule applied to real textures for scene and post-processing use.
#include "render/texture_loader.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "foundation/debug_switches.hpp"
#include "gl_context.hpp"

namespace {

class TextureLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::glContext();
    // A 2 x 2 picture, top row red and green, bottom row blue and white.
    path_ = testing::TempDir() + "sf_texture_test_" + std::to_string(getpid()) + ".ppm";
    std::ofstream(path_) << "P3\n2 2\n255\n255 0 0  0 255 0\n0 0 255  255 255 255\n";
  }
  void TearDown() override {
    std::remove(path_.c_str());
    debugSwitches.textureMode = 0;
    debugSwitches.mipmapMode = 0;
  }

  int loadQuietly() {
    int texture = -1;
    testing::internal::CaptureStdout();
    TextureLoader::load(path_, texture);
    testing::internal::GetCapturedStdout();
    return texture;
  }

  static GLint parameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
  }

  std::string path_;
};

TEST_F(TextureLoaderTest, LoadsTopRowFirstWithMipmapsAndRepeat) {
  int texture = -1;
  testing::internal::CaptureStdout();
  TextureLoader::load(path_, texture);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Texture erfolgreich geladen: " + path_ + "\n");
  ASSERT_NE(texture, -1);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, texture) << "stays bound";

  unsigned char texels[2 * 2 * 4];
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  const unsigned char expected[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(texels[i], expected[i]) << "byte " << i;

  GLint smallest = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &smallest);
  EXPECT_EQ(smallest, 1) << "mipmaps generated";
  EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
  EXPECT_EQ(parameter(GL_TEXTURE_WRAP_R), GL_REPEAT);
  EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);

  const int again = loadQuietly();
  EXPECT_NE(again, -1);
  EXPECT_NE(again, texture) << "nothing is shared";
  const GLuint names[2] = {static_cast<GLuint>(texture), static_cast<GLuint>(again)};
  glDeleteTextures(2, names);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureLoaderTest, MissingFileIsReportedAndLeavesTheNameAlone) {
  int texture = 42;
  testing::internal::CaptureStdout();
  TextureLoader::load("data\\no_such_picture.png", texture);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Fehler beim Laden der Textur: data\\no_such_picture.png\n");
  EXPECT_EQ(texture, 42);
}

TEST_F(TextureLoaderTest, SwitchesChangeSceneTexturesAndSparePostProcessingMinification) {
  struct Case {
    int textureMode;
    int mipmapMode;
    GLint sceneMag, sceneMin, postMag;
  } cases[] = {
      {1, 0, GL_NEAREST, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR},
      {2, 0, GL_NEAREST, GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST},
      {0, 2, GL_LINEAR, GL_LINEAR, GL_LINEAR},
      {1, 2, GL_NEAREST, GL_NEAREST, GL_LINEAR},
  };
  for (const Case& c : cases) {
    debugSwitches.textureMode = c.textureMode;
    debugSwitches.mipmapMode = c.mipmapMode;
    const int texture = loadQuietly();
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), c.sceneMag) << c.textureMode << "/" << c.mipmapMode;
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), c.sceneMin) << c.textureMode << "/" << c.mipmapMode;
    // A frame-buffer texture keeps the mipmapped minification the reductions need.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    TextureLoader::applyFilter(true);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), c.postMag) << c.textureMode << "/" << c.mipmapMode;
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR) << c.textureMode << "/" << c.mipmapMode;
    const GLuint name = static_cast<GLuint>(texture);
    glDeleteTextures(1, &name);
  }
}

}  // namespace

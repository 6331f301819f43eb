// Loading pictures into textures (orientation, mipmaps, wrap, messages) and the
// filter rule applied to real textures for scene and post-processing use.
#include "render/texture_loader.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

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

namespace {

std::vector<std::vector<unsigned char>> levelsOf(int texture) {
  std::vector<std::vector<unsigned char>> levels;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  for (int level = 0; level < 16; ++level) {
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    if (w <= 0 || h <= 0) break;
    levels.emplace_back(static_cast<std::size_t>(w * h * 4));
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, levels.back().data());
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return levels;
}

}  // namespace

// A file is decoded once: the next load of it makes a texture of its own from the kept
// levels, equal on every level, which outlives the first; a file whose bytes changed
// (same size, as a quick rewrite would leave it) is decoded anew.
TEST_F(TextureLoaderTest, TheSameFileIsDecodedOnceAndEachLoadOwnsItsTexture) {
  TextureLoader::forgetDecodedImages();
  const int first = loadQuietly();
  ASSERT_NE(first, -1);
  EXPECT_EQ(TextureLoader::decodedImageCount(), 1u);
  const std::vector<std::vector<unsigned char>> firstLevels = levelsOf(first);
  EXPECT_EQ(firstLevels.size(), 2u) << "2 x 2 and 1 x 1";

  int second = -1;
  testing::internal::CaptureStdout();
  TextureLoader::load(path_, second);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Texture erfolgreich geladen: " + path_ + "\n");
  ASSERT_NE(second, -1);
  EXPECT_NE(second, first);
  EXPECT_EQ(TextureLoader::decodedImageCount(), 1u);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, second) << "stays bound";
  EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
  const GLuint firstName = static_cast<GLuint>(first);
  glDeleteTextures(1, &firstName);
  EXPECT_TRUE(levelsOf(second) == firstLevels);

  std::ofstream(path_) << "P3\n2 2\n255\n000 255 0  255 0 0\n0 0 255  255 255 255\n";
  const int third = loadQuietly();
  const std::vector<std::vector<unsigned char>> thirdLevels = levelsOf(third);
  ASSERT_FALSE(thirdLevels.empty());
  EXPECT_EQ(thirdLevels[0][0], 0) << "the rewritten file's first texel is green";
  EXPECT_EQ(thirdLevels[0][1], 255);
  EXPECT_EQ(TextureLoader::decodedImageCount(), 1u);

  TextureLoader::forgetDecodedImages();
  EXPECT_EQ(TextureLoader::decodedImageCount(), 0u);
  const GLuint names[2] = {static_cast<GLuint>(second), static_cast<GLuint>(third)};
  glDeleteTextures(2, names);
}

// Pictures decoded ahead on the preloading thread load into the very textures a picture
// decoded at its load gives, every level, and are not decoded again; a load while the
// thread runs waits for it. A file that changed after the preload is decoded anew.
TEST_F(TextureLoaderTest, PreloadedPicturesLoadAsPicturesDecodedAtTheirLoad) {
  TextureLoader::forgetDecodedImages();
  const int direct = loadQuietly();
  const std::vector<std::vector<unsigned char>> directLevels = levelsOf(direct);
  ASSERT_EQ(directLevels.size(), 2u);

  // A second, larger picture keeps the thread busy while the first load comes.
  const std::string big = testing::TempDir() + "sf_texture_big_" + std::to_string(getpid()) + ".ppm";
  {
    std::ofstream out(big);
    out << "P3\n512 512\n255\n";
    for (int i = 0; i < 512 * 512; ++i) out << (i % 251) << ' ' << (i % 13) * 19 << ' ' << (i % 7) * 36 << '\n';
  }
  for (bool waitFirst : {true, false}) {
    SCOPED_TRACE(waitFirst ? "preloading finished" : "load while preloading");
    TextureLoader::forgetDecodedImages();
    TextureLoader::startPreloading({big, path_});
    if (waitFirst) {
      TextureLoader::finishPreloading();
      EXPECT_EQ(TextureLoader::decodedImageCount(), 2u) << "both decoded ahead";
    }
    const int preloaded = loadQuietly();
    EXPECT_TRUE(levelsOf(preloaded) == directLevels) << "the same levels as a picture decoded at its load";
    EXPECT_EQ(TextureLoader::decodedImageCount(), 2u);
    const GLuint name = static_cast<GLuint>(preloaded);
    glDeleteTextures(1, &name);
  }

  // Changed after the preload: decoded anew, not taken from the thread's copy.
  TextureLoader::forgetDecodedImages();
  TextureLoader::startPreloading({path_});
  TextureLoader::finishPreloading();
  std::ofstream(path_) << "P3\n2 2\n255\n000 255 0  255 0 0\n0 0 255  255 255 255\n";
  const int changed = loadQuietly();
  const std::vector<std::vector<unsigned char>> changedLevels = levelsOf(changed);
  ASSERT_FALSE(changedLevels.empty());
  EXPECT_EQ(changedLevels[0][0], 0) << "the rewritten file's first texel is green";
  EXPECT_EQ(changedLevels[0][1], 255);

  const GLuint names[2] = {static_cast<GLuint>(direct), static_cast<GLuint>(changed)};
  glDeleteTextures(2, names);
  std::remove(big.c_str());
  TextureLoader::forgetDecodedImages();
}

// The warm-up in the main menu leaves no trace: the texture bound stays bound, no GL
// error, nothing kept.
TEST_F(TextureLoaderTest, TheWarmUpLeavesTheTextureStateAsItWas) {
  const int texture = loadQuietly();
  ASSERT_NE(texture, -1);
  const std::size_t kept = TextureLoader::decodedImageCount();
  glGetError();
  TextureLoader::warmUp();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, texture);
  EXPECT_EQ(TextureLoader::decodedImageCount(), kept);
  const GLuint name = static_cast<GLuint>(texture);
  glDeleteTextures(1, &name);
}

// The pictures a game might draw: every PNG file under a folder and its subfolders, in the
// game's form, and nothing else.
TEST(TexturePreloading, PicturesUnderAFolderAreItsPngFilesInTheGamesForm) {
  const std::string root = testing::TempDir() + "sf_pictures_" + std::to_string(getpid());
  std::system(("rm -rf '" + root + "' && mkdir -p '" + root + "/sub' && touch '" + root + "/a.png' '" + root +
               "/b.txt' '" + root + "/sub/c.png' '" + root + "/.hidden.png'")
                  .c_str());
  const std::vector<std::string> found = TextureLoader::picturesUnder(root);
  EXPECT_EQ(found, (std::vector<std::string>{root + "\\a.png", root + "\\sub\\c.png"}));
  std::system(("rm -rf '" + root + "'").c_str());
}

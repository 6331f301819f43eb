// The texture filter rule: every combination of texture mode, mipmap mode and
// the post-processing flag, and the switch values that leave a filter alone.
#include "render/texture_loader.hpp"

#include <gtest/gtest.h>

namespace {

// Runs a table of mode combinations through TextureLoader::filterRule and compares both returned
// filters with the expected GL constants. KEEP is the 0 the rule returns for a filter that is to
// stay unchanged; it equals none of the GL filter constants in the table.
constexpr GLint KEEP = 0;

// Texture modes 1 and 2 part ways only under post-processing: {1, 0, true} expects GL_LINEAR
// magnification, {2, 0, true} GL_NEAREST. An unknown texture mode keeps both filters, an unknown
// mipmap mode just the minification.
TEST(TextureFilterRule, FollowsTheSwitchTable) {
  struct Case {
    int textureMode;
    int mipmapMode;
    bool postProcessing;
    GLint magnification;
    GLint minification;
  } cases[] = {
      {0, 0, false, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
      {0, 1, false, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
      {0, 2, false, GL_LINEAR, GL_LINEAR},
      {0, 0, true, GL_LINEAR, KEEP},
      {0, 1, true, GL_LINEAR, KEEP},
      {0, 2, true, GL_LINEAR, KEEP},
      {1, 0, false, GL_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
      {1, 1, false, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
      {1, 2, false, GL_NEAREST, GL_NEAREST},
      {1, 0, true, GL_LINEAR, KEEP},
      {1, 1, true, GL_LINEAR, KEEP},
      {1, 2, true, GL_LINEAR, KEEP},
      {2, 0, false, GL_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
      {2, 1, false, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
      {2, 2, false, GL_NEAREST, GL_NEAREST},
      {2, 0, true, GL_NEAREST, KEEP},
      {2, 1, true, GL_NEAREST, KEEP},
      {2, 2, true, GL_NEAREST, KEEP},
      // Unknown values leave their filter as it is.
      {3, 0, false, KEEP, KEEP},
      {-1, 1, true, KEEP, KEEP},
      {0, 3, false, GL_LINEAR, KEEP},
      {1, -1, false, GL_NEAREST, KEEP},
      {2, 7, false, GL_NEAREST, KEEP},
  };
  for (const Case& c : cases) {
    const TextureFilter filter = TextureLoader::filterRule(c.textureMode, c.mipmapMode, c.postProcessing);
    // The checks do not stop the loop, so the streamed modes are what identifies a failing row.
    EXPECT_EQ(filter.magnification, c.magnification)
        << "texture " << c.textureMode << " mipmap " << c.mipmapMode << " post " << c.postProcessing;
    EXPECT_EQ(filter.minification, c.minification)
        << "texture " << c.textureMode << " mipmap " << c.mipmapMode << " post " << c.postProcessing;
  }
}

}  // namespace

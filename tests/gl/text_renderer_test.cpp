// Text renderer under a real GL context: advances by the glyph rules, glyph pixels
// at their places in an off-screen buffer, and re-initialisation without leaks.
#include "render/text_renderer.hpp"

#include <GL/glew.h>
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gl_context.hpp"
#include "render/shader_library.hpp"
#include "render_target.hpp"

namespace {

const char* const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const float WHITE[4] = {1.0f, 1.0f, 1.0f, 1.0f};

GLuint textProgram() {
  static GLuint program = 0;
  if (program == 0) {
    testsupport::glContext();
    ShaderProgram record;
    record.vertexShader = compileShaderFile("shader\\text.vert", GL_VERTEX_SHADER);
    record.fragmentShader = compileShaderFile("shader\\text.frag", GL_FRAGMENT_SHADER);
    linkShaderProgram(record, {"fragColor"});
    program = record.program;
  }
  return program;
}

// A 1024 x 768 colour target cleared to black, with blending as the HUD and menus draw text.
class OffscreenTarget {
 public:
  OffscreenTarget() {
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  ~OffscreenTarget() { glDisable(GL_BLEND); }
  // Red channel of every pixel, row 0 at the bottom.
  std::vector<unsigned char> red() const {
    const std::vector<unsigned char> rgba = target_.pixels();
    std::vector<unsigned char> r(1024 * 768);
    for (size_t i = 0; i < r.size(); ++i) r[i] = rgba[4 * i];
    return r;
  }

 private:
  testsupport::RenderTarget target_{1024, 768};
};

// The bitmap FreeType gives for one byte, rasterised independently of the renderer.
struct Bitmap {
  int w = 0, h = 0;
  int top = 0;  // top row above the line (the font's bearing)
  std::vector<unsigned char> grey;  // row 0 at the top
  unsigned char at(int row, int column) const { return grey[row * w + column]; }
};

class ReferenceFont {
 public:
  ReferenceFont(const char* path, int size) {
    FT_Init_FreeType(&library_);
    FT_New_Face(library_, path, 0, &face_);
    FT_Set_Pixel_Sizes(face_, 0, size);
  }
  ~ReferenceFont() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  Bitmap glyph(unsigned char byte) const {
    const FT_UInt index = byte < 128 ? FT_Get_Char_Index(face_, byte) : 0;
    FT_Load_Glyph(face_, index, FT_LOAD_RENDER);
    const FT_Bitmap& b = face_->glyph->bitmap;
    Bitmap out;
    out.w = static_cast<int>(b.width);
    out.h = static_cast<int>(b.rows);
    out.top = face_->glyph->bitmap_top;
    for (int i = 0; i < out.h; ++i)
      for (int j = 0; j < out.w; ++j) out.grey.push_back(b.buffer[i * b.pitch + j]);
    return out;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

int openFileDescriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(dir);
  return count;
}

// Texture names in use in the context (names are handed out from 1 upwards).
int liveTextures() {
  int count = 0;
  for (GLuint name = 1; name < 4096; ++name) count += glIsTexture(name) ? 1 : 0;
  return count;
}

TEST(TextRenderer, AdvanceFollowsTheGlyphRules) {
  struct Case {
    const char* text;
    int size;
    bool extraSpacing;
  };
  const Case cases[] = {
      {"gj", 40, false}, {"gj", 40, true},  {"A B", 24, true}, {"Wi-Fi 9", 64, false},
      {"\xE9", 36, false}, {"", 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " size " + std::to_string(c.size));
    TextRenderer renderer;
    renderer.init(textProgram(), c.size, FONT);
    ReferenceFont reference(FONT, c.size);
    int expected = 0;
    for (const char* p = c.text; *p; ++p) {
      const int w = reference.glyph(static_cast<unsigned char>(*p)).w;
      expected += w + (c.extraSpacing ? 2 : 0) + (w == 0 ? c.size / 3 + 2 : 0);
    }
    OffscreenTarget target;
    EXPECT_EQ(renderer.drawText(c.text, 10, 300, WHITE, c.extraSpacing), expected);
  }
}

TEST(TextRenderer, BlankAdvancesByAThirdOfTheSizePlusTwo) {
  TextRenderer renderer;
  renderer.init(textProgram(), 40, FONT);
  OffscreenTarget target;
  EXPECT_EQ(renderer.drawText(" ", 0, 0, WHITE, false), 15);
  EXPECT_EQ(renderer.drawText(" ", 0, 0, WHITE, true), 17);
  EXPECT_EQ(renderer.drawText("", 0, 0, WHITE, true), 0);
  // A blank leaves no pixels.
  const std::vector<unsigned char> red = target.red();
  for (unsigned char value : red) ASSERT_EQ(value, 0);
}

// Glyphs on whole pixels reproduce their bitmaps texel for texel: top row at the
// top of the quad, each glyph right after the previous one plus the extra spacing.
TEST(TextRenderer, GlyphPixelsLandWhereTheirBitmapsSay) {
  const int size = 40, x0 = 100, y0 = 200;
  const std::string text = "TAkT";
  TextRenderer renderer;
  renderer.init(textProgram(), size, FONT);
  ReferenceFont reference(FONT, size);
  OffscreenTarget target;
  const int advance = renderer.drawText(text.c_str(), x0, y0, WHITE, true);
  const std::vector<unsigned char> red = target.red();

  std::vector<bool> covered(1024 * 768, false);
  int penX = x0;
  for (char c : text) {
    const Bitmap b = reference.glyph(static_cast<unsigned char>(c));
    for (int i = 0; i < b.h; ++i) {
      for (int j = 0; j < b.w; ++j) {
        const int px = penX + j, py = y0 + b.h - 1 - i;
        covered[py * 1024 + px] = true;
        const unsigned char grey = b.at(i, j), seen = red[py * 1024 + px];
        // Edge texels depend on how the text program treats partial coverage.
        if (grey == 0) {
          ASSERT_EQ(seen, 0) << c << " at row " << i << " column " << j;
        } else if (grey == 255) {
          ASSERT_GT(seen, 200) << c << " at row " << i << " column " << j;
        }
      }
    }
    penX += b.w + 2;
  }
  EXPECT_EQ(advance, penX - x0);
  for (size_t i = 0; i < red.size(); ++i) {
    if (!covered[i]) {
      ASSERT_EQ(red[i], 0) << "stray pixel at " << i % 1024 << ", " << i / 1024;
    }
  }
}

TEST(TextRenderer, DescendersHangBelowTheLine) {
  const int size = 64, y0 = 300;
  TextRenderer renderer;
  renderer.init(textProgram(), size, FONT);
  ReferenceFont reference(FONT, size);
  struct Case {
    const char* text;
    float divisor;  // 0: sits on the line
  };
  const Case cases[] = {{"g", 3.5f}, {"y", 3.5f}, {"j", 3.0f}, {"p", 3.0f}, {"q", 3.0f}, {"a", 0.0f}, {"Q", 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    OffscreenTarget target;
    renderer.drawText(c.text, 100, y0, WHITE, false);
    const std::vector<unsigned char> red = target.red();
    int lowest = 768, highest = -1;
    for (int i = 0; i < 1024 * 768; ++i) {
      if (red[i] > 0) {
        lowest = std::min(lowest, i / 1024);
        highest = std::max(highest, i / 1024);
      }
    }
    const int h = reference.glyph(static_cast<unsigned char>(c.text[0])).h;
    const float bottom = y0 - (c.divisor > 0 ? h / c.divisor : 0.0f);
    // A fractional drop blends the edge row into the pixel below.
    EXPECT_NEAR(lowest, bottom, 1.0f);
    EXPECT_NEAR(highest + 1, bottom + h, 1.0f);
  }
}

// Newer texts stand by the font's bearing: a minus or plus at mid-height instead of on
// the line ("-4.06" read "_4.06"), descenders as deep as the font draws them. The same
// glyphs placed the classic way keep their bitmaps' bottoms on the line.
TEST(TextRenderer, BearingPlacesEachGlyphAsTheFontDoes) {
  const int size = 40, y0 = 300;
  TextRenderer renderer;
  renderer.init(textProgram(), size, FONT);
  ReferenceFont reference(FONT, size);
  for (const char* text : {"-", "+", "g", "p", "a", "0"}) {
    SCOPED_TRACE(text);
    const Bitmap b = reference.glyph(static_cast<unsigned char>(text[0]));
    for (GlyphPlacement placement : {GlyphPlacement::Bearing, GlyphPlacement::BitmapOnLine}) {
      OffscreenTarget target;
      renderer.drawText(text, 100, y0, WHITE, false, placement);
      const std::vector<unsigned char> red = target.red();
      int lowest = 768;
      for (int i = 0; i < 1024 * 768; ++i) {
        if (red[i] > 0) lowest = std::min(lowest, i / 1024);
      }
      if (placement == GlyphPlacement::Bearing) {
        EXPECT_EQ(lowest, y0 + b.top - b.h);
      } else if (text[0] != 'g' && text[0] != 'p') {
        EXPECT_EQ(lowest, y0);
      }
    }
  }
  // The sign of "-4.06" stands clear of the line, about where the digits' middle is.
  const Bitmap minus = reference.glyph('-');
  const Bitmap zero = reference.glyph('0');
  EXPECT_GT(minus.top - minus.h, zero.top / 4);
  EXPECT_LT(minus.top, zero.top);
}

TEST(TextRenderer, RepeatedDrawsGiveTheSamePicture) {
  TextRenderer renderer;
  renderer.init(textProgram(), 24, FONT);
  std::vector<unsigned char> first, second;
  {
    OffscreenTarget target;
    renderer.drawText("Level 1: 01:23.47", 50, 50, WHITE, true);
    first = target.red();
  }
  {
    OffscreenTarget target;
    renderer.drawText("Level 1: 01:23.47", 50, 50, WHITE, true);
    second = target.red();
  }
  EXPECT_EQ(first, second);
}

// Earlier drawing may leave a vertex array object or an array buffer bound, each full of
// other data: text drawn from client memory must look the same.
TEST(TextRenderer, LeftoverVertexArrayAndArrayBufferDoNotChangeTheText) {
  TextRenderer renderer;
  renderer.init(textProgram(), 32, FONT);
  std::vector<unsigned char> clean;
  {
    OffscreenTarget target;
    renderer.drawText("Ab 12:34", 100, 100, WHITE, true);
    clean = target.red();
  }
  ASSERT_GT(std::count_if(clean.begin(), clean.end(), [](unsigned char r) { return r > 200; }), 100);

  const testsupport::LeftoverVertexState leftover;

  struct Case {
    const char* left;
    bool vertexArray, arrayBuffer;
  };
  for (const Case& c : {Case{"vertex array", true, false}, Case{"array buffer", false, true}, Case{"both", true, true}}) {
    SCOPED_TRACE(c.left);
    OffscreenTarget target;
    leftover.leaveBound(c.vertexArray, c.arrayBuffer);
    renderer.drawText("Ab 12:34", 100, 100, WHITE, true);
    testsupport::LeftoverVertexState::unbind();
    EXPECT_TRUE(target.red() == clean);
  }
}

TEST(TextRenderer, ReinitialisingReleasesTheEarlierFontAndTextures) {
  TextRenderer renderer;
  OffscreenTarget target;
  const int baseline = liveTextures();
  renderer.init(textProgram(), 40, FONT);
  renderer.drawText("warm race", 0, 0, WHITE, true);
  const int afterFirstRace = liveTextures();
  ASSERT_GT(afterFirstRace, baseline);

  const int descriptors = openFileDescriptors();
  for (int i = 0; i < 40; ++i) {
    renderer.init(textProgram(), 40, FONT);
    renderer.drawText("warm race", 0, 0, WHITE, true);
  }
  EXPECT_EQ(openFileDescriptors(), descriptors);
  EXPECT_EQ(liveTextures(), afterFirstRace);

  renderer.init(textProgram(), 40, FONT);
  EXPECT_EQ(liveTextures(), baseline);

  renderer.drawText("teardown", 0, 0, WHITE, true);
  renderer.releaseTextures();
  EXPECT_EQ(liveTextures(), baseline);
  // Drawing after the race teardown released the textures still works.
  EXPECT_GT(renderer.drawText("again", 0, 0, WHITE, true), 0);
  EXPECT_GT(liveTextures(), baseline);
}

TEST(TextRenderer, MissingFontIsReportedAndDrawsNothing) {
  TextRenderer renderer;
  const GLuint program = textProgram();
  testing::internal::CaptureStdout();
  renderer.init(program, 24, "data\\no_such_font.ttf");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Konnte Face nicht laden\n");
  EXPECT_FALSE(renderer.hasFace());
  OffscreenTarget target;
  EXPECT_EQ(renderer.drawText("nothing", 100, 100, WHITE, true), 0);
  const std::vector<unsigned char> red = target.red();
  for (unsigned char value : red) ASSERT_EQ(value, 0);
}

}  // namespace

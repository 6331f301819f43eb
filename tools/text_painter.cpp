// Typesets one line of text with FreeType into an Image. Glyphs are placed at
// their 26.6 positions rounded to whole pixels, which keeps stems crisp.
#include "tools/text_painter.hpp"

#include <cmath>
#include <cstdio>

// Lays out a string byte by byte on one FreeType face, advancing a fractional pen by kerning,
// glyph advance and tracking; measure and draw must step it alike or centred text shifts. A failed
// start or font leaves face_ null, and measuring and drawing then do nothing, which callers can
// test with ok().
TextPainter::TextPainter(const std::string& fontPath) {
  if (FT_Init_FreeType(&library_) != 0) {
    std::fprintf(stderr, "text: FreeType does not start\n");
    library_ = nullptr;
    return;
  }
  if (FT_New_Face(library_, fontPath.c_str(), 0, &face_) != 0) {
    std::fprintf(stderr, "text: cannot open font %s\n", fontPath.c_str());
    face_ = nullptr;
  }
}

TextPainter::~TextPainter() {
  // The face belongs to the library, so it has to go first.
  if (face_) FT_Done_Face(face_);
  if (library_) FT_Done_FreeType(library_);
}

float TextPainter::measure(const std::string& text, int pixelSize, float tracking) const {
  if (!face_) return 0;
  // The size is state of the shared face, so each method sets it again before loading glyphs.
  FT_Set_Pixel_Sizes(face_, 0, pixelSize);
  float pen = 0;
  FT_UInt previous = 0;
  for (unsigned char ch : text) {
    FT_UInt index = FT_Get_Char_Index(face_, ch);
    // Index 0 is the missing glyph and takes no kerning.
    if (previous && index && FT_HAS_KERNING(face_)) {
      FT_Vector k;
      FT_Get_Kerning(face_, previous, index, FT_KERNING_DEFAULT, &k);
      pen += k.x / 64.0f;
    }
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) == 0) pen += face_->glyph->advance.x / 64.0f + tracking;
    previous = index;
  }
  // Three glyphs have two gaps, so the last tracking comes off; draw leaves it in its result.
  return text.empty() ? 0 : pen - tracking;
}

float TextPainter::capHeight(int pixelSize) const {
  if (!face_) return 0;
  FT_Set_Pixel_Sizes(face_, 0, pixelSize);
  if (FT_Load_Char(face_, 'H', FT_LOAD_DEFAULT) != 0) return pixelSize * 0.7f;
  return face_->glyph->metrics.height / 64.0f;
}

float TextPainter::draw(Image& img, const std::string& text, float x, float baseline, int pixelSize, Rgba colour,
                        float tracking, bool additive) const {
  if (!face_) return x;
  FT_Set_Pixel_Sizes(face_, 0, pixelSize);
  float pen = x;
  FT_UInt previous = 0;
  for (unsigned char ch : text) {
    FT_UInt index = FT_Get_Char_Index(face_, ch);
    if (previous && index && FT_HAS_KERNING(face_)) {
      FT_Vector k;
      FT_Get_Kerning(face_, previous, index, FT_KERNING_DEFAULT, &k);
      pen += k.x / 64.0f;
    }
    previous = index;
    if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER) != 0) continue;
    FT_GlyphSlot g = face_->glyph;
    // Rounds for this glyph alone; pen keeps its fraction, so errors do not add up along the line.
    int ox = static_cast<int>(std::lround(pen)) + g->bitmap_left;
    // bitmap_top counts upwards from the baseline, while image rows count down.
    int oy = static_cast<int>(std::lround(baseline)) - g->bitmap_top;
    for (unsigned r = 0; r < g->bitmap.rows; ++r)
      for (unsigned c = 0; c < g->bitmap.width; ++c) {
        float cov = g->bitmap.buffer[r * g->bitmap.pitch + c] / 255.0f;
        if (cov <= 0) continue;
        if (additive)
          img.add(ox + int(c), oy + int(r), colour, cov);
        else
          img.blend(ox + int(c), oy + int(r), colour, cov);
      }
    pen += g->advance.x / 64.0f + tracking;
  }
  return pen;
}

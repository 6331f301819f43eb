// Single-line text in screen pixels from a TrueType font through FreeType: each
// glyph is a textured quad placed edge to edge by its bitmap width.
#pragma once

#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <string>

#include "foundation/matrix4.hpp"

// Where a glyph stands on the line: as the classic texts place it (the bitmap's bottom on
// the line, a few descenders dropped by a share of their height), or by the font's own
// bearing, where "-" and "+" stand at mid-height and every descender hangs as drawn.
enum class GlyphPlacement { BitmapOnLine, Bearing };

class TextRenderer {
 public:
  TextRenderer() = default;
  // Releases the FreeType handles and the glyph textures; the GL context must still
  // exist if the renderer holds textures (the race teardown releases the HUD's earlier).
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Opens the font at the given pixel height for the given text program. A renderer
  // initialised before first releases what its earlier initialisation holds.
  void init(GLuint textProgram, int pixelSize, const std::string& fontPath);

  // Draws text with the lower-left corner of its first glyph at pixel (x, y) of the
  // 1024 x 768 screen (origin bottom left) and returns the advance in pixels.
  // color holds four floats (red, green, blue, alpha); extraSpacing adds 2 pixels per glyph.
  // A renderer without a font draws nothing and returns 0. Texts the game has always
  // drawn keep BitmapOnLine; newer texts take Bearing.
  int drawText(const char* text, int x, int y, const float* color, bool extraSpacing,
               GlyphPlacement placement = GlyphPlacement::BitmapOnLine);

  // Deletes the glyph textures (the race teardown does this for the HUD's fonts);
  // the next draw rasterises the glyphs it needs again.
  void releaseTextures();
  // Closes the face and the library and deletes the textures.
  void release();

  bool hasFace() const { return face != nullptr; }
  int pixelSize() const { return size; }

 private:
  // A glyph is rasterised and uploaded once, at its first use, into a texture of its
  // own; later draws only bind it. The picture is the same as uploading it every time.
  struct Glyph {
    bool cached = false;
    int w = 0, h = 0;    // bitmap size in pixels
    int W = 1, H = 1;    // texture size: powers of two not below w and h
    int top = 0;         // bitmap's top row above the line, in pixels (the font's bearing)
    GLuint texture = 0;  // 0 for a glyph without pixels
  };
  const Glyph& glyph(unsigned char byte);

  FT_Library library = nullptr;
  FT_Face face = nullptr;
  GLuint program = 0;
  int size = 0;
  Matrix4 projection;
  std::array<Glyph, 256> glyphs;  // by byte value
};

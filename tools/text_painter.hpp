// Typesets one line of text with FreeType (kerning, real advances) into an Image,
// for the pictures that carry words: buttons, headlines, help and credits.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "tools/image.hpp"

class TextPainter {
 public:
  explicit TextPainter(const std::string& fontPath);
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  bool ok() const { return face_ != nullptr; }
  // Width in pixels of `text` at `pixelSize`, with `tracking` extra pixels between glyphs.
  float measure(const std::string& text, int pixelSize, float tracking = 0) const;
  // Draws with the baseline at y; returns the pen position after the text.
  float draw(Image& img, const std::string& text, float x, float baseline, int pixelSize, Rgba colour,
             float tracking = 0, bool additive = false) const;
  // Height of capital letters at `pixelSize`, for centring a line vertically.
  float capHeight(int pixelSize) const;

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// A float RGBA raster with the few drawing operations the picture generators need:
// anti-aliased rounded rectangles, lines and discs, blur for glows, and layer blending.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

// Straight (not premultiplied) colour; y = 0 is the top row.
class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgba fill = {0, 0, 0, 0});

  int width() const { return w_; }
  int height() const { return h_; }
  Rgba& at(int x, int y) { return px_[static_cast<std::size_t>(y) * w_ + x]; }
  const Rgba& at(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }

  // Blends `c` over pixel (x, y) with the given coverage (0..1); ignores pixels outside.
  void blend(int x, int y, Rgba c, float coverage);
  // Adds colour times coverage, keeping alpha at least as opaque as before.
  void add(int x, int y, Rgba c, float coverage);

  void verticalGradient(Rgba top, Rgba bottom);
  void fillRoundRect(float x0, float y0, float x1, float y1, float radius, Rgba c);
  void strokeRoundRect(float x0, float y0, float x1, float y1, float radius, float lineWidth, Rgba c);
  void drawLine(float x0, float y0, float x1, float y1, float lineWidth, Rgba c, bool additive = false);
  void fillDisc(float cx, float cy, float radius, Rgba c, bool additive = false);
  void fillPolygon(const std::vector<float>& xy, Rgba c);

  // Places `layer` with its top-left corner at (x, y): "over" or additive.
  void composite(const Image& layer, int x, int y, bool additive = false);
  // Gaussian-like blur (three box passes) of every channel, alpha included.
  Image blurred(float radius) const;
  // Multiplies every pixel's alpha.
  void scaleAlpha(float f);

  // 8-bit RGBA rows from the top, with ordered dithering against banding.
  std::vector<std::uint8_t> bytes() const;
  bool save(const std::string& path) const;

 private:
  int w_ = 0, h_ = 0;
  std::vector<Rgba> px_;
};

float clamp01(float v);
float smoothstep(float e0, float e1, float x);
Rgba mix(Rgba a, Rgba b, float t);

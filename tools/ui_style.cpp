// The menu look: chamfered dark glass panels, thin cyan frames and neon glows.
// The lit button is the plain one with a brighter frame, tinted glass and a halo.
#include "tools/ui_style.hpp"

#include <cmath>

namespace ui {

std::vector<float> chamferedOutline(float x0, float y0, float x1, float y1, float cut) {
  return {x0 + cut, y0, x1, y0, x1, y1 - cut, x1 - cut, y1, x0, y1, x0, y0 + cut};
}

void strokeOutline(Image& img, const std::vector<float>& xy, float width, Rgba c, bool additive) {
  std::size_t n = xy.size() / 2;
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t j = (i + 1) % n;
    img.drawLine(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], width, c, additive);
  }
}

void addGlow(Image& img, const Image& layer, float radius, Rgba glowColour, float strength) {
  Image halo = layer.blurred(radius);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      float a = halo.at(x, y).a * strength;
      if (a > 0.003f) img.add(x, y, glowColour, std::min(a, 1.0f));
    }
}

Image buttonPicture(const TextPainter& font, const std::string& label, bool lit) {
  const int W = 747, H = 167;
  Image img(W, H);
  // Buttons in the main menu stand 108 units apart, so the plate keeps clear of the
  // top and bottom 31 pixels, which only the glow reaches.
  const float x0 = 18, y0 = 31, x1 = W - 18, y1 = H - 31, cut = 26;
  std::vector<float> outline = chamferedOutline(x0, y0, x1, y1, cut);

  Image plate(W, H);
  plate.fillPolygon(outline, lit ? kGlassLit : kGlass);
  // A faint sheen across the upper half of the glass.
  for (int y = int(y0); y < int((y0 + y1) * 0.5f); ++y)
    for (int x = int(x0); x < int(x1); ++x)
      if (plate.at(x, y).a > 0) plate.add(x, y, Rgba{0.4f, 0.7f, 1.0f, 1}, 0.035f * (1 - (y - y0) / ((y1 - y0) * 0.5f)));
  img.composite(plate, 0, 0);

  Image frame(W, H);
  strokeOutline(frame, outline, lit ? 3.0f : 2.0f, lit ? kCyanBright : Rgba{kCyan.r, kCyan.g, kCyan.b, 0.85f});
  // Accent bar on the left and three slanted ticks on the right.
  frame.fillPolygon({x0 + 14, y0 + 30, x0 + 22, y0 + 22, x0 + 22, y1 - 14, x0 + 14, y1 - 14}, lit ? kCyanBright : kCyan);
  for (int i = 0; i < 3; ++i) {
    float tx = x1 - 70 + i * 16;
    frame.fillPolygon({tx, y1 - 16, tx + 8, y1 - 16, tx + 16, y1 - 30, tx + 8, y1 - 30},
                      Rgba{kCyan.r, kCyan.g, kCyan.b, lit ? 1.0f : 0.55f});
  }
  if (lit) addGlow(img, frame, 9, kCyan, 1.6f);
  img.composite(frame, 0, 0);

  const int size = 58;
  float textX = x0 + 52;
  float baseline = (y0 + y1) * 0.5f + font.capHeight(size) * 0.5f;
  Image text(W, H);
  font.draw(text, label, textX, baseline, size, kWhite, 5);
  if (lit) addGlow(img, text, 6, kCyan, 1.3f);
  img.composite(text, 0, 0);
  if (lit) {
    // A chevron marks the highlighted entry.
    Image chevron(W, H);
    float cx = x1 - 112, cy = (y0 + y1) * 0.5f;
    chevron.drawLine(cx - 12, cy - 20, cx + 8, cy, 6, kCyanBright);
    chevron.drawLine(cx + 8, cy, cx - 12, cy + 20, 6, kCyanBright);
    addGlow(img, chevron, 6, kCyan, 1.5f);
    img.composite(chevron, 0, 0);
  }
  return img;
}

Image arrowPicture(bool left) {
  const int S = 130;
  Image img(S, S);
  std::vector<float> outline = chamferedOutline(12, 12, S - 12, S - 12, 18);
  img.fillPolygon(outline, kGlass);
  Image frame(S, S);
  strokeOutline(frame, outline, 2, kCyan);
  float dir = left ? -1 : 1, cx = S * 0.5f - dir * 6, cy = S * 0.5f;
  frame.drawLine(cx - dir * 16, cy - 28, cx + dir * 14, cy, 8, kCyanBright);
  frame.drawLine(cx + dir * 14, cy, cx - dir * 16, cy + 28, 8, kCyanBright);
  addGlow(img, frame, 7, kCyan, 1.2f);
  img.composite(frame, 0, 0);
  return img;
}

}  // namespace ui

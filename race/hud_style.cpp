// The HUD's text styles: Classic draws each text once in its colour; HighContrast draws a
// dark outline (the text stamped around its place) and the text on top in a light tint.
#include "race/hud_style.hpp"

#include <algorithm>

namespace {

// How far each colour is mixed towards white: pure blue becomes (0.55, 0.55, 1), which
// stands out from a dark purple sky by more than 4.5 : 1, and from its outline by more.
constexpr float TINT = 0.55f;
// Near black, a touch of blue so that it reads as a shadow rather than a hole.
constexpr float OUTLINE[4] = {0.02f, 0.02f, 0.05f, 1.0f};

// The outline's width in pixels: about a twentieth of the font's size, 1 to 4.
int outlineWidth(const TextRenderer& font) { return std::clamp(font.pixelSize() / 20, 1, 4); }

}  // namespace

HudColour hudTextColour(HudStyle style, const float* colour) {
  if (style == HudStyle::Classic) return {colour[0], colour[1], colour[2], colour[3]};
  HudColour tinted{};
  for (int c = 0; c < 3; ++c) tinted[c] = colour[c] + (1.0f - colour[c]) * TINT;
  tinted[3] = colour[3];
  return tinted;
}

int drawHudText(TextRenderer& font, HudStyle style, const char* text, int x, int y, const float* colour,
                GlyphPlacement placement) {
  if (style == HudStyle::HighContrast) {
    const int w = outlineWidth(font);
    const int offsets[8][2] = {{-w, 0}, {w, 0}, {0, -w}, {0, w}, {-w, -w}, {w, -w}, {-w, w}, {w, w}};
    for (const auto& o : offsets) font.drawText(text, x + o[0], y + o[1], OUTLINE, true, placement);
  }
  const HudColour drawn = hudTextColour(style, colour);
  return font.drawText(text, x, y, drawn.data(), true, placement);
}

// How the HUD's texts look: the classic colours, or a high-contrast style that keeps the
// same texts and places with a light tint of each colour on a dark outline.
#pragma once

#include <array>

#include "render/text_renderer.hpp"

enum class HudStyle {
  Classic,       // the HUD's own colours, drawn as they always were
  HighContrast,  // readable over any part of the race picture
};

using HudColour = std::array<float, 4>;

// The colour a text of `colour` is drawn in: unchanged in Classic, mixed towards white in
// HighContrast (alpha kept), so that even pure blue stands out from a dark sky.
HudColour hudTextColour(HudStyle style, const float* colour);

// Draws a HUD text as TextRenderer::drawText does (extra spacing on); in HighContrast
// first its dark outline, then the text in its tinted colour. Returns the advance.
int drawHudText(TextRenderer& font, HudStyle style, const char* text, int x, int y, const float* colour,
                GlyphPlacement placement = GlyphPlacement::BitmapOnLine);

// The menu look: chamfered dark glass panels, thin cyan frames and neon glows,
// shared by every button, headline, panel and screen picture.
#pragma once

#include <string>

#include "tools/image.hpp"
#include "tools/text_painter.hpp"

namespace ui {

const Rgba kCyan{0.30f, 0.88f, 1.00f, 1};
const Rgba kCyanBright{0.75f, 0.97f, 1.00f, 1};
const Rgba kMagenta{1.00f, 0.30f, 0.85f, 1};
const Rgba kAmber{1.00f, 0.70f, 0.22f, 1};
const Rgba kGreen{0.35f, 1.00f, 0.55f, 1};
const Rgba kWhite{1, 1, 1, 1};
const Rgba kGlass{0.02f, 0.035f, 0.085f, 0.80f};
const Rgba kGlassLit{0.04f, 0.13f, 0.22f, 0.88f};

// Outline of a rectangle with its top-left and bottom-right corners cut off by `cut`.
std::vector<float> chamferedOutline(float x0, float y0, float x1, float y1, float cut);
// Draws the closed outline as a stroke of the given width.
void strokeOutline(Image& img, const std::vector<float>& xy, float width, Rgba c, bool additive = false);
// Adds a soft glow of `layer` (its blurred copy in `glowColour`) to `img`.
void addGlow(Image& img, const Image& layer, float radius, Rgba glowColour, float strength);

// A menu button or headline: 747 x 167 picture, label in capitals; lit = the "on" picture.
Image buttonPicture(const TextPainter& font, const std::string& label, bool lit);
// A square arrow plate (130 x 130); pointing left when `left`.
Image arrowPicture(bool left);

}  // namespace ui

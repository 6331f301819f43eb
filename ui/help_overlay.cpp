// Texts over the help and loading pictures, placed where the pictures leave them room.
#include "ui/help_overlay.hpp"

#include <algorithm>

#include "ui/menu_art.hpp"

namespace {

// Writes the help and loading texts at places fixed by the pictures. drawHelp sets each row from
// left to right, every drawn width moving the start of the next text, and leaves its two single
// lines to aligned, as drawLoadingTip does. screenY turns the pictures' top-down rows into menu
// heights.
const float KEY_COLOUR[4] = {0.45f, 0.9f, 1.0f, 1.0f};
const float PAD_COLOUR[4] = {0.7f, 0.8f, 0.9f, 1.0f};
const float TEXT_COLOUR[4] = {0.92f, 0.95f, 1.0f, 1.0f};
const float RETURN_COLOUR[4] = {0.7f, 0.85f, 0.95f, 1.0f};
const float LOADING_TIP_COLOUR[4] = {0.8f, 0.88f, 0.95f, 0.9f};

// The pictures are drawn top down; text goes bottom up.
int screenY(float pictureRow) { return static_cast<int>(768.0f - pictureRow); }

}  // namespace

HelpOverlay::HelpOverlay(GLuint textProgram) {
  keyFont.init(textProgram, 18, "data\\EUR_E__B_sfm.ttf");
  textFont.init(textProgram, 19, "data\\font.ttf");
  tipFont.init(textProgram, 20, "data\\font.ttf");
}

void HelpOverlay::aligned(TextRenderer& font, const std::string& text, int x, int y, const float* colour, float share) {
  const int width = font.drawText(text.c_str(), 0, -200, colour, false, GlyphPlacement::Bearing);
  // A width of 301 with x 512 and share 0.5 gives an offset of 150 after truncation, so the text
  // starts at 362.
  font.drawText(text.c_str(), x - static_cast<int>(width * share), y, colour, false, GlyphPlacement::Bearing);
}

void HelpOverlay::drawHelp(const std::vector<HelpRow>& rows, const std::string& returnLine, const std::string& tip) {
  // Rows past the twelfth (5 + 3 + 4) are dropped, as the layout has no place for them.
  const int n = std::min(static_cast<int>(rows.size()), HELP_ROWS);
  for (int i = 0; i < n; ++i) {
    const HelpRow& row = rows[static_cast<std::size_t>(i)];
    const int y = screenY(helpRowBaseline(i));
    int pen = static_cast<int>(HELP_KEYS_X);
    pen += keyFont.drawText(row.keys.c_str(), pen, y, KEY_COLOUR, true, GlyphPlacement::Bearing);
    if (!row.pad.empty()) {
      const std::string pad = "  pad " + row.pad;
      pen += textFont.drawText(pad.c_str(), pen, y, PAD_COLOUR, false, GlyphPlacement::Bearing);
    }
    // Actions line up at 290 while the pen ends by 276; a pen at 300 pushes this row's action to
    // 314.
    const int actionX = std::max(static_cast<int>(HELP_ACTION_X), pen + 14);
    textFont.drawText(row.action.c_str(), actionX, y, TEXT_COLOUR, false, GlyphPlacement::Bearing);
  }
  aligned(textFont, returnLine, 944, screenY(90), RETURN_COLOUR, 1.0f);
  aligned(textFont, tip, 512, screenY(708), TEXT_COLOUR, 0.5f);
}

void HelpOverlay::drawLoadingTip(const std::string& tip) { aligned(tipFont, tip, 512, screenY(640), LOADING_TIP_COLOUR, 0.5f); }

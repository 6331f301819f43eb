// The texts the game writes over the help and loading pictures: the rows of keys in the
// help picture's left column, the way back to the race and the thrust tip.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

#include "render/text_renderer.hpp"

// One row of the help screen: the keys, the pad's buttons ("" for none) and what they do.
struct HelpRow {
  std::string keys;
  std::string pad;
  std::string action;
};

class HelpOverlay {
 public:
  // Opens the fonts of the pictures' texts with the text program.
  explicit HelpOverlay(GLuint textProgram);

  // Over the help picture: the rows under its section titles, the return line beside
  // the headline and the thrust tip under the rules.
  void drawHelp(const std::vector<HelpRow>& rows, const std::string& returnLine, const std::string& tip);
  // Over the loading picture: the tip under the bar.
  void drawLoadingTip(const std::string& tip);

  TextRenderer keyFont;   // bold, for the keys
  TextRenderer textFont;  // regular, for what they do
  TextRenderer tipFont;   // regular, for the tips

 private:
  // Ends that share of its width left of x (0.5: centred, 1: right-aligned); measured
  // first by a draw below the screen, which leaves no pixels.
  static void aligned(TextRenderer& font, const std::string& text, int x, int y, const float* colour, float share);
};

// Reads a screenshot (PNG) and counts pixels of a kind inside a rectangle, for
// end-to-end tests that check what a player sees.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct Rgb {
  int r, g, b;
};

// The game's own colours on screen: the energy and the countdown (red), the clock
// (blue), menu headlines and texts (white).
inline bool isRed(const Rgb& p) { return p.r > 150 && p.g < 80 && p.b < 80; }
inline bool isBlue(const Rgb& p) { return p.b > 150 && p.r < 80 && p.g < 80; }
inline bool isWhite(const Rgb& p) { return p.r > 200 && p.g > 200 && p.b > 200; }

class Screenshot {
 public:
  // Loads the PNG; ok() is false when it could not be read.
  explicit Screenshot(const std::string& path);
  bool ok() const { return width_ > 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  // (x, y) from the top-left corner of the image.
  Rgb at(int x, int y) const;
  // Pixels in the rectangle (top-left x, y; size w x h) for which the test holds.
  int count(int x, int y, int w, int h, const std::function<bool(const Rgb&)>& test) const;
  // Mean brightness (0..255) of the rectangle.
  double meanBrightness(int x, int y, int w, int h) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<unsigned char> rgb_;
};

// Where the game draws on its 1024 x 768 window, as screenshot rectangles (from the
// top-left): the countdown digit, the race clock, the energy.
inline bool showsCountdownDigit(const Screenshot& s) { return s.count(400, 768 - 200 - 200, 200, 200, isRed) > 500; }
inline bool showsClockAndEnergy(const Screenshot& s) {
  return s.count(20, 768 - 720 - 40, 200, 45, isBlue) > 50 && s.count(20, 768 - 20 - 64, 90, 70, isRed) > 100;
}
// The race is on: clock and energy, and no countdown digit left.
inline bool showsRacing(const Screenshot& s) {
  return showsClockAndEnergy(s) && s.count(400, 768 - 200 - 200, 200, 200, isRed) < 50;
}
// The headline picture of a text menu (the finish menu's, the Options screen's).
inline bool showsMenuHeadline(const Screenshot& s) { return s.count(220, 55, 200, 45, isWhite) > 300; }
// The main menu with its first button selected: it slides right and shows its lit picture.
inline bool showsMainMenu(const Screenshot& s) {
  return !showsMenuHeadline(s) && s.meanBrightness(280, 70, 500, 90) > 2.0 * s.meanBrightness(0, 70, 200, 90) + 10.0;
}
// Saves a picture read with glReadPixels (RGBA, bottom row first) as a PNG, for a
// person to look at.
void savePicture(const std::string& path, const std::vector<unsigned char>& rgba, int width = 1024,
                 int height = 768);
// The frame just drawn in the game's 1024 x 768 window (the back buffer), as RGBA for
// savePicture, made opaque: the window's alpha holds whatever the passes left there.
std::vector<unsigned char> backBufferPixels();

}  // namespace testsupport

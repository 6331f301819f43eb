// Where things go on a screen of any size: the race fills it, while the menus, the HUD
// and the overlays keep the game's 1024 x 768 space and its proportions, as large as
// the screen allows and centred. Pure arithmetic; the main loop applies it.
#pragma once

// A rectangle of framebuffer pixels, origin bottom left.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct ScreenLayout {
  // The space every menu, picture and HUD text is laid out in.
  static constexpr int DESIGN_WIDTH = 1024;
  static constexpr int DESIGN_HEIGHT = 768;

  int width = DESIGN_WIDTH;  // the framebuffer, in pixels
  int height = DESIGN_HEIGHT;
  // The design space fitted inside the screen with its proportions, centred: the
  // viewport of the menus, the HUD and the overlays.
  ScreenRect design{0, 0, DESIGN_WIDTH, DESIGN_HEIGHT};

  ScreenRect whole() const { return ScreenRect{0, 0, width, height}; }
  // Width over height of the screen, as the race's projection takes it.
  float aspect() const;
  // How many pixels one unit of the design space takes on this screen (1 at 1024 x 768).
  float designScale() const;
  // The race's vertical field of view for one that the design space shows at
  // `designDegrees`: the same on a screen as wide as the design space or wider (a wide
  // screen shows more at the sides), larger on a narrower one, so that it shows at
  // least the design space's width.
  float verticalFieldOfView(float designDegrees) const;
};

// The layout of a framebuffer of this size; a size below 1 counts as 1.
ScreenLayout screenLayout(int width, int height);

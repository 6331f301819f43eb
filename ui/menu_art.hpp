// Where the menu pictures leave room for each other, in 1024 x 768 menu space (origin
// bottom left, y up): shared by the picture generator and the menus that lie over them.
#pragma once

struct MenuArea {
  float x0, y0, x1, y1;  // [x0, x1] x [y0, y1]
  bool overlaps(const MenuArea& other) const {
    return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
  }
};

// The game's name on the background picture: in the bottom right corner, under the
// main menu's last button (at y 28) wherever the selection slides it.
constexpr MenuArea WORDMARK_AREA{700.0f, 1.0f, 1014.0f, 27.0f};

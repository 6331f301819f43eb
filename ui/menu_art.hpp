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

// The help picture's left column, in picture rows (top down, as the generator draws):
// three sections (flight, camera, game) of 5, 3 and 4 rows, each under its title. The
// picture carries the titles; the game writes the rows, with the player's keys.
constexpr int HELP_SECTION_ROWS[3] = {5, 3, 4};
constexpr float HELP_FIRST_TITLE = 140.0f;  // baseline of the first title
constexpr float HELP_TITLE_TO_ROW = 36.0f;  // from a title's baseline to its first row's
constexpr float HELP_ROW_STEP = 30.0f;
constexpr float HELP_SECTION_GAP = 12.0f;  // more from a section's last row to the next title
constexpr float HELP_KEYS_X = 80.0f;      // where the keys start
constexpr float HELP_ACTION_X = 290.0f;   // where the actions start, unless the keys reach further

// Baseline of section s's title, and of row r (counted over all sections).
constexpr float helpTitleBaseline(int s) {
  float y = HELP_FIRST_TITLE;
  for (int i = 0; i < s; ++i) y += HELP_TITLE_TO_ROW + HELP_ROW_STEP * HELP_SECTION_ROWS[i] + HELP_SECTION_GAP;
  return y;
}
constexpr float helpRowBaseline(int r) {
  int s = 0;
  while (s < 2 && r >= HELP_SECTION_ROWS[s]) r -= HELP_SECTION_ROWS[s++];
  return helpTitleBaseline(s) + HELP_TITLE_TO_ROW + HELP_ROW_STEP * r;
}
constexpr int HELP_ROWS = HELP_SECTION_ROWS[0] + HELP_SECTION_ROWS[1] + HELP_SECTION_ROWS[2];

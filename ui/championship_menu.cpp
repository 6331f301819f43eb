// The championship's table: name, time and medal columns, the total under a gap.
#include "ui/championship_menu.hpp"

#include <algorithm>

#include "save/game_data_store.hpp"
#include "save/medals.hpp"

namespace {

constexpr float NAME_X = 190.0f;
constexpr float TIME_X = 540.0f;
constexpr float MEDAL_X = 700.0f;
constexpr float TOP = 478.0f;
constexpr float MAX_STEP = 40.0f;
constexpr float BUTTON_Y = 100.0f;

}  // namespace

ChampionshipMenu::ChampionshipMenu(GLuint program_, GLuint textProgram_)
    : TextMenu(program_, textProgram_, "All levels flown") {
  createHeadlineImage("data\\button_championship-off.png");
  controls.push_back(makeRow(NAME_X, BUTTON_Y, "mainmenu", "Back to the main menu"));
  markSelection(true);
  startRun(0);
}

void ChampionshipMenu::startRun(int planned) {
  valueControls.clear();
  levels_ = 0;
  total_ = 0;
  // Rows closer together when many levels would otherwise reach the button.
  step_ = std::min(MAX_STEP, (TOP - BUTTON_Y - 60.0f) / (static_cast<float>(planned) + 1.5f));
  valueControls.push_back(makeRow(NAME_X, TOP, "", "Total"));
  valueControls.push_back(makeRow(TIME_X, TOP, "", formatRaceTime(0)));
}

void ChampionshipMenu::addLevel(const std::string& levelPath, const std::string& levelName, int milliseconds) {
  // The level's row goes where the total stood; the total moves down a row and a half.
  const float y = TOP - step_ * static_cast<float>(levels_);
  valueControls.pop_back();
  valueControls.pop_back();
  valueControls.push_back(makeRow(NAME_X, y, "", levelName));
  valueControls.push_back(makeRow(TIME_X, y, "", formatRaceTime(milliseconds)));
  valueControls.push_back(makeRow(MEDAL_X, y, "", medalName(medalFor(levelPath, milliseconds))));
  ++levels_;
  // The sum of the times as shown (to the hundredth, cut), so that the table adds up.
  total_ += milliseconds - milliseconds % 10;
  const float totalY = y - step_ * 1.5f;
  valueControls.push_back(makeRow(NAME_X, totalY, "", "Total"));
  valueControls.push_back(makeRow(TIME_X, totalY, "", formatRaceTime(total_)));
}

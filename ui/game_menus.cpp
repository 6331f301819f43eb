// The seven game menus: their pictures, texts, positions and ids, the highscore
// paging and the finish menu's time and name box.
#include "ui/game_menus.hpp"

#include <algorithm>
#include <memory>

namespace {

// Rows of the level and highscore lists, from the top.
constexpr int MAX_ROWS = 5;
// Menu y grows upwards, so later rows get smaller values: row 0 stands at 468 and row 4 at 148.
float rowY(int row) { return 468.0f - 80.0f * row; }

}  // namespace

// MainMenu

MainMenu::MainMenu(GLuint program_) : ButtonMenu(program_) {
  struct Entry {
    const char* id;
    float y;
    const char* off;
    const char* on;
  };
  // Six buttons share the height five had: 108 units apart, the first and the last
  // where they have always been, so the bottom right corner stays free for the game's
  // name on the background (ui/menu_art.hpp).
  const Entry entries[] = {
      {"championship", 568, "data\\button_championship-off.png", "data\\button_championship-on.png"},
      {"timeattack", 460, "data\\button_timeattack-off.png", "data\\button_timeattack-on.png"},
      {"highscore", 352, "data\\button_highscore-off.png", "data\\button_highscore-on.png"},
      {"options", 244, "data\\button_options-off.png", "data\\button_options-on.png"},
      {"credits", 136, "data\\button_credits-off.png", "data\\button_credits-on.png"},
      {"exit", 28, "data\\button_exit-off.png", "data\\button_exit-on.png"},
  };
  // The order of the table is the order of the controls. Each picture is 167 high but the rows are
  // 108 apart, so neighbouring rectangles overlap by 59 units.
  for (const Entry& e : entries) {
    auto button = std::make_unique<ImageButton>(program, 42, e.y, 747, 167, e.id);
    button->loadPictures(e.off, e.on);
    controls.push_back(std::move(button));
  }
  // Comes after the loop because the selection starts on a button that has to exist by then.
  markSelection(true);
}

// CreditMenu

CreditMenu::CreditMenu(GLuint program_) : Menu(program_) {
  // Only a title: it has no id and no on-picture, and this menu never reports a selected control.
  auto headline = std::make_unique<ImageButton>(program, 150, 608, 747, 167, "");
  headline->loadPictures("data\\button_credits-off.png");
  controls.push_back(std::move(headline));

  // drawAt draws the controls in the order they are added, so the panel has to come before the
  // strip that lies on it.
  auto panel = std::make_unique<Panel>(program, 160, 73, 705, 537);
  panel->loadPicture("data\\black_bg.png");
  controls.push_back(std::move(panel));

  // Inset by 10 units on each side of the panel. The window shows a quarter of the picture and
  // passes through all of it in 40 seconds, so a line of the credits stays in view for about 10.
  auto strip = std::make_unique<RunLabel>(program, 170, 83, 685, 517, 40.0f);
  strip->loadPicture("data\\credits_text.png");
  controls.push_back(std::move(strip));
}

// Walks the controls itself because the strip needs the time, and RunLabel's plain draw would hold
// it at 0.
void CreditMenu::drawAt(float seconds) {
  beginPictures(true);
  for (const std::unique_ptr<Control>& control : controls) {
    // The kind code is what makes the downcast valid; only RunLabel returns this one.
    if (control->kind() == KIND_RUN_LABEL) {
      static_cast<RunLabel*>(control.get())->drawAt(baseTransform, seconds);
    } else {
      control->draw(baseTransform);
    }
  }
  endPictures();
}

// TimeAttackMenu

TimeAttackMenu::TimeAttackMenu(GLuint program_, GLuint textProgram_, const GameDataStore& store_)
    : TextMenu(program_, textProgram_, "Select a Level"), store(store_) {
  createHeadlineImage("data\\button_timeattack-off.png");
  // A store with fewer than five levels gives fewer rows, and an empty one gives none.
  const int rows = std::min(MAX_ROWS, static_cast<int>(store.levels.size()));
  // Row i, its entry in medals_, bestTimes_ and bestMedals_, and store.levels[i] all share one
  // index; showBestTimes depends on that.
  for (int i = 0; i < rows; ++i) {
    const LevelEntry& level = store.levels[static_cast<size_t>(i)];
    controls.push_back(makeRow(190, rowY(i), std::to_string(i), level.name));
    valueControls.push_back(makeRow(720, rowY(i), "", level.distanceText));
    medals_.push_back(medalTimes(level.path));
  }
  // Created with empty texts that showBestTimes fills in, now and at each later refresh, so the
  // rows themselves are never rebuilt.
  for (int i = 0; i < rows; ++i) {
    bestTimes_.push_back(makeRow(450, rowY(i), "", ""));
    bestMedals_.push_back(makeRow(590, rowY(i), "", ""));
  }
  showBestTimes();
  // After the levels: the course of the day, laid out when it is chosen. A little closer
  // than the rows above, so that a sixth row keeps inside the list's frame. A game without
  // its level list offers nothing.
  if (rows > 0) {
    // Under five levels this is 68 + 28 = 96, which is 52 below the last level at 148 instead of
    // the usual 80.
    controls.push_back(makeRow(190, rowY(rows) + 28.0f, COURSE_OF_THE_DAY_ID, COURSE_OF_THE_DAY));
    // These two are kept outside the controls, like the other best times, so they are display
    // only. They are created together, and showBestTimes relies on that by testing only the first.
    courseTime_ = makeRow(450, rowY(rows) + 28.0f, "", "");
    courseMedal_ = makeRow(590, rowY(rows) + 28.0f, "", "");
  }
  // Called once the course's row is in place, so the selection is set up on the complete list.
  markSelection(true);
}

// A course without levels is treated like null, which lets showBestTimes take its first level
// without another check. Only the pointer is kept, but the medal times are copied. The texts are
// refreshed at once.
void TimeAttackMenu::showCourse(const GameDataStore* course, const MedalTimes& medals) {
  course_ = course && !course->levels.empty() ? course : nullptr;
  courseMedals_ = medals;
  showBestTimes();
}

// The store is held by reference and may have changed since the rows were made, so the loop stops
// at the shorter of the two lists. Rows past the end of the store keep their former texts.
void TimeAttackMenu::showBestTimes() {
  for (std::size_t i = 0; i < bestTimes_.size() && i < store.levels.size(); ++i) {
    const BestTimeTexts texts = bestTimeTexts(bestMilliseconds(store, store.levels[i].path), medals_[i]);
    bestTimes_[i]->text = texts.time;
    bestMedals_[i]->text = texts.medal;
  }
  if (!courseTime_) return;
  // Only the first level of the course's data counts. Without a course, default texts replace
  // whatever an earlier course left in the row.
  const BestTimeTexts course =
      course_ ? bestTimeTexts(bestMilliseconds(*course_, course_->levels.front().path), courseMedals_) : BestTimeTexts();
  courseTime_->text = course.time;
  courseMedal_->text = course.medal;
}

// The base class prints the rows and distances; the best times and medals follow in a pass of
// their own. They ignore the flag and start at their x, so the columns stay aligned on the left.
void TimeAttackMenu::drawText(bool centred) {
  TextMenu::drawText(centred);
  beginPictures(false);
  for (const std::unique_ptr<TextButton>& time : bestTimes_) time->drawText(baseTransform, false);
  for (const std::unique_ptr<TextButton>& medal : bestMedals_) medal->drawText(baseTransform, false);
  if (courseTime_) courseTime_->drawText(baseTransform, false);
  if (courseMedal_) courseMedal_->drawText(baseTransform, false);
  endPictures();
}

// HighscoreMenu

HighscoreMenu::HighscoreMenu(GLuint program_, GLuint textProgram_, const GameDataStore& store_)
    : TextMenu(program_, textProgram_, "Level 1"),
      leftArrow(program_, 13, 292, 130, 130),
      rightArrow(program_, 878, 292, 130, 130),
      store(store_),
      noTimes(textProgram_, 512, 388, 1, 1, "", "", &smallFont) {
  createHeadlineImage("data\\button_highscore-off.png");
  leftArrow.loadPicture("data\\button_left-off.png");
  rightArrow.loadPicture("data\\button_right-off.png");
  // The title given to the base class stays only when the store has no first level; otherwise this
  // call replaces it with the level's name.
  showLevel(0);
}

// The index is stored before any check, so paging continues from it even when the page turns out
// empty. The old rows are cleared before the early returns for the same reason: otherwise they
// would remain under the new page.
void HighscoreMenu::showLevel(int i) {
  currentLevel = i;
  controls.clear();
  valueControls.clear();
  noTimes.text = "No times yet";
  // A store without that level (an empty level list) shows an empty table.
  if (i < 0) return;
  const size_t level = static_cast<size_t>(i);
  // Names and times come from two separate lists, each with its own bounds check. A level that has
  // a name but no highscore list gets its headline over an empty table.
  if (level < store.levels.size()) headline = store.levels[level].name;
  if (level >= store.highscores.size()) return;

  const std::vector<HighscoreEntry>& entries = store.highscores[level];
  const int rows = std::min(MAX_ROWS, static_cast<int>(entries.size()));
  // The message is set above for every page and removed only here, so each early return leaves it
  // showing.
  if (rows > 0) noTimes.text.clear();
  for (int j = 0; j < rows; ++j) {
    const HighscoreEntry& entry = entries[static_cast<size_t>(j)];
    controls.push_back(makeRow(190, rowY(j), "", entry.playerName));
    valueControls.push_back(makeRow(700, rowY(j), "", entry.timeText));
  }
}

// A remainder in C++ takes the sign of the dividend, so n is added before the second one: from
// page 0 of 3, -1 % 3 is -1, then 2, and the last page opens. The count is that of the highscore
// lists, and zero is turned away because it cannot be a divisor.
void HighscoreMenu::previousLevel() {
  const int n = static_cast<int>(store.highscores.size());
  if (n == 0) return;
  showLevel(((currentLevel - 1) % n + n) % n);
}

// From page 2 of 3 the index 3 wraps to 0.
void HighscoreMenu::nextLevel() {
  const int n = static_cast<int>(store.highscores.size());
  if (n == 0) return;
  showLevel(((currentLevel + 1) % n + n) % n);
}

// The arrows and the message are not in the control lists, so the base class's text pass does not
// reach them and they are drawn here.
void HighscoreMenu::draw() {
  drawText(false);
  beginPictures(false);
  leftArrow.draw(baseTransform);
  rightArrow.draw(baseTransform);
  if (!noTimes.text.empty()) noTimes.drawText(baseTransform, true);
  endPictures();
}

// BreakMenu

BreakMenu::BreakMenu(GLuint program_, GLuint textProgram_) : TextMenu(program_, textProgram_, "Select an option") {
  createHeadlineImage("data\\button_break-off.png");
  // The x of 512 is the middle of the 1024-wide menu space, not a left edge: draw asks for centred
  // text.
  controls.push_back(makeRow(512, 400, "resume", "Continue"));
  controls.push_back(makeRow(512, 360, "mainmenu", "Go to Mainmenu"));
  controls.push_back(makeRow(512, 320, "exit", "Exit"));
  // Below the three classic rows, so that their keystrokes keep their meaning.
  controls.push_back(makeRow(512, 280, "restart", "Restart"));
  markSelection(true);
}

// FinishMenu

FinishMenu::FinishMenu(GLuint program_, GLuint textProgram_)
    : TextMenu(program_, textProgram_, "Please Enter Your Name"),
      nameBox(program_, &smallFont, 261, 300, 502, 63),
      // Between the time and the name box; not a control, so no key reaches it.
      topFive(textProgram_, 512, 382, 1, 1, "", "", &smallFont),
      medal(textProgram_, 512, 478, 1, 1, "", "", &smallFont) {
  topFive.placement = GlyphPlacement::Bearing;
  medal.placement = GlyphPlacement::Bearing;
  createHeadlineImage("data\\button_finish-off.png");
  // Gives the menu its one row from the start, before a race has supplied a time.
  setTime("00:00.00");
}

// The row is replaced, not edited: clearing destroys the old button, so no pointer to it may be
// kept across this call. The new row has no measured width yet, so its first centred draw starts
// at x.
void FinishMenu::setTime(const std::string& time) {
  controls.clear();
  controls.push_back(makeRow(512, 430, "", time));
}

// The medal line at 478, the time at 430 and the top-five line at 382 stand 48 apart, above the
// name box, which reaches from 300 to 363. The box and the two extra lines are members outside the
// controls, so they need this second pass.
void FinishMenu::drawText(bool) {
  TextMenu::drawText(true);
  beginPictures(false);
  nameBox.draw(baseTransform);
  topFive.drawText(baseTransform, true);
  if (!medal.text.empty()) medal.drawText(baseTransform, true);
  endPictures();
}

// GameOverMenu

GameOverMenu::GameOverMenu(GLuint program_, GLuint textProgram_) : TextMenu(program_, textProgram_, "You lose") {
  createHeadlineImage("data\\button_gameover-off.png");
  // The rows stand at the same heights as the pause menu's, with "restart" last here too.
  // "tryagain" and "restart" are separate ids, so the code that reads them can tell the two apart.
  controls.push_back(makeRow(512, 400, "tryagain", "Try again"));
  controls.push_back(makeRow(512, 360, "mainmenu", "Go to Mainmenu"));
  controls.push_back(makeRow(512, 320, "exit", "Exit"));
  controls.push_back(makeRow(512, 280, "restart", "Restart"));
  markSelection(true);
}

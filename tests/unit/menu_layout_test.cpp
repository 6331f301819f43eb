// The newer screens' layout without GL: texts that must not run into each other, titles
// that do not repeat, what an empty page says, and the finish screen's split columns.
#include <IL/il.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "race/hud.hpp"
#include "save/game_data_store.hpp"
#include "save/ghost_run.hpp"
#include "ui/championship_menu.hpp"
#include "ui/game_menus.hpp"
#include "ui/menu_art.hpp"
#include "ui/options_menus.hpp"

#include "empty_directory.hpp"

namespace {

const GLuint PICTURES = 11;
const GLuint TEXT = 2;

using MenuLayout = testsupport::InEmptyDirectoryQuietly;

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::pair<std::string, std::string>> actionRows(int n) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int i = 0; i < n; ++i) rows.emplace_back("key_" + std::to_string(i), "Action " + std::to_string(i));
  return rows;
}

TEST_F(MenuLayout, SettingsScreensDoNotRepeatTheirPictureTitle) {
  OptionsMenu options(PICTURES, TEXT);
  ControlsMenu controls(PICTURES, TEXT, actionRows(16));
  struct Case {
    const TextMenu& menu;
    const char* pictureTitle;
  };
  for (const Case& c : {Case{options, "options"}, Case{controls, "controls"}}) {
    SCOPED_TRACE(c.pictureTitle);
    ASSERT_TRUE(c.menu.headlineImage);
    EXPECT_FALSE(c.menu.headline.empty());
    EXPECT_NE(lowerCase(c.menu.headline), c.pictureTitle);
  }
}

// The note under the options is no row: no row or value column holds it, saving or not.
TEST_F(MenuLayout, OptionsNoteIsNotARow) {
  OptionsMenu menu(PICTURES, TEXT);
  for (bool saving : {true, false}) {
    menu.setSaving(saving);
    ASSERT_FALSE(menu.note().empty());
    for (const auto& control : menu.controls) EXPECT_NE(static_cast<TextButton&>(*control).text, menu.note());
    for (const auto& value : menu.valueControls) EXPECT_NE(value->text, menu.note());
  }
}

// A selected row's underline starts 5 pixels left of its label and may cover its room:
// it must end before the next text on the same line (the key, or the next column).
TEST_F(MenuLayout, ControlsUnderlinesEndBeforeTheNextTextOnTheirLine) {
  for (int actions : {16, 15}) {
    SCOPED_TRACE(actions);
    ControlsMenu menu(PICTURES, TEXT, actionRows(actions));
    std::vector<const TextButton*> texts;
    for (const auto& control : menu.controls) texts.push_back(static_cast<const TextButton*>(control.get()));
    for (const auto& value : menu.valueControls) texts.push_back(value.get());
    for (const auto& control : menu.controls) {
      const auto& label = static_cast<const TextButton&>(*control);
      SCOPED_TRACE(label.text);
      ASSERT_GT(label.underlineRoom, 0);
      float next = 1024;
      for (const TextButton* other : texts) {
        if (other->y == label.y && other->x > label.x) next = std::min(next, other->x);
      }
      EXPECT_LT(label.x - 5 + static_cast<float>(label.underlineRoom), next);
    }
  }
}

// The game's name on the background stays clear of every main-menu button, where it
// stands and where the selection slides it; the last button keeps its classic place.
TEST_F(MenuLayout, MainMenuButtonsLeaveTheWordmarkFree) {
  MainMenu menu(PICTURES);
  ASSERT_EQ(static_cast<Button&>(*menu.controls.back()).id, "exit");
  EXPECT_EQ(menu.controls.back()->y, 28);
  for (const auto& control : menu.controls) {
    const auto& button = static_cast<const ImageButton&>(*control);
    SCOPED_TRACE(button.id);
    for (float slide : {0.0f, 200.0f}) {
      const MenuArea rect{button.x + slide, button.y, button.x + slide + button.width, button.y + button.height};
      EXPECT_FALSE(rect.overlaps(WORDMARK_AREA)) << "slid by " << slide;
    }
  }
}

TEST_F(MenuLayout, AHighscorePageWithoutTimesSaysSo) {
  GameDataStore store("data\\none.txt");
  for (int level = 0; level < 3; ++level) {
    const std::string path = "data\\level" + std::to_string(level) + ".txt";
    store.levels.emplace_back(path, "Level " + std::to_string(level), 10);
    store.highscores.emplace_back();
  }
  store.highscores[1].emplace_back("data\\level1.txt", "ACE", 61000);
  HighscoreMenu menu(PICTURES, TEXT, store);
  struct Case {
    int level;
    const char* shown;
  };
  for (const Case& c : {Case{0, "No times yet"}, Case{1, ""}, Case{2, "No times yet"}, Case{1, ""}}) {
    SCOPED_TRACE(c.level);
    menu.showLevel(c.level);
    EXPECT_EQ(menu.noTimes.text, c.shown);
    EXPECT_EQ(menu.controls.size(), c.level == 1 ? 1u : 0u);
  }
}

// The table at a championship's end: one row per level flown (name, time, a column for
// its medal), then the total; a new championship starts it empty.
TEST_F(MenuLayout, ChampionshipSummaryListsEachLevelAndTheTotal) {
  ChampionshipMenu menu(PICTURES, TEXT);
  auto texts = [&menu]() {
    std::vector<std::vector<std::string>> lines;
    float y = -1;
    for (const auto& value : menu.valueControls) {
      if (value->y != y) lines.emplace_back(), y = value->y;
      lines.back().push_back(value->text);
    }
    return lines;
  };
  menu.startRun(3);
  // Shown to the hundredth: the total is the sum of what the rows show.
  menu.addLevel("data\\levels\\a.txt", "First Light", 61234);
  menu.addLevel("data\\levels\\b.txt", "Nebula Drift", 95009);
  menu.addLevel("data\\levels\\c.txt", "Corkscrew", 120010);
  EXPECT_EQ(texts(), (std::vector<std::vector<std::string>>{{"First Light", "01:01.23", ""},
                                                            {"Nebula Drift", "01:35.00", ""},
                                                            {"Corkscrew", "02:00.01", ""},
                                                            {"Total", "04:36.24"}}));
  EXPECT_EQ(menu.levels(), 3);
  EXPECT_EQ(menu.totalMilliseconds(), 276240);
  // Rows top down, in three columns; the total under the last row.
  float lastY = 1000;
  for (std::size_t i = 0; i + 2 < menu.valueControls.size(); i += 3) {
    const auto& name = *menu.valueControls[i];
    const auto& time = *menu.valueControls[i + 1];
    const auto& medal = *menu.valueControls[i + 2];
    EXPECT_LT(name.y, lastY);
    lastY = name.y;
    EXPECT_LT(name.x, time.x);
    EXPECT_LT(time.x, medal.x);
    EXPECT_EQ(time.x, menu.valueControls[menu.valueControls.size() - 1]->x) << "the total stands under the times";
  }
  EXPECT_LT(menu.valueControls.back()->y, lastY);
  EXPECT_GT(menu.valueControls.back()->y, menu.controls[0]->y) << "above the button";
  ASSERT_NE(menu.selectedControl(), nullptr);
  EXPECT_EQ(menu.selectedControl()->id, "mainmenu");

  menu.startRun(12);
  EXPECT_EQ(texts(), (std::vector<std::vector<std::string>>{{"Total", "00:00.00"}}));
  for (int i = 0; i < 12; ++i) menu.addLevel("data\\levels\\x.txt", "Level", 1000);
  EXPECT_GT(menu.valueControls.back()->y, menu.controls[0]->y + 20) << "many levels still clear the button";
}

// Tube times and the best possible time stand in one column, the labels in another,
// the differences right of both.
TEST(FinishSplitLayout, TimesShareAColumnAndLabelsAnother) {
  const std::vector<int> splits = {20000, NO_SPLIT, 61230};
  const std::vector<std::optional<SplitDifference>> differences = {splitDifference(20000, 20500), std::nullopt,
                                                                   splitDifference(61230, 60000)};
  const std::vector<FinishSplitText> texts = finishSplitLayout(splits, differences, 59990);
  std::vector<int> labelX, timeX, differenceX;
  std::vector<std::string> labels;
  for (const FinishSplitText& t : texts) {
    if (t.kind == FinishSplitText::Label) labelX.push_back(t.x), labels.push_back(t.text);
    if (t.kind == FinishSplitText::Time || t.kind == FinishSplitText::Missing) timeX.push_back(t.x);
    if (t.kind == FinishSplitText::Difference) differenceX.push_back(t.x);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Tube 1", "Tube 2", "Tube 3", "Best possible"}));
  ASSERT_EQ(timeX.size(), 4u);
  ASSERT_EQ(differenceX.size(), 2u);
  for (int x : labelX) EXPECT_EQ(x, labelX[0]);
  for (int x : timeX) EXPECT_EQ(x, timeX[0]);
  for (int x : differenceX) EXPECT_GT(x, timeX[0]);
  // The menu font's glyphs are at most 13 pixels wide on average (with the extra
  // spacing): the widest label must end before the times begin.
  EXPECT_GE(timeX[0] - labelX[0], 13 * static_cast<int>(std::string("Best possible").size()) + 10);
  EXPECT_EQ(texts.back().text, "00:59.99");
  EXPECT_LT(texts.back().y, texts[texts.size() - 3].y);

  EXPECT_TRUE(finishSplitLayout({}, {}, 59990).empty());
  const std::vector<FinishSplitText> noBest = finishSplitLayout(splits, differences, NO_SPLIT);
  EXPECT_EQ(noBest.back().kind, FinishSplitText::Difference);
}

}  // namespace

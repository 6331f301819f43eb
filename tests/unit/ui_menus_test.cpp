// Menus without GL: selection with wrap-around, the game menus' contents and ids,
// the level list and highscore pages built from the store, and the finish time.
#include "ui/game_menus.hpp"

#include <IL/il.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "save/medals.hpp"

#include "empty_directory.hpp"

namespace {

// The two program numbers differ so that a check such as button.program == TEXT notices a row that
// was given the picture program.
const GLuint PICTURES = 11;
const GLuint TEXT = 2;

// log() ends a running capture, so the base fixture has to have started one before the test body
// runs. After each call a new capture is running, which lets a test call log() again and get just
// the lines written since.
class MenuTest : public testsupport::InEmptyDirectoryQuietly {
 protected:
  // Console lines written so far (and starts capturing anew).
  std::string log() {
    const std::string text = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    return text;
  }

  // A store with the given levels and, per level, that many highscores ("P<level><n>", n seconds).
  static GameDataStore& storeWith(GameDataStore& store, const std::vector<int>& scoresPerLevel) {
    // Levels and highscores are parallel lists: highscores[i] belongs to levels[i], so a level
    // without results still gets an empty list. Clearing both first leaves the store with exactly
    // the levels asked for.
    store.levels.clear();
    store.highscores.clear();
    for (size_t level = 0; level < scoresPerLevel.size(); ++level) {
      const std::string path = "data\\level" + std::to_string(level) + ".txt";
      store.levels.emplace_back(path, "Level name " + std::to_string(level), static_cast<int>(10 * level + 7));
      store.highscores.emplace_back();
      for (int n = 0; n < scoresPerLevel[level]; ++n) {
        // Times are in milliseconds and grow with n, so the lists are already in best-first order.
        // For level 1 the second entry is P11 with 2000.
        store.highscores.back().emplace_back(path, "P" + std::to_string(level) + std::to_string(n), 1000 * (n + 1));
      }
    }
    return store;
  }
};

// Collects ids from the selected flags of the buttons themselves and not from menu.selection, so
// comparing the result with idAt() shows whether the two agree. The kind has to be tested before
// the cast, because panels and run labels are controls but not buttons.
std::vector<std::string> selectedIds(Menu& menu) {
  std::vector<std::string> ids;
  for (const auto& control : menu.controls) {
    if (isSelectableKind(control->kind()) && static_cast<Button*>(control.get())->selected) {
      ids.push_back(static_cast<Button*>(control.get())->id);
    }
  }
  return ids;
}

std::string idAt(Menu& menu) {
  Button* button = menu.selectedControl();
  // A menu may have no selected control; the placeholder makes that an ordinary failed comparison
  // instead of a null access.
  return button ? button->id : "(none)";
}

const TextButton& row(const std::unique_ptr<Control>& control) {
  // ASSERT_ macros need a function returning void, so the kind is checked with EXPECT_ here.
  EXPECT_EQ(control->kind(), KIND_TEXT_BUTTON);
  return *static_cast<const TextButton*>(control.get());
}

TEST_F(MenuTest, MainMenuButtonsAndMissingPicturesOnlyLog) {
  MainMenu menu(PICTURES);
  const char* ids[] = {"championship", "timeattack", "highscore", "options", "credits", "exit"};
  // The rows are 108 apart, from 568 down to 28; y grows upwards, so the first button is the
  // topmost.
  const float ys[] = {568, 460, 352, 244, 136, 28};
  std::string expectedLog;
  ASSERT_EQ(menu.controls.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(menu.controls[i]->kind(), KIND_IMAGE_BUTTON);
    const auto& button = static_cast<const ImageButton&>(*menu.controls[i]);
    EXPECT_EQ(button.id, ids[i]);
    EXPECT_EQ(button.x, 42);
    EXPECT_EQ(button.y, ys[i]);
    EXPECT_EQ(button.width, 747);
    EXPECT_EQ(button.height, 167);
    EXPECT_EQ(button.offTexture, -1);
    EXPECT_EQ(button.onTexture, -1);
    // Each button loads its off picture and then its on picture before the next button is built.
    // The whole log is compared, so a changed load order or an extra message fails the test.
    expectedLog += std::string("Fehler beim Laden der Textur: data\\button_") + ids[i] + "-off.png\n";
    expectedLog += std::string("Fehler beim Laden der Textur: data\\button_") + ids[i] + "-on.png\n";
  }
  EXPECT_EQ(log(), expectedLog);
  EXPECT_EQ(selectedIds(menu), std::vector<std::string>{"championship"});
  EXPECT_EQ(menu.baseTransform.m[0], 1.0f);
  EXPECT_EQ(menu.baseTransform.m[12], 0.0f);
}

TEST_F(MenuTest, SelectionWrapsAroundAtBothEnds) {
  MainMenu menu(PICTURES);
  EXPECT_EQ(idAt(menu), "championship");
  // Of the six buttons, 0 to 5, stepping back from 0 gives 5 and stepping on from 5 gives 0; two
  // more steps end at 2.
  menu.selectPrevious();
  EXPECT_EQ(idAt(menu), "exit");
  EXPECT_EQ(selectedIds(menu), std::vector<std::string>{"exit"});
  menu.selectNext();
  EXPECT_EQ(idAt(menu), "championship");
  menu.selectNext();
  menu.selectNext();
  EXPECT_EQ(idAt(menu), "highscore");
  EXPECT_EQ(menu.selection, 2);
}

TEST_F(MenuTest, ExactlyOneButtonSelectedAfterAnySequence) {
  GameOverMenu menu(PICTURES, TEXT);
  // The fixed seed gives the same 200 steps in every run, so a reported step number can be
  // reproduced. With four rows the walk crosses both ends many times.
  std::mt19937 random(7);
  for (int step = 0; step < 200; ++step) {
    if (random() % 2) {
      menu.selectNext();
    } else {
      menu.selectPrevious();
    }
    const std::vector<std::string> selected = selectedIds(menu);
    ASSERT_EQ(selected.size(), 1u) << "after step " << step;
    ASSERT_EQ(selected[0], idAt(menu));
  }
}

TEST_F(MenuTest, SelectedControlIsNullOnPicturesAndEmptyLists) {
  // Moving the selection in an empty list must leave it at 0, as there is no count to wrap around.
  ButtonMenu menu(PICTURES);
  EXPECT_EQ(menu.selectedControl(), nullptr);
  menu.selectNext();
  menu.selectPrevious();
  EXPECT_EQ(menu.selection, 0);

  menu.controls.push_back(std::make_unique<Panel>(PICTURES, 0, 0, 1, 1));
  menu.controls.push_back(std::make_unique<TextButton>(TEXT, 0, 0, 1, 1, "b", "B", nullptr));
  menu.controls.push_back(std::make_unique<RunLabel>(PICTURES, 0, 0, 1, 1, 40));
  // Selection stops at every control, selectable or not. From the panel at 0 it moves to b at 1,
  // then to the run label at 2, where b loses its flag and nothing is selected, and then wraps to
  // 0.
  EXPECT_EQ(menu.selectedControl(), nullptr);
  menu.selectNext();
  EXPECT_EQ(idAt(menu), "b");
  menu.selectNext();
  EXPECT_EQ(menu.selectedControl(), nullptr);
  EXPECT_TRUE(selectedIds(menu).empty());
  menu.selectNext();
  EXPECT_EQ(menu.selection, 0);
}

TEST_F(MenuTest, CreditMenuHasNoSelection) {
  CreditMenu menu(PICTURES);
  ASSERT_EQ(menu.controls.size(), 3u);
  EXPECT_EQ(menu.controls[0]->kind(), KIND_IMAGE_BUTTON);
  EXPECT_EQ(menu.controls[1]->kind(), KIND_PANEL);
  ASSERT_EQ(menu.controls[2]->kind(), KIND_RUN_LABEL);
  EXPECT_EQ(static_cast<RunLabel&>(*menu.controls[2]).period, 40.0f);
  EXPECT_EQ(menu.controls[2]->x, 170);
  EXPECT_EQ(menu.controls[2]->height, 517);
  // The headline button of this menu loads just its off picture, unlike the main menu's buttons,
  // which load a pair.
  EXPECT_EQ(log(),
            "Fehler beim Laden der Textur: data\\button_credits-off.png\n"
            "Fehler beim Laden der Textur: data\\black_bg.png\n"
            "Fehler beim Laden der Textur: data\\credits_text.png\n");
  // One step forward and one back would end on the first control, which is an image button and so
  // of a selectable kind. The menu still has to report no selection.
  menu.selectNext();
  menu.selectPrevious();
  EXPECT_EQ(menu.selectedControl(), nullptr);
  EXPECT_TRUE(selectedIds(menu).empty());
}

TEST_F(MenuTest, TextMenusOpenFontsThenPanelsThenHeadline) {
  BreakMenu menu(PICTURES, TEXT);
  // Two font messages, one for the large and one for the small font, come before the pictures.
  // Loading the parts in another order changes this text.
  EXPECT_EQ(log(),
            "Konnte Face nicht laden\n"
            "Konnte Face nicht laden\n"
            "Fehler beim Laden der Textur: data\\underline.png\n"
            "Fehler beim Laden der Textur: data\\black_bg.png\n"
            "Fehler beim Laden der Textur: data\\button_break-off.png\n");
  EXPECT_EQ(menu.headline, "Select an option");
  ASSERT_TRUE(menu.headlineImage);
  EXPECT_EQ(menu.headlineImage->id, "headline");
  EXPECT_EQ(menu.headlineImage->x, 150);
  EXPECT_EQ(menu.headlineImage->y, 608);
  EXPECT_EQ(menu.backgroundPanel.y, 73);
  EXPECT_EQ(menu.underlinePanel.height, 2);
  // Buttons keep the address of a font that is a member of the menu, so the menu has to stay in
  // place for as long as its buttons are used.
  EXPECT_EQ(menu.headlineButton.font, &menu.largeFont);
  EXPECT_EQ(menu.headlineButton.x, 512);
  EXPECT_EQ(menu.headlineButton.y, 548);
}

TEST_F(MenuTest, PauseAndGameOverButtons) {
  BreakMenu pause(PICTURES, TEXT);
  GameOverMenu gameOver(PICTURES, TEXT);
  struct Case {
    TextMenu* menu;
    std::vector<std::string> ids, texts;
    std::string headline;
  };
  // Both menus lay out four rows 40 apart, at 400, 360, 320 and 280, with the first one selected
  // from the start. They differ in the headline and in the first row's id and text.
  const Case cases[] = {
      {&pause, {"resume", "mainmenu", "exit", "restart"}, {"Continue", "Go to Mainmenu", "Exit", "Restart"},
       "Select an option"},
      {&gameOver, {"tryagain", "mainmenu", "exit", "restart"}, {"Try again", "Go to Mainmenu", "Exit", "Restart"},
       "You lose"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headline);
    EXPECT_EQ(c.menu->headline, c.headline);
    ASSERT_EQ(c.menu->controls.size(), c.ids.size());
    for (size_t i = 0; i < c.ids.size(); ++i) {
      const TextButton& button = row(c.menu->controls[i]);
      EXPECT_EQ(button.id, c.ids[i]);
      EXPECT_EQ(button.text, c.texts[i]);
      EXPECT_EQ(button.x, 512);
      EXPECT_EQ(button.y, 400 - 40 * static_cast<float>(i));
      EXPECT_EQ(button.font, &c.menu->smallFont);
      EXPECT_EQ(button.program, TEXT);
    }
    EXPECT_EQ(selectedIds(*c.menu), std::vector<std::string>{c.ids[0]});
  }
}

TEST_F(MenuTest, LevelListShowsTheFirstFiveLevelsThenTheCourseOfTheDay) {
  GameDataStore store("data\\none.txt");
  // Seven levels are cut to five rows. The course row makes six controls, but it has no distance,
  // so valueControls stays at five. Those distances lie outside the list that the selection walks
  // through.
  TimeAttackMenu menu(PICTURES, TEXT, storeWith(store, {0, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(menu.controls.size(), 6u);
  ASSERT_EQ(menu.valueControls.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const TextButton& name = row(menu.controls[i]);
    EXPECT_EQ(name.id, std::to_string(i));
    EXPECT_EQ(name.text, store.levels[i].name);
    EXPECT_EQ(name.x, 190);
    EXPECT_EQ(name.y, 468 - 80 * i);
    const TextButton& distance = *menu.valueControls[i];
    EXPECT_EQ(distance.id, "");
    EXPECT_EQ(distance.text, store.levels[i].distanceText);
    EXPECT_EQ(distance.x, 720);
    EXPECT_EQ(distance.y, 468 - 80 * i);
    EXPECT_FALSE(distance.selected);
  }
  EXPECT_EQ(menu.headline, "Select a Level");
  EXPECT_EQ(idAt(menu), "0");
  // The keyboard reads the level index back from the id.
  menu.selectNext();
  menu.selectNext();
  EXPECT_EQ(std::atoi(menu.selectedControl()->id.c_str()), 2);
  // The last row, a little closer than the others to stay in the list's frame; Up from the
  // first row wraps to it.
  const TextButton& course = row(menu.controls[5]);
  EXPECT_EQ(course.id, "course");
  EXPECT_EQ(course.text, "Course of the day");
  EXPECT_EQ(course.x, 190);
  EXPECT_EQ(course.y, 468 - 80 * 5 + 28);
  // The selection stands on row 2, so three steps up pass 1 and 0 and wrap to 5.
  menu.selectPrevious();
  menu.selectPrevious();
  menu.selectPrevious();
  EXPECT_EQ(menu.selectedControl()->id, "course");
  // With fewer levels it follows the last of them.
  GameDataStore few("data\\none.txt");
  TimeAttackMenu shorter(PICTURES, TEXT, storeWith(few, {0, 0}));
  ASSERT_EQ(shorter.controls.size(), 3u);
  EXPECT_EQ(row(shorter.controls[2]).id, "course");
  // The offset counts from the number of levels shown: 468 - 160 + 28 = 336.
  EXPECT_EQ(row(shorter.controls[2]).y, 468 - 80 * 2 + 28);
}

TEST_F(MenuTest, TheCourseOfTheDaysRowShowsItsBestTimeAndMedalWhileItIsKept) {
  GameDataStore store("data\\none.txt");
  TimeAttackMenu menu(PICTURES, TEXT, storeWith(store, {0, 0}));
  // The time and medal controls exist before any course is known; they are just empty, and they
  // sit at the height of the course row.
  ASSERT_NE(menu.courseBestTime(), nullptr);
  EXPECT_EQ(menu.courseBestTime()->text, "");
  EXPECT_EQ(menu.courseBestTime()->y, row(menu.controls[2]).y);
  EXPECT_EQ(menu.courseBestMedal()->y, row(menu.controls[2]).y);

  GameDataStore course("data\\none.txt");
  course.levels.emplace_back("courses\\7\\course.txt", "Course of the day", 245);
  // The store needs a highscore list for its one level before a result is filed, and the result
  // carries the same path as that level.
  course.highscores.resize(1);
  course.fileResult(HighscoreEntry("courses\\7\\course.txt", "ACE", 100000));
  // 100000 ms is 01:40.00, slower than the author's 95000 but within gold. The menu keeps the
  // pointer to the store, so the store has to stay alive until another one or null is shown.
  menu.showCourse(&course, medalTimes(95000));  // gold up to 01:42.60
  EXPECT_EQ(menu.courseBestTime()->text, "01:40.00");
  EXPECT_EQ(menu.courseBestMedal()->text, "Gold");
  // A race files a better time into the same store: the next drawing shows it.
  course.fileResult(HighscoreEntry("courses\\7\\course.txt", "ACE", 94000));
  // Texts change when showBestTimes() reads the store again, with no second showCourse(). 94000
  // beats the author's 95000, so the medal changes too.
  menu.showBestTimes();
  EXPECT_EQ(menu.courseBestTime()->text, "01:34.00");
  EXPECT_EQ(menu.courseBestMedal()->text, "Author");
  // The shipped levels' rows keep their own.
  EXPECT_EQ(menu.bestTime(0).text, "");
  menu.showCourse(nullptr, MedalTimes());
  EXPECT_EQ(menu.courseBestTime()->text, "");
  EXPECT_EQ(menu.courseBestMedal()->text, "");
}

TEST_F(MenuTest, EmptyLevelListShowsNothingAndIgnoresSelection) {
  GameDataStore store("data\\none.txt");
  // Without levels even the course row is left out. The same emptied store then serves the
  // highscore menu.
  TimeAttackMenu list(PICTURES, TEXT, storeWith(store, {}));
  HighscoreMenu scores(PICTURES, TEXT, store);
  EXPECT_TRUE(list.controls.empty());
  EXPECT_TRUE(list.valueControls.empty());
  list.selectNext();
  list.selectPrevious();
  EXPECT_EQ(list.selectedControl(), nullptr);

  EXPECT_TRUE(scores.controls.empty());
  EXPECT_TRUE(scores.valueControls.empty());
  // There are no pages to wrap around, so paging has to leave the current level at 0.
  scores.nextLevel();
  scores.previousLevel();
  EXPECT_EQ(scores.currentLevel, 0);
  EXPECT_TRUE(scores.controls.empty());
}

TEST_F(MenuTest, HighscorePageShowsTheBestFiveRows) {
  GameDataStore store("data\\none.txt");
  // Level 0 has seven results and the page shows P00 to P04. These rows are plain text: they have
  // no id and none is selected.
  HighscoreMenu menu(PICTURES, TEXT, storeWith(store, {7, 2, 0}));
  EXPECT_EQ(menu.currentLevel, 0);
  EXPECT_EQ(menu.headline, "Level name 0");
  EXPECT_EQ(menu.leftArrow.x, 13);
  EXPECT_EQ(menu.rightArrow.x, 878);
  ASSERT_EQ(menu.controls.size(), 5u);
  ASSERT_EQ(menu.valueControls.size(), 5u);
  const float ys[] = {468, 388, 308, 228, 148};
  for (int j = 0; j < 5; ++j) {
    const TextButton& name = row(menu.controls[j]);
    EXPECT_EQ(name.text, "P0" + std::to_string(j));
    EXPECT_EQ(name.x, 190);
    EXPECT_EQ(name.y, ys[j]);
    EXPECT_EQ(name.id, "");
    EXPECT_FALSE(name.selected);
    EXPECT_EQ(menu.valueControls[j]->text, store.highscores[0][j].timeText);
    EXPECT_EQ(menu.valueControls[j]->x, 700);
    EXPECT_EQ(menu.valueControls[j]->y, ys[j]);
  }

  // Showing a level replaces both row lists, so a level without results must leave no rows of the
  // previous page behind.
  menu.showLevel(2);
  EXPECT_EQ(menu.headline, "Level name 2");
  EXPECT_TRUE(menu.controls.empty());
  EXPECT_TRUE(menu.valueControls.empty());
}

TEST_F(MenuTest, HighscorePagesWrapAround) {
  GameDataStore store("data\\none.txt");
  HighscoreMenu menu(PICTURES, TEXT, storeWith(store, {1, 2, 3}));
  // Going back from page 0 leads to the last, 2; going on from there leads to 0 and then 1. The
  // levels hold one, two and three results, so the row count tells which page was built.
  menu.previousLevel();
  EXPECT_EQ(menu.currentLevel, 2);
  EXPECT_EQ(menu.headline, "Level name 2");
  EXPECT_EQ(menu.controls.size(), 3u);
  menu.nextLevel();
  EXPECT_EQ(menu.currentLevel, 0);
  EXPECT_EQ(menu.controls.size(), 1u);
  menu.nextLevel();
  EXPECT_EQ(menu.currentLevel, 1);
  EXPECT_EQ(menu.headline, "Level name 1");
  EXPECT_EQ(row(menu.controls[1]).text, "P11");
}

// A page keeps what it showed when it was built, even after the store's list of that
// level was re-sorted by a new result; paging shows the new result.
TEST_F(MenuTest, HighscorePageOutlivesChangesToTheStore) {
  GameDataStore store("data\\none.txt");
  HighscoreMenu menu(PICTURES, TEXT, storeWith(store, {5, 1}));
  // 10 ms beats the best time of 1000, so the new entry goes to the front of the store's list,
  // while the page built earlier must still show P00 to P04.
  store.fileResult(HighscoreEntry("data\\level0.txt", "FASTEST", 10));
  ASSERT_EQ(store.highscores[0][0].playerName, "FASTEST");
  EXPECT_EQ(row(menu.controls[0]).text, "P00");
  EXPECT_EQ(row(menu.controls[4]).text, "P04");

  // Paging away and back rebuilds page 0 from the store. The new first row pushes P04 to sixth
  // place and off the page, and 10 ms is shown as one hundredth of a second.
  menu.nextLevel();
  menu.previousLevel();
  EXPECT_EQ(row(menu.controls[0]).text, "FASTEST");
  EXPECT_EQ(menu.valueControls[0]->text, "00:00.01");
  EXPECT_EQ(row(menu.controls[4]).text, "P03");
}

TEST_F(MenuTest, FinishMenuHoldsOneTimeButtonAndTheNameBox) {
  FinishMenu menu(PICTURES, TEXT);
  EXPECT_EQ(menu.headline, "Please Enter Your Name");
  ASSERT_EQ(menu.controls.size(), 1u);
  EXPECT_EQ(row(menu.controls[0]).text, "00:00.00");

  {
    std::string time = "01:23.47";
    menu.setTime(time);
    // The replacement is as long as the time it overwrites, and the string is gone after the
    // block. The button can pass the check below only if it holds its own copy of the text.
    time = "garbage!";
  }
  ASSERT_EQ(menu.controls.size(), 1u);
  const TextButton& button = row(menu.controls[0]);
  EXPECT_EQ(button.text, "01:23.47");
  EXPECT_EQ(button.x, 512);
  EXPECT_EQ(button.y, 430);
  EXPECT_EQ(button.id, "");
  // Setting the time again replaces the one button instead of adding a second.
  menu.setTime("00:59.99");
  ASSERT_EQ(menu.controls.size(), 1u);
  EXPECT_EQ(row(menu.controls[0]).text, "00:59.99");

  EXPECT_EQ(menu.nameBox.x, 261);
  EXPECT_EQ(menu.nameBox.y, 300);
  EXPECT_EQ(menu.nameBox.width, 502);
  EXPECT_EQ(menu.nameBox.height, 63);
  EXPECT_EQ(menu.nameBox.font, &menu.smallFont);
  menu.nameBox.addChar('k');
  EXPECT_STREQ(menu.nameBox.text(), "K");
}

TEST(MenuProjection, MapsTheMenuSpaceOntoTheViewport) {
  // Column by column, 2 / 1024 and 2 / 768 scale a space of 1024 by 768, and the -1, -1 in
  // elements 12 and 13 shift it. So (0, 0) lands on (-1, -1), the lower left corner, and (1024,
  // 768) on (1, 1).
  const float expected[16] = {0.001953125f, 0, 0, 0, 0, 0.0026041667f, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(menuProjection.m[i], expected[i], 1e-9f) << "element " << i;
}

}  // namespace

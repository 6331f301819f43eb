// The seven menus of the game: main menu, credits, level list, highscore pages, pause,
// name entry after a finish and game over, with their pictures, texts and button ids.
#pragma once

#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

#include "save/game_data_store.hpp"
#include "save/medals.hpp"
#include "ui/controls.hpp"
#include "ui/menu.hpp"

// Ids: "championship", "timeattack", "highscore", "options", "credits", "exit"; "championship" starts selected.
class MainMenu : public ButtonMenu {
 public:
  explicit MainMenu(GLuint program);
};

// A headline picture, a black panel and the credits strip scrolling once every 40 seconds.
class CreditMenu : public Menu {
 public:
  explicit CreditMenu(GLuint program);
  void draw() override { drawAt(0.0f); }
  // Draws the credits scrolled to `seconds` since they were opened.
  void drawAt(float seconds);
  void selectPrevious() override {}
  void selectNext() override {}
  Button* selectedControl() override { return nullptr; }
};

// The time-attack list's last row and its id.
constexpr const char* COURSE_OF_THE_DAY = "Course of the day";
constexpr const char* COURSE_OF_THE_DAY_ID = "course";

// The first five levels of the store, one row each: id "0", "1", ... names the level index.
// Beside each distance, the level's best time and the medal it won.
class TimeAttackMenu : public TextMenu {
 public:
  TimeAttackMenu(GLuint program, GLuint textProgram, const GameDataStore& store);
  // The rows with their best times and medals beside them.
  void drawText(bool centred) override;
  // Sets the rows' best time texts from the store; the flow calls it when the list opens,
  // since a race may have filed a time.
  void showBestTimes();
  // Row i's best time and medal as last set.
  const TextButton& bestTime(std::size_t row) const { return *bestTimes_.at(row); }
  const TextButton& bestMedal(std::size_t row) const { return *bestMedals_.at(row); }
  // The course of the day's row shows the best time and medal of `course` (its own game
  // data file, kept by the caller while the list shows it), or nothing for null.
  void showCourse(const GameDataStore* course, const MedalTimes& medals);
  const TextButton* courseBestTime() const { return courseTime_.get(); }
  const TextButton* courseBestMedal() const { return courseMedal_.get(); }

  const GameDataStore& store;

 private:
  std::vector<MedalTimes> medals_;      // each row's targets, from its level's author run
  // Each row's best time and the medal it won; not value controls, which hold the distances.
  std::vector<std::unique_ptr<TextButton>> bestTimes_;
  std::vector<std::unique_ptr<TextButton>> bestMedals_;
  const GameDataStore* course_ = nullptr;
  MedalTimes courseMedals_;
  std::unique_ptr<TextButton> courseTime_, courseMedal_;  // null without the course's row
};

// One page per level with its best five times; Left and Right page with wrap-around.
class HighscoreMenu : public TextMenu {
 public:
  HighscoreMenu(GLuint program, GLuint textProgram, const GameDataStore& store);
  void draw() override;

  // Builds the page of level i from the store as it is now.
  void showLevel(int i);
  void previousLevel();
  void nextLevel();

  int currentLevel = 0;
  Panel leftArrow;
  Panel rightArrow;
  const GameDataStore& store;
  // Says so in the middle of the panel when the page has no times ("" when it has some).
  TextButton noTimes;
};

// Ids: "resume", "restart", "mainmenu", "exit".
class BreakMenu : public TextMenu {
 public:
  BreakMenu(GLuint program, GLuint textProgram);
  void draw() override { drawText(true); }
};

// The race time above the name box, and under the time whether it enters the top five.
class FinishMenu : public TextMenu {
 public:
  FinishMenu(GLuint program, GLuint textProgram);
  // Whatever the flag: the text layer centred, the top-five line, then the name box.
  void drawText(bool centred) override;
  // Shows the given time text; the menu keeps its own copy.
  void setTime(const std::string& time);
  // The line under the time ("" for none).
  void setTopFive(const std::string& text) { topFive.text = text; }
  // The line above the time: the medal won and what the next one needs ("" for none).
  void setMedal(const std::string& text) { medal.text = text; }

  TextBox nameBox;
  TextButton topFive;
  TextButton medal;
};

// Ids: "tryagain", "restart", "mainmenu", "exit".
class GameOverMenu : public TextMenu {
 public:
  GameOverMenu(GLuint program, GLuint textProgram);
  void draw() override { drawText(true); }
};

// The end of a championship: each level flown with its time and medal, and the total.
#pragma once

#include <GL/glew.h>

#include <string>

#include "ui/menu.hpp"

// One button, "mainmenu", under the table; the rows are never selected.
class ChampionshipMenu : public TextMenu {
 public:
  ChampionshipMenu(GLuint program, GLuint textProgram);
  void draw() override { drawText(false); }

  // A new championship of that many levels: the table is empty.
  void startRun(int planned);
  // A level finished in `milliseconds`: a row with its name, time and the medal it won.
  void addLevel(const std::string& levelPath, const std::string& levelName, int milliseconds);
  int levels() const { return levels_; }
  // The total as shown: the sum of the rows' times to the hundredth.
  int totalMilliseconds() const { return total_; }

 private:
  int levels_ = 0;
  int total_ = 0;
  float step_ = 40.0f;  // between two rows
};

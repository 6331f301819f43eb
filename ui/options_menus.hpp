// The Options screen (volumes, screen mode, start switches, the way to the controls) and
// the Controls screen (one row per race action with its key), in the text-menu look.
#pragma once

#include <GL/glew.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/menu.hpp"

// Ids, top to bottom: "music", "effects", "screen", "blur", "hdr", "scale", "framerate",
// "ghost", "hud", "controls".
// Each row's value stands in the right-hand column; a note under the rows says that
// the screen mode changes at the next start, or that changes are not being saved.
class OptionsMenu : public TextMenu {
 public:
  OptionsMenu(GLuint program, GLuint textProgram);
  // The rows, then the note: smaller, dimmer and centred under them, so that it does not
  // read as one more row.
  void draw() override;
  // The right-hand text of the row with this id.
  void setValue(const std::string& id, const std::string& text);
  // Whether the settings file takes the changes; the note says so when it does not.
  void setSaving(bool saving);
  const std::string& note() const { return noteText; }

  TextRenderer noteFont;
  int noteWidth = 0;  // measured at the last draw, for centring

 private:
  std::string noteText;
};

// One row per action in two columns (label, then key or pad button), "Reset to
// defaults" (id "defaults") and "Device" (id "device": keyboard or gamepad shown)
// under them and a status line at the bottom.
class ControlsMenu : public TextMenu {
 public:
  // rows: (id, label) of every action, in screen order.
  ControlsMenu(GLuint program, GLuint textProgram, const std::vector<std::pair<std::string, std::string>>& rows);
  void draw() override { drawText(false); }
  // The key shown beside action row i.
  void setValue(int row, const std::string& text);
  // The device whose bindings the rows show.
  void setDevice(const std::string& text);
  void setStatus(const std::string& text);
  const std::string& status() const;
  // Left or Right: to the same row of the other column.
  void selectOtherColumn();

  int actionRows = 0;
  int rowsPerColumn = 0;
};

// Layout of the Options and Controls screens.
#include "ui/options_menus.hpp"

namespace {

struct OptionRow {
  const char* id;
  const char* label;
};

const OptionRow OPTION_ROWS[] = {
    {"music", "Music volume"}, {"effects", "Effects volume"}, {"screen", "Screen"},
    {"blur", "Motion blur"},   {"hdr", "HDR"},                {"scale", "Render scale"},
    {"framerate", "Frame rate"}, {"ghost", "Ghost"},          {"controls", "Controls"},
};

// Unsaved, a screen change would not apply at the next start either: one note says all.
constexpr const char* SCREEN_NOTE = "Screen changes at the next start";
constexpr const char* NOT_SAVING_NOTE = "Settings are not being saved";

constexpr float OPTION_TOP = 478.0f;
constexpr float OPTION_STEP = 42.0f;
constexpr float CONTROL_TOP = 482.0f;
constexpr float CONTROL_STEP = 42.0f;

}  // namespace

OptionsMenu::OptionsMenu(GLuint program_, GLuint textProgram_) : TextMenu(program_, textProgram_, "Options") {
  createHeadlineImage("data\\button_options-off.png");
  float y = OPTION_TOP;
  for (const OptionRow& row : OPTION_ROWS) {
    controls.push_back(makeRow(190, y, row.id, row.label));
    valueControls.push_back(makeRow(600, y, row.id, ""));
    y -= OPTION_STEP;
  }
  valueControls.push_back(makeRow(190, 100, "", SCREEN_NOTE));
  markSelection(true);
}

void OptionsMenu::setSaving(bool saving) { valueControls.back()->text = saving ? SCREEN_NOTE : NOT_SAVING_NOTE; }

const std::string& OptionsMenu::note() const { return valueControls.back()->text; }

void OptionsMenu::setValue(const std::string& id, const std::string& text) {
  for (const auto& value : valueControls) {
    if (value->id == id) value->text = text;
  }
}

ControlsMenu::ControlsMenu(GLuint program_, GLuint textProgram_,
                           const std::vector<std::pair<std::string, std::string>>& rows)
    : TextMenu(program_, textProgram_, "Controls") {
  createHeadlineImage("data\\button_controls-off.png");
  actionRows = static_cast<int>(rows.size());
  rowsPerColumn = (actionRows + 1) / 2;
  for (int i = 0; i < actionRows; ++i) {
    const bool second = i >= rowsPerColumn;
    const float x = second ? 505.0f : 185.0f;
    const float y = CONTROL_TOP - CONTROL_STEP * static_cast<float>(second ? i - rowsPerColumn : i);
    controls.push_back(makeRow(x, y, rows[static_cast<std::size_t>(i)].first, rows[static_cast<std::size_t>(i)].second));
    valueControls.push_back(makeRow(x + 185, y, "", ""));
    // Key names such as "KEYPAD -", and "-" for none: the sign at mid-height.
    valueControls.back()->placement = GlyphPlacement::Bearing;
  }
  const float lastRow = CONTROL_TOP - CONTROL_STEP * static_cast<float>(rowsPerColumn);
  controls.push_back(makeRow(185, lastRow, "defaults", "Reset to defaults"));
  controls.push_back(makeRow(505, lastRow, "device", "Device"));
  valueControls.push_back(makeRow(690, lastRow, "device", ""));
  valueControls.push_back(makeRow(190, 90, "", ""));
  markSelection(true);
}

void ControlsMenu::setValue(int row, const std::string& text) {
  if (row >= 0 && row < actionRows) valueControls[static_cast<std::size_t>(row)]->text = text;
}

void ControlsMenu::setDevice(const std::string& text) {
  valueControls[static_cast<std::size_t>(actionRows)]->text = text;
}

void ControlsMenu::setStatus(const std::string& text) { valueControls.back()->text = text; }

const std::string& ControlsMenu::status() const { return valueControls.back()->text; }

void ControlsMenu::selectOtherColumn() {
  int target = actionRows;
  if (selection >= actionRows) {
    // The last row holds the reset and the device, one in each column.
    if (selection == actionRows) target = actionRows + 1;
  } else {
    target = selection < rowsPerColumn ? selection + rowsPerColumn : selection - rowsPerColumn;
    if (target >= actionRows) return;
  }
  markSelection(false);
  selection = target;
  markSelection(true);
}

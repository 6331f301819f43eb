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
    {"framerate", "Frame rate"}, {"ghost", "Ghost"},          {"hud", "HUD"},
    {"controls", "Controls"},
};

// Unsaved, a screen change would not apply at the next start either: one note says all.
constexpr const char* SCREEN_NOTE = "Screen changes at the next start";
constexpr const char* NOT_SAVING_NOTE = "Settings are not being saved";

// The note: smaller, dimmer and centred below the last row, set off by a gap.
constexpr int NOTE_SIZE = 18;
constexpr float NOTE_Y = 92.0f;
const float NOTE_COLOUR[4] = {0.55f, 0.8f, 0.95f, 1.0f};

constexpr float OPTION_TOP = 478.0f;
constexpr float OPTION_STEP = 38.0f;
constexpr float CONTROL_TOP = 482.0f;
constexpr float CONTROL_STEP = 42.0f;
// The key stands this far right of its label; a selected label's underline (it starts
// 5 pixels left of the label) keeps a gap before the key.
constexpr float VALUE_OFFSET = 185.0f;
constexpr float UNDERLINE_GAP = 10.0f;
constexpr int LABEL_ROOM = static_cast<int>(VALUE_OFFSET - UNDERLINE_GAP);

}  // namespace

// The headline picture says "OPTIONS" already: the headline text says what is in here.
OptionsMenu::OptionsMenu(GLuint program_, GLuint textProgram_)
    : TextMenu(program_, textProgram_, "Sound, picture and controls"), noteText(SCREEN_NOTE) {
  createHeadlineImage("data\\button_options-off.png");
  noteFont.init(textProgram_, NOTE_SIZE, "data\\font.ttf");
  float y = OPTION_TOP;
  for (const OptionRow& row : OPTION_ROWS) {
    controls.push_back(makeRow(190, y, row.id, row.label));
    valueControls.push_back(makeRow(600, y, row.id, ""));
    y -= OPTION_STEP;
  }
  markSelection(true);
}

void OptionsMenu::draw() {
  drawText(false);
  beginPictures(false);
  noteWidth = noteFont.drawText(noteText.c_str(), 512 - noteWidth / 2, static_cast<int>(NOTE_Y), NOTE_COLOUR, true,
                                GlyphPlacement::Bearing);
  endPictures();
}

void OptionsMenu::setSaving(bool saving) { noteText = saving ? SCREEN_NOTE : NOT_SAVING_NOTE; }

void OptionsMenu::setValue(const std::string& id, const std::string& text) {
  for (const auto& value : valueControls) {
    if (value->id == id) value->text = text;
  }
}

ControlsMenu::ControlsMenu(GLuint program_, GLuint textProgram_,
                           const std::vector<std::pair<std::string, std::string>>& rows)
    : TextMenu(program_, textProgram_, "Race keys and buttons") {
  createHeadlineImage("data\\button_controls-off.png");
  actionRows = static_cast<int>(rows.size());
  rowsPerColumn = (actionRows + 1) / 2;
  for (int i = 0; i < actionRows; ++i) {
    const bool second = i >= rowsPerColumn;
    const float x = second ? 505.0f : 185.0f;
    const float y = CONTROL_TOP - CONTROL_STEP * static_cast<float>(second ? i - rowsPerColumn : i);
    controls.push_back(makeRow(x, y, rows[static_cast<std::size_t>(i)].first, rows[static_cast<std::size_t>(i)].second));
    static_cast<TextButton&>(*controls.back()).underlineRoom = LABEL_ROOM;
    valueControls.push_back(makeRow(x + VALUE_OFFSET, y, "", ""));
    // Key names such as "KEYPAD -", and "-" for none: the sign at mid-height.
    valueControls.back()->placement = GlyphPlacement::Bearing;
  }
  const float lastRow = CONTROL_TOP - CONTROL_STEP * static_cast<float>(rowsPerColumn);
  controls.push_back(makeRow(185, lastRow, "defaults", "Reset to defaults"));
  static_cast<TextButton&>(*controls.back()).underlineRoom = static_cast<int>(505 - 185 - UNDERLINE_GAP);
  controls.push_back(makeRow(505, lastRow, "device", "Device"));
  static_cast<TextButton&>(*controls.back()).underlineRoom = LABEL_ROOM;
  valueControls.push_back(makeRow(505 + VALUE_OFFSET, lastRow, "device", ""));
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

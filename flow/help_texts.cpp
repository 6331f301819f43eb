// The help and loading texts from the bindings.
#include "flow/help_texts.hpp"

#include "input/pad_buttons.hpp"
#include "platform/key_codes.hpp"

namespace {

// An action's key as the Controls screen names it, "-" for none.
std::string nameOf(const KeyBindings& bindings, RaceAction action) {
  const int key = bindings.key(action);
  return key < 0 ? "-" : bindings.name(key);
}

// One action's key, or two joined ("A / D").
std::string keysOf(const KeyBindings& bindings, RaceAction first, RaceAction second) {
  const std::string one = nameOf(bindings, first);
  return first == second ? one : one + " / " + nameOf(bindings, second);
}

// The pad's buttons for the same actions; "" when the pad has none of them.
std::string padOf(const KeyBindings* pad, RaceAction first, RaceAction second) {
  if (!pad || (pad->key(first) < 0 && pad->key(second) < 0)) return "";
  return keysOf(*pad, first, second);
}

}  // namespace

std::vector<HelpRow> helpRows(const KeyBindings& keys, const KeyBindings* pad) {
  struct Line {
    RaceAction first, second;
    const char* action;
  };
  const Line lines[] = {
      {RaceAction::Thrust, RaceAction::Thrust, "thrust (boost)"},
      {RaceAction::Brake, RaceAction::Brake, "brake"},
      {RaceAction::RollLeft, RaceAction::RollRight, "roll left / right"},
      {RaceAction::NoseDown, RaceAction::NoseUp, "nose down / up"},
      {RaceAction::TurnLeft, RaceAction::TurnRight, "turn left / right"},
      {RaceAction::CameraUp, RaceAction::CameraDown, "orbit up / down"},
      {RaceAction::CameraLeft, RaceAction::CameraRight, "orbit left / right"},
      {RaceAction::CameraReset, RaceAction::CameraReset, "back behind the ship"},
      {RaceAction::Pause, RaceAction::Pause, "pause menu"},
      {RaceAction::Help, RaceAction::Help, "this help"},
      {RaceAction::Restart, RaceAction::Restart, "restart the race"},
  };
  std::vector<HelpRow> rows;
  for (const Line& line : lines) {
    rows.push_back({keysOf(keys, line.first, line.second), padOf(pad, line.first, line.second), line.action});
  }
  // Kept by the game for itself, whatever the bindings.
  rows.push_back({"CTRL + ALT + ESC", "", "quit"});
  return rows;
}

std::string helpReturnLine(const KeyBindings& keys, const KeyBindings* pad) {
  // Esc always returns, as in every menu; so does the help key.
  const int help = keys.key(RaceAction::Help);
  std::string line = help < 0 || help == keys::ESC ? "ESC" : keys.name(help) + " or ESC";
  if (pad) line += " (pad: START)";
  return line + " returns to the race";
}

std::string thrustTip(const KeyBindings& keys, const KeyBindings* pad, bool loading) {
  const bool key = keys.key(RaceAction::Thrust) >= 0;
  const bool button = pad && pad->key(RaceAction::Thrust) >= 0;
  std::string hold = key ? nameOf(keys, RaceAction::Thrust) : button ? "" : "thrust";
  if (button) hold += (key ? " (pad: " : "pad ") + nameOf(*pad, RaceAction::Thrust) + (key ? ")" : "");
  if (loading) return "Hold " + hold + " to carry your speed across the gaps between the tubes.";
  return "The thrust works only inside the tubes: hold " + hold + " to carry your speed across the gaps.";
}

// Default keys, key names and the binding rules.
#include "app/key_bindings.hpp"

#include "foundation/console_log.hpp"
#include "foundation/settings_store.hpp"
#include "platform/key_codes.hpp"

namespace {

// The rows must stand in the order of RaceAction, because raceActionInfo uses the action's value
// as the index. The default keys must differ from one another, since a key serves one action.
const std::array<RaceActionInfo, RACE_ACTION_COUNT> ACTIONS = {{
    {RaceAction::Thrust, "Thrust", "key_thrust", 'W'},
    {RaceAction::Brake, "Brake", "key_brake", 'S'},
    {RaceAction::RollLeft, "Roll left", "key_roll_left", 'A'},
    {RaceAction::RollRight, "Roll right", "key_roll_right", 'D'},
    {RaceAction::NoseDown, "Nose down", "key_nose_down", keys::UP},
    {RaceAction::NoseUp, "Nose up", "key_nose_up", keys::DOWN},
    {RaceAction::TurnLeft, "Turn left", "key_turn_left", keys::LEFT},
    {RaceAction::TurnRight, "Turn right", "key_turn_right", keys::RIGHT},
    {RaceAction::Pause, "Pause", "key_pause", keys::ESC},
    {RaceAction::Help, "Help", "key_help", keys::F1},
    {RaceAction::CameraUp, "Camera up", "key_camera_up", keys::KP_8},
    {RaceAction::CameraDown, "Camera down", "key_camera_down", keys::KP_2},
    {RaceAction::CameraLeft, "Camera left", "key_camera_left", keys::KP_4},
    {RaceAction::CameraRight, "Camera right", "key_camera_right", keys::KP_6},
    {RaceAction::CameraReset, "Camera reset", "key_camera_reset", keys::KP_5},
    {RaceAction::Restart, "Restart", "key_restart", keys::BACKSPACE},
}};

// An action whose default key went to another one is left without a key.
const char* const UNBOUND = "NONE";

struct NamedKey {
  int key;
  const char* name;
};

// These names are also what writeTo puts into the settings; after a change here, a saved line with
// the old name is an unknown key.
const NamedKey NAMED_KEYS[] = {
    {keys::SPACE, "SPACE"},       {keys::ESC, "ESC"},           {keys::UP, "UP"},
    {keys::DOWN, "DOWN"},         {keys::LEFT, "LEFT"},         {keys::RIGHT, "RIGHT"},
    {keys::LSHIFT, "LEFT SHIFT"}, {keys::RSHIFT, "RIGHT SHIFT"}, {keys::LCTRL, "LEFT CTRL"},
    {keys::RCTRL, "RIGHT CTRL"},  {keys::LALT, "LEFT ALT"},     {keys::RALT, "RIGHT ALT"},
    {keys::TAB, "TAB"},           {keys::ENTER, "ENTER"},       {keys::BACKSPACE, "BACKSPACE"},
    {keys::KP_SUBTRACT, "KEYPAD -"}, {keys::KP_ADD, "KEYPAD +"}, {keys::KP_ENTER, "KEYPAD ENTER"},
};

}  // namespace

const std::array<RaceActionInfo, RACE_ACTION_COUNT>& raceActions() { return ACTIONS; }

const RaceActionInfo& raceActionInfo(RaceAction action) { return ACTIONS[static_cast<std::size_t>(action)]; }

// Lower-case letter codes get no name, as letter keys are known by their capitals. The space is
// outside the character range too, since its own character would be an invisible name.
std::string keyName(int key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  // Punctuation keys are their ASCII characters, as the platform layer reports them.
  if (key > ' ' && key < 127 && !(key >= 'a' && key <= 'z')) return std::string(1, static_cast<char>(key));
  // Counts on F1 to F11 having consecutive codes: F1 + 2 gives "F3".
  if (key >= keys::F1 && key <= keys::F11) return "F" + std::to_string(key - keys::F1 + 1);
  if (key >= keys::KP_0 && key <= keys::KP_0 + 9) return "KEYPAD " + std::to_string(key - keys::KP_0);
  for (const NamedKey& named : NAMED_KEYS) {
    if (named.key == key) return named.name;
  }
  return "";
}

int keyFromName(const std::string& name) {
  // keyName returns "" for every code without a name, so an empty text would otherwise match the
  // first of those.
  if (name.empty()) return -1;
  // Searching through keyName keeps both directions in step without a second table: "W" is found
  // when the loop reaches 87, the code of 'W'. The comparison is exact, so "w" gives -1.
  for (int key = 0; key < keys::LAST; ++key) {
    if (keyName(key) == name) return key;
  }
  return -1;
}

bool isReservedKey(int key) {
  switch (key) {
    case 'M':
    case 'L':
    case 'G':
    case keys::KP_ADD:
    case keys::KP_SUBTRACT:
    case keys::LCTRL:
    case keys::LALT:
    case keys::LSHIFT:
      return true;
    default:
      // F1 is not in the range, as it is the default of the Help action.
      return key >= keys::F2 && key <= keys::F11;
  }
}

KeyBindings::KeyBindings() { resetToDefaults(); }

void KeyBindings::resetToDefaults() {
  for (const RaceActionInfo& info : ACTIONS) keys_[static_cast<std::size_t>(info.action)] = info.defaultKey;
}

// Unbound actions hold -1, so asking for -1 would find one of them; pass real key codes only.
RaceAction KeyBindings::actionOn(int key) const {
  for (int i = 0; i < RACE_ACTION_COUNT; ++i) {
    if (keys_[static_cast<std::size_t>(i)] == key) return static_cast<RaceAction>(i);
  }
  return RaceAction::Count;
}

KeyBindings::Result KeyBindings::bind(RaceAction action, int key) {
  // A key without a name is refused as well, since the settings store keys by name and could not
  // bring it back.
  if (isReservedKey(key) || keyName(key).empty()) return Result::Reserved;
  const RaceAction holder = actionOn(key);
  // Binding an action to the key it already has is no conflict and returns Bound.
  if (holder != RaceAction::Count && holder != action) return Result::Taken;
  keys_[static_cast<std::size_t>(action)] = key;
  return Result::Bound;
}

void KeyBindings::readFrom(const SettingsStore& settings) {
  resetToDefaults();
  // Taken in two rounds: first every valid saved key, then the defaults of the rest, so
  // that a saved key that an untouched default also names wins over that default.
  std::array<int, RACE_ACTION_COUNT> saved{};
  saved.fill(-1);
  for (const RaceActionInfo& info : ACTIONS) {
    // NONE is treated like a missing line: the last loop gives the action its default again if
    // that key is still free.
    if (!settings.has(info.settingKey) || settings.get(info.settingKey, "") == UNBOUND) continue;
    const int key = keyFromName(settings.get(info.settingKey, ""));
    if (key < 0 || isReservedKey(key)) {
      logLine("Einstellung ", info.settingKey, " = ", settings.get(info.settingKey, ""), ": unbekannte Taste, ",
              keyName(info.defaultKey), " gilt");
      continue;
    }
    saved[static_cast<std::size_t>(info.action)] = key;
  }
  // Emptied so that actionOn sees only the saved keys accepted so far, and no default can block
  // one.
  keys_.fill(-1);
  for (const RaceActionInfo& info : ACTIONS) {
    const int key = saved[static_cast<std::size_t>(info.action)];
    if (key < 0) continue;
    // Of two lines with the same key the earlier action wins: with Thrust and Brake both saved as
    // "X", Thrust gets X and Brake goes on to the default round.
    if (actionOn(key) != RaceAction::Count) {
      logLine("Einstellung ", info.settingKey, " = ", keyName(key), ": Taste schon vergeben, ",
              keyName(info.defaultKey), " gilt");
      continue;
    }
    keys_[static_cast<std::size_t>(info.action)] = key;
  }
  // Runs after all saved keys are placed. If Thrust is saved as "S" and Brake has no line, Brake's
  // default S is taken, so Brake ends at -1 although W is now free.
  for (const RaceActionInfo& info : ACTIONS) {
    int& key = keys_[static_cast<std::size_t>(info.action)];
    if (key >= 0) continue;
    // Its default may have gone to another action meanwhile: then it stays unbound.
    key = actionOn(info.defaultKey) == RaceAction::Count ? info.defaultKey : -1;
  }
}

void KeyBindings::writeTo(SettingsStore& settings) const {
  for (const RaceActionInfo& info : ACTIONS) {
    const int key = keys_[static_cast<std::size_t>(info.action)];
    // Each action gets a line, the unbound ones too, so an older key cannot survive in the
    // settings.
    settings.set(info.settingKey, key < 0 ? UNBOUND : keyName(key));
  }
}

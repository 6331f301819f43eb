// Default keys, key names and the binding rules.
#include "input/key_bindings.hpp"

#include <cctype>

#include "input/pad_buttons.hpp"

#include "foundation/console_log.hpp"
#include "platform/key_codes.hpp"
#include "platform/window.hpp"
#include "save/settings_store.hpp"

namespace {

// Maps race actions to keys or pad buttons and carries those bindings to and from the settings as
// readable names. One KeyBindings object serves one device, and its small helpers choose the key
// or the pad side of this table, so the binding rules are written once. A code of -1 means unbound
// throughout. Loading settles saved keys before defaults and remembers refused lines, which saving
// then leaves alone. The rows must stand in the order of RaceAction, because raceActionInfo uses
// the action as an index.
const std::array<RaceActionInfo, RACE_ACTION_COUNT> ACTIONS = {{
    {RaceAction::Thrust, "Thrust", "key_thrust", 'W', "pad_thrust", pad::A},
    {RaceAction::Brake, "Brake", "key_brake", 'S', "pad_brake", pad::B},
    {RaceAction::RollLeft, "Roll left", "key_roll_left", 'A', "pad_roll_left", -1},
    {RaceAction::RollRight, "Roll right", "key_roll_right", 'D', "pad_roll_right", -1},
    {RaceAction::NoseDown, "Nose down", "key_nose_down", keys::UP, "pad_nose_down", -1},
    {RaceAction::NoseUp, "Nose up", "key_nose_up", keys::DOWN, "pad_nose_up", -1},
    {RaceAction::TurnLeft, "Turn left", "key_turn_left", keys::LEFT, "pad_turn_left", -1},
    {RaceAction::TurnRight, "Turn right", "key_turn_right", keys::RIGHT, "pad_turn_right", -1},
    {RaceAction::Pause, "Pause", "key_pause", keys::ESC, "pad_pause", pad::START},
    {RaceAction::Help, "Help", "key_help", keys::F1, "pad_help", -1},
    {RaceAction::CameraUp, "Camera up", "key_camera_up", keys::KP_8, "pad_camera_up", -1},
    {RaceAction::CameraDown, "Camera down", "key_camera_down", keys::KP_2, "pad_camera_down", -1},
    {RaceAction::CameraLeft, "Camera left", "key_camera_left", keys::KP_4, "pad_camera_left", -1},
    {RaceAction::CameraRight, "Camera right", "key_camera_right", keys::KP_6, "pad_camera_right", -1},
    {RaceAction::CameraReset, "Camera reset", "key_camera_reset", keys::KP_5, "pad_camera_reset", -1},
    {RaceAction::Restart, "Restart", "key_restart", keys::BACKSPACE, "pad_restart", -1},
}};

// GLFW's standard gamepad layout, in button order.
const char* const PAD_BUTTON_NAMES[] = {"A",          "B",          "X",          "Y",          "LB",
                                        "RB",         "BACK",       "START",      "GUIDE",      "LEFT STICK",
                                        "RIGHT STICK", "D-PAD UP",  "D-PAD RIGHT", "D-PAD DOWN", "D-PAD LEFT"};
static_assert(sizeof PAD_BUTTON_NAMES / sizeof *PAD_BUTTON_NAMES == platform::PadState::BUTTONS,
              "a name for every pad button");

// An action whose default key went to another one is left without a key.
const char* const UNBOUND = "NONE";

// Pairs a key code with its name, for keys that neither their character nor a number range can
// name.
struct NamedKey {
  int key;
  const char* name;
};

// Space stands here because its character would be an invisible name. A name must be upper case,
// since keyFromName compares it with upper-cased text, and must differ from the others to be read
// back as the same key.
const NamedKey NAMED_KEYS[] = {
    {keys::SPACE, "SPACE"},       {keys::ESC, "ESC"},           {keys::UP, "UP"},
    {keys::DOWN, "DOWN"},         {keys::LEFT, "LEFT"},         {keys::RIGHT, "RIGHT"},
    {keys::LSHIFT, "LEFT SHIFT"}, {keys::RSHIFT, "RIGHT SHIFT"}, {keys::LCTRL, "LEFT CTRL"},
    {keys::RCTRL, "RIGHT CTRL"},  {keys::LALT, "LEFT ALT"},     {keys::RALT, "RIGHT ALT"},
    {keys::TAB, "TAB"},           {keys::ENTER, "ENTER"},       {keys::BACKSPACE, "BACKSPACE"},
    {keys::KP_SUBTRACT, "KEYPAD -"}, {keys::KP_ADD, "KEYPAD +"}, {keys::KP_ENTER, "KEYPAD ENTER"},
};

// Names are upper case: a name written by hand in any case is the same name.
std::string upperCase(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 may be.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

const std::array<RaceActionInfo, RACE_ACTION_COUNT>& raceActions() { return ACTIONS; }

const RaceActionInfo& raceActionInfo(RaceAction action) { return ACTIONS[static_cast<std::size_t>(action)]; }

// Gives the name that is both shown and saved, so changing one makes saved settings unreadable. An
// empty result means the key has no name, and usable then refuses to bind it.
std::string keyName(int key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  // Punctuation keys are their ASCII characters, as the platform layer reports them.
  if (key > ' ' && key < 127 && !(key >= 'a' && key <= 'z')) return std::string(1, static_cast<char>(key));
  // Counts from the first function key: F1 + 4 gives "F5".
  if (key >= keys::F1 && key <= keys::F12) return "F" + std::to_string(key - keys::F1 + 1);
  if (key >= keys::KP_0 && key <= keys::KP_0 + 9) return "KEYPAD " + std::to_string(key - keys::KP_0);
  for (const NamedKey& named : NAMED_KEYS) {
    if (named.key == key) return named.name;
  }
  return "";
}

int keyFromName(const std::string& name) {
  // Many codes have an empty name, so an empty text would otherwise match the first of them.
  if (name.empty()) return -1;
  const std::string upper = upperCase(name);
  // Searches by asking keyName for each code, so the two directions cannot drift apart; a new name
  // needs adding only there.
  for (int key = 0; key < keys::LAST; ++key) {
    if (keyName(key) == upper) return key;
  }
  return -1;
}

std::string padButtonName(int button) {
  return button >= 0 && button < platform::PadState::BUTTONS ? PAD_BUTTON_NAMES[button] : "";
}

// Needs no test for empty text, since no button has an empty name; it falls through to -1.
int padButtonFromName(const std::string& name) {
  const std::string upper = upperCase(name);
  for (int button = 0; button < platform::PadState::BUTTONS; ++button) {
    if (upper == PAD_BUTTON_NAMES[button]) return button;
  }
  return -1;
}

// Holds back the keys that tuneHdr polls, the left modifiers of the debug keys, and the debug
// function keys themselves. A race action on one of them would fire together with the debug
// function.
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
      // F1 stays outside the range because Help has it as its default, and F12 is free as well.
      return key >= keys::F2 && key <= keys::F11;
  }
}

KeyBindings::KeyBindings(InputDevice device) : device_(device) { resetToDefaults(); }

std::string KeyBindings::name(int key) const {
  return device_ == InputDevice::Pad ? padButtonName(key) : keyName(key);
}

int KeyBindings::defaultOf(const RaceActionInfo& info) const {
  return device_ == InputDevice::Pad ? info.defaultPadButton : info.defaultKey;
}

const char* KeyBindings::settingOf(const RaceActionInfo& info) const {
  return device_ == InputDevice::Pad ? info.padSettingKey : info.settingKey;
}

int KeyBindings::fromName(const std::string& text) const {
  return device_ == InputDevice::Pad ? padButtonFromName(text) : keyFromName(text);
}

// Every pad button may be bound; the debug keys may not.
bool KeyBindings::usable(int key) const {
  // A code without a name is refused as well: it could not be written to the settings and read
  // back.
  return !name(key).empty() && (device_ == InputDevice::Pad || !isReservedKey(key));
}

void KeyBindings::resetToDefaults() {
  // Writes the defaults without checking for clashes, so the table itself must not give two
  // actions the same key.
  for (const RaceActionInfo& info : ACTIONS) keys_[static_cast<std::size_t>(info.action)] = defaultOf(info);
  refused_.fill(false);
}

RaceAction KeyBindings::actionOn(int key) const {
  // Unbound actions hold -1, so searching for it would report the first of them as a holder. Count
  // stands for "no action".
  if (key < 0) return RaceAction::Count;
  for (int i = 0; i < RACE_ACTION_COUNT; ++i) {
    if (keys_[static_cast<std::size_t>(i)] == key) return static_cast<RaceAction>(i);
  }
  return RaceAction::Count;
}

// Never takes a key from another action: the caller gets Taken and both bindings stay as they
// were. Binding an action to the key it already has succeeds.
KeyBindings::Result KeyBindings::bind(RaceAction action, int key) {
  if (!usable(key)) return Result::Reserved;
  const RaceAction holder = actionOn(key);
  if (holder != RaceAction::Count && holder != action) return Result::Taken;
  keys_[static_cast<std::size_t>(action)] = key;
  // The new choice replaces a refused settings line, so writeTo may write this action again.
  refused_[static_cast<std::size_t>(action)] = false;
  return Result::Bound;
}

// Rebuilds all bindings from the settings: collect the valid saved keys, hand them out, fill the
// gaps with defaults, then log the refusals. It may also write to the settings, to bring accepted
// names into their standard spelling.
void KeyBindings::readFrom(SettingsStore& settings) {
  resetToDefaults();
  // Why an action's line was refused; said once all keys are known, with the key it has.
  std::array<const char*, RACE_ACTION_COUNT> refusal{};
  const char* const unusable = device_ == InputDevice::Pad ? "not a pad button" : "not a key that can be bound";
  // Taken in two rounds: first every valid saved key, then the defaults of the rest, so
  // that a saved key that an untouched default also names wins over that default.
  std::array<int, RACE_ACTION_COUNT> saved{};
  saved.fill(-1);
  const auto text = [&](const RaceActionInfo& info) { return settings.get(settingOf(info), ""); };
  for (const RaceActionInfo& info : ACTIONS) {
    // A missing line is no error; the action simply waits for its default.
    if (!settings.has(settingOf(info))) continue;
    const std::string written = text(info);
    // NONE is not a refusal either. The action is treated as having no saved key, so it gets its
    // default back if that key is free by then.
    if (upperCase(written) == UNBOUND) {
      if (written != UNBOUND) settings.set(settingOf(info), UNBOUND);
      continue;
    }
    const int key = fromName(written);
    if (key < 0 || !usable(key)) {
      refusal[static_cast<std::size_t>(info.action)] = unusable;
      continue;
    }
    saved[static_cast<std::size_t>(info.action)] = key;
  }
  // Clears the defaults set at the top; otherwise actionOn would report saved keys as taken by
  // actions that merely have them as default.
  keys_.fill(-1);
  for (const RaceActionInfo& info : ACTIONS) {
    const int key = saved[static_cast<std::size_t>(info.action)];
    if (key < 0) continue;
    // When two lines name the same key, the action earlier in the table keeps it. With Thrust and
    // Brake both saved as W, Thrust gets W, and Brake is refused and falls back to S if no other
    // saved line took it.
    if (actionOn(key) != RaceAction::Count) {
      refusal[static_cast<std::size_t>(info.action)] = "already used by another action";
      continue;
    }
    keys_[static_cast<std::size_t>(info.action)] = key;
    // "i" or "keypad 8" written by hand is saved as the game names the key.
    if (text(info) != name(key)) settings.set(settingOf(info), name(key));
  }
  // If Brake is saved as W and Thrust has no line, W is gone by now and Thrust stays at -1. An
  // action whose default is already -1 also ends here unbound, as actionOn finds no holder for -1.
  for (const RaceActionInfo& info : ACTIONS) {
    int& key = keys_[static_cast<std::size_t>(info.action)];
    if (key >= 0) continue;
    // Its default may have gone to another action meanwhile: then it stays unbound.
    key = actionOn(defaultOf(info)) == RaceAction::Count ? defaultOf(info) : -1;
  }
  // A loop of its own, because the key named in the log is final only after the defaults are
  // handed out.
  for (const RaceActionInfo& info : ACTIONS) {
    const std::size_t i = static_cast<std::size_t>(info.action);
    if (!refusal[i]) continue;
    // Makes writeTo skip this line, so the default used meanwhile does not overwrite the written
    // text.
    refused_[i] = true;
    logLine("Setting ", settingOf(info), " = ", text(info), " ignored: ", refusal[i], "; ",
            keys_[i] < 0 ? std::string("left unbound") : name(keys_[i]) + " is used");
  }
}

void KeyBindings::writeTo(SettingsStore& settings) const {
  for (const RaceActionInfo& info : ACTIONS) {
    // A refused line stays as the player wrote it, to be mended, until the action is bound anew.
    if (refused_[static_cast<std::size_t>(info.action)]) continue;
    const int key = keys_[static_cast<std::size_t>(info.action)];
    // An unbound action is written as NONE, since name(-1) would be an empty text, which readFrom
    // refuses as unusable.
    settings.set(settingOf(info), key < 0 ? UNBOUND : name(key));
  }
}

// The race actions and the keys and pad buttons they are bound to: the defaults, the
// player's choices read from and written to the settings, and the keys a binding may not take.
#pragma once

#include <array>
#include <string>

class SettingsStore;

enum class RaceAction : int {
  Thrust,
  Brake,
  RollLeft,
  RollRight,
  NoseDown,
  NoseUp,
  TurnLeft,
  TurnRight,
  Pause,
  Help,
  CameraUp,
  CameraDown,
  CameraLeft,
  CameraRight,
  CameraReset,
  Restart,
  Count
};

constexpr int RACE_ACTION_COUNT = static_cast<int>(RaceAction::Count);

struct RaceActionInfo {
  RaceAction action;
  const char* label;       // shown in the controls screen
  const char* settingKey;  // its line in settings.txt
  int defaultKey;
  const char* padSettingKey;  // the line of its pad button
  int defaultPadButton;       // -1: none
};

// Every action, in the order the controls screen lists them.
const std::array<RaceActionInfo, RACE_ACTION_COUNT>& raceActions();
const RaceActionInfo& raceActionInfo(RaceAction action);

// "W", "SPACE", "UP", "KEYPAD 8", "F1", ...; "" for a code without a name.
std::string keyName(int key);
// The code of a name keyName gives, in any case ("w", "Keypad 8"); -1 for any other text.
int keyFromName(const std::string& name);
// "A", "START", "D-PAD UP", ... for a button of platform::PadState; "" for any other number.
std::string padButtonName(int button);
// The button of a name padButtonName gives, in any case; -1 for any other text.
int padButtonFromName(const std::string& name);
// Keys kept for the debug switches, the HDR tuning and the modifiers of the debug
// combinations: no action may take them.
bool isReservedKey(int key);

enum class InputDevice { Keyboard, Pad };

// One device's bindings: keyboard keys, or the pad's buttons (the same rules, their own names).
class KeyBindings {
 public:
  enum class Result { Bound, Taken, Reserved };

  explicit KeyBindings(InputDevice device = InputDevice::Keyboard);  // the defaults

  InputDevice device() const { return device_; }
  // A key's or button's name as shown and saved.
  std::string name(int key) const;
  // The action's key (or button); -1 when it has none.
  int key(RaceAction action) const { return keys_[static_cast<std::size_t>(action)]; }
  // The action bound to `key`; RaceAction::Count when none.
  RaceAction actionOn(int key) const;
  // Binds `key` to `action` unless another action has it (Taken) or it is kept for
  // the debug keys (Reserved); then nothing changes.
  Result bind(RaceAction action, int key);
  // Also forgets the refused lines: the next writeTo writes every action's key.
  void resetToDefaults();

  // The player's keys from the settings, names in any case (a name read is put back in
  // the settings as name() gives it); a line with an unknown, reserved or already used
  // key is reported and leaves that action at its default (or without one when that
  // went to another action).
  void readFrom(SettingsStore& settings);
  // Every action's key, except the refused lines of readFrom: they stay for the player to
  // mend until that action is bound again or the bindings are reset.
  void writeTo(SettingsStore& settings) const;

 private:
  int defaultOf(const RaceActionInfo& info) const;
  const char* settingOf(const RaceActionInfo& info) const;
  int fromName(const std::string& name) const;
  bool usable(int key) const;

  InputDevice device_;
  std::array<int, RACE_ACTION_COUNT> keys_{};
  std::array<bool, RACE_ACTION_COUNT> refused_{};  // the action's settings line was refused
};

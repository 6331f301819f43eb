// The race actions and the keys they are bound to: the defaults, the player's choices
// read from and written to the settings, and the keys a binding may not take.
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
};

// Every action, in the order the controls screen lists them.
const std::array<RaceActionInfo, RACE_ACTION_COUNT>& raceActions();
const RaceActionInfo& raceActionInfo(RaceAction action);

// "W", "SPACE", "UP", "KEYPAD 8", "F1", ...; "" for a code without a name.
std::string keyName(int key);
// The code of a name keyName gives; -1 for any other text.
int keyFromName(const std::string& name);
// Keys kept for the debug switches, the HDR tuning and the modifiers of the debug
// combinations: no action may take them.
bool isReservedKey(int key);

class KeyBindings {
 public:
  enum class Result { Bound, Taken, Reserved };

  KeyBindings();  // the defaults

  // The action's key; -1 when it has none.
  int key(RaceAction action) const { return keys_[static_cast<std::size_t>(action)]; }
  // The action bound to `key`; RaceAction::Count when none.
  RaceAction actionOn(int key) const;
  // Binds `key` to `action` unless another action has it (Taken) or it is kept for
  // the debug keys (Reserved); then nothing changes.
  Result bind(RaceAction action, int key);
  void resetToDefaults();

  // The player's keys from the settings; a line with an unknown, reserved or already
  // used key is reported once and leaves that action at its default.
  void readFrom(const SettingsStore& settings);
  void writeTo(SettingsStore& settings) const;

 private:
  std::array<int, RACE_ACTION_COUNT> keys_{};
};

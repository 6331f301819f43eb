// Race action bindings: what a binding may take, key names, and the keys read from
// and written to the settings.
#include "input/key_bindings.hpp"

#include <gtest/gtest.h>

#include "flow/gamepad.hpp"
#include "platform/key_codes.hpp"
#include "platform/window.hpp"
#include "save/settings_store.hpp"

namespace {

TEST(KeyBindings, AKeyOfAnotherActionOrOfTheDebugKeysIsRefusedAndChangesNothing) {
  KeyBindings bindings;
  struct Case {
    int key;
    KeyBindings::Result result;
  };
  const Case cases[] = {
      {'S', KeyBindings::Result::Taken},          {keys::ESC, KeyBindings::Result::Taken},
      {keys::F3, KeyBindings::Result::Reserved},  {keys::F11, KeyBindings::Result::Reserved},
      {'M', KeyBindings::Result::Reserved},       {keys::LCTRL, KeyBindings::Result::Reserved},
      {keys::KP_ADD, KeyBindings::Result::Reserved}, {keys::LAST + 5, KeyBindings::Result::Reserved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(bindings.bind(RaceAction::Thrust, c.key), c.result);
    EXPECT_EQ(bindings.key(RaceAction::Thrust), 'W');
  }
  EXPECT_EQ(bindings.actionOn('S'), RaceAction::Brake);

  EXPECT_EQ(bindings.bind(RaceAction::Thrust, 'W'), KeyBindings::Result::Bound);
  // F12 is no debug key.
  EXPECT_EQ(bindings.bind(RaceAction::Thrust, keys::F12), KeyBindings::Result::Bound);
  EXPECT_EQ(bindings.name(keys::F12), "F12");
  EXPECT_EQ(bindings.bind(RaceAction::Thrust, 'I'), KeyBindings::Result::Bound);
  EXPECT_EQ(bindings.key(RaceAction::Thrust), 'I');
  EXPECT_EQ(bindings.actionOn('I'), RaceAction::Thrust);
  EXPECT_EQ(bindings.actionOn('W'), RaceAction::Count);
  // The freed key can now go to another action.
  EXPECT_EQ(bindings.bind(RaceAction::Brake, 'W'), KeyBindings::Result::Bound);
}

TEST(KeyBindings, DefaultsAreTheClassicKeysEachOnce) {
  const KeyBindings bindings;
  for (const RaceActionInfo& info : raceActions()) {
    SCOPED_TRACE(info.label);
    EXPECT_EQ(bindings.key(info.action), info.defaultKey);
    EXPECT_EQ(bindings.actionOn(info.defaultKey), info.action);
    EXPECT_FALSE(isReservedKey(info.defaultKey));
  }
  EXPECT_EQ(bindings.key(RaceAction::NoseDown), keys::UP);
  EXPECT_EQ(bindings.key(RaceAction::CameraReset), keys::KP_5);
}

TEST(KeyBindings, EveryNamedKeyReadsBackFromItsName) {
  int named = 0;
  for (int key = 0; key < keys::LAST; ++key) {
    const std::string name = keyName(key);
    if (name.empty()) continue;
    ++named;
    EXPECT_EQ(keyFromName(name), key) << name;
  }
  EXPECT_GT(named, 60);
  EXPECT_EQ(keyName(keys::KP_8), "KEYPAD 8");
  EXPECT_EQ(keyName(keys::F1), "F1");
  EXPECT_EQ(keyFromName("f12"), keys::F12);
  EXPECT_EQ(keyName(' '), "SPACE");
  EXPECT_EQ(keyName('a'), "");
  EXPECT_EQ(keyFromName(""), -1);
}

// A name written by hand is read in any case; what is no name stays refused.
TEST(KeyBindings, NamesAreReadInAnyCase) {
  struct Case {
    const char* text;
    int key;
    int button;
  };
  const Case cases[] = {
      {"w", 'W', -1},
      {"Keypad 8", keys::KP_8, -1},
      {"space", keys::SPACE, -1},
      {"f1", keys::F1, -1},
      {"left Shift", keys::LSHIFT, -1},
      {"start", -1, pad::START},
      {"d-pad Up", -1, pad::DPAD_UP},
      {"a", 'A', pad::A},
      {"ww", -1, -1},
      {"keypad", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(keyFromName(c.text), c.key);
    EXPECT_EQ(padButtonFromName(c.text), c.button);
  }
}

TEST(KeyBindings, SettingsCarryTheKeysAndDamagedLinesLeaveDefaults) {
  KeyBindings chosen;
  ASSERT_EQ(chosen.bind(RaceAction::Thrust, 'I'), KeyBindings::Result::Bound);
  ASSERT_EQ(chosen.bind(RaceAction::CameraReset, keys::SPACE), KeyBindings::Result::Bound);
  SettingsStore settings;
  chosen.writeTo(settings);
  EXPECT_EQ(settings.get("key_thrust", ""), "I");
  EXPECT_EQ(settings.get("key_camera_reset", ""), "SPACE");
  KeyBindings readBack;
  readBack.readFrom(settings);
  for (const RaceActionInfo& info : raceActions()) EXPECT_EQ(readBack.key(info.action), chosen.key(info.action));

  // Swapped keys are both honoured; an unknown name, a debug key and a key given twice fall back.
  SettingsStore edited;
  edited.read("key_thrust = S\nkey_brake = W\nkey_roll_left = QQ\nkey_roll_right = F5\nkey_turn_left = X\n"
              "key_turn_right = X\n");
  KeyBindings fromFile;
  testing::internal::CaptureStdout();
  fromFile.readFrom(edited);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(fromFile.key(RaceAction::Thrust), 'S');
  EXPECT_EQ(fromFile.key(RaceAction::Brake), 'W');
  EXPECT_EQ(fromFile.key(RaceAction::RollLeft), 'A');
  EXPECT_EQ(fromFile.key(RaceAction::RollRight), 'D');
  EXPECT_EQ(fromFile.key(RaceAction::TurnLeft), 'X');
  EXPECT_EQ(fromFile.key(RaceAction::TurnRight), keys::RIGHT);
  EXPECT_NE(said.find("key_roll_left"), std::string::npos);
  EXPECT_NE(said.find("key_roll_right"), std::string::npos);
  EXPECT_NE(said.find("key_turn_right"), std::string::npos);

  // A saved key that is another action's default takes it; that action is left without one.
  SettingsStore taken;
  taken.read("key_help = W\n");
  KeyBindings lost;
  testing::internal::CaptureStdout();
  lost.readFrom(taken);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(lost.key(RaceAction::Help), 'W');
  EXPECT_EQ(lost.key(RaceAction::Thrust), -1);
  lost.writeTo(taken);
  EXPECT_EQ(taken.get("key_thrust", ""), "NONE");
  KeyBindings again;
  again.readFrom(taken);
  EXPECT_EQ(again.key(RaceAction::Thrust), -1);
  EXPECT_EQ(again.key(RaceAction::Help), 'W');
}

// Keys written by hand in any case are taken and saved as the game names them; a refused
// line is reported when read and stays in the file for the player to mend, until that
// action is bound anew or the keys are reset.
TEST(KeyBindings, HandWrittenNamesAreSavedInOneFormAndRefusedLinesStay) {
  SettingsStore settings;
  settings.read("key_thrust = i\nkey_camera_up = keypad 9\npad_pause = rb\nkey_help = none\n"
                "key_roll_left = QQ\nkey_turn_left = x\nkey_turn_right = X\n");
  KeyBindings keyboard;
  KeyBindings pad(InputDevice::Pad);
  testing::internal::CaptureStdout();
  keyboard.readFrom(settings);
  pad.readFrom(settings);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(keyboard.key(RaceAction::Thrust), 'I');
  EXPECT_EQ(keyboard.key(RaceAction::CameraUp), keys::KP_0 + 9);
  EXPECT_EQ(keyboard.key(RaceAction::Help), keys::F1);  // unbound only where its default went elsewhere
  EXPECT_EQ(keyboard.key(RaceAction::TurnLeft), 'X');
  EXPECT_EQ(keyboard.key(RaceAction::RollLeft), 'A');
  EXPECT_EQ(keyboard.key(RaceAction::TurnRight), keys::RIGHT);
  EXPECT_EQ(pad.key(RaceAction::Pause), pad::RIGHT_BUMPER);
  EXPECT_EQ(settings.text(),
            "version = 1\nkey_thrust = I\nkey_camera_up = KEYPAD 9\npad_pause = RB\nkey_help = NONE\n"
            "key_roll_left = QQ\nkey_turn_left = X\nkey_turn_right = X\n");
  EXPECT_EQ(said,
            "Setting key_roll_left = QQ ignored: not a key that can be bound; A is used\n"
            "Setting key_turn_right = X ignored: already used by another action; RIGHT is used\n");

  // Another action rebound: the refused lines are not written over with their fallbacks.
  ASSERT_EQ(keyboard.bind(RaceAction::Brake, 'K'), KeyBindings::Result::Bound);
  keyboard.writeTo(settings);
  EXPECT_EQ(settings.get("key_brake", ""), "K");
  EXPECT_EQ(settings.get("key_roll_left", ""), "QQ");
  EXPECT_EQ(settings.get("key_turn_right", ""), "X");
  // The refused action bound by the player, then every key reset: now they are written.
  ASSERT_EQ(keyboard.bind(RaceAction::RollLeft, 'J'), KeyBindings::Result::Bound);
  keyboard.writeTo(settings);
  EXPECT_EQ(settings.get("key_roll_left", ""), "J");
  EXPECT_EQ(settings.get("key_turn_right", ""), "X");
  keyboard.resetToDefaults();
  keyboard.writeTo(settings);
  EXPECT_EQ(settings.get("key_turn_right", ""), "RIGHT");
}

// The pad's bindings follow the keys' rules with button names: every button may be
// taken once, the settings carry them in lines of their own, and a key's name or a
// button given twice leaves the default.
TEST(KeyBindings, PadButtonsHaveTheirOwnNamesLinesAndDefaults) {
  for (int button = 0; button < platform::PadState::BUTTONS; ++button) {
    EXPECT_EQ(padButtonFromName(padButtonName(button)), button) << padButtonName(button);
  }
  EXPECT_EQ(padButtonName(pad::DPAD_LEFT), "D-PAD LEFT");
  EXPECT_EQ(padButtonName(platform::PadState::BUTTONS), "");
  EXPECT_EQ(padButtonName(-1), "");

  KeyBindings pad(InputDevice::Pad);
  EXPECT_EQ(pad.key(RaceAction::Thrust), pad::A);
  EXPECT_EQ(pad.key(RaceAction::Brake), pad::B);
  EXPECT_EQ(pad.key(RaceAction::Pause), pad::START);
  EXPECT_EQ(pad.key(RaceAction::Help), -1);
  EXPECT_EQ(pad.actionOn(-1), RaceAction::Count);  // unbound actions hold no button
  EXPECT_EQ(pad.bind(RaceAction::Help, pad::START), KeyBindings::Result::Taken);
  EXPECT_EQ(pad.bind(RaceAction::Help, platform::PadState::BUTTONS), KeyBindings::Result::Reserved);
  EXPECT_EQ(pad.bind(RaceAction::Help, pad::Y), KeyBindings::Result::Bound);

  SettingsStore settings;
  settings.read("key_thrust = I\npad_thrust = X\npad_brake = W\npad_pause = RB\npad_camera_reset = RB\n"
                "pad_camera_up = D-PAD UP\n");
  KeyBindings keys;
  KeyBindings read(InputDevice::Pad);
  testing::internal::CaptureStdout();
  keys.readFrom(settings);
  read.readFrom(settings);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(keys.key(RaceAction::Thrust), 'I');
  EXPECT_EQ(read.key(RaceAction::Thrust), pad::X);
  EXPECT_EQ(read.key(RaceAction::Brake), pad::B);
  EXPECT_EQ(read.key(RaceAction::Pause), pad::RIGHT_BUMPER);
  EXPECT_EQ(read.key(RaceAction::CameraReset), -1);
  EXPECT_EQ(read.key(RaceAction::CameraUp), pad::DPAD_UP);
  EXPECT_EQ(read.actionOn(pad::A), RaceAction::Count);
  EXPECT_NE(said.find("pad_brake"), std::string::npos);
  EXPECT_NE(said.find("pad_camera_reset"), std::string::npos);
  EXPECT_EQ(said.find("pad_thrust"), std::string::npos);

  // Written back, the key lines stay as they were; unbound buttons are saved as such,
  // and a refused line stays for the player to mend.
  read.writeTo(settings);
  EXPECT_EQ(settings.get("key_thrust", ""), "I");
  EXPECT_EQ(settings.get("pad_thrust", ""), "X");
  EXPECT_EQ(settings.get("pad_help", ""), "NONE");
  EXPECT_EQ(settings.get("pad_camera_reset", ""), "RB");
  EXPECT_EQ(settings.get("pad_camera_up", ""), "D-PAD UP");
}

}  // namespace

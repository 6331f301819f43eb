// The gamepad on the test platform (injected pad states): menus with the D-pad, A and
// B; steering with sticks and triggers as strong as the keys at full deflection and
// nothing inside the dead zone; Start pauses and resumes; a pad unplugged in a race
// pauses it; the name spelled letter by letter; the mapping file beside the settings.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "flow/gamepad.hpp"
#include "flow/keyboard.hpp"
#include "platform/key_codes.hpp"
#include "race_on_test_platform.hpp"
#include "save/settings_store.hpp"

namespace {

class GamepadRace : public RaceOnTestPlatform {
 protected:
  void TearDown() override {
    clock->setPad(platform::PadState{});
    handlePad();
    RaceOnTestPlatform::TearDown();
  }

  static platform::PadState connectedPad() {
    platform::PadState pad;
    pad.connected = true;
    return pad;
  }
  // One press of a pad button, read by the game's next pass, then let go.
  static void tapButton(int button) {
    platform::PadState pad = connectedPad();
    pad.buttons[button] = true;
    clock->setPad(pad);
    handlePad();
    clock->setPad(connectedPad());
    handlePad();
  }
};

void expectNear(const btVector3& got, const btVector3& want) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << "component " << i;
}

TEST_F(GamepadRace, DPadABAndStartWorkTheMenus) {
  flow.gameState = GameState::MainMenu;
  clock->setPad(connectedPad());
  handlePad();
  const int first = app.mainMenu->selection;
  tapButton(pad::DPAD_DOWN);
  EXPECT_EQ(app.mainMenu->selection, first + 1);
  tapButton(pad::A);
  EXPECT_EQ(flow.gameState, GameState::LevelSelect);
  tapButton(pad::B);
  EXPECT_EQ(flow.gameState, GameState::MainMenu);
  tapButton(pad::DPAD_UP);
  EXPECT_EQ(app.mainMenu->selection, first);
}

TEST_F(GamepadRace, SticksAndTriggersSteerAsTheKeysDoAtFullDeflection) {
  useLevels({std::string(SF_FIXTURES_DIR) + "/race/straight.txt"});
  startRace(0);
  toRacing();
  race->ship->engineOn = true;

  struct Row {
    const char* name;
    int axis;  // -1: a button instead
    float value;
    int button;
    int key;        // the key that does the same at full strength; 0: nothing at all
    float share;    // of that key's push
  };
  const Row rows[] = {
      {"right trigger", pad::RIGHT_TRIGGER, 1.0f, -1, 'W', 1.0f},
      {"right trigger half", pad::RIGHT_TRIGGER, 0.0f, -1, 'W', 0.140625f},
      {"A held", -1, 0, pad::A, 'W', 1.0f},
      {"left trigger", pad::LEFT_TRIGGER, 1.0f, -1, 'S', 1.0f},
      {"left stick right", pad::LEFT_X, 1.0f, -1, keys::RIGHT, 1.0f},
      {"left stick left, part way", pad::LEFT_X, -0.6f, -1, keys::LEFT, 0.25f},
      {"left stick forward", pad::LEFT_Y, -1.0f, -1, keys::UP, 1.0f},
      {"left stick back", pad::LEFT_Y, 1.0f, -1, keys::DOWN, 1.0f},
      {"right stick left", pad::RIGHT_X, -1.0f, -1, 'A', 1.0f},
      {"right stick inside the dead zone", pad::RIGHT_X, 0.15f, -1, 0, 0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform::PadState pad = connectedPad();
    if (row.axis >= 0) pad.axes[row.axis] = row.value;
    if (row.button >= 0) pad.buttons[row.button] = true;
    clock->setPad(pad);
    const ShipPush got = pushFromPolling(0);
    clock->setPad(connectedPad());
    const ShipPush key = row.key ? pushFromPolling(row.key) : ShipPush{btVector3(0, 0, 0), btVector3(0, 0, 0)};
    expectNear(got.force, key.force * row.share);
    expectNear(got.torque, key.torque * row.share);
    if (row.key) {
      EXPECT_GT(key.force.length() + key.torque.length(), 1.0f);
    }
  }
}

TEST_F(GamepadRace, StartPausesAndResumesAndUnpluggingPauses) {
  useLevels({std::string(SF_FIXTURES_DIR) + "/race/straight.txt"});
  startRace(0);
  toRacing();
  clock->setPad(connectedPad());
  handlePad();
  tapButton(pad::START);
  EXPECT_EQ(flow.gameState, GameState::Paused);
  tapButton(pad::START);
  EXPECT_EQ(flow.gameState, GameState::Racing);

  clock->setPad(platform::PadState{});
  handlePad();
  EXPECT_EQ(flow.gameState, GameState::Paused);
  // A pad that was never there pauses nothing.
  tapButton(pad::START);
  clock->setPad(platform::PadState{});
  handlePad();
  flow.gameState = GameState::Racing;
  handlePad();
  EXPECT_EQ(flow.gameState, GameState::Racing);
}

// A pad pulled out in the countdown pauses the race as it starts, unless it is back by then.
TEST_F(GamepadRace, APadUnpluggedInTheCountdownPausesTheRaceAtItsStart) {
  useLevels({std::string(SF_FIXTURES_DIR) + "/race/straight.txt"});
  for (bool pluggedBack : {false, true}) {
    SCOPED_TRACE(pluggedBack ? "plugged back in" : "still unplugged");
    startRace(0);
    clock->setPad(connectedPad());
    handlePad();
    clock->setPad(platform::PadState{});
    handlePad();
    EXPECT_EQ(flow.gameState, GameState::Countdown);
    if (pluggedBack) {
      clock->setPad(connectedPad());
      handlePad();
    }
    toRacing();
    handlePad();
    EXPECT_EQ(flow.gameState, pluggedBack ? GameState::Racing : GameState::Paused);
    handlePad();
    tearDownRace();
    clock->setPad(platform::PadState{});
    handlePad();
  }
}

TEST_F(GamepadRace, TheNameIsSpelledLetterByLetter) {
  useLevels({std::string(SF_FIXTURES_DIR) + "/race/straight.txt"});
  startRace(0);
  flow.gameState = GameState::EnterName;
  TextBox& name = app.finishMenu->nameBox;
  while (name.text()[0] != '\0') name.backspace();
  clock->setPad(connectedPad());
  handlePad();

  tapButton(pad::A);  // an empty name is not filed
  EXPECT_EQ(flow.gameState, GameState::EnterName);
  // Up twice: "B"; Right, Down: "B "; Right, Down twice: "B Z"; B: "B "; X, Up: "B B".
  const int steps[] = {pad::DPAD_UP,    pad::DPAD_UP,   pad::DPAD_RIGHT, pad::DPAD_DOWN, pad::DPAD_RIGHT,
                       pad::DPAD_DOWN,  pad::DPAD_DOWN, pad::B,          pad::X,         pad::DPAD_UP};
  for (int button : steps) tapButton(button);
  EXPECT_STREQ(name.text(), "B B");
  tapButton(pad::A);
  EXPECT_EQ(flow.gameState, GameState::RaceEnd);
  flow.resultDiscarded = true;
}

TEST_F(GamepadRace, MappingsBesideTheSettingsFileReachTheWindowSystem) {
  const std::string dir = testDir();
  const std::string mapping = "03000000de280000ff11000001000000,Test Pad,a:b0,b:b1,platform:Linux,\n";
  std::ofstream(dir + "/gamecontrollerdb.txt") << mapping;
  loadPadMappings(dir + "/settings.txt");
  EXPECT_EQ(clock->padMappings(), mapping);
}

}  // namespace

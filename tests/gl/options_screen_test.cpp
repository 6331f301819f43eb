// The Options and Controls screens on the test platform: each change acts at once (the
// sound's gains, the start switches, the race keys) and is in the settings file at once;
// a key that another action has or that the debug keys keep is refused and named.
#include <AL/al.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "flow/game_flow.hpp"
#include "flow/gamepad.hpp"
#include "flow/keyboard.hpp"
#include "flow/options_screen.hpp"
#include "foundation/debug_switches.hpp"
#include "foundation/frame_context.hpp"
#include "game_process.hpp"
#include "gl_context.hpp"
#include "platform/key_codes.hpp"
#include "race/auto_render_scale.hpp"
#include "race_on_test_platform.hpp"
#include "render/hdr_controller.hpp"
#include "render/motion_blur.hpp"
#include "render/screen_target.hpp"
#include "save/settings_store.hpp"

namespace {

float gainOf(const SoundSource& source) {
  ALfloat gain = -1;
  alGetSourcef(source.source, AL_GAIN, &gain);
  return gain;
}

class OptionsScreen : public RaceOnTestPlatform {
 protected:
  void SetUp() override { startFromDefaults(); }
  void TearDown() override {
    clock->setPad(platform::PadState{});
    handlePad();
    RaceOnTestPlatform::TearDown();
    startFromDefaults();
  }

  static void startFromDefaults() {
    std::remove(settingsFilePath().c_str());
    loadSettings();
    applySettings();
    refreshOptionScreens();
    flow.gameState = GameState::MainMenu;
  }

  static void press(int key) {
    clock->tap(key);
    deliverKeys();
  }

  // One press of a pad button, read by the game's next pass, then let go.
  static void tapButton(int button) {
    platform::PadState pad;
    pad.connected = true;
    pad.buttons[button] = true;
    clock->setPad(pad);
    handlePad();
    pad.buttons[button] = false;
    clock->setPad(pad);
    handlePad();
  }

  static void select(Menu& menu, const std::string& id) {
    for (std::size_t i = 0; i < menu.controls.size() && (!menu.selectedControl() || menu.selectedControl()->id != id); ++i) {
      press(keys::DOWN);
    }
    ASSERT_TRUE(menu.selectedControl());
    ASSERT_EQ(menu.selectedControl()->id, id);
  }

  // The Controls screen as the player reaches it, from the Options screen.
  static void openControls() {
    flow.gameState = GameState::Options;
    select(*app.optionsMenu, "controls");
    press(keys::ENTER);
    ASSERT_EQ(flow.gameState, GameState::Controls);
  }

  void raceOnStraight() {
    useLevels({std::string(SF_FIXTURES_DIR) + "/race/straight.txt"});
    startRace(0);
    toRacing();
    race->ship->engineOn = true;
  }

  // The game starts with these settings in its file.
  static void startWith(const std::string& settingsText) {
    SettingsStore earlier(settingsFilePath());
    earlier.read(settingsText);
    ASSERT_TRUE(earlier.save());
    loadSettings();
    applySettings();
    refreshOptionScreens();
  }

  static SettingsStore saved() {
    SettingsStore store(settingsFilePath());
    store.load();
    return store;
  }
};

TEST_F(OptionsScreen, EachChangeActsAtOnceAndIsSaved) {
  ASSERT_FALSE(settingsFilePath().empty());
  select(*app.mainMenu, "options");
  press(keys::ENTER);
  ASSERT_EQ(flow.gameState, GameState::Options);
  ASSERT_TRUE(app.sound->musicSource);

  select(*app.optionsMenu, "music");
  press(keys::LEFT);
  EXPECT_NEAR(gainOf(*app.sound->musicSource), 0.3f * 0.9f, 1e-6);
  EXPECT_EQ(saved().getInt(setting::MUSIC_VOLUME, -1, 0, 100), 90);
  press(keys::RIGHT);
  press(keys::RIGHT);  // stays at 100
  EXPECT_EQ(saved().getInt(setting::MUSIC_VOLUME, -1, 0, 100), 100);

  select(*app.optionsMenu, "effects");
  for (int i = 0; i < 12; ++i) press(keys::LEFT);
  EXPECT_EQ(gainOf(*app.sound->menuSource), 0.0f);
  EXPECT_EQ(app.optionsMenu->valueControls[1]->text, "0 %");

  // Each on/off row from its default to the other value: what it acts on, and the file.
  struct Toggle {
    const char* id;
    int key;
    const char* settingKey;
    bool savedAfter;
    const char* shownAfter;
    bool (*acts)();  // the change has taken effect
  };
  const Toggle toggles[] = {
      {"blur", keys::ENTER, setting::MOTION_BLUR, false, "Off", [] { return debugSwitches.motionBlurOff; }},
      {"hdr", keys::RIGHT, setting::HDR, false, "Off", [] { return debugSwitches.hdrOff; }},
      // The frame rate is shown in a race by itself; F2 still counts the frames as before.
      {"framerate", keys::LEFT, setting::FRAME_RATE, true, "On",
       [] { return hudView().frameRate && debugSwitches.showFrameRate; }},
      {"hud", keys::ENTER, setting::HUD_HIGH_CONTRAST, true, "High contrast",
       [] { return hudView().style == HudStyle::HighContrast; }},
  };
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.id);
    select(*app.optionsMenu, t.id);
    EXPECT_FALSE(t.acts());
    press(t.key);
    EXPECT_TRUE(t.acts());
    EXPECT_EQ(saved().getBool(t.settingKey, !t.savedAfter), t.savedAfter);
    EXPECT_EQ(app.optionsMenu->valueControls[static_cast<std::size_t>(app.optionsMenu->selection)]->text, t.shownAfter);
  }

  // The ghost: in a time attack by default, then in every race, then the author run's in
  // every race, then never, and back.
  struct GhostStep {
    int key;
    const char* shown;
    bool timeAttack, championship, author;
  };
  const GhostStep ghostSteps[] = {
      {keys::ENTER, "Always", true, true, false}, {keys::RIGHT, "Author", true, true, true},
      {keys::RIGHT, "Off", false, false, false},  {keys::LEFT, "Author", true, true, true},
      {keys::LEFT, "Always", true, true, false},  {keys::LEFT, "Time attack", true, false, false},
  };
  select(*app.optionsMenu, "ghost");
  for (const GhostStep& g : ghostSteps) {
    SCOPED_TRACE(g.shown);
    press(g.key);
    EXPECT_EQ(app.optionsMenu->valueControls[7]->text, g.shown);
    EXPECT_EQ(ghostWanted(false), g.timeAttack);
    EXPECT_EQ(ghostWanted(true), g.championship);
    EXPECT_EQ(authorGhostChosen(), g.author);
    EXPECT_EQ(saved().getBool(setting::GHOST_AUTHOR, !g.author), g.author);
    EXPECT_EQ(saved().getBool(setting::GHOST, !g.timeAttack), g.timeAttack);
  }

  // The render scale steps between Auto (the default, first), 50, 75 and 100 % as a volume
  // does between its values.
  struct ScaleStep {
    int key;
    int percent;  // AUTO_RENDER_SCALE for Auto
  };
  const ScaleStep scaleSteps[] = {
      {keys::RIGHT, 50},  {keys::LEFT, AUTO_RENDER_SCALE}, {keys::LEFT, AUTO_RENDER_SCALE}, {keys::RIGHT, 50},
      {keys::RIGHT, 75},  {keys::ENTER, 100}, {keys::RIGHT, 100}, {keys::ENTER, AUTO_RENDER_SCALE},
      {keys::ENTER, 50},
  };
  select(*app.optionsMenu, "scale");
  EXPECT_EQ(app.optionsMenu->valueControls[5]->text, "Auto");
  EXPECT_EQ(app.playerSettings.renderScale, AUTO_RENDER_SCALE);
  for (const ScaleStep& step : scaleSteps) {
    SCOPED_TRACE(step.percent);
    press(step.key);
    const bool automatic = step.percent == AUTO_RENDER_SCALE;
    EXPECT_EQ(app.optionsMenu->valueControls[5]->text, automatic ? "Auto" : std::to_string(step.percent) + " %");
    EXPECT_EQ(app.playerSettings.renderScale, step.percent);
    EXPECT_EQ(saved().get(setting::RENDER_SCALE, ""), automatic ? "auto" : std::to_string(step.percent));
  }

  // The window mode is only saved: it applies at the next start.
  select(*app.optionsMenu, "screen");
  press(keys::ENTER);
  EXPECT_TRUE(saved().getBool(setting::FULLSCREEN, false));
  EXPECT_EQ(app.optionsMenu->valueControls[2]->text, "Full screen");
  EXPECT_TRUE(fullscreenAtStart(false));

  press(keys::ESC);
  EXPECT_EQ(flow.gameState, GameState::MainMenu);
}

// F2, F10 and F11 switched in a race stay as the player left them when another row
// changes (F2 whatever row changes); the row changed acts.
TEST_F(OptionsScreen, AChangeActsOnItsOwnRowOnly) {
  struct Switch {
    bool DebugSwitches::*value;
    const char* settingKey;
    bool offWhenSet;  // the switch is the setting's opposite (motion blur and HDR "off")
    bool fromSettings() const { return saved().getBool(settingKey, true) != offWhenSet; }
  };
  const Switch blur{&DebugSwitches::motionBlurOff, setting::MOTION_BLUR, true};
  const Switch hdr{&DebugSwitches::hdrOff, setting::HDR, true};
  struct Row {
    const char* id;
    const Switch* own;  // the switch this row sets; nullptr for none
  };
  const Row rows[] = {{"music", nullptr}, {"effects", nullptr}, {"screen", nullptr},    {"ghost", nullptr},
                      {"scale", nullptr}, {"blur", &blur},      {"hdr", &hdr},          {"framerate", nullptr},
                      {"hud", nullptr}};
  flow.gameState = GameState::Options;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    // As F10, F11 and F2 left them in a race: the other way from their saved settings; the
    // row's own switch as saved, so that its change shows.
    for (const Switch* s : {&blur, &hdr}) debugSwitches.*(s->value) = (s == row.own) == s->fromSettings();
    debugSwitches.showFrameRate = false;
    select(*app.optionsMenu, row.id);
    press(keys::RIGHT);
    EXPECT_FALSE(debugSwitches.showFrameRate) << "F2's switch is kept";
    for (const Switch* s : {&blur, &hdr}) {
      if (s == row.own) {
        EXPECT_EQ(debugSwitches.*(s->value), s->fromSettings()) << "the row changed acts";
      } else {
        EXPECT_EQ(debugSwitches.*(s->value), !s->fromSettings()) << "another row's switch is kept";
      }
    }
  }
}

TEST_F(OptionsScreen, SavedSettingsApplyAtTheNextStart) {
  debugSwitches.showFrameRate = false;  // as F2 left it: the frame-rate row does not switch F2
  ASSERT_NO_FATAL_FAILURE(
      startWith("music_volume = 40\neffects_volume = 0\nmotion_blur = off\nhdr = off\nframe_rate = on\n"
                "hud_high_contrast = on\nkey_thrust = I\n"));
  EXPECT_TRUE(debugSwitches.motionBlurOff);
  EXPECT_TRUE(debugSwitches.hdrOff);
  EXPECT_FALSE(debugSwitches.showFrameRate);
  EXPECT_TRUE(hudView().frameRate);
  EXPECT_EQ(hudView().style, HudStyle::HighContrast);
  EXPECT_EQ(app.optionsMenu->valueControls[8]->text, "High contrast");
  EXPECT_NEAR(gainOf(*app.sound->musicSource), 0.3f * 0.4f, 1e-6);
  EXPECT_EQ(gainOf(*app.sound->menuSource), 0.0f);
  EXPECT_EQ(app.bindings.key(RaceAction::Thrust), 'I');
  EXPECT_EQ(app.optionsMenu->valueControls[0]->text, "40 %");
  EXPECT_EQ(app.controlsMenu->valueControls[0]->text, "I");
  EXPECT_FALSE(fullscreenAtStart(false));
  EXPECT_TRUE(fullscreenAtStart(true));  // -f
}

// Auto in a race: slow frames (made up on the test clock) lower the scale and build the
// picture's buffers at it, fast frames bring it back to full size; the Options row then
// shows the scale the race ended at.
TEST_F(OptionsScreen, AutoFollowsTheFrameTimesOfTheRace) {
  ASSERT_NO_FATAL_FAILURE(startWith("render_scale = AUTO\n"));
  ASSERT_EQ(app.playerSettings.renderScale, AUTO_RENDER_SCALE);
  testsupport::skipPixelFilling(true);
  raceOnStraight();
  ASSERT_TRUE(race->autoScale);
  EXPECT_EQ(race->renderScale(), 100);
  EXPECT_FALSE(race->screen);
  const auto frames = [&](int count, double seconds) {
    for (int i = 0; i < count && flow.gameState == GameState::Racing; ++i) {
      clock->advance(seconds);
      frameDriver();
    }
  };
  frames(30, 0.1);  // three seconds at 10 frames a second
  ASSERT_EQ(flow.gameState, GameState::Racing);
  ASSERT_LT(race->renderScale(), 100);
  ASSERT_TRUE(race->screen);
  EXPECT_EQ(race->screen->width, scaledSize(1024, race->renderScale()));
  EXPECT_EQ(race->hdr->width, race->screen->width);
  EXPECT_EQ(race->motionBlur->height, race->screen->height);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  frames(60 * 12, 1.0 / 60.0);  // twelve seconds at 60 frames a second, as vsync gives them
  EXPECT_EQ(race->renderScale(), 100);
  EXPECT_FALSE(race->screen);
  EXPECT_EQ(race->hdr->width, 1024);
  const int ended = race->renderScale();
  tearDownRace();
  testsupport::skipPixelFilling(false);
  refreshOptionScreens();
  EXPECT_EQ(app.optionsMenu->valueControls[5]->text, "Auto (" + std::to_string(ended) + " %)");
}

// A render scale written by hand between the steps is kept and drawn at; the next step
// either way is one of the Options screen's.
TEST_F(OptionsScreen, TheNextRaceIsDrawnAtTheRenderScale) {
  ASSERT_NO_FATAL_FAILURE(startWith("render_scale = 60\n"));
  EXPECT_EQ(app.optionsMenu->valueControls[5]->text, "60 %");
  raceOnStraight();
  ASSERT_TRUE(race->screen);
  EXPECT_EQ(race->screen->width, 614);
  EXPECT_EQ(race->screen->height, 461);
  tearDownRace();

  struct Step {
    int key;
    int percent;
  } steps[] = {{keys::LEFT, 50}, {keys::RIGHT, 75}, {keys::ENTER, 75}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.percent);
    ASSERT_NO_FATAL_FAILURE(startWith("render_scale = 60\n"));
    flow.gameState = GameState::Options;
    select(*app.optionsMenu, "scale");
    press(step.key);
    EXPECT_EQ(saved().getInt(setting::RENDER_SCALE, -1, 0, 100), step.percent);
    raceOnStraight();
    ASSERT_TRUE(race->screen);
    EXPECT_EQ(race->screen->width, 1024 * step.percent / 100);
    tearDownRace();
  }
}

TEST_F(OptionsScreen, ReboundKeysActInTheNextRaceAndTakenOrDebugKeysAreRefused) {
  openControls();
  ControlsMenu& controls = *app.controlsMenu;

  select(controls, "key_thrust");
  press(keys::ENTER);
  EXPECT_EQ(controls.valueControls[0]->text, "?");
  press('I');
  EXPECT_EQ(app.bindings.key(RaceAction::Thrust), 'I');
  EXPECT_EQ(controls.status(), "Thrust: I");
  EXPECT_EQ(controls.valueControls[0]->text, "I");
  EXPECT_EQ(saved().get("key_thrust", ""), "I");

  struct Refused {
    int key;
    const char* status;
  };
  const Refused refused[] = {
      {'I', "I is taken by Thrust"},
      {keys::F1, "F1 is taken by Help"},
      {keys::F3, "F3 is kept for debug keys"},
      {keys::ESC, "Not changed"},
  };
  select(controls, "key_brake");
  for (const Refused& r : refused) {
    press(keys::ENTER);
    press(r.key);
    EXPECT_EQ(controls.status(), r.status);
    EXPECT_EQ(app.bindings.key(RaceAction::Brake), 'S');
    EXPECT_EQ(flow.gameState, GameState::Controls);
  }

  // Right: the same row of the second column.
  select(controls, "key_thrust");
  press(keys::RIGHT);
  ASSERT_EQ(controls.selectedControl()->id, "key_pause");
  press(keys::ENTER);
  press('P');
  EXPECT_EQ(app.bindings.key(RaceAction::Pause), 'P');
  press(keys::ESC);
  EXPECT_EQ(flow.gameState, GameState::Options);
  press(keys::ESC);
  EXPECT_EQ(flow.gameState, GameState::MainMenu);

  raceOnStraight();
  EXPECT_NEAR(pushFromPolling('I').force[2], -150.0f, 1e-3);
  EXPECT_NEAR(pushFromPolling('W').force[2], 0.0f, 1e-3);
  press(keys::ESC);
  EXPECT_EQ(flow.gameState, GameState::Racing);
  press('P');
  EXPECT_EQ(flow.gameState, GameState::Paused);
  press('P');
  EXPECT_EQ(flow.gameState, GameState::Racing);

  // Reset to defaults gives W back to the thrust (the levels' change built the menus anew).
  flow.gameState = GameState::Controls;
  select(*app.controlsMenu, "defaults");
  press(keys::ENTER);
  EXPECT_EQ(app.bindings.key(RaceAction::Thrust), 'W');
  EXPECT_EQ(saved().get("key_thrust", ""), "W");
}

// The pad's A and B stand for Enter and Esc in the menus; while the screen waits for a
// key they must not be bound as those keys.
TEST_F(OptionsScreen, APadPressNeverBecomesAKey) {
  flow.gameState = GameState::Controls;
  ControlsMenu& controls = *app.controlsMenu;
  select(controls, "key_thrust");
  press(keys::ENTER);
  ASSERT_EQ(controls.valueControls[0]->text, "?");
  tapButton(pad::A);
  tapButton(pad::X);
  EXPECT_EQ(app.bindings.key(RaceAction::Thrust), 'W');
  EXPECT_EQ(app.bindings.actionOn(keys::ENTER), RaceAction::Count);
  EXPECT_EQ(controls.valueControls[0]->text, "?");
  // Still waiting: the keyboard's key is taken.
  press('I');
  EXPECT_EQ(app.bindings.key(RaceAction::Thrust), 'I');
  EXPECT_EQ(flow.gameState, GameState::Controls);
}

TEST_F(OptionsScreen, PadButtonsAreReboundFromThePadOnlyAndActInTheNextRace) {
  openControls();
  ControlsMenu& controls = *app.controlsMenu;
  select(controls, "device");
  press(keys::ENTER);
  EXPECT_EQ(controls.status(), "Enter, then the new pad button");
  EXPECT_EQ(controls.valueControls[0]->text, "A");
  EXPECT_EQ(controls.valueControls[static_cast<std::size_t>(RaceAction::Help)]->text, "-");

  select(controls, "key_thrust");
  tapButton(pad::A);
  EXPECT_EQ(controls.valueControls[0]->text, "?");
  press('I');  // a key is no pad button: still waiting
  EXPECT_EQ(controls.valueControls[0]->text, "?");
  EXPECT_EQ(app.bindings.key(RaceAction::Thrust), 'W');
  tapButton(pad::X);
  EXPECT_EQ(app.padBindings.key(RaceAction::Thrust), pad::X);
  EXPECT_EQ(controls.status(), "Thrust: X");
  EXPECT_EQ(controls.valueControls[0]->text, "X");
  EXPECT_EQ(saved().get("pad_thrust", ""), "X");

  select(controls, "key_brake");
  tapButton(pad::A);
  tapButton(pad::START);
  EXPECT_EQ(controls.status(), "START is taken by Pause");
  EXPECT_EQ(app.padBindings.key(RaceAction::Brake), pad::B);
  press(keys::ENTER);
  press(keys::ESC);
  EXPECT_EQ(controls.status(), "Not changed");

  select(controls, "key_help");
  tapButton(pad::A);
  tapButton(pad::Y);
  ASSERT_EQ(app.padBindings.key(RaceAction::Help), pad::Y);
  press(keys::ESC);
  press(keys::ESC);
  EXPECT_EQ(flow.gameState, GameState::MainMenu);

  raceOnStraight();
  const auto pushWithButton = [this](int button) {
    platform::PadState pad;
    pad.connected = true;
    pad.buttons[button] = true;
    clock->setPad(pad);
    const float forward = pushFromPolling(0).force[2];
    clock->setPad(platform::PadState{});
    return forward;
  };
  EXPECT_NEAR(pushWithButton(pad::X), -150.0f, 1e-3);
  EXPECT_NEAR(pushWithButton(pad::A), 0.0f, 1e-3);
  tapButton(pad::Y);
  EXPECT_EQ(flow.gameState, GameState::Help);
  tapButton(pad::Y);
  EXPECT_EQ(flow.gameState, GameState::Racing);
  // A pause button that also works the break menu moves in it there; Start goes back.
  ASSERT_EQ(app.padBindings.bind(RaceAction::Pause, pad::DPAD_DOWN), KeyBindings::Result::Bound);
  tapButton(pad::DPAD_DOWN);
  ASSERT_EQ(flow.gameState, GameState::Paused);
  const int resumeRow = app.breakMenu->selection;
  tapButton(pad::DPAD_DOWN);
  EXPECT_EQ(flow.gameState, GameState::Paused);
  EXPECT_EQ(app.breakMenu->selection, resumeRow + 1);
  tapButton(pad::START);
  EXPECT_EQ(flow.gameState, GameState::Racing);

  // The defaults of the pad come back; the keys stay as they are.
  ASSERT_EQ(app.bindings.bind(RaceAction::Thrust, 'I'), KeyBindings::Result::Bound);
  openControls();
  EXPECT_EQ(app.controlsMenu->valueControls[0]->text, "I");  // the keys first
  select(*app.controlsMenu, "device");
  press(keys::ENTER);
  select(*app.controlsMenu, "defaults");
  press(keys::ENTER);
  EXPECT_EQ(app.controlsMenu->status(), "Default pad buttons");
  EXPECT_EQ(app.padBindings.key(RaceAction::Thrust), pad::A);
  EXPECT_EQ(app.padBindings.key(RaceAction::Help), -1);
  EXPECT_EQ(app.bindings.key(RaceAction::Thrust), 'I');
}

// A row of the Controls screen that does nothing in a race would have the player bind a
// key in vain: each action's key, pressed and held for a frame, pushes the ship, changes
// the game state or turns the camera.
TEST_F(OptionsScreen, EveryListedActionActsInARace) {
  raceOnStraight();
  frame.frameDelta = 0.1;
  for (const RaceActionInfo& info : raceActions()) {
    SCOPED_TRACE(info.label);
    flow.gameState = GameState::Racing;
    // Turned away, so that the reset shows too.
    frame.cameraOrbit = Matrix4::rotate(30.0f, Matrix4::scalar(1.0f), Vector3{1, 0, 0});
    const Matrix4 orbit = frame.cameraOrbit;
    const ShipPush push = pushFromPolling(app.bindings.key(info.action));
    bool turned = false;
    for (int i = 0; i < 16; ++i) turned = turned || std::fabs(frame.cameraOrbit[i] - orbit[i]) > 1e-4f;
    EXPECT_TRUE(push.force.length() + push.torque.length() > 1.0f || flow.gameState != GameState::Racing || turned);
  }
  flow.gameState = GameState::Racing;
}

}  // namespace

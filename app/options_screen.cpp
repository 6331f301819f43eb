// Settings at start-up and the Options and Controls screens' keys.
#include "app/options_screen.hpp"

#include <algorithm>

#include "app/app_objects.hpp"
#include "app/flow_state.hpp"
#include "foundation/debug_switches.hpp"
#include "foundation/settings_store.hpp"
#include "platform/key_codes.hpp"

namespace {

// Turns key presses on two menu screens into stored settings, and stored settings into live state.
// A press that changes a value saves it, and the row texts are then rebuilt from what is stored.
// Volumes and switches also pass through applySettings, which hands them to the sound and the
// debug switches. The key handler and the row texts share waitingRow: while it is 0 or more, the
// next key is taken as a new binding. loadSettings has to run before the other functions read a
// value.
constexpr int VOLUME_STEP = 10;

std::string onOff(bool on) { return on ? "On" : "Off"; }

int volume(const char* key) { return app.settings.getInt(key, 100, 0, 100); }

void save() { app.settings.save(); }

// Left lowers, Right and Enter raise; Enter past 100 % starts again at 0.
void changeVolume(const char* key, int pressed) {
  int value = volume(key);
  if (pressed == keys::LEFT) value = std::max(0, value - VOLUME_STEP);
  if (pressed == keys::RIGHT) value = std::min(100, value + VOLUME_STEP);
  // From 95, Enter gives 100, not 105; only the press after that wraps to 0.
  if (pressed == keys::ENTER) value = value >= 100 ? 0 : std::min(100, value + VOLUME_STEP);
  app.settings.setInt(key, value);
}

// The fallback counts while nothing is stored, so it must match the one used where the setting is
// read: with true, the first press stores false.
void toggle(const char* key, bool fallback) { app.settings.setBool(key, !app.settings.getBool(key, fallback)); }

// A RaceAction's row in the Controls screen is its index; -1 while none waits for a key.
int waitingRow = -1;

std::string keyText(int key) { return key < 0 ? "-" : keyName(key); }

}  // namespace

// The bindings come last because they are read out of the settings just loaded.
void loadSettings() {
  app.settings = SettingsStore(settingsFilePath());
  app.settings.load();
  app.bindings.readFrom(app.settings);
}

// The command line can only switch full screen on, and its request is not stored.
bool fullscreenAtStart(bool requestedOnCommandLine) {
  return requestedOnCommandLine || app.settings.getBool(setting::FULLSCREEN, false);
}

// Works without sound too, setting just the switches. A stored volume of 30 reaches the sound as
// 0.3.
void applySettings() {
  if (app.sound) {
    app.sound->setMusicVolume(static_cast<float>(volume(setting::MUSIC_VOLUME)) / 100.0f);
    app.sound->setEffectsVolume(static_cast<float>(volume(setting::EFFECTS_VOLUME)) / 100.0f);
  }
  debugSwitches.motionBlurOff = !app.settings.getBool(setting::MOTION_BLUR, true);
  debugSwitches.hdrOff = !app.settings.getBool(setting::HDR, true);
  const bool frameRate = app.settings.getBool(setting::FRAME_RATE, true);
  // Compared before the switch is overwritten, so the count restarts only on a real change and not
  // on every volume step.
  if (frameRate != debugSwitches.showFrameRate) flow.frameCount = 0;
  debugSwitches.showFrameRate = frameRate;
}

// Rows follow raceActions() order. controlsKey finds an action by its row and refreshOptionScreens
// finds the row by the action's enum value, so the two numbers must agree.
std::vector<std::pair<std::string, std::string>> controlsRows() {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const RaceActionInfo& info : raceActions()) rows.emplace_back(info.settingKey, info.label);
  return rows;
}

void refreshOptionScreens() {
  if (app.optionsMenu) {
    OptionsMenu& menu = *app.optionsMenu;
    menu.setValue("music", std::to_string(volume(setting::MUSIC_VOLUME)) + " %");
    menu.setValue("effects", std::to_string(volume(setting::EFFECTS_VOLUME)) + " %");
    menu.setValue("screen", app.settings.getBool(setting::FULLSCREEN, false) ? "Full screen" : "Window");
    menu.setValue("blur", onOff(app.settings.getBool(setting::MOTION_BLUR, true)));
    menu.setValue("hdr", onOff(app.settings.getBool(setting::HDR, true)));
    menu.setValue("framerate", onOff(app.settings.getBool(setting::FRAME_RATE, true)));
  }
  if (app.controlsMenu) {
    for (const RaceActionInfo& info : raceActions()) {
      const int row = static_cast<int>(info.action);
      app.controlsMenu->setValue(row, row == waitingRow ? "?" : keyText(app.bindings.key(info.action)));
    }
  }
}

void optionsKey(int key) {
  app.sound->playMenuPing();
  OptionsMenu& menu = *app.optionsMenu;
  if (key == keys::ESC) {
    flow.gameState = GameState::MainMenu;
    return;
  }
  if (key == keys::UP) menu.selectPrevious();
  if (key == keys::DOWN) menu.selectNext();
  const Button* selected = menu.selectedControl();
  // Up and Down end here, so moving the selection neither applies nor saves anything.
  if (!selected || (key != keys::LEFT && key != keys::RIGHT && key != keys::ENTER)) return;
  const std::string id = selected->id;
  if (id == "controls") {
    if (key != keys::ENTER) return;
    waitingRow = -1;
    app.controlsMenu->setStatus("Enter, then the new key");
    flow.gameState = GameState::Controls;
    refreshOptionScreens();
    return;
  }
  if (id == "music") changeVolume(setting::MUSIC_VOLUME, key);
  if (id == "effects") changeVolume(setting::EFFECTS_VOLUME, key);
  if (id == "screen") toggle(setting::FULLSCREEN, false);
  if (id == "blur") toggle(setting::MOTION_BLUR, true);
  if (id == "hdr") toggle(setting::HDR, true);
  if (id == "framerate") toggle(setting::FRAME_RATE, true);
  // Full screen is stored but not applied here: applySettings leaves it alone, and
  // fullscreenAtStart reads it.
  applySettings();
  save();
  refreshOptionScreens();
}

void controlsKey(int key) {
  app.sound->playMenuPing();
  ControlsMenu& menu = *app.controlsMenu;
  // While a row waits, the arrows and Enter are candidates for the binding too and do not move the
  // selection.
  if (waitingRow >= 0) {
    const RaceActionInfo& info = raceActions()[static_cast<std::size_t>(waitingRow)];
    // Cleared before the outcome is known, so a single key ends the wait even if it is taken or
    // reserved; another try needs Enter again.
    waitingRow = -1;
    if (key == keys::ESC) {
      menu.setStatus("Not changed");
    } else {
      switch (app.bindings.bind(info.action, key)) {
        case KeyBindings::Result::Bound:
          app.bindings.writeTo(app.settings);
          save();
          menu.setStatus(std::string(info.label) + ": " + keyName(key));
          break;
        case KeyBindings::Result::Taken:
          menu.setStatus(keyName(key) + " is taken by " + raceActionInfo(app.bindings.actionOn(key)).label);
          break;
        case KeyBindings::Result::Reserved:
          menu.setStatus(keyName(key).empty() ? "That key cannot be used" : keyName(key) + " is kept for debug keys");
          break;
      }
    }
    refreshOptionScreens();
    return;
  }
  if (key == keys::ESC) {
    flow.gameState = GameState::Options;
    return;
  }
  if (key == keys::UP) menu.selectPrevious();
  if (key == keys::DOWN) menu.selectNext();
  if (key == keys::LEFT || key == keys::RIGHT) menu.selectOtherColumn();
  if (key != keys::ENTER) return;
  const Button* selected = menu.selectedControl();
  if (!selected) return;
  if (selected->id == "defaults") {
    app.bindings.resetToDefaults();
    app.bindings.writeTo(app.settings);
    save();
    menu.setStatus("Default keys");
  } else if (menu.selection < menu.actionRows) {
    // Only rows below actionRows stand for actions, so the selection doubles as the index: row 3
    // waits for raceActions()[3].
    waitingRow = menu.selection;
    menu.setStatus("Press a key for " + std::string(raceActions()[static_cast<std::size_t>(waitingRow)].label) +
                   ", Esc keeps it");
  }
  refreshOptionScreens();
}

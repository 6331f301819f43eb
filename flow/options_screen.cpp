// Settings at start-up and the Options and Controls screens' keys.
#include "flow/options_screen.hpp"

#include <algorithm>
#include <cctype>

#include "flow/app_objects.hpp"
#include "flow/flow_state.hpp"
#include "flow/transitions.hpp"
#include "foundation/debug_switches.hpp"
#include "input/pad_state.hpp"
#include "platform/key_codes.hpp"
#include "save/settings_store.hpp"

namespace {

constexpr int VOLUME_STEP = 10;

std::string onOff(bool on) { return on ? "On" : "Off"; }

int volume(const char* key) { return app.settings.getInt(key, 100, 0, 100); }

void save() { app.settings.save(); }

// Left lowers, Right and Enter raise; Enter past 100 % starts again at 0.
void changeVolume(const char* key, int pressed) {
  int value = volume(key);
  if (pressed == keys::LEFT) value = std::max(0, value - VOLUME_STEP);
  if (pressed == keys::RIGHT) value = std::min(100, value + VOLUME_STEP);
  if (pressed == keys::ENTER) value = value >= 100 ? 0 : std::min(100, value + VOLUME_STEP);
  app.settings.setInt(key, value);
}

// The render scale's steps, Auto first; a value written by hand between them is kept until changed.
const int SCALE_CHOICES[] = {AUTO_RENDER_SCALE, 50, 75, 100};
constexpr const char* AUTO_WORD = "auto";

bool sameWord(std::string a, const char* b) {
  std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return a == b;
}

int renderScale() {
  if (sameWord(app.settings.get(setting::RENDER_SCALE, AUTO_WORD), AUTO_WORD)) return AUTO_RENDER_SCALE;
  return app.settings.getInt(setting::RENDER_SCALE, AUTO_RENDER_SCALE, 50, 100);
}

std::string renderScaleText() {
  const int value = renderScale();
  if (value != AUTO_RENDER_SCALE) return std::to_string(value) + " %";
  // The scale Auto drew the last race at, once a race has shown it.
  return flow.lastAutoRenderScale > 0 ? "Auto (" + std::to_string(flow.lastAutoRenderScale) + " %)" : "Auto";
}

// As a volume: Left lowers and Right raises to the next step, Enter past 100 % starts
// again at the smallest.
void changeRenderScale(int pressed) {
  const int value = renderScale();
  int changed = value;
  if (pressed == keys::LEFT) {
    for (int choice : SCALE_CHOICES) {
      if (choice < value) changed = choice;
    }
  } else {
    changed = pressed == keys::ENTER ? SCALE_CHOICES[0] : value;
    for (int choice : SCALE_CHOICES) {
      if (choice > value) {
        changed = choice;
        break;
      }
    }
  }
  if (changed == AUTO_RENDER_SCALE) {
    app.settings.set(setting::RENDER_SCALE, AUTO_WORD);
  } else {
    app.settings.setInt(setting::RENDER_SCALE, changed);
  }
}

void toggle(const char* key, bool fallback) { app.settings.setBool(key, !app.settings.getBool(key, fallback)); }

// The ghost row steps through off, time attack only, and every race.
const char* const GHOST_CHOICES[] = {"Off", "Time attack", "Always"};

int ghostChoice() {
  if (!app.settings.getBool(setting::GHOST, true)) return 0;
  return app.settings.getBool(setting::GHOST_CHAMPIONSHIP, false) ? 2 : 1;
}

void changeGhost(int pressed) {
  const int choice = (ghostChoice() + (pressed == keys::LEFT ? 2 : 1)) % 3;
  app.settings.setBool(setting::GHOST, choice > 0);
  app.settings.setBool(setting::GHOST_CHAMPIONSHIP, choice == 2);
}


KeyBindings& shownBindings() { return app.controlsScreen.shownDevice == InputDevice::Pad ? app.padBindings : app.bindings; }

std::string firstStatus() {
  return app.controlsScreen.shownDevice == InputDevice::Pad ? "Enter, then the new pad button" : "Enter, then the new key";
}

std::string waitingPrompt() {
  const std::string label = raceActions()[static_cast<std::size_t>(app.controlsScreen.waitingRow)].label;
  return (app.controlsScreen.shownDevice == InputDevice::Pad ? "Press a pad button for " : "Press a key for ") + label + ", Esc keeps it";
}

// The key or button pressed for the waiting row, bound unless refused.
void bindWaiting(int key) {
  const RaceActionInfo& info = raceActions()[static_cast<std::size_t>(app.controlsScreen.waitingRow)];
  app.controlsScreen.waitingRow = -1;
  KeyBindings& bindings = shownBindings();
  const std::string name = bindings.name(key);
  ControlsMenu& menu = *app.controlsMenu;
  switch (bindings.bind(info.action, key)) {
    case KeyBindings::Result::Bound:
      bindings.writeTo(app.settings);
      save();
      menu.setStatus(std::string(info.label) + ": " + name);
      break;
    case KeyBindings::Result::Taken:
      menu.setStatus(name + " is taken by " + raceActionInfo(bindings.actionOn(key)).label);
      break;
    case KeyBindings::Result::Reserved:
      menu.setStatus(name.empty() ? "That key cannot be used" : name + " is kept for debug keys");
      break;
  }
}

}  // namespace

void loadSettings() {
  app.settings = SettingsStore(settingsFilePath());
  app.settings.load();
  app.bindings.readFrom(app.settings);
  app.padBindings.readFrom(app.settings);
}

bool fullscreenAtStart(bool requestedOnCommandLine) {
  return requestedOnCommandLine || app.settings.getBool(setting::FULLSCREEN, false);
}

namespace {

// The Options row `id` takes effect. Only that row: F2, F10 and F11 switched in a race
// stay as the player left them when another row changes.
void applyRow(const std::string& id) {
  if (id == "music" && app.sound) {
    app.sound->setMusicVolume(static_cast<float>(volume(setting::MUSIC_VOLUME)) / 100.0f);
  }
  if (id == "effects" && app.sound) {
    app.sound->setEffectsVolume(static_cast<float>(volume(setting::EFFECTS_VOLUME)) / 100.0f);
  }
  if (id == "blur") debugSwitches.motionBlurOff = !app.settings.getBool(setting::MOTION_BLUR, true);
  if (id == "hdr") debugSwitches.hdrOff = !app.settings.getBool(setting::HDR, true);
  if (id == "scale") debugSwitches.renderScale = renderScale();
  if (id == "framerate") {
    const bool frameRate = app.settings.getBool(setting::FRAME_RATE, true);
    if (frameRate != debugSwitches.showFrameRate) flow.frameCount = 0;
    debugSwitches.showFrameRate = frameRate;
  }
}

}  // namespace

void applySettings() {
  for (const char* id : {"music", "effects", "blur", "hdr", "scale", "framerate"}) applyRow(id);
}

bool ghostWanted(bool championship) {
  if (!app.settings.getBool(setting::GHOST, true)) return false;
  return !championship || app.settings.getBool(setting::GHOST_CHAMPIONSHIP, false);
}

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
    menu.setValue("scale", renderScaleText());
    menu.setValue("framerate", onOff(app.settings.getBool(setting::FRAME_RATE, true)));
    menu.setValue("ghost", GHOST_CHOICES[ghostChoice()]);
    menu.setSaving(app.settings.saving());
  }
  if (app.controlsMenu) {
    const KeyBindings& bindings = shownBindings();
    for (const RaceActionInfo& info : raceActions()) {
      const int row = static_cast<int>(info.action);
      const int key = bindings.key(info.action);
      app.controlsMenu->setValue(row, row == app.controlsScreen.waitingRow ? "?" : key < 0 ? "-" : bindings.name(key));
    }
    app.controlsMenu->setDevice(app.controlsScreen.shownDevice == InputDevice::Pad ? "Gamepad" : "Keyboard");
  }
}

void optionsKey(int key) {
  app.sound->playMenuPing();
  OptionsMenu& menu = *app.optionsMenu;
  if (key == keys::ESC) {
    openScreen(GameState::MainMenu);
    return;
  }
  if (key == keys::UP) menu.selectPrevious();
  if (key == keys::DOWN) menu.selectNext();
  const Button* selected = menu.selectedControl();
  if (!selected || (key != keys::LEFT && key != keys::RIGHT && key != keys::ENTER)) return;
  const std::string id = selected->id;
  if (id == "controls") {
    if (key != keys::ENTER) return;
    app.controlsScreen.waitingRow = -1;
    app.controlsScreen.shownDevice = InputDevice::Keyboard;
    app.controlsMenu->setStatus(firstStatus());
    openScreen(GameState::Controls);
    refreshOptionScreens();
    return;
  }
  if (id == "music") changeVolume(setting::MUSIC_VOLUME, key);
  if (id == "effects") changeVolume(setting::EFFECTS_VOLUME, key);
  if (id == "screen") toggle(setting::FULLSCREEN, false);
  if (id == "blur") toggle(setting::MOTION_BLUR, true);
  if (id == "hdr") toggle(setting::HDR, true);
  if (id == "scale") changeRenderScale(key);
  if (id == "framerate") toggle(setting::FRAME_RATE, true);
  if (id == "ghost") changeGhost(key);
  applyRow(id);
  save();
  refreshOptionScreens();
}

void controlsKey(int key) {
  app.sound->playMenuPing();
  ControlsMenu& menu = *app.controlsMenu;
  if (app.controlsScreen.waitingRow >= 0) {
    if (key == keys::ESC) {
      app.controlsScreen.waitingRow = -1;
      menu.setStatus("Not changed");
    } else if (app.controlsScreen.shownDevice == InputDevice::Pad) {
      menu.setStatus("That is a key: press a pad button, Esc keeps it");
    } else {
      bindWaiting(key);
    }
    refreshOptionScreens();
    return;
  }
  if (key == keys::ESC) {
    openScreen(GameState::Options);
    return;
  }
  if (key == keys::UP) menu.selectPrevious();
  if (key == keys::DOWN) menu.selectNext();
  if (key == keys::LEFT || key == keys::RIGHT) menu.selectOtherColumn();
  if (key != keys::ENTER) return;
  const Button* selected = menu.selectedControl();
  if (!selected) return;
  if (selected->id == "defaults") {
    shownBindings().resetToDefaults();
    shownBindings().writeTo(app.settings);
    save();
    menu.setStatus(app.controlsScreen.shownDevice == InputDevice::Pad ? "Default pad buttons" : "Default keys");
  } else if (selected->id == "device") {
    app.controlsScreen.shownDevice = app.controlsScreen.shownDevice == InputDevice::Pad ? InputDevice::Keyboard : InputDevice::Pad;
    menu.setStatus(firstStatus());
  } else if (menu.selection < menu.actionRows) {
    app.controlsScreen.waitingRow = menu.selection;
    menu.setStatus(waitingPrompt());
  }
  refreshOptionScreens();
}

void controlsPadButton(int button) {
  if (app.controlsScreen.waitingRow < 0) {
    const int key = button == pad::START ? keys::ENTER : menuKeyOf(button);
    if (key >= 0) controlsKey(key);
    return;
  }
  if (app.controlsScreen.shownDevice == InputDevice::Keyboard && button == pad::B) {
    controlsKey(keys::ESC);  // the pad's way back, as in every menu
    return;
  }
  app.sound->playMenuPing();
  if (app.controlsScreen.shownDevice == InputDevice::Pad) {
    bindWaiting(button);
  } else {
    app.controlsMenu->setStatus("That is the pad: press a key, B keeps it");
  }
  refreshOptionScreens();
}

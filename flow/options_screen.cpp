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
#include "save/player_settings.hpp"
#include "save/settings_store.hpp"

namespace {

constexpr int VOLUME_STEP = 10;

// The render scale's steps, Auto first; a value written by hand between them is kept until changed.
const int SCALE_CHOICES[] = {AUTO_RENDER_SCALE, 50, 75, 100};

// The Options row that shows each setting; the ghost row shows two settings at once.
struct RowSetting {
  const char* row;
  const char* key;
  const char* offText;  // on/off settings: the words shown
  const char* onText;
};
const RowSetting ROW_SETTINGS[] = {
    {"music", setting::MUSIC_VOLUME, "", ""},
    {"effects", setting::EFFECTS_VOLUME, "", ""},
    {"screen", setting::FULLSCREEN, "Window", "Full screen"},
    {"blur", setting::MOTION_BLUR, "Off", "On"},
    {"hdr", setting::HDR, "Off", "On"},
    {"scale", setting::RENDER_SCALE, "", ""},
    {"framerate", setting::FRAME_RATE, "Off", "On"},
    {"hud", setting::HUD_HIGH_CONTRAST, "Classic", "High contrast"},
};

void save() { app.settings.save(); }

// Left lowers, Right and Enter raise; Enter past the top starts again at the bottom.
int changedPercent(const SettingInfo& info, int value, int pressed) {
  if (pressed == keys::LEFT) return std::max(info.low, value - VOLUME_STEP);
  if (pressed == keys::RIGHT) return std::min(info.high, value + VOLUME_STEP);
  return value >= info.high ? info.low : std::min(info.high, value + VOLUME_STEP);
}

// As a volume: Left lowers and Right raises to the next step, Enter past 100 % starts
// again at the smallest.
int changedRenderScale(int value, int pressed) {
  int changed = value;
  if (pressed == keys::LEFT) {
    for (int choice : SCALE_CHOICES) {
      if (choice < value) changed = choice;
    }
    return changed;
  }
  changed = pressed == keys::ENTER ? SCALE_CHOICES[0] : value;
  for (int choice : SCALE_CHOICES) {
    if (choice > value) return choice;
  }
  return changed;
}

// A setting's new value after a key on its row.
int changedValue(const SettingInfo& info, int value, int pressed) {
  switch (info.kind) {
    case SettingKind::Percent:
      return changedPercent(info, value, pressed);
    case SettingKind::OnOff:
      return value ? 0 : 1;
    case SettingKind::RenderScale:
      return changedRenderScale(value, pressed);
  }
  return value;
}

std::string valueText(const RowSetting& row, const SettingInfo& info, int value) {
  switch (info.kind) {
    case SettingKind::Percent:
      return std::to_string(value) + " %";
    case SettingKind::OnOff:
      return value ? row.onText : row.offText;
    case SettingKind::RenderScale:
      if (value != AUTO_RENDER_SCALE) return std::to_string(value) + " %";
      // The scale Auto drew the last race at, once a race has shown it.
      return flow.lastAutoRenderScale > 0 ? "Auto (" + std::to_string(flow.lastAutoRenderScale) + " %)" : "Auto";
  }
  return "";
}

// The ghost row steps through off, time attack only, every race, and the author run's
// in every race.
const char* const GHOST_CHOICES[] = {"Off", "Time attack", "Always", "Author"};
constexpr int GHOST_CHOICE_COUNT = 4;

int ghostChoice() {
  if (!app.playerSettings.ghost) return 0;
  if (app.playerSettings.ghostAuthor) return 3;
  return app.playerSettings.ghostChampionship ? 2 : 1;
}

void changeGhost(int pressed) {
  const int choice = (ghostChoice() + (pressed == keys::LEFT ? GHOST_CHOICE_COUNT - 1 : 1)) % GHOST_CHOICE_COUNT;
  app.playerSettings.ghost = choice > 0;
  app.playerSettings.ghostChampionship = choice >= 2;
  app.playerSettings.ghostAuthor = choice == 3;
  for (const char* key : {setting::GHOST, setting::GHOST_CHAMPIONSHIP, setting::GHOST_AUTHOR}) {
    writeSetting(app.playerSettings, *findSetting(key), app.settings);
  }
}

// True when `id` is a row of one setting, which is then changed by the key and put in
// the file, whatever the line held before.
bool changeRow(const std::string& id, int pressed) {
  for (const RowSetting& row : ROW_SETTINGS) {
    if (id != row.row) continue;
    const SettingInfo& info = *findSetting(row.key);
    setSettingValue(app.playerSettings, info, changedValue(info, settingValue(app.playerSettings, info), pressed));
    writeSetting(app.playerSettings, info, app.settings);
    return true;
  }
  return false;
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
  app.playerSettings = readSettings(app.settings);
  app.bindings.readFrom(app.settings);
  app.padBindings.readFrom(app.settings);
}

bool fullscreenAtStart(bool requestedOnCommandLine) {
  return requestedOnCommandLine || app.playerSettings.fullscreen;
}

namespace {

// The Options row `id` takes effect. Only that row: F10 and F11 switched in a race stay
// as the player left them when another row changes. The frame-rate and HUD rows act
// through the race's HUD, and F2 keeps counting frames or not whatever the rows say.
void applyRow(const std::string& id) {
  const PlayerSettings& settings = app.playerSettings;
  if (id == "music" && app.sound) app.sound->setMusicVolume(static_cast<float>(settings.musicVolume) / 100.0f);
  if (id == "effects" && app.sound) app.sound->setEffectsVolume(static_cast<float>(settings.effectsVolume) / 100.0f);
  if (id == "blur") debugSwitches.motionBlurOff = !settings.motionBlur;
  if (id == "hdr") debugSwitches.hdrOff = !settings.hdr;
}

}  // namespace

void applySettings() {
  for (const char* id : {"music", "effects", "blur", "hdr"}) applyRow(id);
}

bool ghostWanted(bool championship) {
  if (!app.playerSettings.ghost) return false;
  return !championship || app.playerSettings.ghostChampionship;
}

bool authorGhostChosen() { return app.playerSettings.ghost && app.playerSettings.ghostAuthor; }

std::vector<std::pair<std::string, std::string>> controlsRows() {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const RaceActionInfo& info : raceActions()) rows.emplace_back(info.settingKey, info.label);
  return rows;
}

void refreshOptionScreens() {
  if (app.optionsMenu) {
    OptionsMenu& menu = *app.optionsMenu;
    for (const RowSetting& row : ROW_SETTINGS) {
      const SettingInfo& info = *findSetting(row.key);
      menu.setValue(row.row, valueText(row, info, settingValue(app.playerSettings, info)));
    }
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
  if (!changeRow(id, key) && id == "ghost") changeGhost(key);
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

// The settings table, and reading and writing the typed settings by it.
#include "save/player_settings.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "save/settings_store.hpp"

namespace {

// Keeps one table row per setting, with its key, kind, default, range and the field it fills, and
// lets all reading and writing go through those rows. readSettings starts from the defaults that
// the PlayerSettings constructor takes from the table, then replaces each with the value readValue
// gets from the store; writeSetting does the reverse for a single row. An automatic render scale
// is the word below in the store and AUTO_RENDER_SCALE in memory, so both directions have to
// translate it.
constexpr const char* AUTO_WORD = "auto";

// Only the text is lowered, so AUTO_WORD itself must stay in lower case; Auto and AUTO both match.
bool isAutoWord(const std::string& text) {
  if (text.size() != std::strlen(AUTO_WORD)) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // tolower is undefined for negative values, which a plain char can hold.
    if (std::tolower(static_cast<unsigned char>(text[i])) != AUTO_WORD[i]) return false;
  }
  return true;
}

// A row points to either a number or a flag field and leaves the other null; settingValue and
// setSettingValue choose by that.
SettingInfo percent(const char* key, int defaultValue, int PlayerSettings::*field) {
  return {key, SettingKind::Percent, defaultValue, 0, 100, field, nullptr};
}

SettingInfo onOff(const char* key, bool defaultValue, bool PlayerSettings::*field) {
  return {key, SettingKind::OnOff, defaultValue ? 1 : 0, 0, 1, nullptr, field};
}

int readValue(const SettingsStore& store, const SettingInfo& info) {
  switch (info.kind) {
    case SettingKind::OnOff:
      return store.getBool(info.key, info.defaultValue != 0) ? 1 : 0;
    case SettingKind::RenderScale:
      // The word is also the fallback handed to the store; other text goes on to be read as a
      // number with the row's limits.
      if (isAutoWord(store.get(info.key, AUTO_WORD))) return AUTO_RENDER_SCALE;
      break;
    case SettingKind::Percent:
      break;
  }
  return store.getInt(info.key, info.defaultValue, info.low, info.high);
}

}  // namespace

const std::vector<SettingInfo>& settingTable() {
  // Built once and kept until the program ends, so the pointers findSetting returns stay valid.
  static const std::vector<SettingInfo> table = {
      percent(setting::MUSIC_VOLUME, 100, &PlayerSettings::musicVolume),
      percent(setting::EFFECTS_VOLUME, 100, &PlayerSettings::effectsVolume),
      onOff(setting::FULLSCREEN, false, &PlayerSettings::fullscreen),
      onOff(setting::MOTION_BLUR, true, &PlayerSettings::motionBlur),
      onOff(setting::HDR, true, &PlayerSettings::hdr),
      {setting::RENDER_SCALE, SettingKind::RenderScale, AUTO_RENDER_SCALE, 50, 100, &PlayerSettings::renderScale, nullptr},
      onOff(setting::FRAME_RATE, false, &PlayerSettings::frameRate),
      onOff(setting::GHOST, true, &PlayerSettings::ghost),
      onOff(setting::GHOST_CHAMPIONSHIP, false, &PlayerSettings::ghostChampionship),
      onOff(setting::GHOST_AUTHOR, false, &PlayerSettings::ghostAuthor),
      onOff(setting::HUD_HIGH_CONTRAST, false, &PlayerSettings::hudHighContrast),
  };
  return table;
}

const SettingInfo* findSetting(const char* key) {
  for (const SettingInfo& info : settingTable()) {
    if (std::strcmp(info.key, key) == 0) return &info;
  }
  return nullptr;
}

PlayerSettings::PlayerSettings() {
  // A new setting needs a row in the table, or neither its default nor its stored value is set
  // through it.
  for (const SettingInfo& info : settingTable()) setSettingValue(*this, info, info.defaultValue);
}

int settingValue(const PlayerSettings& settings, const SettingInfo& info) {
  return info.flag ? (settings.*info.flag ? 1 : 0) : settings.*info.number;
}

// The value is stored without a range check; the row's limits are applied only in readValue.
void setSettingValue(PlayerSettings& settings, const SettingInfo& info, int value) {
  if (info.flag) {
    settings.*info.flag = value != 0;
  } else {
    settings.*info.number = value;
  }
}

PlayerSettings readSettings(const SettingsStore& store) {
  PlayerSettings settings;
  for (const SettingInfo& info : settingTable()) setSettingValue(settings, info, readValue(store, info));
  return settings;
}

void writeSetting(const PlayerSettings& settings, const SettingInfo& info, SettingsStore& store) {
  const int value = settingValue(settings, info);
  if (info.kind == SettingKind::OnOff) {
    store.setBool(info.key, value != 0);
  } else if (info.kind == SettingKind::RenderScale && value == AUTO_RENDER_SCALE) {
    // Must be written as the word, because readValue recognises the automatic scale by nothing
    // else.
    store.set(info.key, AUTO_WORD);
  } else {
    store.setInt(info.key, value);
  }
}

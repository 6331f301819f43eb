// The player's options as the game uses them, and the one table that gives each its
// line in settings.txt, its default and its range. The reader, the writer and the
// Options screen all go by the table, so a setting is added in one place.
#pragma once

#include <vector>

class SettingsStore;

// The lines of settings.txt the game itself writes (the key and pad bindings add theirs).
namespace setting {
constexpr const char* MUSIC_VOLUME = "music_volume";
constexpr const char* EFFECTS_VOLUME = "effects_volume";
constexpr const char* FULLSCREEN = "fullscreen";
constexpr const char* MOTION_BLUR = "motion_blur";
constexpr const char* HDR = "hdr";
constexpr const char* RENDER_SCALE = "render_scale";
constexpr const char* FRAME_RATE = "frame_rate";
constexpr const char* GHOST = "ghost";
constexpr const char* GHOST_CHAMPIONSHIP = "ghost_championship";
constexpr const char* GHOST_AUTHOR = "ghost_author";
constexpr const char* HUD_HIGH_CONTRAST = "hud_high_contrast";
}  // namespace setting

// The render scale that lets the race pick its own from the frame times.
constexpr int AUTO_RENDER_SCALE = 0;

struct PlayerSettings {
  int musicVolume;    // percent
  int effectsVolume;  // percent
  bool fullscreen;    // from the next start
  bool motionBlur;    // at start; F10 switches it in a race
  bool hdr;           // at start; F11 switches it in a race
  int renderScale;    // AUTO_RENDER_SCALE or 50..100 percent of the window, from the next race
  bool frameRate;     // the frame rate shown in a race by itself (F7 shows it among the messages)
  bool ghost;         // the best run's ghost in a time attack
  bool ghostChampionship;  // ... and in the championship too
  bool ghostAuthor;        // the ghost is the level's author run, whatever the player has flown
  bool hudHighContrast;    // the HUD's texts outlined and lightened instead of the classic colours

  // Every setting at its default from the table.
  PlayerSettings();
};

enum class SettingKind {
  Percent,      // a whole number low..high, in steps of ten on the screen
  OnOff,        // "on" or "off"
  RenderScale,  // "auto" or a whole number low..high
};

struct SettingInfo {
  const char* key;    // its line in settings.txt
  SettingKind kind;
  int defaultValue;   // on/off as 1/0; AUTO_RENDER_SCALE for "auto"
  int low, high;      // the range a number must be in; 0..1 for on/off
  int PlayerSettings::*number;  // the field of a Percent or RenderScale setting
  bool PlayerSettings::*flag;   // the field of an OnOff setting
};

// Every setting the game writes, in the file's order.
const std::vector<SettingInfo>& settingTable();
// The table's line for `key`; null for a key the table does not hold.
const SettingInfo* findSetting(const char* key);

// A setting's value as a number (on/off as 1/0), and back.
int settingValue(const PlayerSettings& settings, const SettingInfo& info);
void setSettingValue(PlayerSettings& settings, const SettingInfo& info, int value);

// The settings the store holds; a missing line or one that cannot be used gives the
// default (the store reports the latter once).
PlayerSettings readSettings(const SettingsStore& store);
// Puts one setting's value into the store, in the form the game writes.
void writeSetting(const PlayerSettings& settings, const SettingInfo& info, SettingsStore& store);

// The settings table: what each line of settings.txt reads as, and that what the writer
// puts in the file reads back as the same value.
#include "save/player_settings.hpp"

#include <gtest/gtest.h>

#include <string>

#include "save/settings_store.hpp"

namespace {

// Reads the text as a whole settings file, with the version line put in front so that callers give
// only the lines they care about.
SettingsStore storeOf(const std::string& text) {
  SettingsStore store;
  testing::internal::CaptureStdout();  // refused values are reported; not wanted here
  store.read("version = 1\n" + text);
  testing::internal::GetCapturedStdout();
  return store;
}

// Takes one line the full way from text through the store and readSettings to the table row's
// value. The key must be in the table, since the result of findSetting is used without a check.
int readAs(const std::string& line, const char* key) {
  return settingValue(readSettings(storeOf(line + "\n")), *findSetting(key));
}

TEST(PlayerSettings, EachLineReadsAsItsValueOrTheDefault) {
  struct Case {
    const char* line;
    const char* key;
    int value;
  };
  // A refused number falls back to the default and is not clamped to the nearest end:
  // effects_volume = -5 reads as 100, not 0, and render_scale = 49 as Auto, not 50. Words are
  // matched whatever their case, as in Yes, OFF and AUTO. An empty line stands for a missing
  // setting.
  const Case cases[] = {
      {"", setting::MUSIC_VOLUME, 100},
      {"music_volume = 0", setting::MUSIC_VOLUME, 0},
      {"effects_volume = 35", setting::EFFECTS_VOLUME, 35},
      {"effects_volume = 101", setting::EFFECTS_VOLUME, 100},
      {"effects_volume = -5", setting::EFFECTS_VOLUME, 100},
      {"music_volume = loud", setting::MUSIC_VOLUME, 100},
      {"", setting::RENDER_SCALE, AUTO_RENDER_SCALE},
      {"render_scale = 50", setting::RENDER_SCALE, 50},
      {"render_scale = 100", setting::RENDER_SCALE, 100},
      {"render_scale = AUTO", setting::RENDER_SCALE, AUTO_RENDER_SCALE},
      {"render_scale = 49", setting::RENDER_SCALE, AUTO_RENDER_SCALE},
      {"render_scale = 0", setting::RENDER_SCALE, AUTO_RENDER_SCALE},
      {"", setting::FULLSCREEN, 0},
      {"fullscreen = Yes", setting::FULLSCREEN, 1},
      {"", setting::HDR, 1},
      {"hdr = OFF", setting::HDR, 0},
      {"hdr = maybe", setting::HDR, 1},
      {"", setting::GHOST_CHAMPIONSHIP, 0},
      {"ghost_championship = on", setting::GHOST_CHAMPIONSHIP, 1},
      {"", setting::GHOST_AUTHOR, 0},
      {"ghost_author = ON", setting::GHOST_AUTHOR, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " from \"" + c.line + "\"");
    EXPECT_EQ(readAs(c.line, c.key), c.value);
  }
}

TEST(PlayerSettings, WhatTheWriterPutsInTheFileReadsBackAsTheSameValue) {
  for (const SettingInfo& info : settingTable()) {
    SCOPED_TRACE(info.key);
    // Every value of the range at its ends, and the default (Auto for the render scale).
    for (int value : {info.low, info.high, info.defaultValue}) {
      // Fresh settings for each value keep the other settings at their defaults, which the inner
      // loop relies on.
      PlayerSettings settings;
      setSettingValue(settings, info, value);
      SettingsStore store;
      writeSetting(settings, info, store);
      // The written text is parsed again into a new store, so the value has to survive the file's
      // own format and not just the store it was put in.
      const PlayerSettings read = readSettings(storeOf(store.text()));
      EXPECT_EQ(settingValue(read, info), value) << store.text();
      // No other setting moved from its default.
      for (const SettingInfo& other : settingTable()) {
        // Rows are told apart by address, which works because the table hands out the same objects
        // on each call.
        if (&other == &info) continue;
        EXPECT_EQ(settingValue(read, other), other.defaultValue) << other.key;
      }
    }
  }
}

TEST(PlayerSettings, ALineThePlayerMustMendStaysUntilItsSettingIsChanged) {
  SettingsStore store = storeOf("hdr = maybe\nmusic_volume = 20\n");
  PlayerSettings settings = readSettings(store);
  settings.musicVolume = 30;
  // Only the named setting is written. HDR was read as its default here, and writing it as well
  // would lose the player's refused line.
  writeSetting(settings, *findSetting(setting::MUSIC_VOLUME), store);
  EXPECT_NE(store.text().find("hdr = maybe\n"), std::string::npos) << store.text();
  EXPECT_NE(store.text().find("music_volume = 30\n"), std::string::npos) << store.text();

  // HDR is on by default and maybe was refused, so off is a real change and its line may now be
  // written.
  settings.hdr = false;
  writeSetting(settings, *findSetting(setting::HDR), store);
  EXPECT_NE(store.text().find("hdr = off\n"), std::string::npos) << store.text();
}

TEST(PlayerSettings, EveryKeyIsInTheTableOnceWithItsDefaultInsideItsRange) {
  for (const SettingInfo& info : settingTable()) {
    SCOPED_TRACE(info.key);
    // Comparing addresses also catches duplicates: of two rows with the same key, findSetting can
    // return only one, and the other row fails here.
    EXPECT_EQ(findSetting(info.key), &info);
    // Each row has exactly one of flag and number set, according to its kind, so code that picks
    // by kind never meets a null one.
    EXPECT_EQ(info.flag != nullptr, info.kind == SettingKind::OnOff);
    EXPECT_EQ(info.number != nullptr, info.kind != SettingKind::OnOff);
    // Auto is a marker and not a percentage, so the render scale's default is allowed to lie
    // outside low to high.
    const bool autoScale = info.kind == SettingKind::RenderScale && info.defaultValue == AUTO_RENDER_SCALE;
    EXPECT_TRUE(autoScale || (info.defaultValue >= info.low && info.defaultValue <= info.high));
  }
}

}  // namespace

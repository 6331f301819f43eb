// The objects that live for the whole run (game data, sound, menus, pictures), shared
// by the flow's files that draw or change them; created and freed by the application.
#pragma once

#include <memory>

#include "flow/options_screen.hpp"
#include "input/key_bindings.hpp"
#include "save/game_data_store.hpp"
#include "save/player_settings.hpp"
#include "save/settings_store.hpp"
#include "sound/sound_controller.hpp"
#include "ui/championship_menu.hpp"
#include "ui/controls.hpp"
#include "ui/game_menus.hpp"
#include "ui/help_overlay.hpp"
#include "ui/options_menus.hpp"

// The objects that live from start-up to shutdown, owned by the application.
struct AppObjects {
  std::unique_ptr<GameDataStore> gameData;
  // The chosen course of the day's own game data file (its level and highscores); null
  // until one is chosen.
  std::unique_ptr<GameDataStore> courseData;
  SettingsStore settings;  // the player's settings file
  PlayerSettings playerSettings;  // the options read from it; the Options screen changes them
  KeyBindings bindings;    // the key of each race action, from the settings
  KeyBindings padBindings{InputDevice::Pad};  // its pad button, from the settings
  std::unique_ptr<SoundController> sound;
  std::unique_ptr<MainMenu> mainMenu;
  std::unique_ptr<CreditMenu> creditMenu;
  std::unique_ptr<TimeAttackMenu> timeAttackMenu;
  std::unique_ptr<HighscoreMenu> highscoreMenu;
  std::unique_ptr<BreakMenu> breakMenu;
  std::unique_ptr<FinishMenu> finishMenu;
  std::unique_ptr<GameOverMenu> gameOverMenu;
  std::unique_ptr<OptionsMenu> optionsMenu;
  std::unique_ptr<ControlsMenu> controlsMenu;
  std::unique_ptr<ChampionshipMenu> championshipMenu;  // the table at a championship's end
  ControlsScreenState controlsScreen;
  std::unique_ptr<Panel> helpPicture;
  std::unique_ptr<Panel> loadingPicture;
  std::unique_ptr<HelpOverlay> helpTexts;  // the player's keys over the help and loading pictures
  std::unique_ptr<Panel> backgroundPicture;
};

extern AppObjects app;

// Number of levels in the game data store's list.
inline int levelCount() { return app.gameData ? static_cast<int>(app.gameData->levels.size()) : 0; }

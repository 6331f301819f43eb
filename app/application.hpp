// Start-up, main loop and shutdown, and the objects that live for the whole run.
#pragma once

#include <GL/glew.h>

#include <memory>

#include "foundation/game_data_store.hpp"
#include "sound/sound_controller.hpp"
#include "ui/controls.hpp"
#include "ui/game_menus.hpp"

// The objects that live from start-up to shutdown, owned here.
struct AppObjects {
  std::unique_ptr<GameDataStore> gameData;
  std::unique_ptr<SoundController> sound;
  std::unique_ptr<MainMenu> mainMenu;
  std::unique_ptr<CreditMenu> creditMenu;
  std::unique_ptr<TimeAttackMenu> timeAttackMenu;
  std::unique_ptr<HighscoreMenu> highscoreMenu;
  std::unique_ptr<BreakMenu> breakMenu;
  std::unique_ptr<FinishMenu> finishMenu;
  std::unique_ptr<GameOverMenu> gameOverMenu;
  std::unique_ptr<Panel> helpPicture;
  std::unique_ptr<Panel> loadingPicture;
  std::unique_ptr<Panel> backgroundPicture;
};

extern AppObjects app;

// Runs the game; returns the process exit code (1 when the window, the
// extension loader or the sound system cannot be initialised).
int runGame(int argc, char** argv);

// True when any argument, the program path included, is exactly "-f".
bool fullscreenRequested(int argc, char** argv);

// The three phases of a run; startUp returns 0 or the exit code of a failure.
int startUp(int argc, char** argv);
void mainLoopPass();
void shutDown();

// Start-up step 15 and shutdown step 1: the seven menus and three full-screen pictures.
void createMenusAndPictures();
void deleteMenusAndPictures();

// One main-loop pass after the buffer swap: the quit request by game state.
void handleQuitRequest();

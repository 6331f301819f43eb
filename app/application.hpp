// Start-up, main loop and shutdown, and the objects that live for the whole run.
#pragma once

#include "app/app_objects.hpp"

// Runs the game, or with "--benchmark [LEVEL]" the benchmark; returns the process exit
// code (1 when the window, the extension loader or the sound system cannot be
// initialised; the benchmark's code otherwise).
int runGame(int argc, char** argv);

// True when any argument, the program path included, is exactly "-f".
bool fullscreenRequested(int argc, char** argv);

// The three phases of a run; startUp returns 0 or the exit code of a failure.
int startUp(int argc, char** argv);
// One pass, in this order: clear, frame driver, buffer swap (the platform collects the
// key events there), the key events, the held keys, the focus pause, the quit request.
// A key press thus changes the state between two frame driver passes, never during one.
void mainLoopPass();
void shutDown();

// Start-up step 8: the menu music, loaded and playing.
void startMenuMusic();

// Start-up step 15 and shutdown step 1: the seven menus and three full-screen pictures.
void createMenusAndPictures();
void deleteMenusAndPictures();

// One main-loop pass after the buffer swap: the quit request by game state.
void handleQuitRequest();

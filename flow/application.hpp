// Start-up, main loop and shutdown, and the objects that live for the whole run.
#pragma once

#include "flow/app_objects.hpp"
#include "flow/main_loop.hpp"

// Runs the game, or with "--benchmark [LEVEL]" the benchmark; returns the process exit
// code (1 when the window, the extension loader or the sound system cannot be
// initialised; the benchmark's code otherwise).
int runGame(int argc, char** argv);

// True when any argument, the program path included, is exactly "-f".
bool fullscreenRequested(int argc, char** argv);

// The three phases of a run; startUp returns 0 or the exit code of a failure.
int startUp(int argc, char** argv);
void shutDown();

// Start-up step 15 and shutdown step 1: the seven menus and three full-screen pictures.
void createMenusAndPictures();
void deleteMenusAndPictures();

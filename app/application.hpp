// Start-up, main loop and shutdown, and the objects that live for the whole run.
#pragma once

// Runs the game; returns the process exit code (1 when the window, the
// extension loader or the sound system cannot be initialised).
int runGame(int argc, char** argv);

// True when any argument, the program path included, is exactly "-f".
bool fullscreenRequested(int argc, char** argv);

// One main-loop pass after the buffer swap: the quit request by game state.
void handleQuitRequest();

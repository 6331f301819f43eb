// The signals by which the desktop or a terminal asks a program to end (SIGTERM at
// logout, SIGINT from Ctrl+C, SIGHUP when the terminal goes away), turned into a quit
// request that the main loop reads like the quit keys.
#pragma once

namespace platform {

// Installs the handlers. Each signal is caught once: a second one of the same kind
// ends the program at once, should the orderly shutdown hang.
void catchQuitSignals();
// True once one of the signals has arrived; stays true.
bool quitSignalled();

}  // namespace platform

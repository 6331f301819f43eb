// Quit signals: the handler only sets a flag (all it may safely do); the main loop
// asks for it once per pass.
#include "platform/quit_signals.hpp"

#include <signal.h>

#include <initializer_list>

namespace {

volatile sig_atomic_t quitRequested = 0;

extern "C" void onQuitSignal(int) { quitRequested = 1; }

}  // namespace

namespace platform {

void catchQuitSignals() {
  struct sigaction action = {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls resume; a second signal of the kind takes the default way.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool quitSignalled() { return quitRequested != 0; }

}  // namespace platform

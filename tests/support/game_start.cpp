// Start-up of the game on the test backend, shared by the GL suites and the benchmarks.
#include "game_start.hpp"

#include <cstdlib>

#include "app/application.hpp"
#include "app/keyboard.hpp"
#include "game_process.hpp"

namespace testsupport {

platform::TestBackend& startGame(int& exitCode, double startTime) {
  // The game reads and writes settings of the test's own, never the player's.
  setenv("XDG_CONFIG_HOME", (ownTempDir() + "config").c_str(), 1);
  platform::TestBackend& clock = platform::installTestBackend(true);
  clock.setTime(startTime);
  char name[] = "streamflight";
  char* argv[] = {name, nullptr};
  exitCode = startUp(1, argv);
  return clock;
}

void deliverKeys() {
  platform::swapBuffers();
  handleKeyEvents();
}

}  // namespace testsupport

// Start-up of the game on the test backend, shared by the GL suites and the benchmarks.
#include "game_start.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "flow/application.hpp"
#include "flow/keyboard.hpp"
#include "game_process.hpp"

namespace testsupport {

platform::TestBackend& startGame(int& exitCode, double startTime) {
  // The game reads and writes settings of the test's own, never the player's: the defaults
  // but for a fixed render scale of 100 %, so that pictures are checked at full size.
  const std::string config = ownTempDir() + "config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  mkdir(config.c_str(), 0755);
  mkdir((config + "/streamflight").c_str(), 0755);
  std::ofstream(config + "/streamflight/settings.txt") << "version = 1\nrender_scale = 100\n";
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

// Start-up of the game on the test backend, shared by the GL suites and the benchmarks.
#include "game_start.hpp"

#include "app/application.hpp"

namespace testsupport {

platform::TestBackend& startGame(int& exitCode, double startTime) {
  platform::TestBackend& clock = platform::installTestBackend(true);
  clock.setTime(startTime);
  char name[] = "streamflight";
  char* argv[] = {name, nullptr};
  exitCode = startUp(1, argv);
  return clock;
}

}  // namespace testsupport

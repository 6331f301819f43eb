// Shared benchmark set-up: game start-up on the test platform and race control.
#include "bench/bench_support.hpp"

#include <GL/glew.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "flow/application.hpp"
#include "flow/benchmark.hpp"
#include "flow/game_flow.hpp"
#include "game_start.hpp"
#include "race/race.hpp"
#include "render/pass_timer.hpp"

namespace bench {

std::FILE* prepareRun(bool keepGameLog) {
  // An entry named "shader" in the current directory counts as already being in the runtime
  // directory.
  if (access("shader", F_OK) != 0 && chdir(SF_RUNTIME_DIR) != 0) {
    std::fprintf(stderr, "cannot enter the runtime directory %s\n", SF_RUNTIME_DIR);
    std::exit(1);
  }
  // No sound hardware is needed to measure; the game would fall back to silence anyway.
  setenv("ALSOFT_DRIVERS", "null", 0);
  // Text still buffered here would otherwise be written after the redirection and end up in
  // /dev/null.
  std::fflush(stdout);
  // The duplicate descriptor keeps pointing at the original output when dup2 below replaces
  // STDOUT_FILENO.
  std::FILE* results = fdopen(dup(STDOUT_FILENO), "w");
  // Line buffering makes each finished result line appear at once, even when output goes to a pipe
  // or file.
  setvbuf(results, nullptr, _IOLBF, 0);
  if (!keepGameLog) {
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDOUT_FILENO);
    close(devnull);
  }
  return results;
}

platform::TestBackend& startGame() {
  int code = 0;
  platform::TestBackend& clock = testsupport::startGame(code, 1.0);
  if (code != 0) {
    std::fprintf(stderr, "the game did not start (is a display running?)\n");
    std::exit(1);
  }
  return clock;
}

int longestLevel(double* length, std::string* name) {
  const int best = ::longestLevel(*app.gameData);
  // With an empty list the length becomes -1 and the name is left untouched.
  if (length) *length = best >= 0 ? courseLength(app.gameData->levels[best].path) : -1.0;
  if (name && best >= 0) *name = app.gameData->levels[best].name;
  return best;
}

double startRace(platform::TestBackend& clock, int level, PassTimer* setupTimer) {
  // Starting from fresh flow variables keeps the state of an earlier race out of this one.
  flow = FlowVariables();
  flow.levelIndex = level;
  flow.gameState = GameState::Loading;
  mainLoopPass();  // the loading picture
  clock.advance(1.0 / 60.0);
  // Drains the loading picture's GL work, which would otherwise be counted in the setup time.
  glFinish();
  PassTimer::install(setupTimer);
  const double before = wallSeconds();
  mainLoopPass();  // builds the whole race
  glFinish();
  const double setup = wallSeconds() - before;
  PassTimer::install(nullptr);
  if (setupTimer) setupTimer->finish();
  // Moving the test clock past the countdown spares a real wait.
  clock.advance(6.01);
  mainLoopPass();  // the countdown is over
  return setup;
}

void endRace(platform::TestBackend& clock) {
  flow.resultDiscarded = true;
  flow.gameMode = GameMode::SingleRace;
  flow.gameState = GameState::RaceEnd;
  mainLoopPass();
  clock.advance(1.0 / 60.0);
}

double wallSeconds() {
  // Only differences between two readings mean anything, since the steady clock's starting point
  // is arbitrary.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace bench

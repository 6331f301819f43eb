// Shared benchmark set-up: game start-up on the test platform and race control.
#include "bench/bench_support.hpp"

#include <GL/glew.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/application.hpp"
#include "app/game_flow.hpp"
#include "app/race.hpp"
#include "foundation/host_path.hpp"
#include "game_start.hpp"
#include "render/pass_timer.hpp"
#include "track/level_reader.hpp"

namespace bench {

namespace {

// Sums the straight-line length between the reference points of every tunnel.
class CourseMeasure : public LevelReader {
 public:
  double length = 0.0;

 protected:
  void tunnel(const TunnelHeader&, const std::vector<RefPoint>& points) override {
    for (std::size_t i = 1; i < points.size(); ++i) {
      const double dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y,
                   dz = points[i].z - points[i - 1].z;
      length += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
  }
  void obstacle(float, float, float, float, const std::string&) override {}
  void healthBox(float, float, float) override {}
  void sun(float, float, float, float) override {}
  void music(float, const std::string&) override {}
};

}  // namespace

std::FILE* prepareRun(bool keepGameLog) {
  if (access("shader", F_OK) != 0 && chdir(SF_RUNTIME_DIR) != 0) {
    std::fprintf(stderr, "cannot enter the runtime directory %s\n", SF_RUNTIME_DIR);
    std::exit(1);
  }
  // No sound hardware is needed to measure; the game would fall back to silence anyway.
  setenv("ALSOFT_DRIVERS", "null", 0);
  std::fflush(stdout);
  std::FILE* results = fdopen(dup(STDOUT_FILENO), "w");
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

int longestLevel(double* courseLength, std::string* name) {
  int best = -1;
  double bestLength = -1.0;
  for (std::size_t i = 0; i < app.gameData->levels.size(); ++i) {
    std::FILE* file = openGameFile(app.gameData->levels[i].path, "r");
    if (!file) continue;
    CourseMeasure measure;
    measure.read(file, app.gameData->levels[i].path);
    std::fclose(file);
    if (measure.length > bestLength) {
      bestLength = measure.length;
      best = static_cast<int>(i);
    }
  }
  if (courseLength) *courseLength = bestLength;
  if (name && best >= 0) *name = app.gameData->levels[best].name;
  return best;
}

double startRace(platform::TestBackend& clock, int level, PassTimer* setupTimer) {
  flow = FlowVariables();
  flow.levelIndex = level;
  flow.gameState = GameState::Loading;
  mainLoopPass();  // the loading picture
  clock.advance(1.0 / 60.0);
  glFinish();
  PassTimer::install(setupTimer);
  const double before = wallSeconds();
  mainLoopPass();  // builds the whole race
  glFinish();
  const double setup = wallSeconds() - before;
  PassTimer::install(nullptr);
  if (setupTimer) setupTimer->finish();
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
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace bench

// Frame time of a real race on the longest level, for each post-processing route,
// against a bare frame (clear and swap only) measured in the same run. The game's
// pilot flies; each route flies the same opening of the course from a fresh race,
// so the routes see the same scenes. The game's clock advances 1/60 s a frame; the
// wall clock is read after glFinish. After its timed frames each route flies on for
// a few frames with the pass timer installed, which finishes the GL work at every pass
// boundary: the breakdown shows what each pass costs on its own (GL_TIME_ELAPSED and
// the wall clock), the timed frames what the whole frame costs when the passes overlap.
// The first route's race is then restarted ten times in a row (the restart key's work
// and the first countdown frame), set against the race setup.
// Usage: frame_time_bench [--frames N] [--warmup N] [--breakdown N] [--route INDEX] [--level INDEX]
//                         [--scale PERCENT] [--picture PREFIX] [--log]
// --scale draws the races at that share of the window's size (the Options screen's render scale),
// down to the lowest share that the automatic render scale takes.
// --picture saves each route's last timed frame as PREFIX-<route number>.png.
#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "flow/application.hpp"
#include "flow/benchmark.hpp"
#include "flow/game_flow.hpp"
#include "flow/transitions.hpp"
#include "foundation/debug_switches.hpp"
#include "objects/raumschiff.hpp"
#include "pilot/autopilot.hpp"
#include "platform/window.hpp"
#include "race/auto_render_scale.hpp"
#include "race/race.hpp"
#include "render/pass_timer.hpp"
#include "render/texture_loader.hpp"
#include "screenshot.hpp"

namespace {

struct Route {
  const char* name;
  bool motionBlurOff;
  bool hdrOff;
};

constexpr Route kRoutes[] = {
    {"all on", false, false},
    {"motion blur off", true, false},
    {"HDR off", false, true},
    {"both off", true, true},
};

std::vector<double> bareFrames(int count) {
  std::vector<double> ms;
  glFinish();
  for (int i = 0; i < count; ++i) {
    const double before = bench::wallSeconds();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    platform::swapBuffers();
    glFinish();
    ms.push_back(1000.0 * (bench::wallSeconds() - before));
  }
  return ms;
}

int argument(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return std::max(0, std::atoi(argv[i + 1]));
  }
  return fallback;
}

void printBreakdown(std::FILE* out, const char* title, const PassTimer& timer, int frames) {
  std::fprintf(out, "%s, ms per frame over %d frames (GL time elapsed / wall clock):\n", title, frames);
  double glSum = 0.0, wallSum = 0.0;
  for (const PassTimer::Pass& pass : timer.passes()) {
    const double gl = pass.glMs / frames, wall = pass.wallMs / frames;
    glSum += gl;
    wallSum += wall;
    std::fprintf(out, "  %-24s %8.2f %8.2f\n", pass.name.c_str(), gl, wall);
  }
  std::fprintf(out, "  %-24s %8.2f %8.2f\n", "sum", glSum, wallSum);
}

const char* text(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  }
  return nullptr;
}

bool flag(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return true;
  }
  return false;
}

}  // namespace

namespace {

// Restarts of the running race, one after another with a second of racing between them:
// each from the restart to its first countdown frame on screen, in milliseconds.
std::vector<double> timeRestarts(platform::TestBackend& clock, int count) {
  std::vector<double> ms;
  for (int i = 0; i < count && raceExists(); ++i) {
    clock.advance(1.0 / 60.0);
    const double before = bench::wallSeconds();
    restartRace();
    mainLoopPass();
    glFinish();
    ms.push_back(1000.0 * (bench::wallSeconds() - before));
    clock.advance(6.01);
    mainLoopPass();
    for (int frame = 0; frame < 60 && flow.gameState == GameState::Racing; ++frame) {
      clock.advance(1.0 / 60.0);
      if (race->ship) race->ship->accelerate();
      mainLoopPass();
    }
  }
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argument(argc, argv, "--frames", 300);
  const int warmup = argument(argc, argv, "--warmup", 30);
  const int breakdownFrames = argument(argc, argv, "--breakdown", 30);
  const int onlyRoute = argument(argc, argv, "--route", -1);
  const int scale = std::clamp(argument(argc, argv, "--scale", 100), AutoRenderScale::LOWEST, 100);
  std::FILE* out = bench::prepareRun(flag(argc, argv, "--log"));
  platform::TestBackend& clock = bench::startGame();

  double courseLength = 0;
  std::string levelName;
  int level = bench::longestLevel(&courseLength, &levelName);
  const bool longest = argument(argc, argv, "--level", -1) < 0;
  if (!longest) {
    level = argument(argc, argv, "--level", 0);
    if (level >= levelCount()) level = -1;
    if (level >= 0) levelName = app.gameData->levels[level].name;
  }
  if (level < 0) {
    std::fprintf(stderr, "no level to race\n");
    return 1;
  }
  const std::string which =
      longest ? ", the longest level (" + std::to_string(static_cast<int>(courseLength)) + " units of course)" : "";
  app.playerSettings.renderScale = scale;
  const std::string drawn = scale < 100 ? " drawn at " + std::to_string(scale) + " %" : "";
  std::fprintf(out, "Frame time: %d frames per route (after %d warm-up frames) on \"%s\"%s, 1024x768%s, %s\n",
               frames, warmup, levelName.c_str(), which.c_str(), drawn.c_str(),
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  std::vector<double> setupMs;
  std::vector<double> restartMs;
  std::vector<double> bareMs;
  struct Result {
    const char* name;
    FrameTimeFigures race;
    float distance;
    const char* ending;
  };
  std::vector<Result> results;
  for (const Route& route : kRoutes) {
    if (onlyRoute >= 0 && &route != &kRoutes[onlyRoute % 4]) continue;
    debugSwitches.motionBlurOff = route.motionBlurOff;
    debugSwitches.hdrOff = route.hdrOff;
    // The setup stages of three extra races: the run's first, whose pictures were decoded
    // on the preloading thread while the menu waited; one with no picture decoded (the
    // run's first race before the preloading); and one that finds everything decoded.
    if (results.empty()) {
      const double preloadStart = bench::wallSeconds();
      TextureLoader::finishPreloading();
      std::fprintf(out, "preloading thread: done %.0f ms after the menu was up\n",
                   1000.0 * (bench::wallSeconds() - preloadStart));
      // As the main menu's first pass does.
      const double warmStart = bench::wallSeconds();
      TextureLoader::warmUp();
      std::fprintf(out, "texture warm-up in the main menu: %.0f ms\n", 1000.0 * (bench::wallSeconds() - warmStart));
    }
    for (const char* which : {"race setup, the run's first race, pictures preloaded (untimed)",
                              "race setup, no picture decoded (untimed)", "race setup, a later race (untimed)"}) {
      if (!results.empty()) break;
      if (std::strstr(which, "no picture")) TextureLoader::forgetDecodedImages();
      PassTimer setupTimer;
      bench::startRace(clock, level, &setupTimer);
      printBreakdown(out, which, setupTimer, 1);
      bench::endRace(clock);
    }
    setupMs.push_back(1000.0 * bench::startRace(clock, level));
    if (!raceExists() || !race->ship) {
      std::fprintf(stderr, "the race on \"%s\" could not be built\n", levelName.c_str());
      return 1;
    }
    Autopilot pilot(*race->level, *race->ship);

    std::vector<double> raceMs;
    for (int i = 0; i < warmup + frames; ++i) {
      clock.advance(1.0 / 60.0);
      const double before = bench::wallSeconds();
      mainLoopPass();
      glFinish();
      if (i >= warmup) raceMs.push_back(1000.0 * (bench::wallSeconds() - before));
      // Where the game polls the held keys, after the swap.
      if (flow.gameState == GameState::Racing) pilot.steer(*race->ship);
    }
    if (const char* prefix = text(argc, argv, "--picture")) {
      const std::string picture = std::string(prefix) + "-" + std::to_string(&route - kRoutes) + ".png";
      testsupport::savePicture(picture, testsupport::backBufferPixels());
    }
    PassTimer breakdown;
    PassTimer::install(&breakdown);
    int measured = 0;
    for (; measured < breakdownFrames && flow.gameState == GameState::Racing; ++measured) {
      clock.advance(1.0 / 60.0);
      mainLoopPass();
      breakdown.finish();
      pilot.steer(*race->ship);
    }
    PassTimer::install(nullptr);
    if (measured > 0) printBreakdown(out, route.name, breakdown, measured);
    const char* ending = flow.gameState == GameState::Racing      ? "racing"
                         : flow.gameState == GameState::GameOver  ? "game over"
                         : flow.gameState == GameState::EnterName ? "finished"
                                                                  : "other";
    const float distance = pilot.progress();
    if (restartMs.empty()) restartMs = timeRestarts(clock, 10);
    bench::endRace(clock);

    // Bare frames after every route, so that the reference spans the whole run.
    const std::vector<double> bare = bareFrames(frames);
    bareMs.insert(bareMs.end(), bare.begin(), bare.end());
    results.push_back({route.name, frameTimeFigures(raceMs), distance, ending});
  }

  // Every figure is set against the median bare frame of the whole run: bare frames are
  // measured after each route, so the reference spans the same stretch of time.
  const FrameTimeFigures bare = frameTimeFigures(bareMs);
  std::fprintf(out, "%-26s %8s %8s %8s   %s\n", "route (ms per frame)", "median", "p95", "p99",
               "x median bare frame");
  std::fprintf(out, "%-26s %8.2f %8.2f %8.2f   %6.1f %6.1f %6.1f   (%zu frames)\n", "bare frame (clear+swap)",
               bare.median, bare.p95, bare.p99, 1.0, bare.p95 / bare.median, bare.p99 / bare.median, bareMs.size());
  for (std::size_t i = 0; i < results.size(); ++i) {
    const Result& r = results[i];
    std::fprintf(out, "%-26s %8.2f %8.2f %8.2f   %6.0f %6.0f %6.0f   (ship %s, %.0f units along the course)\n",
                 r.name, r.race.median, r.race.p95, r.race.p99, r.race.median / bare.median,
                 r.race.p95 / bare.median, r.race.p99 / bare.median, r.ending, r.distance);
  }
  const FrameTimeFigures setup = frameTimeFigures(setupMs);
  std::sort(setupMs.begin(), setupMs.end());
  std::fprintf(out, "race setup: median %.1f ms (min %.1f, max %.1f over %zu setups), %.0f x median bare frame\n",
               setup.median, setupMs.front(), setupMs.back(), setupMs.size(), setup.median / bare.median);
  if (!restartMs.empty()) {
    const FrameTimeFigures restart = frameTimeFigures(restartMs);
    std::sort(restartMs.begin(), restartMs.end());
    std::fprintf(out,
                 "restart to the first countdown frame: median %.1f ms (min %.1f, max %.1f over %zu restarts in a "
                 "row), %.0f x median bare frame\n",
                 restart.median, restartMs.front(), restartMs.back(), restartMs.size(), restart.median / bare.median);
  }

  debugSwitches = DebugSwitches();
  flow.running = false;
  shutDown();
  return 0;
}

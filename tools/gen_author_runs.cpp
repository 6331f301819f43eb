// Flies every level of the game data file with the pilot and writes the fastest finished
// flight as the level's author run (OUT_DIR/LEVEL.ghost, the ghost file's format). Physics
// only: the race is built and stepped at a fixed 1/60 s on the test platform's clock, with
// nothing drawn, so a level takes a second or two and the same build writes the same bytes.
// Needs a display for the GL context the race is built in; scripts/make_author_runs.sh
// runs it from the runtime directory.
// Usage: gen_author_runs OUT_DIR [LEVEL...]
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "flow/app_objects.hpp"
#include "flow/application.hpp"
#include "foundation/frame_context.hpp"
#include "objects/raumschiff.hpp"
#include "pilot/autopilot.hpp"
#include "platform/test_platform.hpp"
#include "race/hud.hpp"
#include "race/race.hpp"
#include "race/race_clock.hpp"
#include "race/race_step.hpp"
#include "save/atomic_file.hpp"
#include "save/author_run.hpp"
#include "track/level.hpp"

namespace {

constexpr double STEP = 1.0 / 60.0;
// A flight that takes longer than this, or gets no further along the course for
// STUCK_SECONDS, has failed.
constexpr double LONGEST_SECONDS = 900.0;
constexpr double STUCK_SECONDS = 20.0;

// The paces tried, the fastest finished flight kept: the ship tops out at about 27
// units/s, so a faster plan gains nothing; cutting the bends short gains most in the
// corkscrews. The hardest lose the shield on some courses, so gentler ones follow, and the
// pilot's own pace is the last, so a level it finishes gets an author run.
const PilotPace PACES[] = {
    {28.0f, 20.0f, 11.0f, 6.0f, 1.0f}, {28.0f, 20.0f, 11.0f, 6.0f, 0.8f}, {28.0f, 17.0f, 10.0f, 5.5f, 1.0f},
    {28.0f, 17.0f, 10.0f, 5.5f, 0.8f}, {28.0f, 15.0f, 9.0f, 5.0f, 0.8f},  {28.0f, 17.0f, 10.0f, 5.5f, 0.5f},
    {26.5f, 15.0f, 9.0f, 5.0f, 0.5f},
    {28.0f, 17.0f, 10.0f, 5.5f},       {26.5f, 20.0f, 11.0f, 6.0f},       {26.5f, 17.0f, 10.0f, 5.5f},
    {26.0f, 15.0f, 9.0f, 5.0f},        {25.0f, 12.0f, 8.0f, 4.0f},        PilotPace(),
};

struct Flight {
  bool finished = false;
  GhostRun run;
  float courseLength = 0.0f;  // the pilot's line, in units
  std::string why;            // why it did not finish
};

Flight fly(const std::string& levelPath, const PilotPace& pace, platform::TestBackend& clock) {
  Flight flight;
  RaceSettings settings;
  settings.levelPath = levelPath;
  Race race(settings, *app.sound);
  if (!race.ship) {
    flight.why = "no ship or no tube";
    return flight;
  }
  Autopilot pilot(*race.level, *race.ship, pace);
  flight.courseLength = pilot.courseLength();
  RaceClock raceClock;
  raceClock.reset(clock.getTime());
  const RaceTime time{&raceClock, true};
  float best = 0.0f;
  double lastAdvance = 0.0;
  for (double raced = 0.0; raced < LONGEST_SECONDS; raced += STEP) {
    pilot.steer(*race.ship);
    updateShip(race);
    clock.advance(STEP);
    frame.now = clock.getTime();
    frame.frameDelta = STEP;
    const RaceStepResult step = raceStep(race, time, false);
    if (step.finished) {
      flight.finished = true;
      flight.run = race.finishedRun(raceMilliseconds(raceClock.runningSeconds(step.finishedAt)));
      return flight;
    }
    if (race.ship->energy <= 0.0f) {
      flight.why = "shield gone " + pilot.describe(pilot.progress());
      return flight;
    }
    if (pilot.progress() > best) {
      best = pilot.progress();
      lastAdvance = raced;
    } else if (raced - lastAdvance > STUCK_SECONDS) {
      flight.why = "stuck " + pilot.describe(pilot.progress());
      return flight;
    }
  }
  flight.why = "too slow";
  return flight;
}

std::string fileName(const std::string& levelPath) {
  const std::string path = authorRunPath(levelPath);
  return path.substr(path.find_last_of('\\') + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_author_runs OUT_DIR [LEVEL...]\n");
    return 2;
  }
  const std::string out = argv[1];
  platform::TestBackend& clock = platform::installTestBackend(true);
  clock.setTime(0.0);
  char name[] = "streamflight";
  char* gameArgv[] = {name, nullptr};
  if (const int code = startUp(1, gameArgv)) return code;

  std::vector<std::string> levels;
  for (int i = 2; i < argc; ++i) levels.push_back(argv[i]);
  if (levels.empty()) {
    for (const LevelEntry& level : app.gameData->levels) levels.push_back(level.path);
  }
  int failed = 0;
  for (const std::string& level : levels) {
    std::optional<GhostRun> fastest;
    for (const PilotPace& pace : PACES) {
      const Flight flight = fly(level, pace, clock);
      std::printf("%s at %.1f / %.1f / %.1f / %.1f / %.1f: %s", level.c_str(), pace.topSpeed,
                  pace.lateralAcceleration, pace.deceleration, pace.roomSpeed, pace.cutBends,
                  flight.finished ? formatRaceTime(flight.run.finishMilliseconds).c_str() : flight.why.c_str());
      if (flight.finished) {
        std::printf(" (%.0f units, %.1f units/s)", flight.courseLength,
                    flight.courseLength * 1000.0f / static_cast<float>(flight.run.finishMilliseconds));
      }
      std::printf("\n");
      if (flight.finished && (!fastest || flight.run.finishMilliseconds < fastest->finishMilliseconds)) {
        fastest = flight.run;
      }
    }
    if (!fastest || !playableGhostRun(*fastest)) {
      std::fprintf(stderr, "%s: the pilot finishes it at no pace\n", level.c_str());
      ++failed;
      continue;
    }
    const std::string file = out + "/" + fileName(level);
    if (!writeFileAtomically(file, encodeGhostRun(*fastest))) {
      std::fprintf(stderr, "%s cannot be written\n", file.c_str());
      ++failed;
      continue;
    }
    std::printf("%s: author run %s in %s\n", level.c_str(), formatRaceTime(fastest->finishMilliseconds).c_str(),
                file.c_str());
  }
  shutDown();
  return failed ? 1 : 0;
}

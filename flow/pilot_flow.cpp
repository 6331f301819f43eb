// The pilot's races: the request, the steering at the key polling, and the end without
// filing; the attract mode's idle clock in the main menu.
#include "flow/pilot_flow.hpp"

#include "flow/app_objects.hpp"
#include "flow/menu_music.hpp"
#include "flow/running_race.hpp"
#include "flow/transitions.hpp"
#include "objects/raumschiff.hpp"
#include "pilot/race_pilot.hpp"
#include "platform/window.hpp"

void startPilotedRace(int levelIndex, PilotRole role, bool courseOfTheDay) {
  // A player's race with level music has silenced the menus; a demo leaves them as it found them.
  flow.menuMusicBeforePilot = app.sound && app.sound->musicLoaded;
  flow.pilotRole = role;
  loadRace(levelIndex, GameMode::SingleRace, courseOfTheDay);
}

void endPilotedRace() {
  // Before the setup has built the race there is nothing to tear down.
  if (raceExists()) {
    endRace(GameMode::SingleRace, true);
    return;
  }
  flow.gameMode = GameMode::SingleRace;
  flow.resultDiscarded = true;
  openScreen(GameState::MainMenu);
}

namespace {

// States of a piloted race in which the pilot flies on; any other ends it.
bool pilotFliesOn(GameState state) {
  return state == GameState::Loading || state == GameState::RaceSetup || state == GameState::Countdown ||
         state == GameState::Racing;
}

}  // namespace

void pilotFrame(double now) {
  if (flow.pilotRole != PilotRole::None) {
    if (flow.gameState == GameState::MainMenu) {
      // Back from a demo, the menu sounds as before it; the race took its music along.
      if (flow.pilotRole == PilotRole::Demo && flow.menuMusicBeforePilot && !app.sound->musicLoaded) {
        startMenuMusic();
      }
      flow.pilotRole = PilotRole::None;
    } else if (!pilotFliesOn(flow.gameState) || (race && race->pilot && race->pilot->stuck(now))) {
      endPilotedRace();
    }
  }
  if (flow.gameState != GameState::MainMenu) {
    flow.menuIdleSince = -1.0;
    return;
  }
  if (flow.menuIdleSince < 0.0) flow.menuIdleSince = now;
  if (now - flow.menuIdleSince < ATTRACT_IDLE_SECONDS || levelCount() == 0) return;
  startPilotedRace(flow.nextDemoLevel % levelCount(), PilotRole::Demo);
  flow.nextDemoLevel = (flow.nextDemoLevel + 1) % levelCount();
}

bool pilotTakesKey() {
  if (flow.gameState == GameState::MainMenu) flow.menuIdleSince = platform::getTime();
  switch (flow.pilotRole) {
    case PilotRole::None:
      return false;
    case PilotRole::Demo:
      endPilotedRace();
      return true;
    case PilotRole::Benchmark:
      return true;  // the quit keys still end the run: they are read, not pressed
  }
  return false;
}

bool pilotSteers() {
  if (flow.pilotRole == PilotRole::None) return false;
  if (!race || !race->ship || flow.gameState != GameState::Racing) return true;
  if (!race->pilot) race->pilot = std::make_unique<RacePilot>(*race->level, *race->ship);
  race->pilot->steer(*race->ship, platform::getTime());
  return true;
}

// The frame driver: clocks, dispatch by game state, race setup and teardown,
// and filing a finished race into the highscores.
#include "flow/game_flow.hpp"

#include <cstdio>
#include <map>

#include "flow/app_objects.hpp"
#include "flow/course_of_the_day.hpp"
#include "flow/options_screen.hpp"
#include "flow/pilot_flow.hpp"
#include "flow/screens.hpp"
#include "flow/transitions.hpp"
#include "foundation/console_log.hpp"
#include "foundation/debug_switches.hpp"
#include "foundation/frame_context.hpp"
#include "foundation/messages.hpp"
#include "platform/window.hpp"
#include "race/auto_render_scale.hpp"
#include "race/hud.hpp"
#include "race/race_step.hpp"
#include "race/scene_pass.hpp"
#include "render/pass_timer.hpp"
#include "render/screen_target.hpp"
#include "track/level.hpp"

FlowVariables flow;
std::unique_ptr<Race> race;

void tearDownRace() {
  if (race && race->autoScale) flow.lastAutoRenderScale = race->renderScale();
  race.reset();
}

void fileRaceResult(const Race& finished, const std::string& name) {
  if (!finished.level) return;
  flow.lastFiledName = name;
  raceData().fileResult(HighscoreEntry(finished.level->path, name, raceMilliseconds(flow.raceClock.stoppedSeconds())));
  // On disk at once: a session that ends any other way than through the quit keys
  // (a crash, a kill, a power cut) keeps its times.
  raceData().save();
}

namespace {

// The name of a run filed without a player at the keyboard: the last one filed in this
// session, else the name that holds most highscores (the file keeps no filing order),
// else "PLAYER".
std::string usualPlayerName() {
  if (!flow.lastFiledName.empty()) return flow.lastFiledName;
  std::map<std::string, int> counts;
  std::string best;
  for (const auto& list : app.gameData->highscores) {
    for (const HighscoreEntry& entry : list) {
      const int count = ++counts[entry.playerName];
      if (!entry.playerName.empty() && (best.empty() || count > counts[best])) best = entry.playerName;
    }
  }
  return best.empty() ? "PLAYER" : best;
}

}  // namespace

void keepFinishedRaceOnQuit(bool unattended) {
  if (flow.gameState != GameState::EnterName || flow.resultDiscarded || !race) return;
  std::string name = app.finishMenu->nameBox.text();
  if (name.empty() && unattended) name = usualPlayerName();
  if (name.empty()) return;
  fileRaceResult(*race, name);
  flow.resultDiscarded = true;  // filed once
}

bool isRaceWorkState(GameState state) {
  switch (state) {
    case GameState::Racing:
    case GameState::Paused:
    case GameState::EnterName:
    case GameState::GameOver:
    case GameState::Help:
    case GameState::Countdown:
      return true;
    default:
      return false;
  }
}

bool isOverlayState(GameState state) {
  if (isMenuScreen(state)) return true;
  switch (state) {
    case GameState::Paused:
    case GameState::EnterName:
    case GameState::GameOver:
    case GameState::Help:
      return true;
    default:
      return false;
  }
}

namespace {

void frameRateMessage() {
  if (!debugSwitches.showFrameRate || platform::getTime() - flow.lastFrameRateTime <= 1.0) return;
  flow.lastFrameRateTime = static_cast<float>(platform::getTime());
  char text[20];
  std::snprintf(text, sizeof text, "FrameRate:  %3u", flow.frameCount);
  pushMessage(text, platform::getTime(), 1.0);
  flow.frameCount = 0;
}

// The render scale Auto judges the frames of the race and of the countdown after its first
// second (the first frames build what the race draws and are slow on any machine).
void adjustRenderScale(Race& running, double now) {
  if (!running.autoScale) return;
  const bool judged = flow.gameState == GameState::Racing ||
                      (flow.gameState == GameState::Countdown && now - flow.countdownStart >= 1.0);
  if (!judged) {
    running.autoScale->restartWindow();
    return;
  }
  running.setRenderScale(running.autoScale->frame(now, frame.frameDelta));
}

}  // namespace

HudView hudView() {
  HudView view;
  view.time = raceTime();
  view.raceTexts = !flow.cameraFrozen && (flow.gameState == GameState::Racing || flow.gameState == GameState::Countdown);
  view.countdown = flow.gameState == GameState::Countdown;
  view.countdownStart = flow.countdownStart;
  view.demo = flow.pilotRole == PilotRole::Demo;
  view.style = app.playerSettings.hudHighContrast ? HudStyle::HighContrast : HudStyle::Classic;
  view.frameRate = app.playerSettings.frameRate;
  return view;
}

namespace {

void raceWork(double now) {
  PassTimer::mark("race step");
  if (!race) return;
  Race& running = *race;
  updateShip(running);
  frame.frameDelta = now - flow.lastFrameTime;
  adjustRenderScale(running, now);
  if (flow.gameState == GameState::Racing || flow.gameState == GameState::EnterName ||
      flow.gameState == GameState::Countdown) {
    stepRace(running);
  }
  if (!flow.cameraFrozen) chaseCamera(running);
  // The race fills the screen, whatever its shape; the HUD keeps the design space.
  useViewport(frame.screen.whole());
  if (scenePass(running, raceTime())) loseRace();
  PassTimer::mark("HUD");
  physicsDebugDraw();
  useViewport(frame.screen.design);
  drawHud(running, hudView());
  flow.lastFrameTime = now;
}

void setUpRace() {
  flow.cameraFrozen = false;
  flow.resultDiscarded = false;
  race = std::make_unique<Race>(raceSettings(raceData().levels[flow.levelIndex].path), *app.sound);
  PassTimer::mark("setup: rest of the frame");
  if (!race->ship) {
    // A level without a tunnel (or without the ship's model) cannot be raced.
    logLine("Rennen kann nicht starten: kein Tunnel oder kein Schiff in ", raceData().levels[flow.levelIndex].path);
    endRace(GameMode::SingleRace, true);
    return;
  }
  beginCountdown(platform::getTime());
}

void tearDownEndedRace() {
  if (!flow.resultDiscarded && race) {
    fileRaceResult(*race, app.finishMenu->nameBox.text());
  }
  tearDownRace();
  afterRace();
}

}  // namespace

RaceSettings raceSettings(const std::string& levelPath) {
  RaceSettings settings;
  settings.levelPath = levelPath;
  settings.ghost = !ghostWanted(flow.gameMode == GameMode::Championship) ? GhostChoice::None
                   : authorGhostChosen()                                  ? GhostChoice::Author
                                                                          : GhostChoice::Best;
  settings.renderScale = app.playerSettings.renderScale;
  settings.gameData = &raceData();
  return settings;
}

void stepRace(Race& running) {
  const RaceStepResult step = raceStep(running, raceTime(), flow.pilotRole == PilotRole::None);
  if (step.finished) finishRace(running, step.finishedAt);
}

void frameDriver() {
  const double now = platform::getTime();
  frame.now = now;
  flow.frameCount += 1;
  frameRateMessage();
  pilotFrame(now);

  if (isRaceWorkState(flow.gameState)) raceWork(now);
  // Read again: a finish or game over found above shows its menu in this frame.
  if (isOverlayState(flow.gameState)) drawScreenOverlay();

  if (flow.gameState == GameState::RaceSetup) setUpRace();
  if (flow.gameState == GameState::Countdown && platform::getTime() - flow.countdownStart > COUNTDOWN_SECONDS) {
    startRacing(platform::getTime());
  }
  if (flow.gameState == GameState::Loading) {
    drawScreenOverlay();
    if (flow.courseOfTheDay && !prepareCourse(courseSeedNow())) {
      openScreen(GameState::MainMenu);
      return;
    }
    if (flow.levelIndex < 0 || flow.levelIndex >= static_cast<int>(raceData().levels.size())) {
      // Nothing to race: an empty or short level list must not build a race.
      logLine("Level ", flow.levelIndex, " steht nicht in der Levelliste: zurueck zum Hauptmenue");
      flow.gameMode = GameMode::SingleRace;
      openScreen(GameState::MainMenu);
      return;
    }
    setUpNextFrame();
    return;
  }
  if (flow.gameState == GameState::Quit) {
    tearDownRace();
    flow.running = false;
  }
  if (flow.gameState == GameState::RaceEnd) tearDownEndedRace();
}

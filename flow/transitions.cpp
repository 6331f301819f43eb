// The game state's transitions.
#include "flow/transitions.hpp"

#include "flow/app_objects.hpp"
#include "flow/running_race.hpp"
#include "platform/window.hpp"
#include "race/hud.hpp"
#include "render/pass_timer.hpp"
#include "save/medals.hpp"
#include "track/level.hpp"

namespace {

// A pause and the help picture stop the race alike.
void stopRace(GameState state) {
  // resumeRace undoes these steps, so anything stopped here needs its counterpart there.
  flow.raceClock.pause(platform::getTime());
  flow.gameState = state;
  app.sound->pauseEngine();
  app.sound->pauseMusic();
}

}  // namespace

void openScreen(GameState screen) {
  // States outside the menus are ignored: a race state needs the clock work its own transition
  // does.
  if (!isMenuScreen(screen)) return;
  flow.gameState = screen;
  // drawScreenOverlay passes the time since this moment to the credits, so each opening starts
  // them from zero.
  if (screen == GameState::Credits) flow.creditsStart = static_cast<float>(platform::getTime());
  // Times filed since the list was last open show when it opens, not worked out each frame.
  if (screen == GameState::LevelSelect && app.timeAttackMenu) app.timeAttackMenu->showBestTimes();
}

void loadRace(int levelIndex, GameMode mode, bool courseOfTheDay) {
  // Level 0 opens a championship run; afterRace asks for the later levels with index 1 and up,
  // which skip this and add to the same run.
  if (mode == GameMode::Championship && levelIndex == 0 && app.championshipMenu) {
    app.championshipMenu->startRun(levelCount());
  }
  flow.levelIndex = levelIndex;
  flow.courseOfTheDay = courseOfTheDay;
  flow.gameMode = mode;
  flow.gameState = GameState::Loading;
}

// Falls back to the player's data when the course of the day is flagged but its store is absent.
GameDataStore& raceData() { return flow.courseOfTheDay && app.courseData ? *app.courseData : *app.gameData; }

void setUpNextFrame() { flow.gameState = GameState::RaceSetup; }

void beginCountdown(double now) {
  flow.raceClock.reset(now);
  flow.countdownStart = now;
  flow.gameState = GameState::Countdown;
}

void startRacing(double now) {
  flow.gameState = GameState::Racing;
  flow.raceClock.resume(now);
}

void pauseRace() { stopRace(GameState::Paused); }

void showHelp() { stopRace(GameState::Help); }

void resumeRace() {
  flow.raceClock.resume(platform::getTime());
  flow.gameState = GameState::Racing;
  app.sound->playMusic();
  app.sound->resumeEngine();
}

void restartRace() {
  if (!race || !race->ship) return;
  PassTimer::mark("restart");
  race->restart();
  const double now = platform::getTime();
  // finishRace freezes the camera and loseRace discards the result; left set, both would carry
  // over into the new run.
  flow.cameraFrozen = false;
  flow.resultDiscarded = false;
  flow.raceClock.reset(now);
  flow.countdownStart = now;
  // The first frame after a pause must not step the physics over the whole pause.
  flow.lastFrameTime = now;
  flow.gameState = GameState::Countdown;
  // A paused race had stopped its music.
  app.sound->playMusic();
}

void finishRace(const Race& finished, double at) {
  flow.gameState = GameState::EnterName;
  // Stopped at the crossing time, not the current time, and before stoppedSeconds is read for the
  // result.
  flow.raceClock.pause(at);
  const int milliseconds = raceMilliseconds(flow.raceClock.stoppedSeconds());
  app.finishMenu->setTime(formatRaceTime(milliseconds));
  app.finishMenu->setTopFive(topFiveText(topFivePlace(raceData(), finished.level->path, milliseconds)));
  app.finishMenu->setMedal(medalLine(medalTimes(finished.level->path), milliseconds));
  app.finishMenu->nameBox.clear();
  // The bound on levelIndex guards the lookup in the level list below.
  if (flow.gameMode == GameMode::Championship && app.championshipMenu && flow.levelIndex < levelCount()) {
    const LevelEntry& level = app.gameData->levels[static_cast<std::size_t>(flow.levelIndex)];
    app.championshipMenu->addLevel(level.path, level.name, milliseconds);
  }
  flow.cameraFrozen = true;
  app.sound->engineState = SoundController::ENGINE_FINISHED;
}

void loseRace() {
  flow.resultDiscarded = true;
  flow.gameState = GameState::GameOver;
  SoundController& sound = *app.sound;
  // The flag keeps a repeated report of the loss from playing the sound again.
  if (!sound.breakdownPlayed) {
    sound.breakdownSource->play();
    sound.breakdownPlayed = true;
  }
}

void endRace(GameMode next, bool discardResult) {
  flow.gameMode = next;
  // Only ever raised here: passing false keeps a discard that loseRace has already set.
  if (discardResult) flow.resultDiscarded = true;
  flow.gameState = GameState::RaceEnd;
}

void afterRace() {
  switch (flow.gameMode) {
    case GameMode::SingleRace:
      flow.gameState = GameState::MainMenu;
      break;
    case GameMode::Championship:
      // With three levels, index 1 loads level 2, while index 2 is the last and leads to the
      // championship's end.
      if (flow.levelIndex < levelCount() - 1) {
        loadRace(flow.levelIndex + 1, GameMode::Championship);
      } else {
        flow.gameState = GameState::ChampionshipEnd;
      }
      break;
    case GameMode::RetrySingle:
      // The course flag is handed on because its default, false, would move the retry to the
      // player's own levels; the mode returns to SingleRace, so the next end leads to the main
      // menu.
      loadRace(flow.levelIndex, GameMode::SingleRace, flow.courseOfTheDay);
      break;
  }
}

void quitGame(bool discardResult) {
  if (discardResult) flow.resultDiscarded = true;
  flow.gameState = GameState::Quit;
}

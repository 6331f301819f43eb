// Key events and key polling, by game state.
#include "flow/keyboard.hpp"

#include <cstdio>
#include <cstdlib>

#include <string>

#include "flow/app_objects.hpp"
#include "flow/course_of_the_day.hpp"
#include "flow/game_flow.hpp"
#include "flow/options_screen.hpp"
#include "flow/pilot_flow.hpp"
#include "flow/transitions.hpp"
#include "foundation/frame_context.hpp"
#include "input/debug_keys.hpp"
#include "input/held_keys.hpp"
#include "input/pad_state.hpp"
#include "platform/key_codes.hpp"
#include "platform/window.hpp"

namespace {

bool isKeyOf(RaceAction action, int key) { return app.bindings.key(action) == key; }

// The pause, restart and help actions in a race, from their key or pad button.
bool racingAction(RaceAction action) {
  if (action == RaceAction::Pause) {
    pauseRace();
    return true;
  }
  if (action == RaceAction::Restart) {
    restartRace();
    return true;
  }
  if (action == RaceAction::Help) {
    showHelp();
    return true;
  }
  return false;
}

// The pause, restart and help keys (the player's), else the debug keys without modifiers.
void racingKey(int key) {
  if (racingAction(app.bindings.actionOn(key))) return;
  if (key == keys::F2) flow.frameCount = 0;
  debugKeyPressed(key, false, race ? race->hdr.get() : nullptr);
}

std::string selectedId(Menu& menu) {
  const Button* button = menu.selectedControl();
  return button ? button->id : std::string();
}

void mainMenu(int key) {
  app.sound->playMenuClick();
  if (key == keys::UP) app.mainMenu->selectPrevious();
  if (key == keys::DOWN) app.mainMenu->selectNext();
  if (key != keys::ENTER || !app.mainMenu->selectedControl()) return;
  const std::string id = selectedId(*app.mainMenu);
  if (id == "exit") {
    flow.running = false;
  } else if (id == "championship") {
    loadRace(0, GameMode::Championship);
  } else if (id == "credits") {
    openScreen(GameState::Credits);
  } else if (id == "timeattack") {
    showKeptCourse(courseSeedNow());
    openScreen(GameState::LevelSelect);
  } else if (id == "highscore") {
    openScreen(GameState::Highscores);
  } else if (id == "options") {
    openScreen(GameState::Options);
  }
}

void levelSelect(int key) {
  app.sound->playMenuPing();
  if (key == keys::ESC) openScreen(GameState::MainMenu);
  if (key == keys::UP) app.timeAttackMenu->selectPrevious();
  if (key == keys::DOWN) app.timeAttackMenu->selectNext();
  if (key == keys::ENTER && app.timeAttackMenu->selectedControl()) {
    const std::string id = selectedId(*app.timeAttackMenu);
    if (id == COURSE_OF_THE_DAY_ID) {
      loadRace(0, GameMode::SingleRace, true);
    } else {
      loadRace(std::atoi(id.c_str()), GameMode::SingleRace);
    }
  }
}

void highscores(int key) {
  app.sound->playMenuPing();
  if (key == keys::ESC) openScreen(GameState::MainMenu);
  if (key == keys::LEFT) app.highscoreMenu->previousLevel();
  if (key == keys::RIGHT) app.highscoreMenu->nextLevel();
}

void paused(int key) {
  app.sound->playMenuPing();
  // Up, Down and Enter choose in the menu even when a race action is bound to them.
  const std::string id = key == keys::ENTER ? selectedId(*app.breakMenu) : std::string();
  if (key == keys::UP) {
    app.breakMenu->selectPrevious();
  } else if (key == keys::DOWN) {
    app.breakMenu->selectNext();
  } else if (id == "resume" || (key != keys::ENTER && (key == keys::ESC || isKeyOf(RaceAction::Pause, key)))) {
    resumeRace();
  } else if (id == "restart") {
    restartRace();
  } else if (id == "mainmenu") {
    endRace(GameMode::SingleRace, true);
  } else if (id == "exit") {
    quitGame(true);
  }
}

// Letters come through handleCharacter, as the keyboard layout types them; the keys edit and confirm.
void enterName(int key) {
  app.sound->playMenuPing();
  TextBox& name = app.finishMenu->nameBox;
  if (key == keys::BACKSPACE) name.backspace();
  if (key == keys::ENTER && name.text()[0] != '\0') endRace(flow.gameMode, false);
}

void gameOver(int key) {
  app.sound->playMenuPing();
  if (key == keys::UP) app.gameOverMenu->selectPrevious();
  if (key == keys::DOWN) app.gameOverMenu->selectNext();
  if (key != keys::ENTER) return;
  const std::string id = selectedId(*app.gameOverMenu);
  if (id == "tryagain") {
    endRace(GameMode::RetrySingle, false);
  } else if (id == "restart") {
    restartRace();
  } else if (id == "mainmenu") {
    endRace(GameMode::SingleRace, false);
  } else if (id == "exit") {
    quitGame(false);
  }
}

void racing(int key, unsigned modifiers) {
  // The modifiers as they were when the key went down: by the time the game handles
  // the press they may be up again. Ctrl+Shift does what Ctrl+Alt does, since X
  // servers take Ctrl+Alt+Fn for switching to a text console and the game never sees those presses.
  const bool ctrl = (modifiers & platform::MOD_LCTRL) != 0;
  const bool alt = (modifiers & platform::MOD_LALT) != 0;
  const bool shift = (modifiers & platform::MOD_LSHIFT) != 0;
  if (!ctrl && !alt) racingKey(key);
  if (ctrl && (alt || shift)) debugKeyPressed(key, true, race ? race->hdr.get() : nullptr);
}

}  // namespace

void raceActionPressed(RaceAction action) {
  if (flow.gameState != GameState::Racing || pilotTakesKey()) return;
  racingAction(action);
}

void pauseOnFocusLoss() {
  // A window that never had the focus (no window manager) is not taken as losing it.
  const bool focused = platform::getWindowParam(platform::ACTIVE) != 0;
  bool& everFocused = flow.devices.everFocused;
  everFocused = everFocused || focused;
  // The pilot's races fly on: a demo ends at a key, the benchmark at the quit keys.
  if (flow.gameState == GameState::Racing && everFocused && !focused && flow.pilotRole == PilotRole::None) {
    pauseRace();
  }
}

namespace {

void handleCharacter(unsigned codepoint) {
  if (flow.gameState != GameState::EnterName) return;
  // The name box takes A to Z and space; a lower-case letter is filed upper-case.
  if (codepoint >= 'a' && codepoint <= 'z') codepoint -= 'a' - 'A';
  if ((codepoint >= 'A' && codepoint <= 'Z') || codepoint == ' ') {
    app.finishMenu->nameBox.addChar(static_cast<char>(codepoint));
  }
}

void handleKey(int key, int action, unsigned modifiers) {
  if (action != KEY_PRESS) return;
  if (pilotTakesKey()) return;
  switch (flow.gameState) {
    case GameState::MainMenu:
      mainMenu(key);
      break;
    case GameState::Credits:
      if (key == keys::ESC) {
        openScreen(GameState::MainMenu);
        app.sound->playMenuPing();
      }
      break;
    case GameState::LevelSelect:
      levelSelect(key);
      break;
    case GameState::Highscores:
      highscores(key);
      break;
    case GameState::Options:
      optionsKey(key);
      break;
    case GameState::Controls:
      controlsKey(key);
      break;
    case GameState::ChampionshipEnd:
      // Its one button leads back, as does Esc.
      if (key == keys::ENTER || key == keys::ESC) {
        app.sound->playMenuClick();
        openScreen(GameState::MainMenu);
      }
      break;
    case GameState::Paused:
      paused(key);
      break;
    case GameState::EnterName:
      enterName(key);
      break;
    case GameState::GameOver:
      gameOver(key);
      break;
    case GameState::Help:
      if (key == keys::ESC || isKeyOf(RaceAction::Help, key)) resumeRace();
      break;
    case GameState::Racing:
      racing(key, modifiers);
      break;
    default:
      break;
  }
}

}  // namespace

void handleKeyPress(int key) { handleKey(key, KEY_PRESS, 0); }

void handleKeyEvents() {
  platform::InputEvent event;
  while (platform::nextEvent(event)) {
    if (event.key < 0) {
      handleCharacter(event.character);
    } else {
      handleKey(event.key, event.action, event.modifiers);
    }
  }
}

void pollKeys() {
  if (pilotSteers()) return;
  if (flow.gameState != GameState::Racing || flow.resultDiscarded || flow.cameraFrozen) return;
  if (race && race->ship) {
    steerWithKeys(*race->ship, app.bindings, app.padBindings);
    steerWithPad(*race->ship, app.padBindings);
  }
  if (race && race->hdr) tuneHdr(*race->hdr);
  orbitCamera(app.bindings, app.padBindings, frame.frameDelta);
}

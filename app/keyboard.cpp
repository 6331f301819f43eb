// Key events and key polling, by game state.
#include "app/keyboard.hpp"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>

#include <string>

#include "app/app_objects.hpp"
#include "app/game_flow.hpp"
#include "app/pad_state.hpp"
#include "app/messages.hpp"
#include "app/options_screen.hpp"
#include "app/pilot_flow.hpp"
#include "foundation/debug_switches.hpp"
#include "foundation/frame_context.hpp"
#include "platform/key_codes.hpp"
#include "objects/bullet_renderer.hpp"
#include "objects/raumschiff.hpp"
#include "platform/window.hpp"
#include "render/hdr_controller.hpp"

namespace {

constexpr double SWITCH_MESSAGE_SECONDS = 3.0;

bool down(int key) { return platform::getKey(key) == KEY_PRESS; }

void say(const std::string& text) {
  // An empty text is dropped, so callers can pass on the result of debugSwitchMessage unchecked.
  if (!text.empty()) pushMessage(text, platform::getTime(), SWITCH_MESSAGE_SECONDS);
}

void stopRaceClock() { flow.raceClock.pause(platform::getTime()); }

// An unbound action holds -1, which no key event carries, so it matches no pressed key.
bool isKeyOf(RaceAction action, int key) { return app.bindings.key(action) == key; }

// The pause, restart and help actions in a race, from their key or pad button.
bool racingAction(RaceAction action) {
  // Returns true when the action was handled here; racingKey then stops. Thrust, steering and
  // camera actions give false, because pollKeys reads them as held keys.
  if (action == RaceAction::Pause) {
    pauseRace();
    return true;
  }
  if (action == RaceAction::Restart) {
    restartRace();
    return true;
  }
  // Help halts the clock and the sound just as pauseRace does but shows another screen; resumeRace
  // undoes both.
  if (action == RaceAction::Help) {
    flow.gameState = GameState::Help;
    stopRaceClock();
    app.sound->pauseEngine();
    app.sound->pauseMusic();
    return true;
  }
  return false;
}

// The pause, restart and help keys (the player's) and the function keys without modifiers while racing.
void racingKey(int key) {
  // The player's binding is asked first. It cannot hide a switch below, since bind and readFrom
  // refuse F2 to F11.
  if (racingAction(app.bindings.actionOn(key))) return;
  DebugSwitches& s = debugSwitches;
  switch (key) {
    case keys::F2:
      s.showFrameRate = !s.showFrameRate;
      // The count starts again with each toggle. This case and F7 return without a message, as
      // debugSwitchMessage has no text for them.
      flow.frameCount = 0;
      return;
    case keys::F3:
      s.wireframe = !s.wireframe;
      // The polygon mode is lasting OpenGL state, so setting it once is enough. drawHud and
      // drawScreenOverlay go back to filled polygons for their own drawing and then restore lines,
      // going by s.wireframe.
      glPolygonMode(GL_FRONT_AND_BACK, s.wireframe ? GL_LINE : GL_FILL);
      break;
    case keys::F4:
      // Steps 0, 1, 2 and back to 0. The value is also the index into the three texts in
      // debugSwitchMessage, so a fourth mode needs a fourth text.
      s.textureMode = (s.textureMode + 1) % 3;
      break;
    case keys::F5:
      s.mipmapMode = (s.mipmapMode + 1) % 3;
      break;
    case keys::F6:
      s.drawArrays = !s.drawArrays;
      break;
    case keys::F7:
      s.showMessages = !s.showMessages;
      return;
    case keys::F8:
      s.cullingOff = !s.cullingOff;
      break;
    case keys::F9:
      s.transparencyOff = !s.transparencyOff;
      break;
    case keys::F10:
      s.motionBlurOff = !s.motionBlurOff;
      break;
    case keys::F11:
      s.hdrOff = !s.hdrOff;
      break;
    default:
      return;
  }
  // Comes after the change, because the text is made from the switch's new value.
  say(debugSwitchMessage(key, false));
}

// Function keys with the left Ctrl and Alt keys (or left Ctrl and Shift) held while racing.
void racingCtrlAltKey(int key) {
  DebugSwitches& s = debugSwitches;
  switch (key) {
    case keys::F1:
      bulletRenderer.physicsDebugMode = 0;
      break;
    case keys::F2:
      bulletRenderer.physicsDebugMode = 8;
      break;
    case keys::F3:
      bulletRenderer.physicsDebugMode = 9;
      break;
    case keys::F4:
      bulletRenderer.physicsDebugMode = 10;
      break;
    case keys::F5:
      s.splineLines = !s.splineLines;
      break;
    case keys::F6:
      // The glow switch belongs to the race's HDR controller, so without one the key does nothing.
      // Its text is made here, hence the return past the common message.
      if (!race || !race->hdr) return;
      race->hdr->showGlow = !race->hdr->showGlow;
      say(race->hdr->showGlow ? "Draw Gausskernel: on" : "Draw Gausskernel: off");
      return;
    default:
      return;
  }
  say(debugSwitchMessage(key, true));
}

// The way back from both Paused and Help: the clock goes on from the current time, so the time
// spent there is left out of the race.
void resumeRace() {
  flow.raceClock.resume(platform::getTime());
  flow.gameState = GameState::Racing;
  app.sound->playMusic();
  app.sound->resumeEngine();
}

std::string selectedId(Menu& menu) {
  const Button* button = menu.selectedControl();
  // With nothing selected the id is empty and matches none of the callers' branches, so Enter has
  // no effect.
  return button ? button->id : std::string();
}

void mainMenu(int key) {
  // The sound comes with every key that arrives here, also one that does nothing.
  app.sound->playMenuClick();
  if (key == keys::UP) app.mainMenu->selectPrevious();
  if (key == keys::DOWN) app.mainMenu->selectNext();
  if (key != keys::ENTER || !app.mainMenu->selectedControl()) return;
  const std::string id = selectedId(*app.mainMenu);
  if (id == "exit") {
    flow.running = false;
  } else if (id == "championship") {
    // State, level and mode are set in one go between two frame driver passes, so the driver meets
    // Loading with all three in place.
    flow.gameState = GameState::Loading;
    flow.levelIndex = 0;
    flow.gameMode = GameMode::Championship;
  } else if (id == "credits") {
    flow.gameState = GameState::Credits;
    // drawScreenOverlay subtracts this from the current time, so the credits start from the
    // beginning at each visit.
    flow.creditsStart = static_cast<float>(platform::getTime());
  } else if (id == "timeattack") {
    flow.gameState = GameState::LevelSelect;
  } else if (id == "highscore") {
    flow.gameState = GameState::Highscores;
  } else if (id == "options") {
    flow.gameState = GameState::Options;
  }
}

void levelSelect(int key) {
  app.sound->playMenuPing();
  if (key == keys::ESC) flow.gameState = GameState::MainMenu;
  if (key == keys::UP) app.timeAttackMenu->selectPrevious();
  if (key == keys::DOWN) app.timeAttackMenu->selectNext();
  if (key == keys::ENTER && app.timeAttackMenu->selectedControl()) {
    // The button ids in this menu are level indices as decimal text: "2" loads index 2. A text
    // that is no number gives 0.
    flow.levelIndex = std::atoi(selectedId(*app.timeAttackMenu).c_str());
    flow.gameState = GameState::Loading;
    flow.gameMode = GameMode::SingleRace;
  }
}

void highscores(int key) {
  app.sound->playMenuPing();
  if (key == keys::ESC) flow.gameState = GameState::MainMenu;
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
    // Esc resumes whatever key Pause is bound to. Enter is kept out of the key test, so with Pause
    // bound to Enter and "restart" selected, the test fails and the next branch restarts the race.
    app.breakMenu->selectNext();
  } else if (id == "resume" || (key != keys::ENTER && (key == keys::ESC || isKeyOf(RaceAction::Pause, key)))) {
    resumeRace();
  } else if (id == "restart") {
    restartRace();
  } else if (id == "mainmenu") {
    flow.gameMode = GameMode::SingleRace;
    flow.gameState = GameState::RaceEnd;
    // From here pollKeys no longer steers, even if the state were Racing.
    flow.resultDiscarded = true;
  } else if (id == "exit") {
    flow.gameState = GameState::Quit;
    flow.resultDiscarded = true;
  }
}

// Letters come through handleCharacter, as the keyboard layout types them; the keys edit and confirm.
void enterName(int key) {
  app.sound->playMenuPing();
  TextBox& name = app.finishMenu->nameBox;
  if (key == keys::BACKSPACE) name.backspace();
  // An empty name cannot be confirmed; the box stays open until it holds a character.
  if (key == keys::ENTER && name.text()[0] != '\0') flow.gameState = GameState::RaceEnd;
}

void gameOver(int key) {
  app.sound->playMenuPing();
  if (key == keys::UP) app.gameOverMenu->selectPrevious();
  if (key == keys::DOWN) app.gameOverMenu->selectNext();
  if (key != keys::ENTER) return;
  const std::string id = selectedId(*app.gameOverMenu);
  // "tryagain" ends this race and leaves the rest to the mode, while "restart" puts the existing
  // race back to its start without building it anew.
  if (id == "tryagain") {
    flow.gameMode = GameMode::RetrySingle;
    flow.gameState = GameState::RaceEnd;
  } else if (id == "restart") {
    restartRace();
  } else if (id == "mainmenu") {
    flow.gameMode = GameMode::SingleRace;
    flow.gameState = GameState::RaceEnd;
  } else if (id == "exit") {
    flow.gameState = GameState::Quit;
  }
}

void racing(int key, unsigned modifiers) {
  // The modifiers as they were when the key went down: by the time the game handles
  // the press they may be up again. Ctrl+Shift does what Ctrl+Alt does, since X
  // servers take Ctrl+Alt+Fn for switching to a text console and the game never sees those presses.
  const bool ctrl = (modifiers & platform::MOD_LCTRL) != 0;
  const bool alt = (modifiers & platform::MOD_LALT) != 0;
  const bool shift = (modifiers & platform::MOD_LSHIFT) != 0;
  // Ctrl or Alt alone reaches neither handler, and Shift alone does not matter. Ctrl+Alt+F5
  // therefore toggles the spline lines and leaves the mipmap mode as it is.
  if (!ctrl && !alt) racingKey(key);
  if (ctrl && (alt || shift)) racingCtrlAltKey(key);
}

}  // namespace

void raceActionPressed(RaceAction action) {
  // The same conditions a key press passes in handleKey. The state is tested first, so
  // pilotTakesKey is asked only while racing.
  if (flow.gameState != GameState::Racing || pilotTakesKey()) return;
  racingAction(action);
}

void pauseRace() {
  stopRaceClock();
  flow.gameState = GameState::Paused;
  app.sound->pauseEngine();
  app.sound->pauseMusic();
}

// Acts once per loss of focus: the state is Paused afterwards, so later calls fall through.
// Getting the focus back does not resume the race; the player does that from the break menu.
void pauseOnFocusLoss() {
  // A window that never had the focus (no window manager) is not taken as losing it.
  static bool everFocused = false;
  const bool focused = platform::getWindowParam(platform::ACTIVE) != 0;
  everFocused = everFocused || focused;
  // The pilot's races fly on: a demo ends at a key, the benchmark at the quit keys.
  if (flow.gameState == GameState::Racing && everFocused && !focused && flow.pilotRole == PilotRole::None) {
    pauseRace();
  }
}

// Reports the switches as they stand, so call it after the change. The physics texts go by the key
// alone. Keys without a text give "".
std::string debugSwitchMessage(int key, bool ctrlAlt) {
  const DebugSwitches& s = debugSwitches;
  if (ctrlAlt) {
    switch (key) {
      case keys::F1:
        return "Draw Physic: off";
      case keys::F2:
        return "Draw Physic: Collisonpoints";
      case keys::F3:
        return "Draw Physic: Wireframe";
      case keys::F4:
        return "Draw Physic: AABB";
      case keys::F5:
        return s.splineLines ? "Splin Lines: on" : "Splin Lines: off";
      default:
        return "";
    }
  }
  static const char* const textureTexts[] = {"TextureMode: Linear", "TextureMode: Scene Nearest",
                                             "TextureMode: All Nearest"};
  static const char* const mipmapTexts[] = {"MipmapMode: Linear", "MipmapMode: Nearest", "MipmapMode: Off"};
  switch (key) {
    case keys::F3:
      return s.wireframe ? "Fillmode: Wireframe" : "Fillmode: Fill";
    case keys::F4:
      return textureTexts[s.textureMode];
    case keys::F5:
      return mipmapTexts[s.mipmapMode];
    case keys::F6:
      return s.drawArrays ? "Drawmode: Arrays" : "Drawmode: VBO/VAO";
    case keys::F8:
      return s.cullingOff ? "ViewFrustrumCulling off" : "ViewFrustrumCullon on";
    case keys::F9:
      return s.transparencyOff ? "Transparency off" : "Transparency on";
    case keys::F10:
      return s.motionBlurOff ? "Motion Blur off" : "Motion Blur on";
    case keys::F11:
      return s.hdrOff ? "HDR off" : "HDR on";
    default:
      return "";
  }
}

namespace {

void handleCharacter(unsigned codepoint) {
  if (flow.gameState != GameState::EnterName) return;
  // The name box takes A to Z and space; a lower-case letter is filed upper-case.
  if (codepoint >= 'a' && codepoint <= 'z') codepoint -= 'a' - 'A';
  // By now 'q' (113) has become 'Q' (81). Digits, punctuation and accented letters are dropped
  // without a sound or message.
  if ((codepoint >= 'A' && codepoint <= 'Z') || codepoint == ' ') {
    app.finishMenu->nameBox.addChar(static_cast<char>(codepoint));
  }
}

void handleKey(int key, int action, unsigned modifiers) {
  // Releases end here; keys that work while held are read by pollKeys instead.
  if (action != KEY_PRESS) return;
  // Asked before the state is looked at, so a press the pilot takes reaches no menu and no race
  // action.
  if (pilotTakesKey()) return;
  switch (flow.gameState) {
    case GameState::MainMenu:
      mainMenu(key);
      break;
    case GameState::Credits:
      if (key == keys::ESC) {
        flow.gameState = GameState::MainMenu;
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
    // States without a case, such as Loading and Countdown, ignore key presses.
    default:
      break;
  }
}

}  // namespace

// Passes no modifiers, so in a race such a press can reach racingKey but not the Ctrl+Alt
// combinations.
void handleKeyPress(int key) { handleKey(key, KEY_PRESS, 0); }

void handleKeyEvents() {
  platform::InputEvent event;
  // Empties the queue in one pass, and each event meets the state the one before it left. Enter on
  // "timeattack" and then Esc, both waiting, open the level list and return to the main menu.
  while (platform::nextEvent(event)) {
    // A negative key marks a typed character; the other events are key presses and releases.
    if (event.key < 0) {
      handleCharacter(event.character);
    } else {
      handleKey(event.key, event.action, event.modifiers);
    }
  }
}

namespace {

bool held(RaceAction action) {
  const int key = app.bindings.key(action);
  // An unbound action has the key -1, which must not go to the platform; its pad button still
  // counts.
  return (key >= 0 && down(key)) || padHeld(action);
}

void steer(Raumschiff& ship) {
  // Separate tests, not a chain: several actions work in the same frame, and with opposite keys
  // held both calls are made.
  if (held(RaceAction::Thrust)) ship.accelerate();
  if (held(RaceAction::Brake)) ship.brake();
  if (held(RaceAction::RollLeft)) ship.rollLeft();
  if (held(RaceAction::RollRight)) ship.rollRight();
  if (held(RaceAction::NoseDown)) ship.pitchDown();
  if (held(RaceAction::NoseUp)) ship.pitchUp();
  if (held(RaceAction::TurnLeft)) ship.yawLeft();
  if (held(RaceAction::TurnRight)) ship.yawRight();
}

// Holding M, L or G with keypad + or - tunes one tone-mapping value per frame.
void tuneHdr(HDRcontroller& hdr) {
  struct Tuning {
    int key;
    float* value;
    float step;
    const char* format;
  };
  const Tuning tunings[] = {
      {'M', &hdr.middleGrey, 0.002f, "Middle Gray Value: %1.3f"},
      {'L', &hdr.maxLuminance, 0.05f, "Max Luminance: %1.3f"},
      {'G', &hdr.glowThreshold, 0.005f, "Glow Trashold: %1.3f"},
  };
  for (const Tuning& t : tunings) {
    // Holding the letter alone already shows the value; the keypad keys then change it. Held for
    // 50 frames, M and + raise the middle grey by 50 * 0.002 = 0.1.
    if (!down(t.key)) continue;
    if (down(keys::KP_ADD)) *t.value += t.step;
    if (down(keys::KP_SUBTRACT)) *t.value -= t.step;
    char text[40];
    std::snprintf(text, sizeof text, t.format, *t.value);
    // The text is pushed anew each frame, so it needs no lifetime: raceTexts draws the list before
    // it expires messages.
    pushMessage(text, platform::getTime(), 0.0);
  }
}

}  // namespace

void pollKeys() {
  if (pilotSteers()) return;
  // Outside a running race held keys do nothing, so a key still down in a menu neither steers nor
  // turns the camera.
  if (flow.gameState != GameState::Racing || flow.resultDiscarded || flow.cameraFrozen) return;
  if (race && race->ship) {
    steer(*race->ship);
    steerWithPad(*race->ship);
  }
  if (race && race->hdr) tuneHdr(*race->hdr);
  struct Orbit {
    RaceAction action;
    float degreesPerSecond;
    Vector3 axis;
  };
  static const Orbit orbits[] = {
      {RaceAction::CameraDown, -70.0f, {1, 0, 0}},
      {RaceAction::CameraUp, 70.0f, {1, 0, 0}},
      {RaceAction::CameraLeft, 70.0f, {0, 1, 0}},
      {RaceAction::CameraRight, -70.0f, {0, 1, 0}},
  };
  for (const Orbit& o : orbits) {
    if (!held(o.action)) continue;
    // Scaling by the frame time makes the turn independent of the frame rate: 70 degrees per
    // second over 0.02 s is 1.4 degrees.
    const Matrix4 r = Matrix4::rotate(static_cast<float>(o.degreesPerSecond * frame.frameDelta),
                                      Matrix4::scalar(1.0f), o.axis);
    // Each turn is added to the orbit reached so far, so the view stays where it was left. The
    // order of the factors matters, as rotations about different axes do not commute.
    frame.cameraOrbit = Matrix4::multiply(frame.cameraOrbit, r);
  }
  // Comes after the turns, so reset wins when a camera key is held too. It restores the identity
  // that buildCameraMatrices starts with.
  if (held(RaceAction::CameraReset)) frame.cameraOrbit = Matrix4::scalar(1.0f);
}

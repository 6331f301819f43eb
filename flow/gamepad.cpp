// Gamepad buttons as the menu keys and race actions, the pad's name entry.
#include "flow/gamepad.hpp"

#include "flow/app_objects.hpp"
#include "flow/flow_state.hpp"
#include "flow/keyboard.hpp"
#include "flow/options_screen.hpp"
#include "flow/transitions.hpp"
#include "foundation/console_log.hpp"
#include "platform/key_codes.hpp"
#include "platform/window.hpp"

namespace {

void spellName(int button) {
  TextBox& name = app.finishMenu->nameBox;
  const std::string text = name.text();
  if (button == pad::A || button == pad::START) {
    handleKeyPress(keys::ENTER);
    return;
  }
  app.sound->playMenuPing();
  if (button == pad::DPAD_UP || button == pad::DPAD_DOWN) {
    if (text.empty()) {
      name.addChar('A');
    } else {
      name.backspace();
      name.addChar(nextNameLetter(text.back(), button == pad::DPAD_UP));
    }
  } else if (button == pad::DPAD_RIGHT || button == pad::X) {
    name.addChar('A');
  } else if (button == pad::DPAD_LEFT || button == pad::B) {
    name.backspace();
  }
}

void buttonPressed(int button) {
  switch (flow.gameState) {
    case GameState::Racing:
      raceActionPressed(app.padBindings.actionOn(button));
      return;
    case GameState::EnterName:
      spellName(button);
      return;
    case GameState::Controls:
      controlsPadButton(button);
      return;
    case GameState::Paused:
    case GameState::Help: {
      // Start, or the button that paused or asked for help, goes back to the race; in
      // the break menu a button bound to pause that also works the menu keeps that use.
      const bool paused = flow.gameState == GameState::Paused;
      const int back = app.padBindings.key(paused ? RaceAction::Pause : RaceAction::Help);
      if (button == pad::START || (button == back && !(paused && menuKeyOf(button) >= 0))) {
        handleKeyPress(keys::ESC);
        return;
      }
      break;
    }
    default:
      if (button == pad::START) {
        handleKeyPress(keys::ENTER);
        return;
      }
      break;
  }
  if (menuKeyOf(button) >= 0) handleKeyPress(menuKeyOf(button));
}

}  // namespace

void handlePad() {
  platform::PadState& before = flow.devices.padBefore;
  bool& lostInCountdown = flow.devices.padLostInCountdown;
  const platform::PadState now = platform::getPad();
  // A pad pulled out (or out of battery) in a race leaves the ship without a pilot; pulled
  // out in the countdown, the race pauses as it starts, unless the pad is back by then.
  if (before.connected && !now.connected && flow.gameState == GameState::Countdown) lostInCountdown = true;
  if (now.connected || (flow.gameState != GameState::Countdown && flow.gameState != GameState::Racing)) {
    lostInCountdown = false;
  }
  const bool lost = (before.connected && !now.connected) || lostInCountdown;
  if (lost && flow.gameState == GameState::Racing && flow.pilotRole == PilotRole::None) {
    lostInCountdown = false;
    pauseRace();
  }
  if (now.connected) {
    for (int button = 0; button < platform::PadState::BUTTONS; ++button) {
      if (now.buttons[button] && !before.buttons[button]) buttonPressed(button);
    }
  }
  before = now;
}

// The pad's held buttons, stick and trigger steering, and its buttons' menu keys.
#include "input/pad_state.hpp"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/console_log.hpp"
#include "objects/raumschiff.hpp"
#include "platform/key_codes.hpp"
#include "platform/window.hpp"

namespace {

float curve(float pastDeadZone) {
  if (pastDeadZone <= 0.0f) return 0.0f;
  const float t = std::fmin(1.0f, pastDeadZone / (1.0f - pad::DEAD_ZONE));
  return t * t;
}

// Buttons that stand for a menu key everywhere but in a race and the name box.
struct ButtonKey {
  int button;
  int key;
};
constexpr ButtonKey MENU_BUTTONS[] = {
    {pad::DPAD_UP, keys::UP},     {pad::DPAD_DOWN, keys::DOWN}, {pad::DPAD_LEFT, keys::LEFT},
    {pad::DPAD_RIGHT, keys::RIGHT}, {pad::A, keys::ENTER},      {pad::B, keys::ESC},
};

}  // namespace

int menuKeyOf(int button) {
  for (const ButtonKey& pair : MENU_BUTTONS) {
    if (pair.button == button) return pair.key;
  }
  return -1;
}

float stickAmount(float axis) {
  const float amount = curve(std::fabs(axis) - pad::DEAD_ZONE);
  return axis < 0.0f ? -amount : amount;
}

float triggerAmount(float axis) { return curve((axis + 1.0f) / 2.0f - pad::DEAD_ZONE); }

bool padHeld(const KeyBindings& pad, RaceAction action) {
  const platform::PadState state = platform::getPad();
  const int button = pad.key(action);
  return state.connected && button >= 0 && state.buttons[button];
}

void steerWithPad(Raumschiff& ship, const KeyBindings& pad) {
  const platform::PadState state = platform::getPad();
  if (!state.connected) return;
  // A trigger adds nothing while the action's button already gives the full push.
  const float thrust = triggerAmount(state.axes[pad::RIGHT_TRIGGER]);
  const float brake = triggerAmount(state.axes[pad::LEFT_TRIGGER]);
  if (thrust > 0.0f && !padHeld(pad, RaceAction::Thrust)) ship.accelerate(thrust);
  if (brake > 0.0f && !padHeld(pad, RaceAction::Brake)) ship.brake(brake);
  // Left stick: turn and nose (pushed forward the nose goes down, as with Up); right stick: roll.
  const float turn = stickAmount(state.axes[pad::LEFT_X]);
  const float nose = stickAmount(state.axes[pad::LEFT_Y]);
  const float roll = stickAmount(state.axes[pad::RIGHT_X]);
  if (turn > 0.0f) ship.yawRight(turn);
  if (turn < 0.0f) ship.yawLeft(-turn);
  if (nose < 0.0f) ship.pitchDown(-nose);
  if (nose > 0.0f) ship.pitchUp(nose);
  if (roll > 0.0f) ship.rollRight(roll);
  if (roll < 0.0f) ship.rollLeft(-roll);
}

char nextNameLetter(char letter, bool up) {
  static const std::string LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
  const std::size_t at = LETTERS.find(letter);
  if (at == std::string::npos) return 'A';
  const std::size_t n = LETTERS.size();
  return LETTERS[(at + (up ? 1 : n - 1)) % n];
}

void loadPadMappings(const std::string& settingsFile) {
  const std::size_t slash = settingsFile.rfind('/');
  const std::string path = (slash == std::string::npos ? std::string() : settingsFile.substr(0, slash + 1)) +
                           "gamecontrollerdb.txt";
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  if (!platform::updatePadMappings(text.str().c_str())) logLine("Cannot read the pad mappings in ", path);
}

// The held keys and buttons of a race, polled once a frame.
#include "input/held_keys.hpp"

#include <cstdio>

#include "foundation/frame_context.hpp"
#include "foundation/messages.hpp"
#include "input/pad_state.hpp"
#include "objects/raumschiff.hpp"
#include "platform/key_codes.hpp"
#include "platform/window.hpp"
#include "render/hdr_controller.hpp"

namespace {

// Polls what is held down and acts on it at each call, in contrast to handling single key presses.
// Steering and the camera go through held, which joins an action's bound key and its pad button,
// while the HDR tuning reads fixed keys directly. Results go to the ship, the controller's values,
// the message list and the shared frame.cameraOrbit.
bool down(int key) { return platform::getKey(key) == KEY_PRESS; }

bool held(RaceAction action, const KeyBindings& keys, const KeyBindings& pad) {
  const int key = keys.key(action);
  // An unbound action has key -1, which must not reach the platform's key query; its pad button
  // still counts.
  return (key >= 0 && down(key)) || padHeld(pad, action);
}

}  // namespace

// The tests are independent, so several actions work in one call, and holding both directions of a
// pair calls both. An action held on key and pad at once is still applied once.
void steerWithKeys(Raumschiff& ship, const KeyBindings& keys, const KeyBindings& pad) {
  const auto isHeld = [&keys, &pad](RaceAction action) { return held(action, keys, pad); };
  if (isHeld(RaceAction::Thrust)) ship.accelerate();
  if (isHeld(RaceAction::Brake)) ship.brake();
  if (isHeld(RaceAction::RollLeft)) ship.rollLeft();
  if (isHeld(RaceAction::RollRight)) ship.rollRight();
  if (isHeld(RaceAction::NoseDown)) ship.pitchDown();
  if (isHeld(RaceAction::NoseUp)) ship.pitchUp();
  if (isHeld(RaceAction::TurnLeft)) ship.yawLeft();
  if (isHeld(RaceAction::TurnRight)) ship.yawRight();
}

void tuneHdr(HDRcontroller& hdr) {
  struct Tuning {
    int key;
    float* value;
    float step;
    const char* format;
  };
  // The entries point into this controller's fields, so the table is rebuilt on each call; a
  // static one would keep pointing at the first controller.
  const Tuning tunings[] = {
      {'M', &hdr.middleGrey, 0.002f, "Middle Gray Value: %1.3f"},
      {'L', &hdr.maxLuminance, 0.05f, "Max Luminance: %1.3f"},
      {'G', &hdr.glowThreshold, 0.005f, "Glow Trashold: %1.3f"},
  };
  for (const Tuning& t : tunings) {
    if (!down(t.key)) continue;
    // The step is per call and not scaled by time: at 60 calls a second, M with keypad + raises
    // middle grey by 0.12 a second.
    if (down(keys::KP_ADD)) *t.value += t.step;
    if (down(keys::KP_SUBTRACT)) *t.value -= t.step;
    char text[40];
    std::snprintf(text, sizeof text, t.format, *t.value);
    // Pushed even when neither + nor - is held, so holding the letter alone shows the value.
    // Duration 0 suits a text that is renewed on each call.
    pushMessage(text, platform::getTime(), 0.0);
  }
}

void orbitCamera(const KeyBindings& keys, const KeyBindings& pad, double seconds) {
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
    if (!held(o.action, keys, pad)) continue;
    // The angle follows the elapsed time, so the speed does not depend on the frame rate: 70
    // degrees a second over 0.5 seconds turns by 35.
    const Matrix4 r = Matrix4::rotate(static_cast<float>(o.degreesPerSecond * seconds), Matrix4::scalar(1.0f), o.axis);
    // The new turn is applied after the orbit so far, so it goes about the fixed x or y axis and
    // not about one already turned.
    frame.cameraOrbit = Matrix4::multiply(frame.cameraOrbit, r);
  }
  // Comes last so that a reset wins over orbit keys held at the same time.
  if (held(RaceAction::CameraReset, keys, pad)) frame.cameraOrbit = Matrix4::scalar(1.0f);
}

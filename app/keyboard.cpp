// Key callback and key polling, by game state.
#include "app/keyboard.hpp"

#include <GL/glew.h>

#include "app/game_flow.hpp"
#include "app/messages.hpp"
#include "foundation/debug_switches.hpp"
#include "foundation/frame_context.hpp"
#include "platform/key_codes.hpp"
#include "platform/window.hpp"

namespace {

constexpr double SWITCH_MESSAGE_SECONDS = 3.0;

bool down(int key) { return platform::getKey(key) == KEY_PRESS; }

void say(const std::string& text) {
  if (!text.empty()) pushMessage(text, platform::getTime(), SWITCH_MESSAGE_SECONDS);
}

void stopRaceClock() {
  flow.raceTime += static_cast<float>(platform::getTime()) - flow.segmentStart;
}

// Function keys without modifiers while racing.
void racingKey(int key) {
  DebugSwitches& s = debugSwitches;
  switch (key) {
    case keys::ESC:
      stopRaceClock();
      flow.gameState = GameState::Paused;
      return;
    case keys::F1:
      flow.gameState = GameState::Help;
      stopRaceClock();
      return;
    case keys::F2:
      s.showFrameRate = !s.showFrameRate;
      flow.frameCount = 0;
      return;
    case keys::F3:
      s.wireframe = !s.wireframe;
      glPolygonMode(GL_FRONT_AND_BACK, s.wireframe ? GL_LINE : GL_FILL);
      break;
    case keys::F4:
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
  say(debugSwitchMessage(key, false));
}

// Function keys with the left Ctrl and Alt keys held while racing.
void racingCtrlAltKey(int key) {
  DebugSwitches& s = debugSwitches;
  switch (key) {
    case keys::F1:
      s.physicsDebugMode = 0;
      break;
    case keys::F2:
      s.physicsDebugMode = 8;
      break;
    case keys::F3:
      s.physicsDebugMode = 9;
      break;
    case keys::F4:
      s.physicsDebugMode = 10;
      break;
    case keys::F5:
      s.splineLines = !s.splineLines;
      break;
    default:
      return;
  }
  say(debugSwitchMessage(key, true));
}

void racing(int key) {
  const bool ctrl = down(keys::LCTRL);
  const bool alt = down(keys::LALT);
  if (!ctrl && !alt) racingKey(key);
  if (ctrl && alt) racingCtrlAltKey(key);
}

}  // namespace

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

void keyCallback(int key, int action) {
  if (action != KEY_PRESS) return;
  switch (flow.gameState) {
    case GameState::Racing:
      racing(key);
      break;
    case GameState::Help:
      if (key == keys::ESC || key == keys::F1) {
        flow.segmentStart = static_cast<float>(platform::getTime());
        flow.gameState = GameState::Racing;
      }
      break;
    case GameState::Paused:
      if (key == keys::ESC) {
        flow.segmentStart = static_cast<float>(platform::getTime());
        flow.gameState = GameState::Racing;
      }
      break;
    default:
      break;
  }
}

void pollKeys() {
  if (flow.gameState != GameState::Racing || flow.resultDiscarded || flow.cameraFrozen) return;
  struct Orbit {
    int key;
    float degreesPerSecond;
    Vector3 axis;
  };
  static const Orbit orbits[] = {
      {keys::KP_2, -70.0f, {1, 0, 0}},
      {keys::KP_8, 70.0f, {1, 0, 0}},
      {keys::KP_4, 70.0f, {0, 1, 0}},
      {keys::KP_6, -70.0f, {0, 1, 0}},
  };
  for (const Orbit& o : orbits) {
    if (!down(o.key)) continue;
    const Matrix4 r = Matrix4::rotate(static_cast<float>(o.degreesPerSecond * frame.frameDelta),
                                      Matrix4::scalar(1.0f), o.axis);
    frame.cameraOrbit = Matrix4::multiply(frame.cameraOrbit, r);
  }
  if (down(keys::KP_5)) frame.cameraOrbit = Matrix4::scalar(1.0f);
}

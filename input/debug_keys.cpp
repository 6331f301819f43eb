// The debug keys' switches and their messages.
#include "input/debug_keys.hpp"

#include <GL/glew.h>

#include "foundation/debug_switches.hpp"
#include "foundation/messages.hpp"
#include "objects/bullet_renderer.hpp"
#include "platform/key_codes.hpp"
#include "platform/window.hpp"
#include "render/hdr_controller.hpp"

namespace {

// Changes debug settings on a key press and queues a short text naming the new state. A press goes
// to one of two key sets by its modifiers; that set changes the shared debugSwitches, the bullet
// renderer's mode or the HDR controller, and most cases then ask debugSwitchMessage for the text.
// The change must come before the text, which is read back from the switches. The texts last this
// many seconds.
constexpr double SWITCH_MESSAGE_SECONDS = 3.0;

// Empty text means the key has nothing to say, and no blank message enters the list.
void say(const std::string& text) {
  if (!text.empty()) pushMessage(text, platform::getTime(), SWITCH_MESSAGE_SECONDS);
}

// The function keys without modifiers.
void plainKey(int key) {
  DebugSwitches& s = debugSwitches;
  switch (key) {
    case keys::F2:
      // Returns without a text, as F7 does: debugSwitchMessage has none for either key.
      s.showFrameRate = !s.showFrameRate;
      return;
    case keys::F3:
      s.wireframe = !s.wireframe;
      // The fill mode is GL state, so it is set at once and holds until something sets it again;
      // the other cases here only change a switch.
      glPolygonMode(GL_FRONT_AND_BACK, s.wireframe ? GL_LINE : GL_FILL);
      break;
    case keys::F4:
      // Steps through 0, 1, 2 and back to 0. The value indexes a table of three texts in
      // debugSwitchMessage, so a fourth mode needs a fourth text there; the mipmap mode works the
      // same way.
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

// Function keys with the left Ctrl and Alt keys (or left Ctrl and Shift) held.
void ctrlAltKey(int key, HDRcontroller* hdr) {
  DebugSwitches& s = debugSwitches;
  switch (key) {
    case keys::F1:
      // F1 to F4 each set a fixed mode rather than toggling, so pressing the same key again
      // changes nothing.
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
      // Without a controller there is nothing to toggle, and no text is shown either.
      if (!hdr) return;
      hdr->showGlow = !hdr->showGlow;
      // Spoken here and not through debugSwitchMessage, which has no access to the controller and
      // returns an empty text for this key.
      say(hdr->showGlow ? "Draw Gausskernel: on" : "Draw Gausskernel: off");
      return;
    default:
      return;
  }
  say(debugSwitchMessage(key, true));
}

}  // namespace

void debugKeyPressed(int key, bool ctrlAlt, HDRcontroller* hdr) {
  // The sets exclude each other: F3 with the modifiers picks a physics mode and leaves the
  // wireframe switch alone.
  if (ctrlAlt) {
    ctrlAltKey(key, hdr);
  } else {
    plainKey(key);
  }
}

// Changes nothing; it describes the switches as they stand, so a call before the key is handled
// would give the old state.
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
      // Relies on the mode staying within 0 to 2; there is no range check.
      return textureTexts[s.textureMode];
    case keys::F5:
      return mipmapTexts[s.mipmapMode];
    case keys::F6:
      return s.drawArrays ? "Drawmode: Arrays" : "Drawmode: VBO/VAO";
    case keys::F8:
      // This switch and the three below are stored as "off" flags, so true gives the "off" text.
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

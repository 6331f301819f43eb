// Process-wide values of the running frame: written by the application (start-up,
// frame driver, race step, scene pass), read by the drawing and track code.
#pragma once

#include <array>

#include "foundation/matrix4.hpp"
#include "foundation/screen_layout.hpp"

class btDiscreteDynamicsWorld;

// The five light positions of a scene pass; unused entries are (0, 0, 0).
using Lights = std::array<Vector3, 5>;

struct FrameContext {
  Matrix4 projection;             // uploaded as "persp"
  Matrix4 view;                   // uploaded as "camera"
  Matrix4 cameraOrbit;            // keypad orbit about the ship
  Matrix4 cameraOffset;           // chase distance behind the ship
  Matrix4 lastViewProjection;     // previous frame's, for motion blur
  Matrix4 viewProjectionInverse;  // this frame's, for motion blur
  // Set where the camera jumps (a new race, a restart) or frames go by without the blur:
  // the next blurred frame has no previous frame of its own to streak from.
  bool blurHistoryStale = true;
  double frameDelta = 0.0;        // seconds between the last two race frames
  // The size a race frame is drawn at over the design space's (1 at full size on a
  // 1024 x 768 screen): sizes given in pixels (the exhaust's points) follow it, so that
  // the picture keeps its look at any render scale and on any screen.
  float renderScale = 1.0f;
  // The screen as the main loop found it at the start of this pass; the design size
  // until then. Only the main loop changes it.
  ScreenLayout screen;
  // The clock as the frame driver read it at the start of this pass: the one time of
  // the frame that its animations (shield, exhaust, engine sound) all run on.
  double now = 0.0;
  // The race's physics world; null while no race exists. Owned by race/physics_world.
  btDiscreteDynamicsWorld* physicsWorld = nullptr;
};

extern FrameContext frame;

// The debug switches: toggled by function keys while racing (input/debug_keys),
// read by the drawing code. Process-wide; they persist for the whole run.
// The physics debug mode lives with its drawer (objects/bullet_renderer).
#pragma once

struct DebugSwitches {
  bool showFrameRate = true;  // F2: frame-rate messages are produced
  bool wireframe = false;     // F3: polygon mode lines
  int textureMode = 0;        // F4: 0 linear, 1 scene nearest, 2 all nearest
  int mipmapMode = 0;         // F5: 0 linear, 1 nearest, 2 off
  bool drawArrays = false;    // F6: client arrays instead of buffer objects
  bool showMessages = false;  // F7: the on-screen message list is drawn
  bool cullingOff = false;    // F8: view-frustum culling disabled
  bool transparencyOff = false;  // F9: additive blending of tunnel and shield off
  bool motionBlurOff = false;    // F10
  bool hdrOff = false;           // F11: glow and tone mapping off
  bool splineLines = false;      // Ctrl+Alt+F5
};

extern DebugSwitches debugSwitches;

// HDR target and tone mapping: measures the average scene brightness into 1 x 1 buffers,
// lets an adapted brightness follow it over time and maps HDR colour plus glow to the screen.
#pragma once

#include "render/frame_buffer.hpp"

// The six debug view flags as the tone-mapping program receives them.
struct ToneMapViewFlags {
  int showAlpha, showGlowAlpha, showColor, showGlow, showToneMappedColor, showToneMappedGlow;
};

class HDRcontroller : public OsFrameBufferDT {
 public:
  float middleGrey = 0.6f;     // "middleGrey"; keys M with keypad +/-
  float maxLuminance = 16.0f;  // "maxLuminance"; keys L with keypad +/-
  float glowThreshold = 0.6f;  // "glowThreshold"; keys G with keypad +/-
  bool showAlpha = false;
  bool showGlowAlpha = false;
  bool showColor = false;
  bool showGlow = false;  // the "Draw Gausskernel" switch (Ctrl+Alt+F6)
  bool showToneMappedColor = true;
  bool showToneMappedGlow = true;
  int luminanceIndex = 0;  // the adapted-luminance buffer written this frame
  OsFrameBufferDRB currentLuminance;
  OsFrameBufferDRB adaptedLuminance[2];

  // The HDR target (the window's 1024 x 768, or the size a smaller race frame is drawn at)
  // and the three 1 x 1 luminance buffers.
  void init(int width = 1024, int height = 768);
  // The luminance buffers, then the controller's own buffer.
  void release();
  // Adapts the luminance by frameTime seconds, then draws the tone-mapped HDR colour plus
  // glowTexture into the frame buffer that is bound.
  void toneMap(GLuint glowTexture, float frameTime);
  // Measures this frame's average colour and moves the adapted luminance towards it.
  void adaptLuminance(float frameTime);

  // What the tone-mapping program receives: a raw view on its own replaces the tone-mapped picture.
  ToneMapViewFlags viewFlags() const;
  // True when the tone mapping takes the normal view's own program: both tone-mapped parts
  // and no raw view, into a target of this buffer's size.
  bool normalViewProgram(const ToneMapViewFlags& flags, int targetWidth, int targetHeight) const;
};

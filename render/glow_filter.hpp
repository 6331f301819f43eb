// The glow image: the glowing parts of the scene gathered into 128 x 128 and blurred at
// 128, 64 and 32 pixels with a separable blur, the three results summed.
#pragma once

#include <vector>

#include "foundation/frame_context.hpp"
#include "render/frame_buffer.hpp"

class DrawableObject;
class MotionBlur;

class GlowFilter {
 public:
  GlowFilter() = default;
  // Frees what release() would, where it has not run (needs the GL context after init).
  ~GlowFilter();
  GlowFilter(const GlowFilter&) = delete;
  GlowFilter& operator=(const GlowFilter&) = delete;

  GLint vertexLocation = -1;
  GLint texCoordLocation = -1;
  GLint textureLocation = -1;
  GLint directionLocation = -1;
  GLint ddSizeLocation = -1;
  GLuint program = 0;  // the Glow program
  // The finished glow image (colour attachment 0 only).
  MotionBlur* result = nullptr;
  OsFrameBufferDT* sourceA = nullptr;  // the tunnels' glow pass
  OsFrameBufferDRB blur128a, blur128b, blur64a, blur64b, blur32a, blur32b;
  OsFrameBufferDT* sourceB = nullptr;  // the scene copy plus every glow pass: the blur input

  // The frame's glow objects besides the tunnels; the scene pass empties it every frame.
  std::vector<DrawableObject*> glowObjects;

  void init();
  // Every buffer's GL objects; the three built by init are deleted. Harmless twice.
  void release();
  // Builds the glow image into result. sourceB already holds the scene copy (colour and
  // depth); the tunnels' glow pass is drawn with frame.view and frame.projection.
  void render(const Lights& lights, const std::vector<DrawableObject*>& tunnels);

 private:
  void prepareShader();
  void blurPass(int direction, GLuint sourceTexture, int size);
};

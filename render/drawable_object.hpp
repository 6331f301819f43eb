// Anything the scene pass draws: once lit into the scene target, once into the glow target.
#pragma once

#include "foundation/frame_context.hpp"
#include "foundation/matrix4.hpp"

class DrawableObject {
 public:
  virtual void draw(const Matrix4& camera, const Matrix4& projection, const Lights& lights) = 0;
  virtual void drawGlow(const Matrix4& camera, const Matrix4& projection, const Lights& lights) = 0;

 protected:
  ~DrawableObject() = default;  // never deleted through this interface
};

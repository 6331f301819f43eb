// A sun: a bright sphere that is also one of the scene's light positions. Loaded
// from "data\sonne.txt" by loadSunModel(); placed and given its body by the level.
#pragma once

#include "render/model.hpp"
#include "render/shader_library.hpp"

class Sun : public Model {
 public:
  // In the glow pass a sun is drawn lit, with its full material and emission, so the
  // glow filter turns it into a halo instead of a masked shape.
  void drawGlow(const Matrix4& camera, const Matrix4& projection, const Lights& lights) override {
    draw(camera, projection, lights);
  }
};

// The sun model with the glow mask and the standard lit program; null when the file is missing.
inline Sun* loadSunModel() {
  return loadModelFileAs<Sun>("data\\sonne.txt", ShaderLibrary::programName(ShaderSlot::GlowMask),
                              ShaderLibrary::programName(ShaderSlot::Std));
}

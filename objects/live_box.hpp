// A health box: a model the ship flies through to win back shield energy. Loaded
// from "data\healtbox.txt" by loadLiveBoxModel(); placed and given its body by the level.
#pragma once

#include "render/model.hpp"
#include "render/shader_library.hpp"

class LiveBox : public Model {};

constexpr const char* LIVE_BOX_FILE = "data\\healtbox.txt";

// The health box model with the glow mask and the standard lit program; null when the file is missing.
inline LiveBox* loadLiveBoxModel() {
  return loadModelFileAs<LiveBox>(LIVE_BOX_FILE, ShaderLibrary::programName(ShaderSlot::GlowMask),
                                  ShaderLibrary::programName(ShaderSlot::Std));
}

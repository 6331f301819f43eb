// Colour and normal maps for the game's models: ship hull, engines and canopy,
// skybox faces, shield, health box, sun, asteroid and mine.
#pragma once

#include <string>

#include "tools/image.hpp"
#include "tools/mesh.hpp"

namespace textures {

Image shipHull();
Image shipHullNormals();
Image shipEngine();
Image shipMetal();
Image canopy();
Image nozzleGlow();
// Face of the sky cube looking along `forward` with `up` at the top of the picture.
Image skyFace(int size, Vector3 forward, Vector3 up);
Image shieldHex();
Image healthBox();
Image sunSurface();
Image asteroidRock();
Image mineShell();
Image mineLight();

}  // namespace textures

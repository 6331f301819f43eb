// The game's deep-space look in one place: a faint violet-blue nebula as a function
// of view direction and a seeded star catalogue, shared by the skybox and the menu pictures.
#pragma once

#include <vector>

#include "tools/image.hpp"

struct Star {
  float x, y, z;  // unit direction
  float brightness;
  Rgba colour;
};

// Nebula and dark sky colour seen in direction (x, y, z) (need not be normalised).
Rgba nebulaColour(float x, float y, float z);
// A fixed catalogue: a dense faint field, a brighter band along a great circle and a few bright stars.
std::vector<Star> starCatalogue(int count, unsigned seed);
// Adds one star at pixel position (px, py) with the given size in pixels.
void splatStar(Image& img, float px, float py, const Star& s, float sizePixels);
// A flat picture of the sky as seen through a camera with the given vertical field of view.
Image spacePicture(int width, int height, float fovDegrees, float yawDegrees, float pitchDegrees, unsigned seed);

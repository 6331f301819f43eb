// Draws one race frame through the off-screen buffers, and the physics debug lines.
#pragma once

#include <vector>

#include "foundation/frame_context.hpp"

void scenePass();

// The lights of a frame: the suns nearest to the ship, at most five, in the
// level's order; unused entries (0, 0, 0).
Lights nearestLights(const Vector3& ship, const std::vector<Vector3>& suns);
void physicsDebugDraw();

// Draws one race frame through the off-screen buffers, and the physics debug lines.
#pragma once

#include <vector>

#include "foundation/frame_context.hpp"

class Race;

// Draws the race's frame with the camera of frame.view; a ship without energy ends the
// race here (GameState::GameOver).
void scenePass(Race& race);

// The lights of a frame: the suns nearest to the ship, at most five, in the
// level's order; unused entries (0, 0, 0).
Lights nearestLights(const Vector3& ship, const std::vector<Vector3>& suns);
void physicsDebugDraw();

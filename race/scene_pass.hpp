// Draws one race frame through the off-screen buffers, and the physics debug lines.
#pragma once

#include <vector>

#include "foundation/frame_context.hpp"
#include "race/race_clock.hpp"

class Race;

// How the picture reaches the screen when an effect is off. Direct draws the scene, and the
// motion blur's resolve, straight into the buffer the picture ends in. Copied is the earlier
// route, kept to compare pictures and timings with: the scene always in the motion blur's
// float target, the resolve always in the HDR target, each copied on. The game draws Direct.
enum class PictureRoute { Direct, Copied };

// Draws the race's frame with the camera of frame.view, the ghost where `time` puts it.
// True when the ship has no energy left: it is destroyed, its shield collapses and its
// clock stands from this frame on; the game decides what follows.
bool scenePass(Race& race, RaceTime time, PictureRoute route = PictureRoute::Direct);

// The lights of a frame: the suns nearest to the ship, at most five, in the
// level's order; unused entries (0, 0, 0).
Lights nearestLights(const Vector3& ship, const std::vector<Vector3>& suns);
void physicsDebugDraw();

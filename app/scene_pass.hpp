// Draws one race frame through the off-screen buffers, and the physics debug lines.
#pragma once

void scenePass();
void physicsDebugDraw();

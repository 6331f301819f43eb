// The scene pass.
#include "app/scene_pass.hpp"

void scenePass() {}
void physicsDebugDraw() {}

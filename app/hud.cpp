// HUD and screen overlay.
#include "app/hud.hpp"

void drawHud() {}
void drawScreenOverlay() {}

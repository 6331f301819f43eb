// The menu music.
#include "flow/menu_music.hpp"

#include "flow/app_objects.hpp"

// Loads and starts the menu track, raising the musicLoaded flag that pilotFrame checks.
void startMenuMusic() {
  app.sound->loadMusic("data\\audio\\SpaceMenuMix_01.wav", 0.3f);
  app.sound->musicLoaded = true;
  app.sound->playMusic();
}

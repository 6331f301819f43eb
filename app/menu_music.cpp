// The menu music.
#include "app/menu_music.hpp"

#include "app/app_objects.hpp"

// Loads the track at gain 0.3, marks it loaded, then plays it.
void startMenuMusic() {
  app.sound->loadMusic("data\\audio\\SpaceMenuMix_01.wav", 0.3f);
  app.sound->musicLoaded = true;
  app.sound->playMusic();
}

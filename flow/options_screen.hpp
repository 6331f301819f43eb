// The player's settings in the game: read at start-up and applied (window mode, volumes,
// start switches, keys), and the key handling of the Options and Controls screens, which
// change a setting, apply it at once and save the settings file.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "input/key_bindings.hpp"

// The lines of settings.txt the game itself writes.
namespace setting {
constexpr const char* MUSIC_VOLUME = "music_volume";      // 0..100 %
constexpr const char* EFFECTS_VOLUME = "effects_volume";  // 0..100 %
constexpr const char* FULLSCREEN = "fullscreen";          // on/off, from the next start
constexpr const char* MOTION_BLUR = "motion_blur";        // on/off at start
constexpr const char* HDR = "hdr";                        // on/off at start
constexpr const char* RENDER_SCALE = "render_scale";      // "auto" or 50..100 % of the window's pixels, from the next race
constexpr const char* FRAME_RATE = "frame_rate";          // the frame-rate display
constexpr const char* GHOST = "ghost";                    // on/off: the best run's ghost in a time attack
constexpr const char* GHOST_CHAMPIONSHIP = "ghost_championship";  // on/off: also in the championship
}  // namespace setting

// What the Controls screen is doing, kept from one key to the next.
struct ControlsScreenState {
  int waitingRow = -1;  // the RaceAction row waiting for a key or button; -1: none
  InputDevice shownDevice = InputDevice::Keyboard;  // whose bindings are shown and changed
};

// Whether a race of this mode shows the ghost of the level's best run.
bool ghostWanted(bool championship);

// Reads the settings file of this run and the key and pad bindings from it.
void loadSettings();
// Full screen when asked for with -f, else as saved.
bool fullscreenAtStart(bool requestedOnCommandLine);
// Volumes, motion blur, HDR, the render scale and the frame-rate display, once the sound exists.
void applySettings();

// (id, label) of every race action, for the Controls screen.
std::vector<std::pair<std::string, std::string>> controlsRows();
// Shows the current values on both screens.
void refreshOptionScreens();

void optionsKey(int key);
void controlsKey(int key);
// A pad button pressed in the Controls screen: bound when the screen waits for a pad
// button, never taken as a key; otherwise the menu key it stands for.
void controlsPadButton(int button);

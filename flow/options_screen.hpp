// The player's settings in the game: read at start-up and applied (window mode, volumes,
// start switches, keys), and the key handling of the Options and Controls screens, which
// change a setting, apply it at once and save the settings file.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "input/key_bindings.hpp"
#include "save/player_settings.hpp"


// What the Controls screen is doing, kept from one key to the next.
struct ControlsScreenState {
  int waitingRow = -1;  // the RaceAction row waiting for a key or button; -1: none
  InputDevice shownDevice = InputDevice::Keyboard;  // whose bindings are shown and changed
};

// Whether a race of this mode shows the ghost of the level's best run.
bool ghostWanted(bool championship);
// Whether the ghost that flies is the level's author run even where the player has one.
bool authorGhostChosen();

// Reads the settings file of this run and the key and pad bindings from it.
void loadSettings();
// Full screen when asked for with -f, else as saved.
bool fullscreenAtStart(bool requestedOnCommandLine);
// Volumes, motion blur and HDR, once the sound exists.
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

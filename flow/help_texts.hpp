// What the help screen and the loading picture say about the keys, from the player's
// bindings: the keys of each race action, and the pad's buttons when a pad is connected.
#pragma once

#include <string>
#include <vector>

#include "input/key_bindings.hpp"
#include "ui/help_overlay.hpp"

// The help screen's rows, top down: flight, camera, then the game's own keys (pause,
// help, restart, quit). pad is null when no pad is connected.
std::vector<HelpRow> helpRows(const KeyBindings& keys, const KeyBindings* pad);
// Beside the headline: the keys that return from the help to the race.
std::string helpReturnLine(const KeyBindings& keys, const KeyBindings* pad);
// The thrust tip: under the rules of the help screen, or under the loading bar.
std::string thrustTip(const KeyBindings& keys, const KeyBindings* pad, bool loading);

// The debug keys of a race: the function keys, alone or with the left Ctrl and Alt (or
// Ctrl and Shift), switch what the drawing code reads in DebugSwitches and the physics
// drawer's mode, and say so in the on-screen message list.
#pragma once

#include <string>

class HDRcontroller;

// A debug key pressed in a race. ctrlAlt: the left Ctrl with Alt or Shift held. `hdr` is
// the race's, whose glow kernel Ctrl+Alt+F6 shows (null: that key does nothing).
void debugKeyPressed(int key, bool ctrlAlt, HDRcontroller* hdr);

// The on-screen text of a debug switch after a press of its function key in a
// race ("" for keys that produce no message). ctrlAlt: both left modifiers down.
std::string debugSwitchMessage(int key, bool ctrlAlt);

// The keys and pad buttons held in a race, polled once a frame: steering, the HDR tuning
// keys, the camera orbit.
#pragma once

#include "input/key_bindings.hpp"

class HDRcontroller;
class Raumschiff;

// The race actions' keys and pad buttons held now steer the ship.
void steerWithKeys(Raumschiff& ship, const KeyBindings& keys, const KeyBindings& pad);
// Holding M, L or G with keypad + or - tunes one tone-mapping value per frame.
void tuneHdr(HDRcontroller& hdr);
// The camera actions held now orbit the camera about the ship for `seconds`, or put it
// back behind it (frame.cameraOrbit).
void orbitCamera(const KeyBindings& keys, const KeyBindings& pad, double seconds);

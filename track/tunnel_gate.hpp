// A gate sensor at one end of a tunnel and the touches the race step keeps of it.
#pragma once

#include "track/tunnel_body.hpp"

class TunnelGate : public TunnelBody {
 public:
  bool touched = false;        // by the ship in the current step
  bool touchedBefore = false;  // in the previous step

  // Closes a step: its touch becomes the previous step's, and the next starts untouched.
  void endStep() {
    touchedBefore = touched;
    touched = false;
  }
};

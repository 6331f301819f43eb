// The running race, shared by the frame driver that builds and ends it and the files that
// read it: null while no race exists.
#pragma once

#include <memory>

#include "race/race.hpp"

// Owned by the game flow: built when the frame driver enters GameState::RaceSetup,
// destroyed in GameState::RaceEnd and GameState::Quit.
extern std::unique_ptr<Race> race;

inline bool raceExists() { return race != nullptr; }

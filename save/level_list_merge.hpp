// Upgrades keep what the player earned: the player's game data file is a copy of the
// installed one made at the first start, so the levels a newer version ships are added
// to it at start, after the player's own, and nothing already there changes.
#pragma once

#include <cstddef>
#include <string>

class GameDataStore;

// Set by the installed `streamflight` command: the shipped game data file (a host path).
constexpr const char* INSTALLED_GAME_DATA_VARIABLE = "STREAMFLIGHT_INSTALLED_GAMEDATA";

// Appends to `player` every level of `installed` whose path it lacks, in the installed
// order (of levels that share a path, as many as `installed` lists), with the highscores
// the player already has for that path (such levels share one list) or none. Levels and highscores already there are
// neither removed, reordered nor changed, whether or not `installed` still lists them.
// Returns the number of levels added.
std::size_t mergeLevelList(GameDataStore& player, const GameDataStore& installed);

// Merges the levels of the game data file at `installedPath` into `player` and saves it
// at once (through the atomic writer) when any was added. Nothing happens when the path
// is empty or the player's file has not been read (no levels, e.g. missing); an
// unreadable installed file is reported and changes nothing. Returns the levels added.
std::size_t mergeInstalledLevels(GameDataStore& player, const std::string& installedPath);

// mergeInstalledLevels with the path of INSTALLED_GAME_DATA_VARIABLE, when it is set.
std::size_t mergeInstalledLevelsFromEnvironment(GameDataStore& player);

// The game holds its data paths as written in its data ("data\gamedata\gamedata.txt");
// this maps one to the host's form at the moment a file is opened. No other code
// rewrites paths, and log lines show the path as the game holds it.
#pragma once

#include <cstdio>
#include <string>

std::string hostPath(const std::string& gamePath);
// fopen on the host form of a game path.
std::FILE* openGameFile(const std::string& gamePath, const char* mode);
// The whole file at a game path into `bytes`; false when it is missing (`exists` false) or
// cannot be read whole.
bool readGameFile(const std::string& gamePath, std::string& bytes, bool& exists);

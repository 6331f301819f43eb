// Writes 8-bit RGBA PNG files with zlib: the generators' only picture output.
// Row 0 is the top of the picture, as the game's texture loader reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Returns false (and prints why) when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

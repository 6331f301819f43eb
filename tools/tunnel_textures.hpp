// The tube surface textures: seamless 256 x 256 tiles, dark with soft bright
// patterns, since the tunnel program adds the surface onto the scene.
#pragma once

#include <string>
#include <vector>

// Writes every tunnel texture into `dataDir`; returns false if one could not be written.
bool writeTunnelTextures(const std::string& dataDir);
// File names (without directory) of the textures the levels may name.
std::vector<std::string> tunnelTextureNames();

// Image files to mipmapped GL textures (DevIL), and the one texture filtering rule,
// which follows the textureMode and mipmapMode debug switches.
#pragma once

#include <GL/glew.h>

#include <string>

class TextureLoader {
 public:
  // Writes a new texture name into `texture` on success; leaves it unchanged on failure.
  // Texture names are held as int; -1 means none.
  static void load(const std::string& path, int& texture);
  // Filters of the texture bound to GL_TEXTURE_2D on the active unit; postProcessing
  // is true for frame-buffer textures sampled by a post-processing pass.
  static void applyFilter(bool postProcessing);
};

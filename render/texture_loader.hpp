// Image files to mipmapped GL textures (DevIL), and the one texture filtering rule,
// which follows the textureMode and mipmapMode debug switches.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

// The filters the rule gives; 0 leaves that filter as it is.
struct TextureFilter {
  GLint magnification = 0;
  GLint minification = 0;
};

class TextureLoader {
 public:
  // Writes a new texture name into `texture` on success; leaves it unchanged on failure.
  // Texture names are held as int; -1 means none. The first row of the picture
  // is at texture coordinate t = 0. The texture stays bound on the active unit.
  // Every call makes a texture of its own (the caller deletes it), but a file is
  // decoded and reduced only once per run: its mipmap levels are kept in memory and
  // uploaded again for the next load of the same unchanged file.
  static void load(const std::string& path, int& texture);
  // Decodes these pictures on a thread of its own while the game waits in its menus, so
  // that the first race finds them decoded: only their upload and mipmaps remain. The
  // next load() (which needs DevIL to itself) first waits for the thread to finish.
  static void startPreloading(std::vector<std::string> paths);
  // Waits for the preloading thread, if one runs.
  static void finishPreloading();
  // Makes one small texture with GL's mipmaps and reads them back, as a load does, so
  // that a software rasterizer generates the code for it now, while the menu waits,
  // instead of in the first race's setup. Needs the GL context; once per run.
  static void warmUp();
  // The pictures a game might draw, for startPreloading: every PNG file under `folder`
  // (a game path such as "data"), in the game's form ("data\\sky_px.png").
  static std::vector<std::string> picturesUnder(const std::string& folder);
  // Forgets the kept pictures (their memory is given back), after any preloading.
  static void forgetDecodedImages();
  // How many pictures are kept.
  static std::size_t decodedImageCount();
  // Filters of the texture bound to GL_TEXTURE_2D on the active unit; postProcessing
  // is true for frame-buffer textures sampled by a post-processing pass.
  static void applyFilter(bool postProcessing);
  // The rule itself, for given switch values.
  static TextureFilter filterRule(int textureMode, int mipmapMode, bool postProcessing);
};

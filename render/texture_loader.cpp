// Loads pictures through DevIL into mipmapped RGBA textures and applies the
// texture filter rule that the debug switches select while the game runs.
#include "render/texture_loader.hpp"

#include <IL/il.h>

#include <cstdio>

#include "foundation/debug_switches.hpp"
#include "foundation/host_path.hpp"

void TextureLoader::load(const std::string& path, int& texture) {
  // Every format is delivered top row first, as the screen quads expect.
  ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
  ilEnable(IL_ORIGIN_SET);

  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  const std::string hostFile = hostPath(path);
  if (!ilLoadImage(hostFile.c_str())) {
    std::printf("Fehler beim Laden der Textur: %s\n", path.c_str());
    ilDeleteImages(1, &image);
    return;
  }
  if (!ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE)) {
    std::printf("Fehler beim Konvertieren\n");
    ilDeleteImages(1, &image);
    return;
  }

  GLuint name = 0;
  glGenTextures(1, &name);
  texture = static_cast<int>(name);
  glBindTexture(GL_TEXTURE_2D, name);
  applyFilter(false);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // RGBA rows are always whole words
  glTexImage2D(GL_TEXTURE_2D, 0, ilGetInteger(IL_IMAGE_BPP), ilGetInteger(IL_IMAGE_WIDTH),
               ilGetInteger(IL_IMAGE_HEIGHT), 0, static_cast<GLenum>(ilGetInteger(IL_IMAGE_FORMAT)),
               GL_UNSIGNED_BYTE, ilGetData());
  glGenerateMipmap(GL_TEXTURE_2D);
  ilDeleteImages(1, &image);  // GL holds its own copy now
  std::printf("Texture erfolgreich geladen: %s\n", path.c_str());
}

TextureFilter TextureLoader::filterRule(int textureMode, int mipmapMode, bool postProcessing) {
  static const GLint LINEAR_MIN[3] = {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR};
  static const GLint NEAREST_MIN[3] = {GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST};
  const bool knownMipmapMode = mipmapMode >= 0 && mipmapMode <= 2;

  TextureFilter filter;
  switch (textureMode) {
    case 0:
      filter.magnification = GL_LINEAR;
      // Post-processing keeps its mipmapped filter: it reads reduced images.
      if (!postProcessing && knownMipmapMode) filter.minification = LINEAR_MIN[mipmapMode];
      break;
    case 1:
      if (postProcessing) {
        filter.magnification = GL_LINEAR;
      } else {
        filter.magnification = GL_NEAREST;
        if (knownMipmapMode) filter.minification = NEAREST_MIN[mipmapMode];
      }
      break;
    case 2:
      filter.magnification = GL_NEAREST;
      if (!postProcessing && knownMipmapMode) filter.minification = NEAREST_MIN[mipmapMode];
      break;
    default:
      break;
  }
  return filter;
}

void TextureLoader::applyFilter(bool postProcessing) {
  const TextureFilter filter = filterRule(debugSwitches.textureMode, debugSwitches.mipmapMode, postProcessing);
  if (filter.magnification != 0) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter.magnification);
  if (filter.minification != 0) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter.minification);
}

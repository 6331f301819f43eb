// Loads pictures through DevIL into mipmapped RGBA textures and applies the
// texture filter rule that the debug switches select while the game runs.
#include "render/texture_loader.hpp"

#include <IL/il.h>

#include <cstdio>
#include <map>
#include <vector>

#include "foundation/console_log.hpp"
#include "foundation/debug_switches.hpp"
#include "foundation/host_path.hpp"

namespace {

// A decoded picture with every mipmap level, RGBA with 8 bits a channel, as GL made
// them, and the file it came from: a file whose bytes changed is decoded anew.
struct DecodedImage {
  std::string file;
  std::vector<std::vector<unsigned char>> levels;
  std::vector<int> widths, heights;
};

std::map<std::string, DecodedImage>& decodedImages() {
  static std::map<std::string, DecodedImage> images;
  return images;
}

bool readFile(const std::string& hostFile, std::string& bytes) {
  std::FILE* file = std::fopen(hostFile.c_str(), "rb");
  if (!file) return false;
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  std::fclose(file);
  return true;
}

GLuint newTexture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  TextureLoader::applyFilter(false);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return name;
}

// Reads back the levels glGenerateMipmap made for the bound texture.
void keepLevels(DecodedImage& image) {
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  for (int level = 0;; ++level) {
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    if (w <= 0 || h <= 0) break;
    image.widths.push_back(w);
    image.heights.push_back(h);
    image.levels.emplace_back(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, image.levels.back().data());
    if (w == 1 && h == 1) break;
  }
}

}  // namespace

void TextureLoader::load(const std::string& path, int& texture) {
  const std::string hostFile = hostPath(path);
  std::string bytes;
  const bool read = readFile(hostFile, bytes);
  auto kept = decodedImages().find(path);
  if (read && kept != decodedImages().end() && kept->second.file == bytes) {
    const DecodedImage& image = kept->second;
    texture = static_cast<int>(newTexture());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (std::size_t level = 0; level < image.levels.size(); ++level) {
      glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 4, image.widths[level], image.heights[level], 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, image.levels[level].data());
    }
    logLine("Texture erfolgreich geladen: " + path);
    return;
  }

  // Every format is delivered top row first, as the screen quads expect.
  ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
  ilEnable(IL_ORIGIN_SET);

  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  if (!ilLoadImage(hostFile.c_str())) {
    logLine("Fehler beim Laden der Textur: " + path);
    ilDeleteImages(1, &image);
    return;
  }
  if (!ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE)) {
    logLine("Fehler beim Konvertieren");
    ilDeleteImages(1, &image);
    return;
  }

  const GLuint name = newTexture();
  texture = static_cast<int>(name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // RGBA rows are always whole words
  glTexImage2D(GL_TEXTURE_2D, 0, ilGetInteger(IL_IMAGE_BPP), ilGetInteger(IL_IMAGE_WIDTH),
               ilGetInteger(IL_IMAGE_HEIGHT), 0, static_cast<GLenum>(ilGetInteger(IL_IMAGE_FORMAT)),
               GL_UNSIGNED_BYTE, ilGetData());
  glGenerateMipmap(GL_TEXTURE_2D);
  ilDeleteImages(1, &image);  // GL holds its own copy now
  if (read) {
    DecodedImage& keep = decodedImages()[path];
    keep = DecodedImage();
    keep.file = std::move(bytes);
    keepLevels(keep);
  }
  logLine("Texture erfolgreich geladen: " + path);
}

void TextureLoader::forgetDecodedImages() { std::map<std::string, DecodedImage>().swap(decodedImages()); }

std::size_t TextureLoader::decodedImageCount() { return decodedImages().size(); }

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

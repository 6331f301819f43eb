// Loads pictures through DevIL into mipmapped RGBA textures and applies the
// texture filter rule that the debug switches select while the game runs.
#include "render/texture_loader.hpp"

#include <IL/il.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/console_log.hpp"
#include "foundation/debug_switches.hpp"
#include "foundation/host_path.hpp"

namespace {

// A decoded picture with every mipmap level, RGBA with 8 bits a channel, as GL made
// them, and the file it came from: a file whose bytes changed is decoded anew. A
// preloaded picture has level 0 alone until its first load gives it GL's mipmaps.
struct DecodedImage {
  std::string file;
  std::vector<std::vector<unsigned char>> levels;
  std::vector<int> widths, heights;
  bool mipmapsMade = true;
};

// Keyed by host path: "data\\a.png" and "data/a.png" are one picture.
std::map<std::string, DecodedImage>& decodedImages() {
  static std::map<std::string, DecodedImage> images;
  return images;
}

// The preloading thread and what it decoded; the map above is the main thread's alone
// while the thread runs, and takes the decoded pictures when it is joined.
struct Preloading {
  std::thread thread;
  std::map<std::string, DecodedImage> decoded;
  // A program that ends without shutting the game down still waits for the thread.
  ~Preloading() {
    if (thread.joinable()) thread.join();
  }
};
Preloading& preloading() {
  static Preloading state;
  return state;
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

enum class Decoding { Done, NotLoaded, NotConverted };

// Decodes a picture into level 0, RGBA with 8 bits a channel, top row first (as the screen
// quads expect). Needs DevIL to itself.
Decoding decodeLevelZero(const std::string& hostFile, DecodedImage& decoded) {
  ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
  ilEnable(IL_ORIGIN_SET);
  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  Decoding result = Decoding::Done;
  if (!ilLoadImage(hostFile.c_str())) {
    result = Decoding::NotLoaded;
  } else if (!ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE)) {
    result = Decoding::NotConverted;
  } else {
    const int w = ilGetInteger(IL_IMAGE_WIDTH), h = ilGetInteger(IL_IMAGE_HEIGHT);
    const unsigned char* data = ilGetData();
    decoded.widths = {w};
    decoded.heights = {h};
    decoded.levels.assign(1, std::vector<unsigned char>(data, data + static_cast<std::size_t>(w) * h * 4));
    decoded.mipmapsMade = false;
  }
  ilDeleteImages(1, &image);
  return result;
}

void preload(std::vector<std::string> hostFiles, std::map<std::string, DecodedImage>* into) {
  for (const std::string& hostFile : hostFiles) {
    DecodedImage decoded;
    if (!readFile(hostFile, decoded.file)) continue;
    if (decodeLevelZero(hostFile, decoded) == Decoding::Done) (*into)[hostFile] = std::move(decoded);
  }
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

// A new texture (left bound) from level 0 of `image`, with GL's mipmaps, which `image`
// keeps from then on.
GLuint uploadWithMipmaps(DecodedImage& image) {
  const GLuint name = newTexture();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // RGBA rows are always whole words
  glTexImage2D(GL_TEXTURE_2D, 0, 4, image.widths[0], image.heights[0], 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.levels[0].data());
  glGenerateMipmap(GL_TEXTURE_2D);
  image.levels.clear();
  image.widths.clear();
  image.heights.clear();
  keepLevels(image);
  image.mipmapsMade = true;
  return name;
}

// A new texture (left bound) from every kept level of `image`.
GLuint uploadKeptLevels(const DecodedImage& image) {
  const GLuint name = newTexture();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (std::size_t level = 0; level < image.levels.size(); ++level) {
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 4, image.widths[level], image.heights[level], 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.levels[level].data());
  }
  return name;
}

}  // namespace

void TextureLoader::startPreloading(std::vector<std::string> paths) {
  finishPreloading();
  std::vector<std::string> hostFiles;
  for (const std::string& path : paths) {
    const std::string hostFile = hostPath(path);
    if (decodedImages().count(hostFile) == 0) hostFiles.push_back(hostFile);
  }
  if (hostFiles.empty()) return;
  Preloading& state = preloading();
  state.thread = std::thread(preload, std::move(hostFiles), &state.decoded);
}

void TextureLoader::finishPreloading() {
  Preloading& state = preloading();
  if (!state.thread.joinable()) return;
  state.thread.join();
  for (auto& [hostFile, decoded] : state.decoded) decodedImages().emplace(hostFile, std::move(decoded));
  state.decoded.clear();
}

void TextureLoader::warmUp() {
  static bool done = false;
  if (done) return;
  done = true;
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  DecodedImage image;
  image.widths = {64};
  image.heights = {64};
  image.levels.assign(1, std::vector<unsigned char>(64 * 64 * 4, 128));
  const GLuint name = uploadWithMipmaps(image);
  glDeleteTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

std::vector<std::string> TextureLoader::picturesUnder(const std::string& folder) {
  std::vector<std::string> found;
  std::vector<std::string> folders{folder};
  while (!folders.empty()) {
    const std::string at = folders.back();
    folders.pop_back();
    DIR* dir = opendir(hostPath(at).c_str());
    if (!dir) continue;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.empty() || name[0] == '.') continue;
      const std::string path = at + "\\" + name;
      struct stat info;
      const bool isFolder = entry->d_type == DT_DIR ||
                            ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                             stat(hostPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode));
      if (isFolder) {
        folders.push_back(path);
      } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
        found.push_back(path);
      }
    }
    closedir(dir);
  }
  std::sort(found.begin(), found.end());
  return found;
}

void TextureLoader::load(const std::string& path, int& texture) {
  finishPreloading();  // DevIL and the kept pictures are this thread's again
  const std::string hostFile = hostPath(path);
  std::string bytes;
  const bool read = readFile(hostFile, bytes);
  auto kept = decodedImages().find(hostFile);
  const bool unchanged = read && kept != decodedImages().end() && kept->second.file == bytes;
  DecodedImage fresh;
  if (!unchanged) {
    switch (decodeLevelZero(hostFile, fresh)) {
      case Decoding::NotLoaded:
        logLine("Fehler beim Laden der Textur: " + path);
        return;
      case Decoding::NotConverted:
        logLine("Fehler beim Konvertieren");
        return;
      case Decoding::Done:
        break;
    }
    // Bytes that could not be read cannot tell a later load the file is unchanged: not kept.
    if (read) {
      fresh.file = std::move(bytes);
      kept = decodedImages().insert_or_assign(hostFile, std::move(fresh)).first;
    }
  }
  DecodedImage& image = unchanged || read ? kept->second : fresh;
  // Decoded here or on the preloading thread, a picture gets GL's mipmaps at its first load.
  texture = static_cast<int>(image.mipmapsMade ? uploadKeptLevels(image) : uploadWithMipmaps(image));
  logLine("Texture erfolgreich geladen: " + path);
}

void TextureLoader::forgetDecodedImages() {
  finishPreloading();
  decodedImages().clear();
}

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

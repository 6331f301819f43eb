/*
 * Moves pictures between image files and memory through DevIL. Screenshot decodes a file into
 * packed RGB with the top row first, and its pixel queries work on that copy. In the other
 * direction backBufferPixels reads the window with the bottom row first, the order in which
 * savePicture expects its rows. Both users of DevIL wait for texture preloading to end before
 * their first DevIL call.
 */
#include "screenshot.hpp"

#include <GL/glew.h>
#include <IL/il.h>

#include "render/texture_loader.hpp"

namespace testsupport {

Screenshot::Screenshot(const std::string& path) {
  TextureLoader::finishPreloading();  // DevIL is not for two threads at once
  static bool initialised = false;
  if (!initialised) {
    ilInit();
    initialised = true;
  }
  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  // When either step fails the sizes stay 0, which is what ok() reports. The conversion guarantees
  // the three bytes per pixel that the copy relies on.
  if (ilLoadImage(path.c_str()) && ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE)) {
    width_ = ilGetInteger(IL_IMAGE_WIDTH);
    height_ = ilGetInteger(IL_IMAGE_HEIGHT);
    const unsigned char* data = ilGetData();
    rgb_.assign(data, data + static_cast<size_t>(width_) * height_ * 3);
    // DevIL keeps rows bottom-up unless told otherwise.
    if (ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT) {
      std::vector<unsigned char> flipped(rgb_.size());
      const size_t row = static_cast<size_t>(width_) * 3;
      for (int y = 0; y < height_; ++y) {
        // With a height of 3, row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
        std::copy(rgb_.begin() + y * row, rgb_.begin() + (y + 1) * row, flipped.begin() + (height_ - 1 - y) * row);
      }
      rgb_.swap(flipped);
    }
  }
  ilDeleteImages(1, &image);
}

Rgb Screenshot::at(int x, int y) const {
  // The caller keeps x and y inside the image. At width 1024, (2, 1) starts at byte (1024 + 2) * 3
  // = 3078.
  const size_t i = (static_cast<size_t>(y) * width_ + x) * 3;
  return Rgb{rgb_[i], rgb_[i + 1], rgb_[i + 2]};
}

int Screenshot::count(int x, int y, int w, int h, const std::function<bool(const Rgb&)>& test) const {
  int n = 0;
  // The rectangle is cut at the right and bottom edges only, so x and y must not be negative.
  for (int yy = y; yy < y + h && yy < height_; ++yy)
    for (int xx = x; xx < x + w && xx < width_; ++xx)
      if (test(at(xx, yy))) ++n;
  return n;
}

double Screenshot::meanBrightness(int x, int y, int w, int h) const {
  double sum = 0;
  int n = 0;
  for (int yy = y; yy < y + h && yy < height_; ++yy)
    for (int xx = x; xx < x + w && xx < width_; ++xx) {
      const Rgb p = at(xx, yy);
      sum += (p.r + p.g + p.b) / 3.0;
      ++n;
    }
  // A rectangle wholly beyond the image has no pixels and counts as black.
  return n ? sum / n : 0.0;
}

}  // namespace testsupport

namespace testsupport {

void savePicture(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height) {
  TextureLoader::finishPreloading();  // DevIL is not for two threads at once
  ilInit();
  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  // DevIL's own origin is the lower left, as glReadPixels delivers the rows.
  ilTexImage(static_cast<ILuint>(width), static_cast<ILuint>(height), 1, 4, IL_RGBA, IL_UNSIGNED_BYTE,
             const_cast<unsigned char*>(rgba.data()));
  // By default DevIL refuses to save over an existing file.
  ilEnable(IL_FILE_OVERWRITE);
  ilSaveImage(path.c_str());
  ilDeleteImages(1, &image);
}

std::vector<unsigned char> backBufferPixels() {
  std::vector<unsigned char> rgba(1024 * 768 * 4);
  // GL_BACK is a buffer of the window, so no RenderTarget may be bound here.
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return rgba;
}

}  // namespace testsupport

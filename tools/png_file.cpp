// Writes 8-bit RGBA PNG files with zlib: the generators' only picture output.
// Each row is filtered with the Paeth predictor, which suits smooth gradients.
#include "tools/png_file.hpp"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Builds a complete PNG in memory and then writes it in one go. writePng() filters the rows,
// compresses them and wraps header, pixels and end mark in chunks through putChunk(), which relies
// on putU32() for the big-endian numbers PNG requires. Because the file is opened last, a failed
// compression leaves the disk untouched.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  putU32(out, static_cast<std::uint32_t>(data.size()));
  // The checksum covers type and data but not the length, so its start is noted after the length
  // is written.
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
  putU32(out, static_cast<std::uint32_t>(crc));
}

std::uint8_t paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  // Picks the neighbour closest to left + up - corner. For 50, 60 and 50 the estimate is 60, so up
  // wins. Ties must go left, up, corner, as decoders repeat the same choice.
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  if (pb <= pc) return static_cast<std::uint8_t>(b);
  return static_cast<std::uint8_t>(c);
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  // The caller must supply width * 4 * height bytes, without row padding.
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> raw;
  raw.reserve((stride + 1) * height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgba.data() + stride * y;
    const std::uint8_t* up = y > 0 ? row - stride : nullptr;
    raw.push_back(4);  // Paeth
    for (std::size_t i = 0; i < stride; ++i) {
      // Four bytes back is the same channel of the previous pixel. Neighbours outside the picture
      // count as 0.
      int a = i >= 4 ? row[i - 4] : 0;
      int b = up ? up[i] : 0;
      int c = (up && i >= 4) ? up[i - 4] : 0;
      // The difference wraps modulo 256: 3 - 250 is stored as 9, and the decoder's 250 + 9 wraps
      // back to 3.
      raw.push_back(static_cast<std::uint8_t>(row[i] - paeth(a, b, c)));
    }
  }
  // Worst-case size on input; compress2 replaces it with the size actually used.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
    std::fprintf(stderr, "png: compression failed for %s\n", path.c_str());
    return false;
  }
  // Without this the unused tail of the buffer would end up in the IDAT chunk.
  packed.resize(packedSize);

  std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  putU32(header, static_cast<std::uint32_t>(width));
  putU32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bit, RGBA, deflate, adaptive filters, no interlace
  putChunk(file, "IHDR", header);
  putChunk(file, "IDAT", packed);
  putChunk(file, "IEND", {});

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "png: cannot write %s\n", path.c_str());
    return false;
  }
  bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // fclose comes first in the expression so that the file is closed even after a short write, and
  // its result catches errors in flushing buffered data.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::fprintf(stderr, "png: write error on %s\n", path.c_str());
  return ok;
}

// Draws the application icon at each size a desktop asks for: a neon tube curving
// into deep space with the ship's arrowhead flying into it. Writes PNG through DevIL.
//
//   gen_icon OUTDIR SIZE...   writes OUTDIR/streamflight-SIZE.png for each size
#include <IL/il.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Colour {
  float r, g, b, a;
};

Colour mix(const Colour& a, const Colour& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Signed distance to a rounded square filling the unit tile (negative inside).
float roundedSquare(float x, float y, float radius) {
  const float margin = 0.04f;
  const float half = 0.5f - margin - radius;
  const float dx = std::max(std::fabs(x - 0.5f) - half, 0.0f);
  const float dy = std::max(std::fabs(y - 0.5f) - half, 0.0f);
  return std::sqrt(dx * dx + dy * dy) - radius;
}

// True when (x, y) lies inside the triangle a b c (either winding).
bool inTriangle(float x, float y, const float* a, const float* b, const float* c) {
  const auto side = [&](const float* p, const float* q) { return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]); };
  const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
  return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

// The picture at one point of the unit tile, y pointing down. `pixel` is one pixel
// in tile units: lines never get thinner than about a pixel, so small sizes stay legible.
Colour shade(float x, float y, float pixel) {
  const float edge = roundedSquare(x, y, 0.16f);
  if (edge > 0.0f) return {0, 0, 0, 0};

  // Deep space: violet near the tube's far end, near-black blue at the rim.
  const float fromCore = std::hypot(x - 0.58f, y - 0.38f);
  Colour colour = mix({0.16f, 0.07f, 0.30f, 1}, {0.02f, 0.03f, 0.09f, 1}, smoothstep(0.0f, 0.65f, fromCore));

  // Tube rings from the viewer into the distance; their centres drift up and right,
  // so the tube visibly bends away.
  const Colour cyan{0.15f, 0.95f, 1.0f, 1};
  const Colour magenta{1.0f, 0.25f, 0.85f, 1};
  float glow = 0.0f;
  float tint = 0.0f;
  for (int i = 0; i < 6; ++i) {
    const float depth = i / 5.0f;
    const float scale = 0.46f * std::pow(0.6f, static_cast<float>(i));
    const float cx = 0.5f + 0.08f * (1.0f - std::pow(0.6f, static_cast<float>(i))) * 1.6f;
    const float cy = 0.52f - 0.14f * (1.0f - std::pow(0.6f, static_cast<float>(i))) * 1.6f;
    const float rx = scale, ry = scale * 0.86f;
    const float nx = (x - cx) / rx, ny = (y - cy) / ry;
    const float distance = std::fabs(std::sqrt(nx * nx + ny * ny) - 1.0f) * std::min(rx, ry);
    const float width = std::max(0.018f * (1.0f - 0.6f * depth), 0.7f * pixel);
    const float ring = std::exp(-(distance * distance) / (width * width));
    const float halo = 0.35f * std::exp(-(distance * distance) / (9.0f * width * width));
    const float strength = (ring + halo) * (1.0f - 0.55f * depth);
    glow += strength;
    tint += strength * depth;
  }
  const Colour neon = mix(cyan, magenta, glow > 0.0f ? std::min(tint / glow, 1.0f) : 0.0f);
  colour.r += neon.r * glow;
  colour.g += neon.g * glow;
  colour.b += neon.b * glow;

  // The ship: an arrowhead seen from behind and above, nose into the tube.
  const float nose[2] = {0.5f, 0.50f};
  const float leftWing[2] = {0.33f, 0.80f};
  const float rightWing[2] = {0.67f, 0.80f};
  const float tail[2] = {0.5f, 0.72f};
  if (inTriangle(x, y, nose, leftWing, tail) || inTriangle(x, y, nose, tail, rightWing)) {
    const float light = x < 0.5f ? 0.95f : 0.72f;  // lit from the upper left
    colour = {light, light, light * 1.04f, 1};
  }
  // Engine glows at the wing roots.
  for (const float ex : {0.43f, 0.57f}) {
    const float d = std::hypot(x - ex, y - 0.775f);
    const float flame = std::exp(-(d * d) / std::pow(std::max(0.03f, 1.2f * pixel), 2.0f));
    colour.r += 1.0f * flame;
    colour.g += 0.55f * flame;
    colour.b += 0.15f * flame;
  }

  colour.r = std::min(colour.r, 1.0f);
  colour.g = std::min(colour.g, 1.0f);
  colour.b = std::min(colour.b, 1.0f);
  colour.a = 1.0f;
  return colour;
}

std::vector<ILubyte> render(int size) {
  constexpr int kSamples = 4;  // per axis: anti-aliasing by supersampling
  const float pixel = 1.0f / size;
  std::vector<ILubyte> rgba(static_cast<size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Colour c = shade((px + (sx + 0.5f) / kSamples) * pixel, (py + (sy + 0.5f) / kSamples) * pixel, pixel);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      // DevIL keeps the bottom row first and writes it last into the PNG.
      ILubyte* out = &rgba[(static_cast<size_t>(size - 1 - py) * size + px) * 4];
      // Colour is averaged over the covered samples only, so the rim does not darken.
      const float covered = a > 0 ? a : 1;
      out[0] = static_cast<ILubyte>(std::lround(255.0f * r / covered));
      out[1] = static_cast<ILubyte>(std::lround(255.0f * g / covered));
      out[2] = static_cast<ILubyte>(std::lround(255.0f * b / covered));
      out[3] = static_cast<ILubyte>(std::lround(255.0f * a / (kSamples * kSamples)));
    }
  }
  return rgba;
}

bool save(const std::string& path, int size, std::vector<ILubyte>& rgba) {
  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  bool ok = ilTexImage(size, size, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, rgba.data()) == IL_TRUE &&
            ilSave(IL_PNG, path.c_str()) == IL_TRUE;
  ilDeleteImages(1, &image);
  if (!ok) std::fprintf(stderr, "gen_icon: cannot write %s (DevIL error %d)\n", path.c_str(), ilGetError());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gen_icon OUTDIR SIZE...\n");
    return 2;
  }
  ilInit();
  ilEnable(IL_FILE_OVERWRITE);
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 16 || size > 1024) {
      std::fprintf(stderr, "gen_icon: size %s out of range 16..1024\n", argv[i]);
      return 2;
    }
    std::vector<ILubyte> rgba = render(size);
    if (!save(std::string(argv[1]) + "/streamflight-" + argv[i] + ".png", size, rgba)) return 1;
  }
  return 0;
}

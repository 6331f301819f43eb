// The tube surface textures. Each tile repeats in both directions: s runs once along
// every ring segment, t eight times around the tube, so patterns wrap on a torus.
#include "tools/tunnel_textures.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/image.hpp"
#include "tools/noise.hpp"

namespace {

const int N = 256;
const float TAU = 6.28318531f;

// Noise that tiles: sampled on a torus in 3D space.
float tileNoise(float u, float v, float scale, int octaves, int seed) {
  float R = 1.0f * scale, r = 0.45f * scale;
  float x = (R + r * std::cos(TAU * v)) * std::cos(TAU * u);
  float y = (R + r * std::cos(TAU * v)) * std::sin(TAU * u);
  float z = r * std::sin(TAU * v);
  return fractalNoise(x, y, z, octaves, seed);
}

// Distance (in cell units) to the nearest edge of a periodic Voronoi pattern with n x n cells.
float cellEdge(float u, float v, int n, int seed) {
  float x = u * n, y = v * n;
  int cx = int(std::floor(x)), cy = int(std::floor(y));
  float best = 1e9f, second = 1e9f;
  for (int j = -2; j <= 2; ++j)
    for (int i = -2; i <= 2; ++i) {
      int gx = cx + i, gy = cy + j;
      int wx = ((gx % n) + n) % n, wy = ((gy % n) + n) % n;
      Random rnd(static_cast<std::uint64_t>(wx * 7919 + wy * 104729 + seed * 15485863));
      float px = gx + 0.15f + 0.7f * rnd.uniform(), py = gy + 0.15f + 0.7f * rnd.uniform();
      float d = std::hypot(px - x, py - y);
      if (d < best) {
        second = best;
        best = d;
      } else if (d < second) {
        second = d;
      }
    }
  return (second - best) * 0.5f;
}

Rgba scaleColour(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, 1}; }
Rgba addColour(Rgba a, Rgba b) { return {a.r + b.r, a.g + b.g, a.b + b.b, 1}; }

Image render(const std::function<Rgba(float, float)>& shade) {
  Image img(N, N);
  // 2 x 2 supersampling keeps thin lines smooth in the mipmaps.
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      Rgba sum{0, 0, 0, 0};
      for (int s = 0; s < 4; ++s) {
        Rgba c = shade((x + 0.25f + 0.5f * (s & 1)) / N, (y + 0.25f + 0.5f * (s >> 1)) / N);
        sum = {sum.r + c.r * 0.25f, sum.g + c.g * 0.25f, sum.b + c.b * 0.25f, 1};
      }
      img.at(x, y) = sum;
    }
  return img;
}

// Soft organic cells with faint seams: the default surface.
Image softCells(Rgba tint, int seed) {
  return render([=](float u, float v) {
    float edge = cellEdge(u, v, 4, seed);
    float line = std::exp(-edge * edge / 0.0025f);
    float inner = 0.5f + 0.5f * tileNoise(u, v, 2.0f, 4, seed);
    float glow = 0.10f + 0.16f * inner + 0.55f * line;
    return scaleColour(tint, glow);
  });
}

// Hexagonal plates with bright seams and slightly lit centres.
Image hexPlates(Rgba tint, int seed) {
  return render([=](float u, float v) {
    // Two columns and two row pairs per tile; hexagons are stretched to fit, the tube stretches them back.
    float x = u * 2 * 1.7320508f, y = v * 3;
    auto hexDist = [](float px, float py) {
      px = std::fabs(px);
      py = std::fabs(py);
      return std::max(px, px * 0.5f + py * 0.8660254f) / 0.8660254f;  // 1 on the cell border
    };
    float best = 1e9f;
    for (int j = -1; j <= 4; ++j)
      for (int i = -1; i <= 3; ++i) {
        float cx = (i + (j & 1) * 0.5f) * 1.7320508f, cy = j * 1.5f;
        best = std::min(best, hexDist(x - cx, y - cy));
      }
    float seam = std::exp(-std::pow((1.0f - best) / 0.07f, 2.0f));
    float fill = 0.08f + 0.10f * (1 - best) + 0.06f * (0.5f + 0.5f * tileNoise(u, v, 3.0f, 3, seed));
    return scaleColour(tint, fill + 0.75f * seam);
  });
}

// Chevrons pointing along the course, with a soft plasma beneath.
Image chevrons(Rgba tint, Rgba second, int seed) {
  return render([=](float u, float v) {
    float w = std::fabs(std::fmod(v * 2 + 10, 1.0f) - 0.5f);  // 0 at stripe centre, 0.5 at the edge
    float phase = std::fmod(u * 2 + w * 1.2f + 10, 1.0f);
    float band = smoothstep(0.0f, 0.06f, phase) * (1 - smoothstep(0.22f, 0.32f, phase));
    float plasma = 0.5f + 0.5f * tileNoise(u, v, 1.7f, 4, seed);
    Rgba c = scaleColour(mix(second, tint, plasma), 0.07f + 0.12f * plasma);
    return addColour(c, scaleColour(tint, 0.55f * band));
  });
}

// Circuit traces on an 8 x 8 grid, with pads where traces end.
Image circuit(Rgba tint, int seed) {
  const int G = 8;
  struct Cell {
    bool right, down, pad;
  };
  std::vector<Cell> cells(G * G);
  Random rnd(static_cast<std::uint64_t>(seed));
  for (Cell& c : cells) c = {rnd.uniform() < 0.45f, rnd.uniform() < 0.45f, rnd.uniform() < 0.25f};
  return render([=](float u, float v) {
    float x = u * G, y = v * G;
    int cx = int(x), cy = int(y);
    float d = 1e9f;
    for (int j = -1; j <= 1; ++j)
      for (int i = -1; i <= 1; ++i) {
        int gx = cx + i, gy = cy + j;
        const Cell& c = cells[((gy % G + G) % G) * G + ((gx % G + G) % G)];
        float ox = gx + 0.5f, oy = gy + 0.5f;
        if (c.right && y > oy - 0.5f && y < oy + 0.5f && x >= ox && x <= ox + 1) d = std::min(d, std::fabs(y - oy));
        if (c.down && x > ox - 0.5f && x < ox + 0.5f && y >= oy && y <= oy + 1) d = std::min(d, std::fabs(x - ox));
        if (c.pad) d = std::min(d, std::max(0.0f, std::hypot(x - ox, y - oy) - 0.12f));
      }
    float trace = std::exp(-d * d / 0.0016f);
    float base = 0.06f + 0.08f * (0.5f + 0.5f * tileNoise(u, v, 2.5f, 3, seed));
    return scaleColour(tint, base + 0.7f * trace);
  });
}

// Overlapping scales like a fish skin or a turbine lining.
Image scales(Rgba tint, int seed) {
  return render([=](float u, float v) {
    float x = u * 4, y = v * 4;
    float best = 1e9f;
    for (int j = -1; j <= 5; ++j)
      for (int i = -1; i <= 5; ++i) {
        float cx = i + (j & 1) * 0.5f, cy = j * 1.0f;
        float d = std::hypot((x - cx), (y - cy) * 1.3f);
        if (y > cy - 0.1f) best = std::min(best, std::fabs(d - 0.62f));
      }
    float rim = std::exp(-best * best / 0.0025f);
    float base = 0.07f + 0.09f * (0.5f + 0.5f * tileNoise(u, v, 2.2f, 4, seed));
    return scaleColour(tint, base + 0.6f * rim);
  });
}

struct Texture {
  const char* name;
  std::function<Image()> make;
};

std::vector<Texture> textures() {
  const Rgba cyan{0.35f, 0.85f, 1.0f, 1}, magenta{1.0f, 0.35f, 0.85f, 1}, violet{0.45f, 0.3f, 1.0f, 1},
      amber{1.0f, 0.68f, 0.25f, 1}, green{0.4f, 1.0f, 0.55f, 1}, red{1.0f, 0.35f, 0.22f, 1},
      ice{0.75f, 0.9f, 1.0f, 1};
  return {
      {"tunnel_2.png", [=] { return softCells(ice, 3); }},
      {"tunnel_hex_cyan.png", [=] { return hexPlates(cyan, 5); }},
      {"tunnel_chevron_magenta.png", [=] { return chevrons(magenta, violet, 7); }},
      {"tunnel_circuit_amber.png", [=] { return circuit(amber, 9); }},
      {"tunnel_scales_green.png", [=] { return scales(green, 11); }},
      {"tunnel_cells_red.png", [=] { return softCells(red, 13); }},
      {"tunnel_chevron_cyan.png", [=] { return chevrons(cyan, green, 17); }},
  };
}

}  // namespace

std::vector<std::string> tunnelTextureNames() {
  std::vector<std::string> names;
  for (const Texture& t : textures()) names.push_back(t.name);
  return names;
}

bool writeTunnelTextures(const std::string& dataDir) {
  bool ok = true;
  for (const Texture& t : textures()) ok = t.make().save(dataDir + "/" + t.name) && ok;
  return ok;
}

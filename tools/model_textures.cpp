// Colour and normal maps for the game's models. Maps of round things are computed
// from the direction each texel shows, so they carry no seams at the wrap or the poles.
#include "tools/model_textures.hpp"

#include <algorithm>
#include <cmath>

#include "tools/noise.hpp"
#include "tools/space_scene.hpp"

namespace textures {

namespace {

// Paints the texture pictures, one Image per function, with no state kept between calls. Most
// functions turn a texel centre into a place on the object, choose a base colour there and lay
// details over it, so the order of the statements decides which detail wins. The hull's colour and
// normal maps share the same coordinates and groove heights, which keeps painted and lit grooves
// together. The sky face adds stars after its background, and a few simple pictures use the Image
// drawing methods instead.
const float PI = 3.14159265f;

Rgba shade(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Direction shown by texel (s, t) of a sphere map: s around Y, t from top to bottom.
Vector3 sphereDirection(float s, float t) {
  // The same angles as in addEllipsoid(), so a texel shows the direction of the vertex with that
  // (u, v). At t = 0.5, s = 0 faces +Z and s = 0.25 faces +X.
  float theta = t * PI, phi = s * 2 * PI;
  return {std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
}

// Height of the hull's panel grooves in the top-view map (1 = surface, 0 = groove).
float hullPanelHeight(float x, float z) {
  float h = 1;
  // The height is 0 on the groove's centre line and back to 1 at the given width. Taking the
  // minimum means that crossing grooves do not cut deeper than one alone.
  auto groove = [&](float d, float width) { h = std::min(h, smoothstep(0.0f, width, std::fabs(d))); };
  // Working with the absolute value mirrors the layout, so left and right need one description.
  float ax = std::fabs(x);
  groove(ax - 0.20f, 0.012f);
  groove(ax - 0.36f, 0.012f);
  for (float zz : {-1.2f, -0.7f, -0.15f, 0.45f, 0.95f}) groove(z - zz, 0.012f);
  // Wing panels: a diagonal seam parallel to the leading edge.
  if (ax > 0.45f) groove((ax - 0.45f) * 0.93f - (z - 0.0f) * 0.37f - 0.08f, 0.012f);
  // Small access hatches.
  for (float zz : {-0.45f, 0.7f}) {
    float dx = ax - 0.28f, dz = z - zz;
    // Negative inside the hatch, zero on its border, positive outside. Since groove() takes the
    // absolute value, just the outline of the 0.10 by 0.18 rectangle is cut.
    float box = std::max(std::fabs(dx) - 0.05f, std::fabs(dz) - 0.09f);
    groove(box, 0.01f);
  }
  return h;
}

// Inverse of the hull's top-view mapping: s = x / 2 + 0.5, t = (z + 1.8) / 3.2.
void hullCoordinates(int px, int py, int size, float& x, float& z) {
  // Half a texel is added so that the centre is sampled. x covers -1 to 1 and z covers -1.8 to
  // 1.4, growing down the picture; z = 0 falls at t = 0.5625, about row 288 of 512.
  x = ((px + 0.5f) / size - 0.5f) * 2.0f;
  z = (py + 0.5f) / size * 3.2f - 1.8f;
}

}  // namespace

Image shipHull() {
  const int N = 512;
  Image img(N, N);
  const Rgba base{0.80f, 0.82f, 0.87f, 1}, wing{0.20f, 0.25f, 0.36f, 1}, cyan{0.20f, 0.85f, 1.0f, 1},
      magenta{0.95f, 0.25f, 0.80f, 1}, dark{0.12f, 0.13f, 0.16f, 1};
  for (int py = 0; py < N; ++py)
    for (int px = 0; px < N; ++px) {
      float x, z;
      hullCoordinates(px, py, N, x, z);
      float ax = std::fabs(x);
      float grain = 0.94f + 0.06f * fractalNoise(x * 9, z * 9, 0.5f, 4, 3);
      Rgba c = shade(base, grain);
      if (ax > 0.45f) c = shade(wing, grain);
      // Wing-tip flashes and the leading-edge band.
      if (ax > 0.60f && z > 0.35f && z < 0.9f) c = mix(c, magenta, 0.85f);
      // The factors form a nearly unit vector, so lead is close to a true distance across the
      // slanted edge and the band is about 0.04 wide. hullPanelHeight() uses the same slope for
      // its wing seam, at lead = 0.08; change them together to keep them parallel.
      float lead = (ax - 0.45f) * 0.93f - z * 0.37f;
      if (ax > 0.42f && lead > 0.17f && lead < 0.21f) c = cyan;
      // Racing stripe down the spine, edged by two thin magenta lines.
      if (ax < 0.05f) c = cyan;
      if (std::fabs(ax - 0.075f) < 0.008f) c = magenta;
      // Dark nose cap and exhaust end.
      if (z < -1.45f || z > 1.18f) c = mix(c, dark, 0.8f);
      float h = hullPanelHeight(x, z);
      // Grooves are also darkened in the colour, down to 55 percent at the bottom, after the paint
      // has been chosen, so they cut through stripes and bands as well.
      img.at(px, py) = shade(c, 0.55f + 0.45f * h);
    }
  return img;
}

Image shipHullNormals() {
  const int N = 512;
  Image img(N, N);
  // Heights are filled in a full pass first, because the slope at a texel needs neighbours in the
  // next row and column.
  std::vector<float> h(N * N);
  for (int py = 0; py < N; ++py)
    for (int px = 0; px < N; ++px) {
      float x, z;
      hullCoordinates(px, py, N, x, z);
      h[py * N + px] = hullPanelHeight(x, z);
    }
  const float strength = 2.0f;
  for (int py = 0; py < N; ++py)
    for (int px = 0; px < N; ++px) {
      float dx = h[py * N + std::min(N - 1, px + 1)] - h[py * N + std::max(0, px - 1)];
      float dy = h[std::min(N - 1, py + 1) * N + px] - h[std::max(0, py - 1) * N + px];
      // The normal leans away from rising ground. dy keeps its sign because rows run downwards
      // while the map's y points up. Flat ground stores (0.5, 0.5, 1); a rise of 1 in x gives
      // (-0.89, 0, 0.45), stored as about (0.05, 0.5, 0.72).
      Vector3 n = normalise({-dx * strength, dy * strength, 1});
      img.at(px, py) = {n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1};
    }
  return img;
}

Image shipEngine() {
  // s around the nacelle, t from the intake (0) to the nozzle (1).
  const int W = 256, H = 512;
  Image img(W, H);
  const Rgba metal{0.42f, 0.45f, 0.52f, 1}, band{0.20f, 0.85f, 1.0f, 1}, heat{0.35f, 0.22f, 0.55f, 1};
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      float s = (x + 0.5f) / W, t = (y + 0.5f) / H;
      // The noise is read on a circle instead of along s, so the grain meets itself where s wraps
      // from 1 to 0.
      float grain = 0.9f + 0.1f * fractalNoise(std::cos(s * 2 * PI) * 3, std::sin(s * 2 * PI) * 3, t * 12, 4, 9);
      Rgba c = shade(metal, grain);
      if (t < 0.06f) c = shade(metal, 0.35f);  // intake lip
      if (t > 0.14f && t < 0.17f) c = band;
      if (t > 0.19f && t < 0.20f) c = band;
      // Ribs along the nacelle every 45 degrees.
      float rib = std::fabs(std::fmod(s * 8 + 0.5f, 1.0f) - 0.5f);
      if (t > 0.25f && t < 0.85f && rib < 0.04f) c = shade(c, 0.55f);
      // The tint starts at nothing at t = 0.85 and grows to 0.9 at the nozzle; t = 0.925 gives
      // 0.45.
      if (t > 0.85f) c = mix(c, heat, (t - 0.85f) / 0.15f * 0.9f);
      img.at(x, y) = c;
    }
  return img;
}

Image shipMetal() {
  const int N = 128;
  Image img(N, N);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      float n = fractalNoise(x * 0.08f, y * 0.08f, 1.5f, 4, 21);
      float k = 0.30f + 0.06f * n;
      img.at(x, y) = {k, k * 1.05f, k * 1.18f, 1};
    }
  return img;
}

Image canopy() {
  const int W = 256, H = 128;
  Image img(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      float s = (x + 0.5f) / W, t = (y + 0.5f) / H;
      Vector3 d = sphereDirection(s, t);
      // A cool glass tint, brighter towards the top, with a frame line across the middle.
      float k = 0.25f + 0.35f * std::max(0.0f, d.y);
      Rgba c{0.10f * k * 2, 0.35f * k * 2, 0.60f * k * 2, 1};
      // A fixed d.z is a flat cut through the sphere, so the frame is a ring round the canopy and
      // not a straight line in the picture. The highlight comes after it and can lie over it.
      if (std::fabs(d.z - 0.35f) < 0.04f) c = {0.15f, 0.17f, 0.2f, 1};
      if (d.y > 0.55f && std::fabs(d.x + 0.25f) < 0.12f) c = mix(c, Rgba{0.8f, 0.95f, 1.0f, 1}, 0.5f);
      img.at(x, y) = c;
    }
  return img;
}

Image nozzleGlow() {
  const int N = 128;
  Image img(N, N);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      // r is 1 at the middle of a side and about 1.41 in the corners, where the clamp below holds
      // the rim colour.
      float r = std::hypot((x + 0.5f) / N - 0.5f, (y + 0.5f) / N - 0.5f) * 2;
      Rgba core{0.9f, 1.0f, 1.0f, 1}, ring{0.25f, 0.8f, 1.0f, 1}, rim{0.05f, 0.15f, 0.35f, 1};
      Rgba c = r < 0.5f ? mix(core, ring, r / 0.5f) : mix(ring, rim, clamp01((r - 0.5f) / 0.5f));
      img.at(x, y) = c;
    }
  return img;
}

Image skyFace(int size, Vector3 forward, Vector3 up) {
  // forward and up must be unit vectors at right angles, or right is not unit length and the faces
  // would not line up. size must be at least 2, since size - 1 is a divisor.
  Vector3 right = cross(forward, up);
  Image img(size, size);
  // Texel i shows a = -1 + 2 i / (size - 1): edge texels of neighbouring faces
  // show the same directions, and the mesh samples exactly from centre to centre.
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      float a = -1 + 2.0f * i / (size - 1), b = 1 - 2.0f * j / (size - 1);
      // d is a point on the cube face, not a unit vector: its length grows from 1 at the centre to
      // about 1.73 in a corner.
      Vector3 d = forward + right * a + up * b;
      img.at(i, j) = nebulaColour(d.x, d.y, d.z);
    }
  for (const Star& s : starCatalogue(60000, 7)) {
    Vector3 d{s.x, s.y, s.z};
    float f = dot(d, forward);
    if (f <= 0) continue;
    // Dividing by the forward part projects the star onto the face plane, which is why stars
    // beside or behind the view are dropped first.
    float a = dot(d, right) / f, b = dot(d, up) / f;
    // The limit lies slightly beyond the edge so that a star just outside can still spill light
    // onto this face, matching its neighbour.
    if (std::fabs(a) > 1.02f || std::fabs(b) > 1.02f) continue;
    // The extra 0.5 moves from texel number to texel centre: a = -1 lands at 0.5 and a = 1 at size
    // - 0.5. The last argument grows with the face, 1.05 at 1024 and 2.1 at 2048.
    splatStar(img, (a + 1) * 0.5f * (size - 1) + 0.5f, (1 - b) * 0.5f * (size - 1) + 0.5f, s, size / 1024.0f * 1.05f);
  }
  return img;
}

Image shieldHex() {
  const int W = 512, H = 256;
  Image img(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // The picture spans 16 cell widths and 8 rows spaced 1.5 apart. A whole number of cells, and
      // an even number of the staggered rows, lets the pattern continue across the borders.
      float u = (x + 0.5f) / W * 16 * 1.7320508f, v = (y + 0.5f) / H * 12;
      float best = 1e9f;
      int cj = int(v / 1.5f);
      for (int j = cj - 1; j <= cj + 1; ++j)
        for (int i = int(u / 1.7320508f) - 1; i <= int(u / 1.7320508f) + 1; ++i) {
          float cx = (i + (j & 1) * 0.5f) * 1.7320508f, cy = j * 1.5f;
          float px = std::fabs(u - cx), py = std::fabs(v - cy);
          // Hexagon distance scaled to 0 at the cell centre and 1 on its border. The nearest of
          // the nine candidate cells wins, which settles texels near a boundary.
          best = std::min(best, std::max(px, px * 0.5f + py * 0.8660254f) / 0.8660254f);
        }
      // The line is brightest at best = 1 and has dropped to about 0.37 at 0.92. k therefore runs
      // from about 0.10 to 0.65.
      float seam = std::exp(-std::pow((1 - best) / 0.08f, 2.0f));
      float k = 0.10f + 0.55f * seam;
      img.at(x, y) = {0.25f * k, 0.8f * k, 1.0f * k, 1};
    }
  return img;
}

Image healthBox() {
  const int N = 256;
  Image img(N, N, Rgba{0.03f, 0.22f, 0.08f, 1});
  // The gradient replaces the whole picture, so it has to come before the frame and the cross.
  img.verticalGradient({0.05f, 0.30f, 0.10f, 1}, {0.02f, 0.16f, 0.06f, 1});
  img.strokeRoundRect(10, 10, N - 10, N - 10, 14, 10, Rgba{0.45f, 1.0f, 0.55f, 1});
  img.fillRoundRect(N * 0.5f - 26, 54, N * 0.5f + 26, N - 54, 6, Rgba{0.92f, 1.0f, 0.94f, 1});
  // Both bars are opaque and of one colour, so their overlap in the middle does not show.
  img.fillRoundRect(54, N * 0.5f - 26, N - 54, N * 0.5f + 26, 6, Rgba{0.92f, 1.0f, 0.94f, 1});
  return img;
}

Image sunSurface() {
  const int W = 512, H = 256;
  Image img(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Vector3 d = sphereDirection((x + 0.5f) / W, (y + 0.5f) / H);
      float gran = fractalNoise(d.x * 6, d.y * 6, d.z * 6, 5, 51) * 0.5f + 0.5f;
      // The spot mask is zero while the shifted noise is below 0.55 and full from 0.8, which
      // leaves separate patches rather than an overall tint.
      float spots = smoothstep(0.55f, 0.8f, fractalNoise(d.x * 2, d.y * 2, d.z * 2, 3, 57) * 0.5f + 0.5f);
      Rgba hot{1.0f, 0.97f, 0.85f, 1}, warm{1.0f, 0.72f, 0.30f, 1}, rim{0.95f, 0.45f, 0.12f, 1};
      Rgba c = mix(hot, warm, smoothstep(0.35f, 0.75f, gran));
      c = mix(c, rim, spots * 0.7f);
      img.at(x, y) = c;
    }
  return img;
}

Image asteroidRock() {
  const int W = 512, H = 256;
  Image img(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Vector3 d = sphereDirection((x + 0.5f) / W, (y + 0.5f) / H);
      float n = fractalNoise(d.x * 4, d.y * 4, d.z * 4, 6, 61) * 0.5f + 0.5f;
      // The sixth power keeps the peaks and flattens the rest: 0.9 becomes 0.53 but 0.5 just
      // 0.016, which makes the cracks thin.
      float cracks = std::pow(ridgedNoise(d.x * 3 + 5, d.y * 3, d.z * 3, 4, 67), 6.0f);
      float dust = smoothstep(0.55f, 0.75f, fractalNoise(d.x * 1.5f, d.y * 1.5f, d.z * 1.5f, 3, 71) * 0.5f + 0.5f);
      Rgba rock{0.42f, 0.38f, 0.34f, 1}, light{0.62f, 0.57f, 0.50f, 1}, rust{0.50f, 0.33f, 0.22f, 1};
      Rgba c = mix(rock, light, n);
      c = mix(c, rust, dust * 0.6f);
      // Cracks darken last, so they run through the dust too; a full crack leaves 40 percent of
      // the colour.
      c = shade(c, 1 - 0.6f * cracks);
      img.at(x, y) = c;
    }
  return img;
}

Image mineShell() {
  const int W = 512, H = 256;
  Image img(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      float s = (x + 0.5f) / W, t = (y + 0.5f) / H;
      Vector3 d = sphereDirection(s, t);
      float k = 0.26f + 0.05f * fractalNoise(d.x * 5, d.y * 5, d.z * 5, 4, 81);
      Rgba c{k, k * 1.02f, k * 1.1f, 1};
      // Hazard band round the equator: yellow and black diagonal stripes.
      if (std::fabs(t - 0.5f) < 0.06f) {
        // There are 24 colour pairs round the shell, a whole number, so the stripes join at the
        // wrap. The t term slants them. Adding 10 keeps the value positive, because fmod() of a
        // negative number is negative and would count as yellow.
        bool yellow = std::fmod(s * 24 + (t - 0.5f) * 6 + 10, 1.0f) < 0.5f;
        c = yellow ? Rgba{0.95f, 0.75f, 0.1f, 1} : Rgba{0.06f, 0.06f, 0.06f, 1};
      }
      // Panel seams along the meridians.
      if (std::fabs(std::fmod(s * 6 + 0.5f, 1.0f) - 0.5f) < 0.02f) c = shade(c, 0.5f);
      img.at(x, y) = c;
    }
  return img;
}

Image mineLight() {
  const int N = 64;
  Image img(N, N);
  // Both ends have alpha 1, so the gradient makes the initially transparent picture fully opaque.
  img.verticalGradient({1.0f, 0.35f, 0.25f, 1}, {0.9f, 0.08f, 0.05f, 1});
  return img;
}

}  // namespace textures

// The game's deep-space look: nebula colour by direction and a seeded star catalogue.
// Colours stay low (below about 0.4) so the neon tubes remain the brightest things.
#include "tools/space_scene.hpp"

#include <cmath>

#include "tools/noise.hpp"

// Paints the sky in two layers that share one camera. Each pixel's ray is turned into a world
// direction and coloured by layered noise; the stars are then projected through the inverse
// rotation and added on top, so the nebula pass, which overwrites pixels, has to come first. The
// seed reaches just the stars: the noise seeds are constants, so a new seed leaves the clouds
// unchanged.
Rgba nebulaColour(float x, float y, float z) {
  float len = std::sqrt(x * x + y * y + z * z);
  x /= len;
  y /= len;
  z /= len;
  const float f = 1.6f;
  float cloud = fractalNoise(x * f, y * f, z * f, 6, 11) * 0.5f + 0.5f;
  float filaments = ridgedNoise(x * 2.4f + 3.1f, y * 2.4f, z * 2.4f, 5, 23);
  float hue = fractalNoise(x * 0.9f + 7.0f, y * 0.9f, z * 0.9f, 3, 37) * 0.5f + 0.5f;
  // Clouds gather around one broad region of the sky, so some directions stay nearly black.
  float region = smoothstep(-0.6f, 0.8f, 0.75f * x + 0.35f * y - 0.55f * z + 0.25f * fractalNoise(x, y, z, 2, 41));
  float density = smoothstep(0.36f, 0.8f, cloud) * (0.3f + 0.7f * region);
  float wisps = std::pow(filaments, 3.0f) * smoothstep(0.3f, 0.65f, cloud) * region;

  Rgba violet{0.30f, 0.10f, 0.48f, 1}, blue{0.07f, 0.16f, 0.46f, 1}, magenta{0.52f, 0.12f, 0.36f, 1},
      teal{0.05f, 0.30f, 0.40f, 1};
  Rgba tint = hue < 0.5f ? mix(blue, violet, hue * 2) : mix(violet, magenta, (hue - 0.5f) * 2);
  tint = mix(tint, teal, smoothstep(0.6f, 0.9f, filaments) * 0.35f);
  float k = density * 0.8f + wisps * 0.9f;
  Rgba base{0.008f, 0.010f, 0.028f, 1};
  return {base.r + tint.r * k, base.g + tint.g * k, base.b + tint.b * k, 1};
}

std::vector<Star> starCatalogue(int count, unsigned seed) {
  Random rnd(seed);
  std::vector<Star> stars;
  stars.reserve(count);
  // Axis of the galactic band.
  const float bx = 0.3f, by = 0.85f, bz = 0.43f;
  while (static_cast<int>(stars.size()) < count) {
    // A uniform z with a uniform angle covers the sphere evenly; two uniform angles would crowd
    // the poles.
    float z = rnd.range(-1, 1), t = rnd.range(0, 6.2831853f), r = std::sqrt(1 - z * z);
    Star s{r * std::cos(t), r * std::sin(t), z, 0, {1, 1, 1, 1}};
    // Distance from the band's plane: at 0 the chance of keeping a candidate is 1, at 0.2 it has
    // dropped to about 0.48.
    float band = std::fabs(s.x * bx + s.y * by + s.z * bz);
    // Keep fewer stars away from the band: the band reads as a brighter milky stripe.
    if (rnd.uniform() > 0.35f + 0.65f * std::exp(-band * band * 40)) continue;
    float m = rnd.uniform();
    // The ninth power makes bright stars rare: m = 0.5 adds under 0.002, m = 1 adds 0.9. The sum
    // stays within 1.17.
    s.brightness = 0.12f + 0.9f * std::pow(m, 9.0f) + 0.15f * rnd.uniform();
    float temp = rnd.uniform();
    if (temp < 0.25f)
      s.colour = {0.70f, 0.80f, 1.0f, 1};
    else if (temp < 0.75f)
      s.colour = {0.95f, 0.95f, 1.0f, 1};
    else if (temp < 0.92f)
      s.colour = {1.0f, 0.90f, 0.72f, 1};
    else
      s.colour = {1.0f, 0.72f, 0.55f, 1};
    stars.push_back(s);
  }
  return stars;
}

void splatStar(Image& img, float px, float py, const Star& s, float sizePixels) {
  float sigma = sizePixels * (0.45f + 0.5f * s.brightness);
  // Three sigma cover the core; the halo needs four more star sizes. Size 1.1 and brightness 1.17
  // give 7.8, so 8 pixels.
  int reach = static_cast<int>(std::ceil(sigma * 3 + (s.brightness > 0.7f ? sizePixels * 4 : 0)));
  for (int y = int(py) - reach; y <= int(py) + reach; ++y)
    for (int x = int(px) - reach; x <= int(px) + reach; ++x) {
      float dx = x + 0.5f - px, dy = y + 0.5f - py, d2 = dx * dx + dy * dy;
      float core = std::exp(-d2 / (2 * sigma * sigma));
      float halo = s.brightness > 0.7f ? 0.06f * std::exp(-std::sqrt(d2) / (sizePixels * 1.5f)) : 0;
      float k = s.brightness * core + halo * s.brightness;
      if (k > 0.002f) img.add(x, y, s.colour, std::min(k, 1.5f));
    }
}

Image spacePicture(int width, int height, float fovDegrees, float yawDegrees, float pitchDegrees, unsigned seed) {
  Image img(width, height);
  // Focal length in pixels, from the height alone: 1080 rows at 90 degrees give 540. A wider
  // picture shows more sky at the sides.
  float f = (height * 0.5f) / std::tan(fovDegrees * 0.5f * 3.14159265f / 180);
  float cy = std::cos(yawDegrees * 3.14159265f / 180), sy = std::sin(yawDegrees * 3.14159265f / 180);
  float cp = std::cos(pitchDegrees * 3.14159265f / 180), sp = std::sin(pitchDegrees * 3.14159265f / 180);
  // Pitch is applied before yaw; positive pitch looks down, positive yaw turns towards +x.
  auto toWorld = [&](float x, float y, float z, float& wx, float& wy, float& wz) {
    float y1 = y * cp - z * sp, z1 = y * sp + z * cp;
    wx = x * cy + z1 * sy;
    wz = -x * sy + z1 * cy;
    wy = y1;
  };
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      float wx, wy, wz;
      toWorld(i + 0.5f - width * 0.5f, height * 0.5f - j - 0.5f, f, wx, wy, wz);
      img.at(i, j) = nebulaColour(wx, wy, wz);
    }
  // Stars: project the catalogue through the inverse of the same camera.
  for (const Star& s : starCatalogue(30000, seed)) {
    // Undoes yaw first, then pitch, the reverse of toWorld; change both together or the stars
    // shift against the nebula.
    float x1 = s.x * cy - s.z * sy, z1 = s.x * sy + s.z * cy;
    float y2 = s.y * cp + z1 * sp, z2 = -s.y * sp + z1 * cp;
    if (z2 <= 0.05f) continue;
    float px = width * 0.5f + x1 / z2 * f, py = height * 0.5f - y2 / z2 * f;
    // The margin matches the largest reach of splatStar at size 1.1, so stars centred just outside
    // still shine in.
    if (px < -8 || py < -8 || px > width + 8 || py > height + 8) continue;
    splatStar(img, px, py, s, 1.1f);
  }
  return img;
}

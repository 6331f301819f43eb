// A float RGBA raster with the few drawing operations the picture generators need.
// Shapes are drawn from distance functions with a one-pixel soft edge.
#include "tools/image.hpp"

#include <algorithm>
#include <cmath>

#include "tools/png_file.hpp"

// Turns shape calls into per-pixel coverage and merges the results into a float raster. Filled and
// stroked shapes, lines, polygons and layers end in blend() or add(), which drop coordinates
// outside the picture and combine the new colour with the old pixel. The shape methods first clamp
// a slightly enlarged bounding box to the picture, so the per-pixel test runs near the shape.
// Gradients, alpha scaling and blur work on the pixels directly. Values stay as straight-alpha
// floats until bytes() rounds them for save().
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// The edges must differ, because their difference is the divisor. With edges 0 and 0.012, x =
// 0.006 gives t = 0.5 and a result of 0.5. Passing e0 above e1 gives a falling ramp.
float smoothstep(float e0, float e1, float x) {
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// t is not clamped here, so a value outside 0..1 extrapolates past the two colours. Alpha is
// interpolated like the colour channels and does not weight them.
Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Image::Image(int width, int height, Rgba fill) : w_(width), h_(height), px_(static_cast<std::size_t>(width) * height, fill) {}

void Image::blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float sa = clamp01(c.a * coverage);
  if (sa <= 0) return;
  Rgba& d = at(x, y);
  // Coverage left over by the new colour goes to the old pixel. With sa = 0.5 over an old alpha of
  // 0.5, oa is 0.75 and the old colour keeps a share of 0.25 / 0.75, one third. Dividing by oa
  // turns the weighted sum back into straight colour.
  float oa = sa + d.a * (1 - sa);
  if (oa <= 0) return;
  d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
  d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
  d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
  d.a = oa;
}

void Image::add(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float k = c.a * coverage;
  if (k <= 0) return;
  Rgba& d = at(x, y);
  // Light added to a translucent pixel also makes it more opaque, so a glow on a
  // transparent picture still shows once the picture is blended over the screen.
  float na = std::min(1.0f, d.a + k * std::max(c.r, std::max(c.g, c.b)));
  // Raising alpha alone would brighten the old colour, so keep scales it down to hold colour times
  // alpha steady. Red 0.3 at alpha 0.5 plus white with k = 0.25 gives na = 0.75 and red 0.2 +
  // 0.333; times 0.75 that is 0.4, the old 0.15 plus 0.25. The small floor covers black light on a
  // clear pixel, where na is 0.
  float keep = d.a / std::max(na, 1e-6f);
  d.r = d.r * keep + c.r * k / std::max(na, 1e-6f);
  d.g = d.g * keep + c.g * k / std::max(na, 1e-6f);
  d.b = d.b * keep + c.b * k / std::max(na, 1e-6f);
  d.a = na;
}

void Image::verticalGradient(Rgba top, Rgba bottom) {
  for (int y = 0; y < h_; ++y) {
    // The last row gets exactly the bottom colour. A picture of one row would divide by zero, so
    // it takes the top colour.
    Rgba c = mix(top, bottom, h_ > 1 ? float(y) / (h_ - 1) : 0);
    for (int x = 0; x < w_; ++x) at(x, y) = c;
  }
}

namespace {

// Signed distance to the outline: negative inside, positive outside. The box is shrunk by r,
// measured, then grown again by subtracting r, which rounds the corners. For a box from 0 to 10
// with r = 2, the centre gives -3 - 2 = -5. The radius should not exceed half the shorter side, or
// the shrunken box turns inside out.
float roundRectDistance(float px, float py, float x0, float y0, float x1, float y1, float r) {
  float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
  float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

void Image::fillRoundRect(float x0, float y0, float x1, float y1, float radius, Rgba c) {
  int ya = std::max(0, int(std::floor(y0)) - 1), yb = std::min(h_ - 1, int(std::ceil(y1)) + 1);
  int xa = std::max(0, int(std::floor(x0)) - 1), xb = std::min(w_ - 1, int(std::ceil(x1)) + 1);
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) {
      float d = roundRectDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1, radius);
      // A pixel centre on the edge gets half coverage; half a pixel inside is full and half a
      // pixel outside is nothing.
      blend(x, y, c, clamp01(0.5f - d));
    }
}

void Image::strokeRoundRect(float x0, float y0, float x1, float y1, float radius, float lineWidth, Rgba c) {
  float half = lineWidth * 0.5f;
  int ya = std::max(0, int(std::floor(y0 - half)) - 1), yb = std::min(h_ - 1, int(std::ceil(y1 + half)) + 1);
  int xa = std::max(0, int(std::floor(x0 - half)) - 1), xb = std::min(w_ - 1, int(std::ceil(x1 + half)) + 1);
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) {
      // The absolute value turns the filled shape into a band centred on its outline, so a width
      // of 10 reaches 5 pixels to either side, with coverage fading from 4.5 to 5.5.
      float d = std::fabs(roundRectDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1, radius));
      blend(x, y, c, clamp01(half + 0.5f - d));
    }
}

void Image::drawLine(float x0, float y0, float x1, float y1, float lineWidth, Rgba c, bool additive) {
  float half = lineWidth * 0.5f;
  int ya = std::max(0, int(std::floor(std::min(y0, y1) - half)) - 1);
  int yb = std::min(h_ - 1, int(std::ceil(std::max(y0, y1) + half)) + 1);
  int xa = std::max(0, int(std::floor(std::min(x0, x1) - half)) - 1);
  int xb = std::min(w_ - 1, int(std::ceil(std::max(x0, x1) + half)) + 1);
  float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) {
      float px = x + 0.5f - x0, py = y + 0.5f - y0;
      // t is the nearest point along the segment. Clamping it gives the line round ends, and a
      // segment of zero length becomes a dot instead of dividing by zero.
      float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0;
      float ex = px - t * dx, ey = py - t * dy;
      float cov = clamp01(half + 0.5f - std::sqrt(ex * ex + ey * ey));
      if (additive)
        add(x, y, c, cov);
      else
        blend(x, y, c, cov);
    }
}

void Image::fillDisc(float cx, float cy, float radius, Rgba c, bool additive) {
  // The casts drop the fraction instead of rounding outwards, and the margin of two pixels makes
  // up for that and for the soft edge.
  int ya = std::max(0, int(cy - radius) - 2), yb = std::min(h_ - 1, int(cy + radius) + 2);
  int xa = std::max(0, int(cx - radius) - 2), xb = std::min(w_ - 1, int(cx + radius) + 2);
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) {
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius;
      if (additive)
        add(x, y, c, clamp01(0.5f - d));
      else
        blend(x, y, c, clamp01(0.5f - d));
    }
}

void Image::fillPolygon(const std::vector<float>& xy, Rgba c) {
  // 4 x 4 supersampled even-odd fill: polygons here are few and small.
  std::size_t n = xy.size() / 2;
  // With no points the minimum stays above the maximum, the loops below do not run, and n - 1 is
  // not reached with n = 0.
  float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
  for (std::size_t i = 0; i < n; ++i) {
    minX = std::min(minX, xy[2 * i]);
    maxX = std::max(maxX, xy[2 * i]);
    minY = std::min(minY, xy[2 * i + 1]);
    maxY = std::max(maxY, xy[2 * i + 1]);
  }
  int ya = std::max(0, int(minY) - 1), yb = std::min(h_ - 1, int(maxY) + 1);
  int xa = std::max(0, int(minX) - 1), xb = std::min(w_ - 1, int(maxX) + 1);
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) {
      int inside = 0;
      for (int s = 0; s < 16; ++s) {
        float px = x + (s % 4 + 0.5f) / 4, py = y + (s / 4 + 0.5f) / 4;
        bool in = false;
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
          float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
          // Each edge crossed to the right of the sample flips the state. The first test also
          // proves that yi and yj differ, so the division is sound, and it counts a corner shared
          // by two edges consistently.
          if (((yi > py) != (yj > py)) && (px < (xj - xi) * (py - yi) / (yj - yi) + xi)) in = !in;
        }
        inside += in;
      }
      blend(x, y, c, inside / 16.0f);
    }
}

void Image::composite(const Image& layer, int ox, int oy, bool additive) {
  for (int y = 0; y < layer.h_; ++y)
    for (int x = 0; x < layer.w_; ++x) {
      const Rgba& s = layer.at(x, y);
      if (s.a <= 0) continue;
      if (additive)
        add(ox + x, oy + y, s, 1);
      else
        blend(ox + x, oy + y, s, 1);
    }
}

Image Image::blurred(float radius) const {
  // Blur premultiplied colour so transparent pixels do not darken the edges.
  std::vector<float> buf(static_cast<std::size_t>(w_) * h_ * 4), tmp(buf.size());
  for (std::size_t i = 0; i < px_.size(); ++i) {
    const Rgba& p = px_[i];
    buf[4 * i] = p.r * p.a;
    buf[4 * i + 1] = p.g * p.a;
    buf[4 * i + 2] = p.b * p.a;
    buf[4 * i + 3] = p.a;
  }
  // A radius of 10 gives r = 5 and a window of 11 pixels. The floor of 1 means that even a radius
  // of 0 blurs a little.
  int r = std::max(1, int(radius * 0.58f));  // three box passes of width 2r+1 approximate the gaussian
  for (int pass = 0; pass < 3; ++pass) {
    for (int dir = 0; dir < 2; ++dir) {
      int len = dir == 0 ? w_ : h_, lines = dir == 0 ? h_ : w_;
      for (int l = 0; l < lines; ++l) {
        for (int ch = 0; ch < 4; ++ch) {
          auto idx = [&](int i) {
            i = std::clamp(i, 0, len - 1);
            return dir == 0 ? (static_cast<std::size_t>(l) * w_ + i) * 4 + ch : (static_cast<std::size_t>(i) * w_ + l) * 4 + ch;
          };
          float sum = 0;
          for (int i = -r; i <= r; ++i) sum += buf[idx(i)];
          for (int i = 0; i < len; ++i) {
            tmp[idx(i)] = sum / (2 * r + 1);
            // The window slides by adding the pixel that enters and removing the one that leaves,
            // so the cost does not grow with r. idx() clamps positions, which repeats the border
            // pixel beyond the edge.
            sum += buf[idx(i + r + 1)] - buf[idx(i - r)];
          }
        }
      }
      buf.swap(tmp);
    }
  }
  Image out(w_, h_);
  for (std::size_t i = 0; i < px_.size(); ++i) {
    float a = buf[4 * i + 3];
    out.px_[i] = a > 1e-6f ? Rgba{buf[4 * i] / a, buf[4 * i + 1] / a, buf[4 * i + 2] / a, a} : Rgba{0, 0, 0, 0};
  }
  return out;
}

void Image::scaleAlpha(float f) {
  for (Rgba& p : px_) p.a = clamp01(p.a * f);
}

std::vector<std::uint8_t> Image::bytes() const {
  static const float bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::vector<std::uint8_t> out(px_.size() * 4);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      const Rgba& p = at(x, y);
      // The threshold runs from 1/32 to 31/32 across a 4 x 4 tile. A channel of 0.5 is 127.5
      // before it, so half the tile becomes 127 and half 128, while exact 0 and 1 still give 0 and
      // 255.
      float dither = (bayer[y & 3][x & 3] + 0.5f) / 16.0f;
      float ch[4] = {p.r, p.g, p.b, p.a};
      for (int c = 0; c < 4; ++c)
        out[(static_cast<std::size_t>(y) * w_ + x) * 4 + c] =
            static_cast<std::uint8_t>(std::min(255.0f, clamp01(ch[c]) * 255.0f + dither));
    }
  return out;
}

bool Image::save(const std::string& path) const { return writePng(path, w_, h_, bytes()); }

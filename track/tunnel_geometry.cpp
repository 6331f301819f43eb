// Tunnel geometry without GL: a moving frame that follows the course by a yaw step
// about its up vector and a pitch step about its X axis, and the rings built on it.
#include "track/tunnel_geometry.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "foundation/vector_math.hpp"
#include "track/line_segments.hpp"

namespace {

// Sweeps an elliptical cross-section along a list of course points and writes the result as flat
// float arrays for drawing, plus triangles for collision. The course is smoothed beforehand by
// cutCorners, whose output size pointsAfterCutting predicts. buildTunnelGeometry then walks the
// points once, in course order, and hands Builder each ring together with the one before it. The
// render arrays are slices of one block sized in advance, so the counts computed up front and the
// pushes made by Builder must agree exactly. The start and end data left by the walk have the form
// gateTriangles takes.
constexpr int SURFACE_RING = 32;
constexpr int WALL_RING = 12;
// Each step times its ring size must make one full turn: 32 * pi/16 and 12 * pi/6 are both 2 pi.
// Changing a ring size without its step leaves the tube open or overlapping.
constexpr float SURFACE_STEP = 0.19634955f;  // pi / 16
constexpr float WALL_STEP = 0.5235988f;      // pi / 6
constexpr double RADIANS_TO_DEGREES = 57.29577791868205;
constexpr float NET_INNER = 0.995f;
constexpr float NET_OUTER = 1.005f;

const Vector4 CYAN{0, 1, 1, 1};
const Vector4 RED{1, 0, 0, 1};

Vector3 position(const RefPoint& p) { return {p.x, p.y, p.z}; }

// The frame's axes are its first three columns (it holds no translation).
Vector3 column(const Matrix4& f, int c) { return {f[4 * c], f[4 * c + 1], f[4 * c + 2]}; }

// The angle between two unit vectors, taken in double and from their normalised dot
// product: near a cosine of 1 an acos turns the rounding of a float dot product, or a
// length just off 1, into a spurious turn of some 1e-4 radians at every point, which
// would twist the frame of a straight or flat course. Rounding could also push the
// cosine just outside [-1, 1].
float angleBetween(const Vector3& a, const Vector3& b) {
  const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
  const double lengths = std::sqrt((ax * ax + ay * ay + az * az) * (bx * bx + by * by + bz * bz));
  // The negated comparison also catches NaN, which a plain "<= 0" would let through to the
  // division.
  if (!(lengths > 0.0)) return 0.0f;
  const double cosine = (ax * bx + ay * by + az * bz) / lengths;
  return static_cast<float>(std::acos(std::clamp(cosine, -1.0, 1.0)));
}

// The axis is given in world space, not in the frame's own axes; callers pass the up vector or a
// column of the frame.
Matrix4 turned(const Matrix4& frame, float angle, const Vector3& axis) {
  const float degrees = static_cast<float>(angle * RADIANS_TO_DEGREES);
  return Matrix4::multiply(frame, Matrix4::rotate(degrees, Matrix4::scalar(1), axis));
}

// The frame turned about `axis` by the angle that brings its forward vector to
// `target`; the negative turn is taken when the positive one moves the forward
// vector away from the target (compared with the forward vector before the turn).
Matrix4 turnTowards(const Matrix4& frame, const Vector3& axis, const Vector3& forward, const Vector3& target,
                    float angle) {
  const Matrix4 plus = turned(frame, angle, axis);
  // With forward (0,0,1) and target (1,0,0) the distance before the turn is 1.41. The right sign
  // brings it to 0, the wrong one to 2, so the negative turn is taken. A zero angle leaves the
  // distances equal and keeps the positive turn.
  if (length(target - forward) < length(target - column(plus, 2))) return turned(frame, -angle, axis);
  return plus;
}

// One cross-section in world space. Builder::ring fills the points, and the wall points only on
// request; length, the distance along the course, is set by the caller before net and surface read
// it.
struct Ring {
  std::array<Vector4, SURFACE_RING> surface, inner, outer;
  std::array<Vector4, WALL_RING> wall;
  float length = 0.0f;
};

// Element by element: the lists are reserved, and a push_back stays inline where an
// insert of a short range costs a library copy per vertex.
template <class List>
void pushVertex(List& list, const Vector4& v) {
  list.push_back(v.x);
  list.push_back(v.y);
  list.push_back(v.z);
  list.push_back(1.0f);
}

// Three floats without w, the layout of the collision triangles, unlike the four of a render
// vertex.
void pushCorner(std::vector<float>& list, const Vector4& v) {
  list.push_back(v.x);
  list.push_back(v.y);
  list.push_back(v.z);
}

class Builder {
 public:
  // The cosines and sines are computed once because each ring uses the same angles. This also
  // keeps point k of one ring in line with point k of the next, which the lines and triangles
  // along the course rely on.
  Builder(const std::array<float, 4>& lineColor, TunnelGeometry& geometry) : color_(lineColor), g_(geometry) {
    for (int k = 0; k < SURFACE_RING; ++k) {
      const float t = static_cast<float>(k) * SURFACE_STEP;
      surfaceCos_[k] = std::cos(t);
      surfaceSin_[k] = std::sin(t);
    }
    for (int k = 0; k < WALL_RING; ++k) {
      const float u = static_cast<float>(k) * WALL_STEP;
      wallCos_[k] = std::cos(u);
      wallSin_[k] = std::sin(u);
    }
  }

  void ring(const Matrix4& frame, const Vector3& p, float a, float b, bool withWall, Ring& out) const {
    // The ring is turned by the frame around the origin first and moved to p afterwards; the other
    // order would swing p itself around the origin.
    const Matrix4 m = Matrix4::multiply(frame, Matrix4::translate(Matrix4::scalar(1), p));
    for (int k = 0; k < SURFACE_RING; ++k) {
      const float x = a * surfaceCos_[k];
      const float y = b * surfaceSin_[k];
      out.surface[k] = Matrix4::transform(m, Vector4{x, y, 0, 1});
      // The net copies are scaled in the ring's own plane before the transform, so they shrink or
      // grow across the course only: with a = 10 the inner net lies at 9.95 and the outer at
      // 10.05.
      out.inner[k] = Matrix4::transform(m, Vector4{x * NET_INNER, y * NET_INNER, 0, 1});
      out.outer[k] = Matrix4::transform(m, Vector4{x * NET_OUTER, y * NET_OUTER, 0, 1});
    }
    if (!withWall) return;
    for (int k = 0; k < WALL_RING; ++k) {
      out.wall[k] = Matrix4::transform(m, Vector4{a * wallCos_[k], b * wallSin_[k], 0, 1});
    }
  }

  // The segments around this ring and, from the second ring on, along the course.
  void net(const Ring& ring, const Ring* previous) {
    netPieces(g_.netVertices, ring.surface, previous ? &previous->surface : nullptr);
    netPieces(g_.netInnerVertices, ring.inner, previous ? &previous->inner : nullptr);
    netPieces(g_.netOuterVertices, ring.outer, previous ? &previous->outer : nullptr);
    // Colours and lengths are pushed in the same vertex order as netPieces pushes positions: 2 for
    // the closing line, 62 for the rest of the ring, then 64 along the course. All three nets
    // share them, so they are written once.
    auto vertex = [&](float length) {
      for (float component : color_) g_.netColors.push_back(component);
      g_.netLengths.push_back(length);
    };
    vertex(ring.length);
    vertex(ring.length);
    for (int k = 0; k + 1 < SURFACE_RING; ++k) {
      vertex(ring.length);
      vertex(ring.length);
    }
    if (!previous) return;
    for (int k = 0; k < SURFACE_RING; ++k) {
      // A line along the course starts on the previous ring, so its first vertex takes that ring's
      // length and the value runs smoothly between the two.
      vertex(previous->length);
      vertex(ring.length);
    }
  }

  // Two triangles per ring point between the previous ring and this one; the texture
  // runs once along the segment and eight times around the tube.
  void surface(const Ring& ring, const Ring& previous) {
    for (int k = 0; k < SURFACE_RING; ++k) {
      // The last point joins back to the first: for k = 31, k1 is 0.
      const int k1 = (k + 1) % SURFACE_RING;
      const float v = static_cast<float>(k % 4) * 0.25f;
      // Derived from v instead of from k1, so that every fourth strip ends at 1: k = 3 runs from
      // 0.75 to 1. Taking the next point's own v would give 0 and run the texture backwards across
      // that strip.
      const float v1 = v + 0.25f;
      const Vector4 corners[6] = {previous.surface[k], ring.surface[k1], ring.surface[k],
                                  previous.surface[k], previous.surface[k1], ring.surface[k1]};
      // These pairs and the lengths below follow the order of corners: the first coordinate is 0
      // on the previous ring and 1 on this one. Reordering one of the three lists means reordering
      // all.
      const float tex[12] = {0, v, 1, v1, 1, v, 0, v, 0, v1, 1, v1};
      const float lengths[6] = {previous.length, ring.length, ring.length,
                                previous.length, previous.length, ring.length};
      for (int c = 0; c < 6; ++c) {
        pushVertex(g_.surfaceVertices, corners[c]);
        g_.surfaceTexCoords.push_back(tex[2 * c]);
        g_.surfaceTexCoords.push_back(tex[2 * c + 1]);
        g_.surfaceLengths.push_back(lengths[c]);
      }
    }
  }

  // Receives every second ring, so one wall panel spans two course segments. The corner order is
  // the same as in surface.
  void wall(const Ring& ring, const Ring& previous) {
    for (int j = 0; j < WALL_RING; ++j) {
      const int j1 = (j + 1) % WALL_RING;
      for (const Vector4& corner : {previous.wall[j], ring.wall[j1], ring.wall[j], previous.wall[j],
                                    previous.wall[j1], ring.wall[j1]}) {
        pushCorner(g_.wallTriangles, corner);
      }
    }
  }

 private:
  static void netPieces(FloatArray& list, const std::array<Vector4, SURFACE_RING>& ring,
                        const std::array<Vector4, SURFACE_RING>* previous) {
    // The closing line from point 31 to point 0 comes first, then the 31 lines between neighbours.
    pushVertex(list, ring[SURFACE_RING - 1]);
    pushVertex(list, ring[0]);
    for (int k = 0; k + 1 < SURFACE_RING; ++k) {
      pushVertex(list, ring[k]);
      pushVertex(list, ring[k + 1]);
    }
    if (!previous) return;
    for (int k = 0; k < SURFACE_RING; ++k) {
      pushVertex(list, (*previous)[k]);
      pushVertex(list, ring[k]);
    }
  }

  std::array<float, 4> color_;
  TunnelGeometry& g_;
  float surfaceCos_[SURFACE_RING], surfaceSin_[SURFACE_RING];
  float wallCos_[WALL_RING], wallSin_[WALL_RING];
};

// Grows the chunk's box over every point of a ring.
void enclose(TunnelChunk& chunk, const Ring& ring) {
  // The outer net alone would not do as a bound in the code's terms: all three drawn point sets
  // are enclosed. The wall is left out because it is not drawn.
  for (const auto* points : {&ring.surface, &ring.inner, &ring.outer}) {
    for (const Vector4& v : *points) {
      chunk.min = {std::min(chunk.min.x, v.x), std::min(chunk.min.y, v.y), std::min(chunk.min.z, v.z)};
      chunk.max = {std::max(chunk.max.x, v.x), std::max(chunk.max.y, v.y), std::max(chunk.max.z, v.z)};
    }
  }
}

template <class List>
bool allFinite(const List& values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

bool allFinite(std::initializer_list<Vector3> vectors) {
  return std::all_of(vectors.begin(), vectors.end(),
                     [](const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); });
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The channel at `offset`: up to two hexadecimal digits, read until the first other
// character, as strtol would read them.
float channel(const std::string& text, std::size_t offset) {
  int value = 0;
  // An offset beyond the text runs no iteration and gives 0. Two digits at most keep the value
  // within 255: "A0" gives 10 * 16 + 0 = 160, about 0.627, while a lone "A" gives 10, about 0.039.
  for (std::size_t i = offset; i < offset + 2 && i < text.size(); ++i) {
    const int digit = hexDigit(text[i]);
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  return static_cast<float>(value) / 255.0f;
}

}  // namespace

// "FF8000" gives 1, 128 / 255 (about 0.502), 0 and alpha 1.
std::array<float, 4> tunnelLineColor(const std::string& colorText) {
  return {channel(colorText, 0), channel(colorText, 2), channel(colorText, 4), 1.0f};
}

ArrayBlock::ArrayBlock(std::size_t floats) {
  constexpr std::size_t HUGE_PAGE = std::size_t(2) << 20;
  // At least one float is requested, because malloc(0) may return null and would then be taken for
  // a failed allocation. The memory is not initialised.
  const std::size_t bytes = std::max<std::size_t>(floats, 1) * sizeof(float);
  void* memory = nullptr;
  if (bytes >= HUGE_PAGE / 2) {
    // aligned_alloc wants a size that is a multiple of the alignment, so 1.5 MiB becomes 2 MiB and
    // 2.5 MiB becomes 4 MiB. Blocks under 1 MiB skip this, as rounding would waste more than half.
    const std::size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    memory = std::aligned_alloc(HUGE_PAGE, rounded);
#ifdef MADV_HUGEPAGE
    // Only a hint to the kernel: its result is ignored, since the block works with ordinary pages
    // too.
    if (memory) madvise(memory, rounded, MADV_HUGEPAGE);
#endif
  }
  // Serves small blocks and also large ones whose aligned allocation failed; only a failure here
  // throws.
  if (!memory) memory = std::malloc(bytes);
  if (!memory) throw std::bad_alloc();
  values_.reset(static_cast<float*>(memory));
}

// Memory from both aligned_alloc and malloc is released with free, so the default delete[] must
// not be used.
void ArrayBlock::Free::operator()(float* values) const { std::free(values); }

void TunnelGeometry::freeArrays() {
  // The arrays are bare pointers into the block and would dangle if only the block were released.
  // The two vertex counts keep their values.
  for (FloatArray* array : {&netVertices, &netInnerVertices, &netOuterVertices, &surfaceVertices, &surfaceTexCoords,
                            &netColors, &netLengths, &surfaceLengths}) {
    *array = FloatArray();
  }
  block.reset();
  chunks.clear();
}

std::vector<RefPoint> cutCorners(const std::vector<RefPoint>& points) {
  std::vector<RefPoint> cut;
  if (points.size() < 2) return cut;
  // Each pair yields two points, so n points become 2(n - 1): 5 become 8. Two points stay two but
  // move inwards.
  cut.reserve(2 * (points.size() - 1));
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const float q[5] = {points[i].x, points[i].y, points[i].z, points[i].a, points[i].b};
    const float r[5] = {points[i + 1].x, points[i + 1].y, points[i + 1].z, points[i + 1].a, points[i + 1].b};
    float quarter[5], threeQuarters[5];
    for (int f = 0; f < 5; ++f) {
      const float d = r[f] - q[f];
      // For x going from 0 to 8, d is 8, dq 2 and dr 6, giving new points at 2 and 6. The
      // half-axes a and b are cut likewise, so the tube's width is smoothed with its path.
      const float dq = d * 0.25f;
      const float dr = dq * 3.0f;
      quarter[f] = q[f] + dq;
      threeQuarters[f] = q[f] + dr;
    }
    cut.push_back(RefPoint{quarter[0], quarter[1], quarter[2], quarter[3], quarter[4]});
    cut.push_back(RefPoint{threeQuarters[0], threeQuarters[1], threeQuarters[2], threeQuarters[3], threeQuarters[4]});
  }
  return cut;
}

long long pointsAfterCutting(long long count, int passes, long long limit) {
  // Mirrors the size rule of cutCorners, including 0 for fewer than two points. Stopping once the
  // limit is passed keeps the doubling from overflowing: 5 points and limit 20 go 8, 14, 26, then
  // stop and return 21.
  for (int pass = 0; pass < passes && count <= limit; ++pass) count = count < 2 ? 0 : 2 * (count - 1);
  return std::min(count, limit + 1);
}

bool buildTunnelGeometry(const std::vector<RefPoint>& points, const std::array<float, 4>& lineColor,
                         TunnelGeometry& geometry, LineSegments* lines, std::string& problem) {
  // Clearing first means a failed build leaves no data of an earlier course. Debug lines appended
  // before a later failure do stay in lines.
  geometry = TunnelGeometry{};
  const int n = static_cast<int>(points.size());
  if (n < 3) {
    problem = "too few points";
    return false;
  }
  // Exact sizes: n - 2 rings, 64 net vertices around each ring and 64 along each
  // segment, 192 surface vertices per segment, 24 wall triangles per pair of odd rings.
  const std::size_t rings = static_cast<std::size_t>(n - 2);
  // For n = 10 there are 8 rings, so 64 * 8 + 64 * 7 = 960 net vertices and 192 * 7 = 1344 surface
  // vertices.
  const std::size_t netCount = 64 * rings + 64 * (rings - 1);
  const std::size_t surfaceCount = 192 * (rings - 1);
  // A net vertex takes 17 floats: three positions of 4, a colour of 4 and a length. A surface
  // vertex takes 7: position 4, texture 2, length 1. For n = 10 that makes 25728 floats, and a new
  // array needs its share added here.
  geometry.block = ArrayBlock(17 * netCount + 7 * surfaceCount);
  float* next = geometry.block.data();
  auto carve = [&next](std::size_t floats) {
    FloatArray array(next, floats);
    next += floats;
    return array;
  };
  geometry.netVertices = carve(4 * netCount);
  geometry.netInnerVertices = carve(4 * netCount);
  geometry.netOuterVertices = carve(4 * netCount);
  geometry.surfaceVertices = carve(4 * surfaceCount);
  geometry.surfaceTexCoords = carve(2 * surfaceCount);
  geometry.netColors = carve(4 * netCount);
  geometry.netLengths = carve(netCount);
  geometry.surfaceLengths = carve(surfaceCount);
  geometry.wallTriangles.reserve(9 * 24 * ((rings + 1) / 2));
  geometry.chunks.reserve((rings + TunnelChunk::RINGS - 1) / TunnelChunk::RINGS);

  if (lines) {
    lines->addUnitAxes(Vector3{0, 0, 0});
    lines->addSegment(position(points[0]), position(points[1]), CYAN);
  }

  Builder builder(lineColor, geometry);
  Matrix4 frame;
  // up and forward carry the frame's second and third columns from one point to the next, so they
  // must match the frame whenever a turn is made.
  Vector3 up{0, 1, 0};
  Vector3 forward{0, 0, 1};
  Vector3 tangent = forward;
  Vector3 axisX{1, 0, 0}, axisY{0, 1, 0};
  float courseLength = 0.0f;
  Ring rings2[2];
  Ring wallRings[2];
  Ring* previous = nullptr;
  Ring* previousWall = nullptr;

  // The first and last points get no ring; they only serve as neighbours for the direction at
  // points 1 and n - 2.
  for (int i = 1; i <= n - 2; ++i) {
    const Vector3 p = position(points[i]);
    const Vector3 difference = position(points[i + 1]) - position(points[i - 1]);
    const float differenceLength = length(difference);
    // A course that doubles back (or repeats a point) has no direction here: keep going straight on.
    tangent = differenceLength > 1e-6f ? difference * (1.0f / differenceLength) : forward;
    if (lines) {
      lines->addSegment(p, position(points[i + 1]), CYAN);
      lines->addSegment(p, p + tangent, RED);
    }

    // Yaw about the up vector until the forward vector lies in the plane of up and tangent.
    const Vector3 flat = tangent - up * dot(up, tangent);
    const float flatLength = length(flat);
    // The tangent is a unit vector, so below 0.01 it is within about 0.6 degrees of the up axis.
    // Its flat part is then mostly rounding noise and gives no usable yaw; the pitch does the
    // turning alone.
    if (flatLength > 0.01f) {
      const Vector3 target = flat * (1.0f / flatLength);
      frame = turnTowards(frame, up, forward, target, angleBetween(target, forward));
    }
    // Pitch about the frame's own X axis onto the tangent.
    const Vector3 pitchAxis = column(frame, 0);
    // Both vectors are read after the yaw, which has just turned them; the values from before it
    // would pitch about the wrong axis.
    const Vector3 pitchForward = column(frame, 2);
    frame = turnTowards(frame, pitchAxis, pitchForward, tangent, angleBetween(pitchForward, tangent));

    axisX = column(frame, 0);
    axisY = column(frame, 1);
    forward = column(frame, 2);
    // The tilted axis, not the world's vertical, is the up vector for the next point. This lets
    // the frame follow a vertical loop without flipping over at the top.
    up = axisY;
    if (lines) lines->addAxes(p, axisX, axisY, forward);

    const float a = points[i].a;
    const float b = points[i].b;
    if (i == 1) {
      geometry.startPosition = p;
      geometry.startDirection = tangent;
      geometry.startFrame = frame;
      geometry.startHalfAxisX = axisX * a;
      geometry.startHalfAxisY = axisY * b;
    }
    // The stretch from point 0 counts, so the first ring's length is its distance from that point,
    // not 0.
    courseLength += length(p - position(points[i - 1]));

    const bool wallRing = (i % 2) == 1;
    // Two slots suffice because only the ring before is needed: odd points use slot 1, even points
    // slot 0, and previous still points at the other one.
    Ring& ring = rings2[i % 2];
    ring.length = courseLength;
    builder.ring(frame, p, a, b, wallRing, ring);
    const int ringIndex = i - 1;
    if (ringIndex % TunnelChunk::RINGS == 0) {
      TunnelChunk chunk;
      // The box starts at a point of the ring; starting from zero would stretch it to the world
      // origin.
      chunk.min = chunk.max = Vector3{ring.surface[0].x, ring.surface[0].y, ring.surface[0].z};
      // Taken before this ring is pushed, so the chunk begins exactly where the last one ended.
      chunk.surfaceFirst = static_cast<int>(geometry.surfaceVertices.size() / 4);
      chunk.netFirst = static_cast<int>(geometry.netVertices.size() / 4);
      geometry.chunks.push_back(chunk);
    }
    TunnelChunk& chunk = geometry.chunks.back();
    enclose(chunk, ring);
    // The segment back to the previous ring belongs to this chunk, even when that ring belongs to
    // the one before. Without this, a chunk's first segment would stick out of its box and could
    // vanish while in view.
    if (previous) enclose(chunk, *previous);
    builder.net(ring, previous);
    if (previous) builder.surface(ring, *previous);
    // The first ring has no segment behind it, so a full first chunk holds 3 * 192 = 576 surface
    // vertices and later full ones 768.
    chunk.surfaceCount = static_cast<int>(geometry.surfaceVertices.size() / 4) - chunk.surfaceFirst;
    chunk.netCount = static_cast<int>(geometry.netVertices.size() / 4) - chunk.netFirst;
    if (wallRing) {
      if (previousWall) builder.wall(ring, *previousWall);
      // A copy is kept because wall rings all use slot 1 of rings2, and the next one would
      // overwrite it. The copy slots alternate, and the wall is built before previousWall moves
      // on.
      wallRings[(i / 2) % 2] = ring;
      previousWall = &wallRings[(i / 2) % 2];
    }
    previous = &ring;
  }

  // The last ring's point; tangent, axisX and axisY still hold the values of that final step.
  const RefPoint& last = points[n - 2];
  geometry.endPosition = position(last);
  geometry.endDirection = tangent;
  geometry.endHalfAxisX = axisX * last.a;
  geometry.endHalfAxisY = axisY * last.b;
  if (lines) lines->addUnitAxes(position(points[0]));

  geometry.netVertexCount = static_cast<int>(geometry.netVertices.size() / 4);
  geometry.surfaceVertexCount = static_cast<int>(geometry.surfaceVertices.size() / 4);

  // Sizes keep counting past the capacity, so both a shortfall and an overrun show up here.
  const bool complete = geometry.netVertices.complete() && geometry.netInnerVertices.complete() &&
                        geometry.netOuterVertices.complete() && geometry.surfaceVertices.complete() &&
                        geometry.surfaceTexCoords.complete() && geometry.netColors.complete() &&
                        geometry.netLengths.complete() && geometry.surfaceLengths.complete();
  if (!complete) {
    problem = "array sizes do not match the course";
    geometry = TunnelGeometry{};
    return false;
  }
  const bool finite =
      allFinite(geometry.netInnerVertices) && allFinite(geometry.netOuterVertices) &&
      allFinite(geometry.netVertices) && allFinite(geometry.surfaceVertices) && allFinite(geometry.netLengths) &&
      allFinite(geometry.surfaceLengths) && allFinite(geometry.wallTriangles) &&
      allFinite({geometry.startPosition, geometry.startDirection, geometry.startHalfAxisX, geometry.startHalfAxisY,
                 geometry.endPosition, geometry.endDirection, geometry.endHalfAxisX, geometry.endHalfAxisY});
  // Huge or non-finite input spreads through the frame into the vertices, so checking the results
  // covers the points, the half-axes and the arithmetic at once.
  if (!finite) {
    problem = "coordinates out of range";
    geometry = TunnelGeometry{};
    return false;
  }
  return true;
}

std::array<float, 36> gateTriangles(const Vector3& position, const Vector3& direction, const Vector3& hx,
                                    const Vector3& hy, float near, float far) {
  std::array<float, 36> triangles{};
  std::size_t at = 0;
  // Each offset gives one rectangle of two triangles. A negative offset lies behind position, and
  // offsets are multiples of direction's length, so they are distances only if it is a unit
  // vector.
  for (float offset : {near, far}) {
    const Vector3 centre = position + direction * offset;
    // The corners go round the rectangle that encloses the ellipse: half-axes (2,0,0) and (0,1,0)
    // give x of 2 or -2 and y of 1 or -1 about the centre.
    const Vector3 c1 = centre + hx + hy;
    const Vector3 c2 = centre - hx + hy;
    const Vector3 c3 = centre - hx - hy;
    const Vector3 c4 = centre + hx - hy;
    // The two triangles share the diagonal from c1 to c3 and go round in the same sense.
    for (const Vector3& corner : {c3, c4, c1, c1, c2, c3}) {
      triangles[at++] = corner.x;
      triangles[at++] = corner.y;
      triangles[at++] = corner.z;
    }
  }
  return triangles;
}

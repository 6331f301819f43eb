// Tunnel geometry without GL: corner cutting, counts, the moving frame on straight,
// turning and vertical courses, texture coordinates, lengths, wall, gates, debug
// lines, degenerate courses; and the tunnel's checks and animation that need no GL.
#include "track/tunnel_geometry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/frame_context.hpp"
#include "track/line_list.hpp"
#include "track/stream_tunnel.hpp"

namespace {

// Feeds small hand-made courses to buildTunnelGeometry and compares the resulting arrays, frames
// and end positions with values that can be worked out on paper. Most tests go through build,
// which fails the test when a course is refused; the refusal and degenerate tests call the builder
// directly. The gate tests pass the built end positions, directions and half axes on to
// gateTriangles. The last tests drive StreamTunnel itself and read its refusals from captured
// stdout. The colour's first three channels differ, so swapped channels would show.
const std::array<float, 4> COLOR{0.25f, 0.5f, 1.0f, 1.0f};

// Point i lies at z = start + spacing * i. The first and last points get no ring, so 6 points 10
// apart give a tunnel from z = 10 to z = 40.
std::vector<RefPoint> straightAlongZ(int count, float spacing, float a, float b, float start = 0.0f) {
  std::vector<RefPoint> points;
  for (int i = 0; i < count; ++i) points.push_back(RefPoint{0, 0, start + spacing * i, a, b});
  return points;
}

// Points on a horizontal circle of radius 50 about the origin, in the XZ plane at height y.
std::vector<RefPoint> horizontalArc(int count, float y) {
  std::vector<RefPoint> points;
  for (int i = 0; i < count; ++i) {
    // Point 0 is at (0, y, 0) and the course sets off along +Z, bending towards +X. A step of 0.15
    // rad puts neighbours about 7.5 units apart.
    const float angle = 0.15f * i;
    points.push_back(RefPoint{50.0f - 50.0f * std::cos(angle), y, 50.0f * std::sin(angle), 4, 3});
  }
  return points;
}

// The check is an EXPECT because gtest's fatal ASSERT needs a void function. After a refusal the
// test therefore goes on with whatever geometry holds, and the reason is in the failure message.
TunnelGeometry build(const std::vector<RefPoint>& points, LineList* lines = nullptr) {
  TunnelGeometry geometry;
  std::string problem;
  EXPECT_TRUE(buildTunnelGeometry(points, COLOR, geometry, lines, problem)) << problem;
  return geometry;
}

// The matrix is stored column by column, so column c starts at element 4 * c and its fourth
// component is dropped. Columns 0, 1 and 2 of a frame are its X, Y and Z axes.
Vector3 column(const Matrix4& m, int c) { return {m[4 * c], m[4 * c + 1], m[4 * c + 2]}; }

// The tolerance is absolute, per component. A failure is reported at the lines in here, not at the
// caller's.
void expectVector(const Vector3& v, float x, float y, float z, float tolerance = 1e-5f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

// NaN and both infinities count as failures; an empty list passes.
template <class List>
bool allFinite(const List& values) {
  for (float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// The cut interpolates the two cross-section fields along with the position. From {0,0,0,4,8} to
// {4,8,12,0,0} the quarter point is {1,2,3,3,6} and the three-quarter point {3,6,9,1,2}. The
// original end points are dropped, so n points become 2 * (n - 1).
TEST(TunnelGeometry, CornerCuttingTakesAQuarterFromBothEndsOfEverySegment) {
  const std::vector<RefPoint> points = {{0, 0, 0, 4, 8}, {4, 8, 12, 0, 0}, {4, 8, 20, 4, 4}};
  const std::vector<RefPoint> cut = cutCorners(points);
  ASSERT_EQ(cut.size(), 4u);
  const float expected[4][5] = {{1, 2, 3, 3, 6}, {3, 6, 9, 1, 2}, {4, 8, 14, 1, 1}, {4, 8, 18, 3, 3}};
  for (int i = 0; i < 4; ++i) {
    const float got[5] = {cut[i].x, cut[i].y, cut[i].z, cut[i].a, cut[i].b};
    for (int f = 0; f < 5; ++f) EXPECT_FLOAT_EQ(got[f], expected[i][f]) << "point " << i << " field " << f;
  }
  // Zero or negative passes leave the count alone. One pass turns 5 into 8, a second turns 8 into
  // 14.
  EXPECT_EQ(pointsAfterCutting(5, 0, 1000), 5);
  EXPECT_EQ(pointsAfterCutting(5, -2, 1000), 5);
  EXPECT_EQ(pointsAfterCutting(5, 1, 1000), 8);
  EXPECT_EQ(pointsAfterCutting(5, 2, 1000), 14);
  // A count beyond the limit comes back as limit + 1, which lets a caller detect it without the
  // count overflowing over so many passes.
  EXPECT_EQ(pointsAfterCutting(5, INT_MAX, 1000), 1001);
}

// The chunks tile the surface and the net arrays end to end in whole segments and ring
// blocks, and each chunk's box holds every vertex it draws, the glow nets included. The
// course climbs and turns, so the boxes are not flat; the ring counts leave a short last chunk.
TEST(TunnelGeometry, ChunksTileTheArraysAndTheirBoxesHoldTheirVertices) {
  for (int count : {5, 6, 7, 27}) {
    std::vector<RefPoint> points = horizontalArc(count, 0.0f);
    for (std::size_t i = 0; i < points.size(); ++i) points[i].y = 2.0f * static_cast<float>(i);
    const TunnelGeometry g = build(points);
    // The first and last points have neighbours on one side only and carry no ring.
    const int rings = count - 2;
    // Integer division rounded up: a remainder of rings gets a chunk of its own.
    ASSERT_EQ(g.chunks.size(), static_cast<std::size_t>((rings + TunnelChunk::RINGS - 1) / TunnelChunk::RINGS));
    int surfaceAt = 0, netAt = 0;
    for (std::size_t k = 0; k < g.chunks.size(); ++k) {
      const TunnelChunk& c = g.chunks[k];
      SCOPED_TRACE(std::to_string(count) + " points, chunk " + std::to_string(k));
      EXPECT_EQ(c.surfaceFirst, surfaceAt);
      EXPECT_EQ(c.netFirst, netAt);
      const int chunkRings = std::min(TunnelChunk::RINGS, rings - static_cast<int>(k) * TunnelChunk::RINGS);
      // A ring brings 64 vertices for the 32 lines around it and 64 for the 32 lines back to the
      // ring before. The very first ring has no predecessor, so chunk 0 has 64 fewer.
      EXPECT_EQ(c.netCount, 128 * chunkRings - (k == 0 ? 64 : 0));
      // Two neighbouring rings are joined by 32 quads of 6 vertices, 192 in total. A later chunk
      // also owns the segment that leads to it from the previous chunk's last ring; chunk 0 has no
      // such segment.
      EXPECT_EQ(c.surfaceCount, 192 * (chunkRings - (k == 0 ? 1 : 0)));
      surfaceAt += c.surfaceCount;
      netAt += c.netCount;
      // Vertices take four floats, hence the stride. A vertex exactly on a face counts as inside,
      // but there is no tolerance: a box even one rounding step too small fails.
      auto inside = [&](const FloatArray& array, int first, int n) {
        for (int v = first; v < first + n; ++v) {
          const float x = array[4 * v], y = array[4 * v + 1], z = array[4 * v + 2];
          if (x < c.min.x || y < c.min.y || z < c.min.z || x > c.max.x || y > c.max.y || z > c.max.z) return false;
        }
        return true;
      };
      EXPECT_TRUE(inside(g.surfaceVertices, c.surfaceFirst, c.surfaceCount));
      EXPECT_TRUE(inside(g.netVertices, c.netFirst, c.netCount));
      // The inner and outer nets share the vertex order of the main net, so the same range selects
      // the same lines in them.
      EXPECT_TRUE(inside(g.netInnerVertices, c.netFirst, c.netCount));
      EXPECT_TRUE(inside(g.netOuterVertices, c.netFirst, c.netCount));
    }
    // With the start checks above, equal totals prove that there are no gaps, overlaps or vertices
    // left over after the last chunk.
    EXPECT_EQ(surfaceAt, g.surfaceVertexCount);
    EXPECT_EQ(netAt, g.netVertexCount);
  }
}

// The wall uses every second ring and 12 sides, so a joint has 24 triangles. Three rings give one
// joint (1 to 3), six rings give two (1 to 3 to 5), hence 24 and 48.
TEST(TunnelGeometry, CountsForFivePointsWithAndWithoutCornerCutting) {
  const struct {
    int passes, points, rings, wallTriangles;
  } cases[] = {{0, 5, 3, 24}, {1, 8, 6, 48}};
  for (const auto& c : cases) {
    std::vector<RefPoint> points = horizontalArc(5, 0);
    for (int pass = 0; pass < c.passes; ++pass) points = cutCorners(points);
    ASSERT_EQ(static_cast<int>(points.size()), c.points);
    LineList lines;
    const TunnelGeometry g = build(points, &lines);
    // For 3 rings this is 192 vertices around plus 128 lengthwise, the 320 checked at the end.
    EXPECT_EQ(g.netVertexCount, 64 * c.rings + 64 * (c.rings - 1)) << c.passes;
    EXPECT_EQ(g.surfaceVertexCount, 192 * (c.rings - 1));
    for (const FloatArray* net : {&g.netVertices, &g.netInnerVertices, &g.netOuterVertices, &g.netColors}) {
      EXPECT_EQ(net->size(), 4u * g.netVertexCount);
    }
    EXPECT_EQ(g.netLengths.size(), static_cast<std::size_t>(g.netVertexCount));
    EXPECT_EQ(g.surfaceVertices.size(), 4u * g.surfaceVertexCount);
    EXPECT_EQ(g.surfaceTexCoords.size(), 2u * g.surfaceVertexCount);
    EXPECT_EQ(g.surfaceLengths.size(), static_cast<std::size_t>(g.surfaceVertexCount));
    EXPECT_EQ(g.wallTriangles.size(), 9u * c.wallTriangles);
    // Ten line vertices belong to each ring and 14 do not depend on the course: 44 for 3 rings, 74
    // for 6.
    EXPECT_EQ(lines.positions.size(), 14u + 10u * c.rings) << "line list vertices";
    EXPECT_EQ(lines.colours.size(), lines.positions.size());
  }
  EXPECT_EQ(build(horizontalArc(5, 0)).netVertexCount, 320);
  EXPECT_EQ(build(horizontalArc(5, 0)).surfaceVertexCount, 384);
}

TEST(TunnelGeometry, StraightCourseAlongZKeepsTheFrameAtIdentity) {
  const TunnelGeometry g = build(straightAlongZ(6, 10, 3, 2));
  // A default-constructed Matrix4 serves as the expected identity.
  const Matrix4 identity;
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(g.startFrame[i], identity[i]);
  // The start is the second reference point and the end the last but one.
  expectVector(g.startPosition, 0, 0, 10);
  expectVector(g.startDirection, 0, 0, 1);
  expectVector(g.startHalfAxisX, 3, 0, 0);
  expectVector(g.startHalfAxisY, 0, 2, 0);
  expectVector(g.endPosition, 0, 0, 40);
  expectVector(g.endDirection, 0, 0, 1);
  expectVector(g.endHalfAxisX, 3, 0, 0);
  expectVector(g.endHalfAxisY, 0, 2, 0);
  // The first ring: point k at (3 cos t, 2 sin t, 10); the net starts with 31 -> 0, then 0 -> 1.
  const float t31 = 31 * 0.19634955f;
  // Point 31 is one step of 2 pi / 32 short of a full turn, at about (2.94, -0.39). Floats 0 to 3
  // are that vertex and floats 4 to 7 are ring point 0, the other end of the first line.
  EXPECT_NEAR(g.netVertices[0], 3 * std::cos(t31), 1e-5);
  EXPECT_NEAR(g.netVertices[1], 2 * std::sin(t31), 1e-5);
  EXPECT_FLOAT_EQ(g.netVertices[2], 10);
  EXPECT_FLOAT_EQ(g.netVertices[3], 1);
  EXPECT_NEAR(g.netVertices[4], 3, 1e-6);
  EXPECT_NEAR(g.netVertices[5], 0, 1e-6);
  // Inner and outer nets are the same net scaled across the course only.
  EXPECT_NEAR(g.netInnerVertices[4], 3 * 0.995f, 1e-5);
  EXPECT_NEAR(g.netOuterVertices[4], 3 * 1.005f, 1e-5);
  EXPECT_FLOAT_EQ(g.netOuterVertices[6], 10);
  // Every surface vertex lies on its ring's plane and on the ellipse.
  for (int v = 0; v < g.surfaceVertexCount; ++v) {
    const float x = g.surfaceVertices[4 * v], y = g.surfaceVertices[4 * v + 1], z = g.surfaceVertices[4 * v + 2];
    EXPECT_NEAR(x * x / 9 + y * y / 4, 1.0f, 1e-4) << v;
    // Exact comparison works here because the untilted frame adds nothing to the whole-numbered z
    // of a ring.
    EXPECT_TRUE(z == 10 || z == 20 || z == 30 || z == 40) << z;
  }
}

TEST(TunnelGeometry, HorizontalTurnKeepsYUpAndFollowsTheTangent) {
  std::vector<RefPoint> points = horizontalArc(12, 5);
  LineList lines;
  const TunnelGeometry g = build(points, &lines);
  // The frame axes of every meshed point are in the line list: X, Y, Z after tangent and polyline.
  for (int i = 1; i <= 10; ++i) {
    // Unit axes (6 positions) and the first cyan segment (2), then 10 positions per point:
    // polyline, tangent, X, Y, Z.
    const std::size_t base = 8 + (i - 1) * 10;
    // Point 1 has base 8, so its X axis starts at position 12, its Y axis ends at 15, its Z axis
    // at 17 and its tangent at 11. The axis lines share their starting point, which is why one
    // start serves for the differences below.
    const Vector4 from = lines.positions[base + 4];
    const Vector4 yEnd = lines.positions[base + 7];
    // Y must come out as straight up at each meshed point, which shows that the turn builds up no
    // roll. Subtracting coordinates near 50 loses digits, hence the wider tolerance.
    expectVector(Vector3{yEnd.x - from.x, yEnd.y - from.y, yEnd.z - from.z}, 0, 1, 0, 1e-4f);
    const Vector4 zEnd = lines.positions[base + 9];
    const Vector4 tangentEnd = lines.positions[base + 3];
    expectVector(Vector3{zEnd.x - from.x, zEnd.y - from.y, zEnd.z - from.z}, tangentEnd.x - from.x,
                 tangentEnd.y - from.y, tangentEnd.z - from.z, 1e-4f);
  }
  expectVector(column(g.startFrame, 1), 0, 1, 0, 1e-5f);
  expectVector(column(g.startFrame, 2), g.startDirection.x, g.startDirection.y, g.startDirection.z, 1e-5f);
  // The cross-section of this course is 4 by 3, so an end without bank has the full 3 along world
  // Y and no height in its X half axis.
  EXPECT_NEAR(g.endHalfAxisY.y, 3.0f, 1e-4);
  EXPECT_NEAR(g.endHalfAxisX.y, 0.0f, 1e-4);
}

// A tangent straight up has no heading in the XZ plane to turn towards. A quarter turn about X
// must do it: Z goes from (0, 0, 1) to (0, 1, 0), Y from (0, 1, 0) to (0, 0, -1), and X stays.
TEST(TunnelGeometry, VerticalTangentIsReachedByThePitchStepAlone) {
  std::vector<RefPoint> points;
  for (int i = 0; i < 5; ++i) points.push_back(RefPoint{0, 5.0f * i, 0, 2, 2});
  const TunnelGeometry g = build(points);
  expectVector(g.startDirection, 0, 1, 0);
  expectVector(column(g.startFrame, 0), 1, 0, 0);
  expectVector(column(g.startFrame, 1), 0, 0, -1);
  expectVector(column(g.startFrame, 2), 0, 1, 0);
  expectVector(g.endHalfAxisY, 0, 0, -2);
}

TEST(TunnelGeometry, TextureCoordinatesRepeatEveryFourRingPoints) {
  const TunnelGeometry g = build(straightAlongZ(5, 10, 3, 2));
  // Segments hold 32 quads of 6 vertices with two floats per vertex. Segment 1, k = 4, corner 0 is
  // vertex (32 + 4) * 6 = 216, at floats 432 and 433.
  auto texAt = [&](int segment, int k, int corner) {
    const int vertex = (segment * 32 + k) * 6 + corner;
    return std::pair<float, float>{g.surfaceTexCoords[2 * vertex], g.surfaceTexCoords[2 * vertex + 1]};
  };
  using T = std::pair<float, float>;
  // Ring point 3 to 4 runs t from 0.75 to 1.0; point 4 to 5 restarts at 0.
  EXPECT_EQ(texAt(0, 3, 0), T(0, 0.75f));
  // The first coordinate is 0 on the nearer ring and 1 on the farther one. The second must reach
  // 1.0 here instead of wrapping to 0, or this quad would show the texture squeezed backwards from
  // 0.75 to 0.
  EXPECT_EQ(texAt(0, 3, 1), T(1, 1.0f));
  EXPECT_EQ(texAt(0, 3, 2), T(1, 0.75f));
  EXPECT_EQ(texAt(0, 3, 3), T(0, 0.75f));
  EXPECT_EQ(texAt(0, 3, 4), T(0, 1.0f));
  EXPECT_EQ(texAt(0, 3, 5), T(1, 1.0f));
  EXPECT_EQ(texAt(1, 4, 0), T(0, 0));
  EXPECT_EQ(texAt(1, 4, 1), T(1, 0.25f));
}

// Lengths count from the first reference point, not from the first ring, so the first ring already
// has 10.
TEST(TunnelGeometry, EveryVertexCarriesTheLengthOfItsRing) {
  const TunnelGeometry g = build(straightAlongZ(5, 10, 3, 2));
  for (int v = 0; v < 64; ++v) EXPECT_EQ(g.netLengths[v], 10.0f) << "first ring, around";
  for (int v = 64; v < 128; ++v) EXPECT_EQ(g.netLengths[v], 20.0f) << "second ring, around";
  // The lines joining the first two rings follow the second ring's own block. Each pair of
  // vertices is one line, from the earlier ring to the later.
  for (int v = 128; v < 192; v += 2) {
    EXPECT_EQ(g.netLengths[v], 10.0f);
    EXPECT_EQ(g.netLengths[v + 1], 20.0f);
  }
  // Corners of the first quad: 0, 3 and 4 lie on the nearer ring, 1, 2 and 5 on the farther.
  const float first[6] = {10, 20, 20, 10, 10, 20};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(g.surfaceLengths[c], first[c]);
  EXPECT_EQ(g.surfaceLengths[g.surfaceVertexCount - 1], 30.0f);
  EXPECT_EQ(g.netColors[0], COLOR[0]);
  // Index 4 * n - 2 is the blue channel of the last vertex; with the first vertex's red it shows
  // that the fill spans the array.
  EXPECT_EQ(g.netColors[4 * g.netVertexCount - 2], COLOR[2]);
}

TEST(TunnelGeometry, WallEndsAtTheLastOddRing) {
  // Six points: rings 1 to 4; the wall joins rings 1 and 3, the last segment has none.
  const TunnelGeometry g = build(straightAlongZ(6, 10, 3, 2));
  ASSERT_EQ(g.wallTriangles.size(), 9u * 24);
  float minZ = 1e9f, maxZ = -1e9f;
  // Starting at 2 in steps of 3 visits the z values. The visible mesh runs on to z = 40, the wall
  // stops at 30.
  for (std::size_t i = 2; i < g.wallTriangles.size(); i += 3) {
    minZ = std::min(minZ, g.wallTriangles[i]);
    maxZ = std::max(maxZ, g.wallTriangles[i]);
  }
  EXPECT_EQ(minZ, 10.0f);
  EXPECT_EQ(maxZ, 30.0f);
  // First triangle: previous ring point 0, this ring point 1, this ring point 0.
  EXPECT_FLOAT_EQ(g.wallTriangles[0], 3.0f);
  EXPECT_FLOAT_EQ(g.wallTriangles[2], 10.0f);
  // 0.5235988 is 2 pi / 12, one side of the 12-sided wall, giving a point at about (2.6, 1.0).
  EXPECT_NEAR(g.wallTriangles[3], 3 * std::cos(0.5235988f), 1e-5);
  EXPECT_NEAR(g.wallTriangles[4], 2 * std::sin(0.5235988f), 1e-5);
  EXPECT_FLOAT_EQ(g.wallTriangles[5], 30.0f);
}

// Bounds of one gate rectangle (two triangles) in the 36 floats of a gate.
struct Rect {
  float minX, maxX, minY, maxY, z;
};
// Picks floats 0 to 17 or 18 to 35 and takes the plane's z from the first vertex. It suits gates
// that face along Z; a turned gate would fail the plane check.
Rect rectangle(const std::array<float, 36>& gate, int which) {
  Rect r{1e9f, -1e9f, 1e9f, -1e9f, gate[18 * which + 2]};
  for (int c = 0; c < 6; ++c) {
    const float* p = &gate[18 * which + 3 * c];
    r.minX = std::min(r.minX, p[0]);
    r.maxX = std::max(r.maxX, p[0]);
    r.minY = std::min(r.minY, p[1]);
    r.maxY = std::max(r.maxY, p[1]);
    EXPECT_FLOAT_EQ(p[2], r.z) << "a rectangle lies in one plane";
  }
  return r;
}

// The last two arguments of gateTriangles are distances along the given direction for the two
// rectangles. At the end position z = 100, -2 and -4 give 98 and 96.
TEST(TunnelGeometry, GatesOfAStraightTunnelSitAtTheirOffsets) {
  // Meshed from z = 10 to z = 100 with a = 3 and b = 2.
  const TunnelGeometry g = build(straightAlongZ(12, 10, 3, 2));
  ASSERT_EQ(g.startPosition.z, 10.0f);
  ASSERT_EQ(g.endPosition.z, 100.0f);
  const struct {
    std::array<float, 36> gate;
    float z0, z1;
  } gates[] = {
      {gateTriangles(g.endPosition, g.endDirection, g.endHalfAxisX, g.endHalfAxisY, 0, 2), 100, 102},
      {gateTriangles(g.endPosition, g.endDirection, g.endHalfAxisX, g.endHalfAxisY, -2, -4), 98, 96},
      {gateTriangles(g.startPosition, g.startDirection, g.startHalfAxisX, g.startHalfAxisY, 0, 2), 10, 12},
      {gateTriangles(g.startPosition, g.startDirection, g.startHalfAxisX, g.startHalfAxisY, -2, -4), 8, 6},
  };
  for (const auto& gate : gates) {
    for (int which = 0; which < 2; ++which) {
      const Rect r = rectangle(gate.gate, which);
      EXPECT_FLOAT_EQ(r.z, which == 0 ? gate.z0 : gate.z1);
      EXPECT_FLOAT_EQ(r.minX, -3);
      EXPECT_FLOAT_EQ(r.maxX, 3);
      EXPECT_FLOAT_EQ(r.minY, -2);
      EXPECT_FLOAT_EQ(r.maxY, 2);
    }
  }
  // Corner order: (c3, c4, c1) and (c1, c2, c3).
  const std::array<float, 36> end = gates[0].gate;
  // Read back, c1 is (3, 2), c2 (-3, 2), c3 (-3, -2) and c4 (3, -2). The two triangles share the
  // diagonal from c1 to c3.
  const float corners[6][2] = {{-3, -2}, {3, -2}, {3, 2}, {3, 2}, {-3, 2}, {-3, -2}};
  for (int c = 0; c < 6; ++c) {
    EXPECT_FLOAT_EQ(end[3 * c], corners[c][0]);
    EXPECT_FLOAT_EQ(end[3 * c + 1], corners[c][1]);
  }
}

TEST(TunnelGeometry, GatesFollowTheirOwnEndsDirection) {
  const TunnelGeometry g = build(horizontalArc(12, 0));
  // The far rectangle starts at float 18 with c3, and c1 is its third vertex, at float 24. They
  // are opposite corners, so their mean is the centre.
  const auto gate = gateTriangles(g.endPosition, g.endDirection, g.endHalfAxisX, g.endHalfAxisY, 0, 2);
  // The centre of the far rectangle (mean of c3 and c1) is 2 units along endDirection.
  const Vector3 centre{(gate[18] + gate[24]) / 2, (gate[19] + gate[25]) / 2, (gate[20] + gate[26]) / 2};
  expectVector(centre, g.endPosition.x + 2 * g.endDirection.x, g.endPosition.y + 2 * g.endDirection.y,
               g.endPosition.z + 2 * g.endDirection.z, 1e-4f);
  // Guards the test itself: if both ends pointed the same way, a gate built with the wrong end's
  // direction would pass unnoticed.
  EXPECT_GT(std::fabs(g.endDirection.x - g.startDirection.x), 0.5f) << "the arc turns";
}

TEST(TunnelGeometry, DegenerateCoursesStayFinite) {
  const std::vector<std::vector<RefPoint>> courses = {
      // two consecutive equal points
      {{0, 0, 0, 3, 3}, {0, 0, 10, 3, 3}, {0, 0, 10, 3, 3}, {0, 0, 20, 3, 3}, {0, 0, 30, 3, 3}},
      // doubling back on itself
      {{0, 0, 0, 3, 3}, {0, 0, 10, 3, 3}, {0, 0, 0, 3, 3}, {0, 0, 10, 3, 3}, {0, 0, 0, 3, 3}},
      // a hairpin that turns by almost 180 degrees between two frame updates
      {{0, 0, 0, 3, 3}, {0, 0, 10, 3, 3}, {0.001f, 0, 20, 3, 3}, {0.002f, 0, 10, 3, 3}, {0.003f, 0, 0, 3, 3}},
      // all points equal
      {{5, 5, 5, 3, 3}, {5, 5, 5, 3, 3}, {5, 5, 5, 3, 3}, {5, 5, 5, 3, 3}, {5, 5, 5, 3, 3}},
      // no cross-section
      {{0, 0, 0, 0, 0}, {0, 3, 10, 0, 2}, {4, 0, 20, 2, 0}, {0, 0, 30, 0, 0}, {0, 0, 40, 0, 0}},
  };
  for (std::size_t c = 0; c < courses.size(); ++c) {
    TunnelGeometry g;
    std::string problem;
    // Such courses must be built, not refused. Coinciding points give zero-length differences, and
    // normalising one without a guard would put NaN into the arrays.
    EXPECT_TRUE(buildTunnelGeometry(courses[c], COLOR, g, nullptr, problem)) << c;
    for (const FloatArray* list : {&g.netVertices, &g.netInnerVertices, &g.netOuterVertices, &g.surfaceVertices,
                                   &g.surfaceLengths}) {
      EXPECT_TRUE(allFinite(*list)) << "course " << c;
    }
    EXPECT_TRUE(allFinite(g.wallTriangles)) << "course " << c;
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(g.startFrame[i])) << "course " << c;
  }
}

TEST(TunnelGeometry, CoursesOutOfFloatRangeAreRefused) {
  std::vector<RefPoint> points = straightAlongZ(5, 1, 3, 3);
  // Both values fit a float, whose limit is about 3.4e38, but their difference of 6e38 overflows
  // to infinity. The builder must refuse and leave the net empty.
  points[2].z = 3e38f;
  points[3].z = -3e38f;
  TunnelGeometry g;
  std::string problem;
  EXPECT_FALSE(buildTunnelGeometry(points, COLOR, g, nullptr, problem));
  EXPECT_EQ(problem, "coordinates out of range");
  EXPECT_TRUE(g.netVertices.empty());
}

TEST(StreamTunnel, FewerThanFiveReferencePointsAreRefusedByName) {
  StreamTunnel tunnel;
  tunnel.name = "Kurz";
  tunnel.refPoints = straightAlongZ(4, 10, 3, 3);
  // The count is a field of its own beside the vector, so a test that fills the points by hand has
  // to set both.
  tunnel.refPointCount = 4;
  testing::internal::CaptureStdout();
  tunnel.LoadBO();
  // The text is compared to the letter, including its spelling and the line break.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "StreamTunnel::LoadBO(): error at loading Kurz require min 5 referenc points!\n");
  EXPECT_FALSE(tunnel.loaded);
  EXPECT_EQ(tunnel.wall.rigidBody(), nullptr);
  EXPECT_EQ(tunnel.refPoints.size(), 4u);
}

TEST(StreamTunnel, ImpossibleCornerCuttingIsRefusedByName) {
  StreamTunnel tunnel;
  tunnel.name = "Endlos";
  tunnel.refPoints = straightAlongZ(5, 10, 3, 3);
  tunnel.refPointCount = 5;
  tunnel.subdivisionPasses = INT_MAX;
  testing::internal::CaptureStdout();
  tunnel.LoadBO();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "StreamTunnel::LoadBO(): error at loading Endlos cannot build the course: too many subdivision passes\n");
  EXPECT_FALSE(tunnel.loaded);
  // Still 5 points: the refusal comes before the course is replaced by a cut one.
  EXPECT_EQ(tunnel.refPoints.size(), 5u);
}

// Five points become 2 * 4 = 8. With a spacing of 8 the first lands a quarter into the first
// segment, at 2, and the last three quarters into the final one, at 24 + 6 = 30.
TEST(StreamTunnel, SubdivideReplacesThePointsAndTheirCount) {
  StreamTunnel tunnel;
  tunnel.refPoints = straightAlongZ(5, 8, 3, 3);
  tunnel.refPointCount = 5;
  tunnel.subdivide();
  EXPECT_EQ(tunnel.refPointCount, 8);
  ASSERT_EQ(tunnel.refPoints.size(), 8u);
  EXPECT_FLOAT_EQ(tunnel.refPoints[0].z, 2.0f);
  EXPECT_FLOAT_EQ(tunnel.refPoints[7].z, 30.0f);
}

TEST(StreamTunnel, UpdateMovesThePulseAndTurnsTheTexture) {
  StreamTunnel tunnel;
  // The frame time is a global shared with other tests in the process, so it is put back at the
  // end. The checks between are EXPECTs, which do not return early and skip that.
  const double saved = frame.frameDelta;
  frame.frameDelta = 0.5;
  tunnel.pulsePosition = 10.0f;
  tunnel.update();
  // Half a second moves the pulse back by 15, a speed of 30 per second, and turns the texture by
  // 10 degrees. The wrap is tested before the move, so -5 survives until the next update.
  EXPECT_FLOAT_EQ(tunnel.pulsePosition, -5.0f);
  EXPECT_FLOAT_EQ(tunnel.textureAngle, 0.5f * 0.34906587f);
  tunnel.update();
  EXPECT_FLOAT_EQ(tunnel.pulsePosition, 40.0f) << "wrapped to 55, then moved on";
  // Far below zero gives the same 40 as -5 did: the position is reset to 55, not raised by a fixed
  // period.
  tunnel.pulsePosition = -125.0f;
  tunnel.update();
  EXPECT_FLOAT_EQ(tunnel.pulsePosition, 40.0f);

  // This is 2 pi as a float. The reset comes before the step, so the result is one step from 0 and
  // not 0 itself.
  tunnel.textureAngle = 6.2831854820251465f;
  tunnel.update();
  EXPECT_FLOAT_EQ(tunnel.textureAngle, 0.5f * 0.34906587f) << "a full turn starts again at 0";
  frame.frameDelta = saved;
}

}  // namespace

// The geometry of one tunnel computed from its course, without GL or physics: corner
// cutting, the moving frame, the surface, net and wall rings, start and end data, gates.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "foundation/matrix4.hpp"
#include "track/level.hpp"

class LineSegments;

// One allocation for the eight render arrays of a tunnel. A long tunnel's arrays
// take megabytes, and on virtual machines the first touch of every fresh 4 KB page
// costs more than computing what goes into it; the block asks for huge pages.
class ArrayBlock {
 public:
  ArrayBlock() = default;
  explicit ArrayBlock(std::size_t floats);
  float* data() const { return values_.get(); }
  void reset() { values_.reset(); }

 private:
  struct Free {
    void operator()(float* values) const;
  };
  std::unique_ptr<float[], Free> values_;
};

// A run of floats inside an ArrayBlock, filled once up to its fixed capacity.
class FloatArray {
 public:
  FloatArray() = default;
  FloatArray(float* values, std::size_t capacity) : values_(values), capacity_(capacity) {}

  void push_back(float value) {
    if (size_ < capacity_) values_[size_] = value;
    ++size_;  // counting on lets the builder see an overrun without writing past the run
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool complete() const { return size_ == capacity_; }
  float* data() { return values_; }
  const float* data() const { return values_; }
  float operator[](std::size_t i) const { return values_[i]; }
  const float* begin() const { return values_; }
  const float* end() const { return values_ + size_; }

 private:
  float* values_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// A run of consecutive rings of the render arrays: its vertices are one contiguous range
// of the surface and one of each net array, and its box holds every one of them (the
// glow nets included), so a box out of view means nothing of the run can be seen.
struct TunnelChunk {
  // Four rings: finer chunks, measured, took no more time off the passes.
  static constexpr int RINGS = 4;
  Vector3 min, max;
  int surfaceFirst = 0, surfaceCount = 0;  // in vertices
  int netFirst = 0, netCount = 0;
};

// Everything a tunnel builds from its course; the eight arrays are separate, not
// interleaved, with fixed element sizes, and live in `block`.
struct TunnelGeometry {
  ArrayBlock block;
  FloatArray netVertices;       // 4 floats (x, y, z, 1), pairs forming GL lines
  FloatArray netInnerVertices;  // the net scaled by 0.995 across the course
  FloatArray netOuterVertices;  // the net scaled by 1.005 across the course
  FloatArray surfaceVertices;   // 4 floats, triples forming GL triangles
  FloatArray surfaceTexCoords;  // 2 floats per surface vertex
  FloatArray netColors;         // 4 floats: the net colour for every net vertex
  FloatArray netLengths;        // course length at every net vertex
  FloatArray surfaceLengths;    // course length at every surface vertex
  int netVertexCount = 0;
  int surfaceVertexCount = 0;
  // The rings in runs of TunnelChunk::RINGS, in array order, covering the arrays end to end:
  // a run holds its rings' net lines around them, the lines and surface towards the ring before.
  std::vector<TunnelChunk> chunks;
  // Collision wall: 9 floats per triangle, three (x, y, z) corners in world space.
  std::vector<float> wallTriangles;

  Vector3 startPosition, startDirection, startHalfAxisX, startHalfAxisY;
  Matrix4 startFrame;  // rotation of the moving frame at the first meshed point
  Vector3 endPosition, endDirection, endHalfAxisX, endHalfAxisY;

  // Frees the eight arrays and empties them (and the chunks); the wall and the start and
  // end data stay.
  void freeArrays();
};

// One pass of Chaikin corner cutting over all five fields: each consecutive pair
// (Q, R) gives Q + (R - Q)/4 and Q + 3(R - Q)/4; the end points are not kept.
std::vector<RefPoint> cutCorners(const std::vector<RefPoint>& points);

// Tunnels with fewer reference points are not built.
constexpr int MIN_TUNNEL_POINTS = 5;

// The debug lines' colour of a tunnel from its level line's colour text ("RRGGBB"): each
// channel up to two hexadecimal digits, read until the first other character; alpha 1.
std::array<float, 4> tunnelLineColor(const std::string& colorText);

// Number of points after `passes` cuts of a course of `count` points (0 or negative
// passes cut nothing); saturates at `limit` + 1 so callers can refuse huge results.
long long pointsAfterCutting(long long count, int passes, long long limit);

// Builds the rings from point 1 to point n - 2 of an already cut course of at least
// three points. Appends the debug lines to `lines` when given. Returns false, with
// `problem` set, when the result would hold a coordinate that is not finite.
bool buildTunnelGeometry(const std::vector<RefPoint>& points, const std::array<float, 4>& lineColor,
                         TunnelGeometry& geometry, LineSegments* lines, std::string& problem);

// The four triangles of one gate: two rectangles around the cross-section at
// `position` (half-axis vectors hx, hy), shifted along `direction` by `near` and `far`.
// 36 floats: three (x, y, z) corners per triangle.
std::array<float, 36> gateTriangles(const Vector3& position, const Vector3& direction, const Vector3& hx,
                                    const Vector3& hy, float near, float far);

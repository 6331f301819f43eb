// Coloured line segments collected on the CPU (course, tangents, frames), without GL:
// the tunnel geometry writes them, LineList uploads and draws them.
#pragma once

#include <vector>

#include "foundation/matrix4.hpp"

class LineSegments {
 public:
  std::vector<Vector4> positions;  // (x, y, z, 1), two per segment
  std::vector<Vector4> colours;    // one per position
  bool valid = false;              // cleared by every append: whoever draws the lists must renew its copy

  // One segment in one colour.
  void addSegment(const Vector3& from, const Vector3& to, const Vector4& colour);
  // Three segments from the origin along ax (red), ay (green) and az (blue).
  void addAxes(const Vector3& origin, const Vector3& ax, const Vector3& ay, const Vector3& az);
  void addUnitAxes(const Vector3& origin);
};

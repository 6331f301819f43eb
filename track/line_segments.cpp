// Appending debug line segments: two points and two colours per segment.
#include "track/line_segments.hpp"

#include "foundation/vector_math.hpp"

namespace {

const Vector4 RED{1.0f, 0.0f, 0.0f, 1.0f};
const Vector4 GREEN{0.0f, 1.0f, 0.0f, 1.0f};
const Vector4 BLUE{0.0f, 0.0f, 1.0f, 1.0f};

// With w = 1 the translation in the camera matrix applies to the point.
Vector4 point(const Vector3& p) { return Vector4{p.x, p.y, p.z, 1.0f}; }

}  // namespace

// The colour is stored twice because GL_LINES takes one per vertex; this keeps both lists equally
// long.
void LineSegments::addSegment(const Vector3& from, const Vector3& to, const Vector4& colour) {
  positions.push_back(point(from));
  positions.push_back(point(to));
  colours.push_back(colour);
  colours.push_back(colour);
  valid = false;
}

// The axes are offsets, not end points, and keep their length: origin (1, 2, 3) with ax (2, 0, 0)
// gives a red line to (3, 2, 3).
void LineSegments::addAxes(const Vector3& origin, const Vector3& ax, const Vector3& ay, const Vector3& az) {
  valid = false;
  addSegment(origin, origin + ax, RED);
  addSegment(origin, origin + ay, GREEN);
  addSegment(origin, origin + az, BLUE);
}

void LineSegments::addUnitAxes(const Vector3& origin) {
  addAxes(origin, Vector3{1.0f, 0.0f, 0.0f}, Vector3{0.0f, 1.0f, 0.0f}, Vector3{0.0f, 0.0f, 1.0f});
}

// Coloured debug line segments of a tunnel (course, tangents, frames), uploaded
// into two buffers the first time they are drawn after a change.
#pragma once

#include <GL/glew.h>

#include <vector>

#include "foundation/matrix4.hpp"

class LineList {
 public:
  LineList() = default;
  LineList(const LineList&) = delete;
  LineList& operator=(const LineList&) = delete;
  // Deletes the buffers when they exist (needs the GL context).
  ~LineList();

  std::vector<Vector4> positions;  // (x, y, z, 1), two per segment
  std::vector<Vector4> colours;    // one per position
  GLuint positionBuffer = 0;       // exists while uploaded
  GLuint colourBuffer = 0;
  int vertexCount = 0;             // positions uploaded
  bool uploaded = false;
  bool valid = false;              // the buffers match the lists

  // One segment in one colour.
  void addSegment(const Vector3& from, const Vector3& to, const Vector4& colour);
  // Three segments from the origin along ax (red), ay (green) and az (blue).
  void addAxes(const Vector3& origin, const Vector3& ax, const Vector3& ay, const Vector3& az);
  void addUnitAxes(const Vector3& origin);
  // (Re)creates the buffers from the lists.
  void upload();
  // Draws with `program` and the race camera (frame.view, frame.projection).
  void draw(GLuint program);
};

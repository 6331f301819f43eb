// Coloured debug line segments of a tunnel (course, tangents, frames), uploaded
// into two buffers the first time they are drawn after a change (`valid` cleared).
#pragma once

#include <GL/glew.h>

#include "track/line_segments.hpp"

class LineList : public LineSegments {
 public:
  LineList() = default;
  LineList(const LineList&) = delete;
  LineList& operator=(const LineList&) = delete;
  // Deletes the buffers when they exist (needs the GL context).
  ~LineList();

  GLuint positionBuffer = 0;  // exists while uploaded
  GLuint colourBuffer = 0;
  int vertexCount = 0;  // positions uploaded
  bool uploaded = false;

  // (Re)creates the buffers from the lists.
  void upload();
  // Draws with `program` and the race camera (frame.view, frame.projection).
  void draw(GLuint program);
};

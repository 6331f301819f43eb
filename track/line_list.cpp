// Debug line lists: segments collected on the CPU, uploaded lazily, drawn as GL_LINES
// with the race camera.
#include "track/line_list.hpp"

#include "foundation/frame_context.hpp"

namespace {

// The buffer must be bound before glVertexAttribPointer, which records the buffer bound at that
// moment. A program without the attribute leaves location at -1, which tells draw there is nothing
// to disable afterwards.
void pointAttribute(GLuint program, const char* name, GLuint buffer, GLint& location) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  location = glGetAttribLocation(program, name);
  if (location == -1) return;
  glEnableVertexAttribArray(static_cast<GLuint>(location));
  glVertexAttribPointer(static_cast<GLuint>(location), 4, GL_FLOAT, GL_FALSE, 0, nullptr);
}

}  // namespace

LineList::~LineList() {
  if (uploaded) {
    glDeleteBuffers(1, &positionBuffer);
    glDeleteBuffers(1, &colourBuffer);
  }
}

// Old buffers go first, so a repeated upload does not leak them. With empty lists no buffer is
// made, yet valid still becomes true: draw then returns early until something clears valid again.
void LineList::upload() {
  if (uploaded) {
    glDeleteBuffers(1, &positionBuffer);
    glDeleteBuffers(1, &colourBuffer);
    positionBuffer = colourBuffer = 0;
    uploaded = false;
  }
  if (!positions.empty()) {
    glGenBuffers(1, &positionBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, positionBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(Vector4)), positions.data(),
                 GL_STATIC_DRAW);
    // Counts points, not segments: three segments give 6, the number glDrawArrays expects.
    vertexCount = static_cast<int>(positions.size());
    glGenBuffers(1, &colourBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, colourBuffer);
    // The colour list must be as long as the position list, since the draw reads vertexCount
    // entries from both buffers.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colours.size() * sizeof(Vector4)), colours.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    uploaded = true;
  }
  valid = true;
}

void LineList::draw(GLuint program) {
  if (!valid) upload();
  if (!uploaded) return;
  glUseProgram(program);
  glUniformMatrix4fv(glGetUniformLocation(program, "camera"), 1, GL_FALSE, frame.view.data());
  glUniformMatrix4fv(glGetUniformLocation(program, "persp"), 1, GL_FALSE, frame.projection.data());
  // Plain buffer pointers need the default vertex array.
  glBindVertexArray(0);
  GLint vertexLocation = -1;
  GLint colourLocation = -1;
  pointAttribute(program, "vertex", positionBuffer, vertexLocation);
  pointAttribute(program, "lineColor", colourBuffer, colourLocation);
  glDrawArrays(GL_LINES, 0, vertexCount);
  // The default vertex array is shared, so an array left enabled here would still be on for later
  // draws that use it.
  if (vertexLocation != -1) glDisableVertexAttribArray(static_cast<GLuint>(vertexLocation));
  if (colourLocation != -1) glDisableVertexAttribArray(static_cast<GLuint>(colourLocation));
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
}

// The physics debug drawer: Bullet's lines and contact points through the line
// program, from client-side arrays, with whatever program and state the frame left.
#include "objects/bullet_renderer.hpp"

#include "foundation/console_log.hpp"

// Bullet's debug callbacks are turned into immediate OpenGL draws, with nothing batched or kept
// between calls. Each drawing call looks up the two attributes in the program, fills small local
// arrays with two vertices, points the attributes at them, draws, and switches the attributes off
// again. The stored mode is shared: drawLine tests it, and Bullet asks for it through
// getDebugMode.
BulletRenderer bulletRenderer;

namespace {

// Client-side arrays only work with no buffer object bound to GL_ARRAY_BUFFER and the
// default vertex array; earlier drawing may have left either bound.
void useClientArrays() {
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// GL keeps only the pointer and reads the floats at the draw call, so data must stay alive until
// then. Stride 0 means tightly packed groups of four.
void enableAttribute(GLint location, const float* data) {
  // GL gives -1 for an input the program lacks; the cast would turn that into a huge invalid
  // index.
  if (location < 0) return;
  glEnableVertexAttribArray(static_cast<GLuint>(location));
  glVertexAttribPointer(static_cast<GLuint>(location), 4, GL_FLOAT, GL_FALSE, 0, data);
}

void disableAttribute(GLint location) {
  if (location >= 0) glDisableVertexAttribArray(static_cast<GLuint>(location));
}

}  // namespace

void BulletRenderer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color) {
  if (physicsDebugMode < 1) return;
  const GLint vertexLocation = glGetAttribLocation(program, "vertex");
  const GLint colorLocation = glGetAttribLocation(program, "lineColor");
  const float positions[8] = {static_cast<float>(from.x()), static_cast<float>(from.y()),
                              static_cast<float>(from.z()), 1.0f,
                              static_cast<float>(to.x()),   static_cast<float>(to.y()),
                              static_cast<float>(to.z()),   1.0f};
  const float colors[8] = {static_cast<float>(color.x()), static_cast<float>(color.y()),
                           static_cast<float>(color.z()), 1.0f,
                           static_cast<float>(color.x()), static_cast<float>(color.y()),
                           static_cast<float>(color.z()), 1.0f};
  useClientArrays();
  enableAttribute(vertexLocation, positions);
  enableAttribute(colorLocation, colors);
  glDisable(GL_DEPTH_TEST);
  glDrawArrays(GL_LINES, 0, 2);
  glPointSize(5.0f);
  glDrawArrays(GL_POINTS, 0, 2);
  // Depth testing is switched on whatever it was before the call.
  glEnable(GL_DEPTH_TEST);
  // The arrays die on return, so no enabled attribute may still point at them.
  disableAttribute(vertexLocation);
  disableAttribute(colorLocation);
}

void BulletRenderer::drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar, int,
                                      const btVector3&) {
  logLine("DRAW : ", pointOnB.x(), " ", pointOnB.y(), " ", pointOnB.z());
  const GLint vertexLocation = glGetAttribLocation(program, "vertex");
  const GLint colorLocation = glGetAttribLocation(program, "lineColor");
  // A contact at (1, 2, 3) with normal (0, 1, 0) gives the tip (1, 3, 3).
  const btVector3 tip = pointOnB + normalOnB;
  const float positions[8] = {static_cast<float>(pointOnB.x()), static_cast<float>(pointOnB.y()),
                              static_cast<float>(pointOnB.z()), 1.0f,
                              static_cast<float>(tip.x()),      static_cast<float>(tip.y()),
                              static_cast<float>(tip.z()),      1.0f};
  const float colors[8] = {1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f};
  useClientArrays();
  enableAttribute(vertexLocation, positions);
  enableAttribute(colorLocation, colors);
  glDrawArrays(GL_LINES, 0, 2);
  glPointSize(20.0f);
  // A count of 1 puts the dot on the contact point alone, not the tip.
  glDrawArrays(GL_POINTS, 0, 1);
  disableAttribute(vertexLocation);
  disableAttribute(colorLocation);
}

// Pure virtual in btIDebugDraw, so an empty body is still needed to create the object.
void BulletRenderer::reportErrorWarning(const char*) {}

void BulletRenderer::draw3dText(const btVector3&, const char*) {}

void BulletRenderer::setDebugMode(int debugMode) { physicsDebugMode = debugMode; }

int BulletRenderer::getDebugMode() const { return physicsDebugMode; }

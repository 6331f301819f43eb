/*
 * Composes the start transform from the tunnel's start frame and a set-back position, half-turns
 * it about y, and hands Bullet the result as an OpenGL-layout matrix.
 */
#include "race/ship_start.hpp"

btTransform shipStart(const TunnelGeometry& first) {
  const Vector3 p{first.startPosition.x - 5.0f * first.startDirection.x,
                  first.startPosition.y - 5.0f * first.startDirection.y,
                  first.startPosition.z - 5.0f * first.startDirection.z};
  const Matrix4 placed = Matrix4::multiply(first.startFrame, Matrix4::translate(Matrix4::scalar(1.0f), p));
  const Matrix4 m = Matrix4::rotate(180.0f, placed, Vector3{0.0f, 1.0f, 0.0f});
  btTransform start;
  start.setFromOpenGLMatrix(m.m);
  return start;
}

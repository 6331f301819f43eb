// Matrix operations in single precision; every operation returns a new value.
#include "foundation/matrix4.hpp"

#include <cmath>

// Builds, combines and inverts 4x4 matrices for column vectors. The translate, rotate and scale
// functions multiply their step onto the right of m, so the step acts on a point before m does;
// multiply has the opposite argument order, its first matrix acting first. A chain of steps
// usually starts from scalar(1), the identity. Arguments are not checked: a zero axis, an empty
// range or a singular matrix ends in a division by zero.
Matrix4 Matrix4::scalar(float s) {
  Matrix4 r;
  for (float& e : r.m) e = 0.0f;
  r.m[0] = r.m[5] = r.m[10] = r.m[15] = s;
  return r;
}

Matrix4 Matrix4::perspective(float fovDegrees, float aspect, float zNear, float zFar) {
  // Half the vertical angle gives the half height of the near plane: at 90 degrees t is about 1,
  // so top equals zNear and m[5] comes out as about 1. With an aspect of 4/3, m[0] is then about
  // 0.75.
  const float t = static_cast<float>(std::tan(fovDegrees * 0.5 * DEG_TO_RAD));
  const float top = zNear * t;
  const float bottom = -top;
  const float right = aspect * top;
  const float left = aspect * bottom;
  Matrix4 r = scalar(0.0f);
  r.m[0] = 2.0f * zNear / (right - left);
  r.m[5] = 2.0f * zNear / (top - bottom);
  r.m[10] = -(zFar + zNear) / (zFar - zNear);
  // Makes the clip w equal to -z, the distance in front of the eye, so the later division by w
  // shrinks far things. Depth then runs from -1 at zNear to 1 at zFar.
  r.m[11] = -1.0f;
  r.m[14] = -(2.0f * zFar * zNear) / (zFar - zNear);
  return r;
}

// Maps the rectangle to -1..1 on both axes: with left 0 and right 1024, x = 0 gives -1 and x =
// 1024 gives 1. There is no near or far plane; z is only negated, so z from -1 to 1 is what stays
// visible.
Matrix4 Matrix4::ortho(float left, float right, float bottom, float top) {
  Matrix4 r;
  r.m[0] = 2.0f / (right - left);
  r.m[5] = 2.0f / (top - bottom);
  r.m[10] = -1.0f;
  r.m[12] = -(right + left) / (right - left);
  r.m[13] = -(top + bottom) / (top - bottom);
  return r;
}

Matrix4 Matrix4::translate(const Matrix4& m, const Vector3& v) {
  Matrix4 r = m;
  for (int i = 0; i < 4; ++i) {
    // The new last column is m applied to the point v, so the shift runs along m's own axes: if m
    // scales by 2, a v of (3, 0, 0) moves by 6.
    r.m[12 + i] = m.m[12 + i] + m.m[i] * v.x + m.m[4 + i] * v.y + m.m[8 + i] * v.z;
  }
  return r;
}

Matrix4 Matrix4::rotate(float angleDegrees, const Matrix4& m, const Vector3& axis) {
  const float a = static_cast<float>(angleDegrees * DEG_TO_RAD);
  const float c = std::cos(a);
  const float s = std::sin(a);
  // The axis may have any length but zero, since it is normalised here.
  const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  const float x = axis.x / len, y = axis.y / len, z = axis.z / len;
  const float ic = 1.0f - c;
  // R(row, column)
  const float R[3][3] = {
      {c + x * x * ic, x * y * ic - z * s, x * z * ic + y * s},
      {x * y * ic + z * s, c + y * y * ic, y * z * ic - x * s},
      {x * z * ic - y * s, y * z * ic + x * s, c + z * z * ic},
  };
  Matrix4 r = m;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 4; ++i) {
      // Column j of m times R. It reads from m, not r, because r's earlier columns are already
      // overwritten; the translation column stays as copied.
      r.m[4 * j + i] = R[0][j] * m.m[i] + R[1][j] * m.m[4 + i] + R[2][j] * m.m[8 + i];
    }
  }
  return r;
}

Matrix4 Matrix4::scale(const Matrix4& m, const Vector3& v) {
  Matrix4 r = m;
  const float f[3] = {v.x, v.y, v.z};
  for (int c = 0; c < 3; ++c) {
    // Scales the three axis columns and leaves the translation, so an object grows about its own
    // origin.
    for (int i = 0; i < 4; ++i) r.m[4 * c + i] = m.m[4 * c + i] * f[c];
  }
  return r;
}

Matrix4 Matrix4::multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      // With column-major storage this sum is row j of b times column i of a, which makes the
      // product b times a: multiply(view, projection) takes a point through the view first.
      for (int k = 0; k < 4; ++k) sum += a.m[4 * i + k] * b.m[4 * k + j];
      r.m[4 * i + j] = sum;
    }
  }
  return r;
}

// Returns the raw w; a caller that wants a projected point divides by it.
Vector4 Matrix4::transform(const Matrix4& m, const Vector4& v) {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4];
  for (int i = 0; i < 4; ++i) {
    out[i] = 0.0f;
    for (int k = 0; k < 4; ++k) out[i] += m.m[4 * k + i] * in[k];
  }
  return Vector4{out[0], out[1], out[2], out[3]};
}

Matrix4 Matrix4::fromColumns(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3) {
  Matrix4 r;
  const Vector4* cols[4] = {&c0, &c1, &c2, &c3};
  for (int k = 0; k < 4; ++k) {
    r.m[4 * k + 0] = cols[k]->x;
    r.m[4 * k + 1] = cols[k]->y;
    r.m[4 * k + 2] = cols[k]->z;
    r.m[4 * k + 3] = cols[k]->w;
  }
  return r;
}

Matrix4 Matrix4::divide(const Matrix4& m, float s) {
  Matrix4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = m.m[i] / s;
  return r;
}

// Inverts by the adjugate over the determinant. The s values come from rows 0 and 1, the c values
// from rows 2 and 3, and each cofactor reuses three of them. For scalar(2) the adjugate has 8 on
// its diagonal and the determinant is 16, giving 0.5. A determinant of 0 yields infinities or NaN,
// so the matrix must be invertible.
Matrix4 Matrix4::inverse(const Matrix4& mat) {
  // a(r, c) reads row r, column c.
  auto a = [&mat](int r, int c) { return mat.m[4 * c + r]; };
  // 2x2 sub-determinants of the lower two rows and of the upper two rows.
  const float s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
  const float s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
  const float s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
  const float s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
  const float s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
  const float s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
  const float c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
  const float c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
  const float c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
  const float c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
  const float c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
  const float c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);

  // adj(r, c): the adjugate, in rows.
  float adj[4][4];
  adj[0][0] = a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3;
  adj[0][1] = -a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3;
  adj[0][2] = a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3;
  adj[0][3] = -a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3;
  adj[1][0] = -a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1;
  adj[1][1] = a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1;
  adj[1][2] = -a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1;
  adj[1][3] = a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1;
  adj[2][0] = a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0;
  adj[2][1] = -a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0;
  adj[2][2] = a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0;
  adj[2][3] = -a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0;
  adj[3][0] = -a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0;
  adj[3][1] = a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0;
  adj[3][2] = -a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0;
  adj[3][3] = a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0;

  // adj is indexed row first while fromColumns takes columns, so each vector gathers one column;
  // passing the rows would give the transpose.
  const Matrix4 adjugate = fromColumns(Vector4{adj[0][0], adj[1][0], adj[2][0], adj[3][0]},
                                       Vector4{adj[0][1], adj[1][1], adj[2][1], adj[3][1]},
                                       Vector4{adj[0][2], adj[1][2], adj[2][2], adj[3][2]},
                                       Vector4{adj[0][3], adj[1][3], adj[2][3], adj[3][3]});
  // The adjugate's first row times the matrix's first column is the determinant, so no further
  // cofactors are needed.
  float det = 0.0f;
  for (int k = 0; k < 4; ++k) det += adj[0][k] * a(k, 0);
  return divide(adjugate, det);
}

float cosine(float radians) { return std::cos(radians); }
float sine(float radians) { return std::sin(radians); }

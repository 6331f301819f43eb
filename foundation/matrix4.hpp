// The game's small matrix library: column-major 4x4 float matrices exactly as
// OpenGL takes them, angles in degrees. multiply(a, b) is b times a: a applies first.
#pragma once


struct Vector3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct Vector4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};

struct Matrix4 {
  // Element in row r, column c is m[4c + r]; a default matrix is the identity.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }
  const float* data() const { return m; }

  static Matrix4 scalar(float s);
  static Matrix4 perspective(float fovDegrees, float aspect, float zNear, float zFar);
  static Matrix4 ortho(float left, float right, float bottom, float top);
  static Matrix4 translate(const Matrix4& m, const Vector3& v);
  static Matrix4 rotate(float angleDegrees, const Matrix4& m, const Vector3& axis);
  static Matrix4 scale(const Matrix4& m, const Vector3& v);
  static Matrix4 multiply(const Matrix4& a, const Matrix4& b);
  static Vector4 transform(const Matrix4& m, const Vector4& v);
  static Matrix4 inverse(const Matrix4& m);
  static Matrix4 fromColumns(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3);
  static Matrix4 divide(const Matrix4& m, float s);
};

// Degrees to radians with the float nearest pi, as every caller converts.
constexpr double DEG_TO_RAD = 0.017453293005625408;

float cosine(float radians);
float sine(float radians);

/*
 * Checks the matrix functions against identities, hand-computed elements and each other, without a
 * graphics context. A rotated, moved and scaled sample matrix feeds the checks of the identity,
 * translation and rotation, so that a mistake in argument order shows up. Elements are addressed
 * as a flat array of sixteen with the translation in 12 to 14, and products are read as first
 * argument first.
 */
#include "foundation/matrix4.hpp"

#include <gtest/gtest.h>

namespace {

void expectNear(const Matrix4& a, const Matrix4& b, float tol = 1e-5f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tol) << "element " << i;
}

Matrix4 sample() {
  Matrix4 m = Matrix4::rotate(33.0f, Matrix4::scalar(1), Vector3{1, 2, 3});
  m = Matrix4::translate(m, Vector3{4, -5, 6});
  m = Matrix4::scale(m, Vector3{1.5f, 0.5f, 2.0f});
  return m;
}

TEST(Matrix4, IdentityIsNeutralInBothOrders) {
  const Matrix4 m = sample();
  expectNear(Matrix4::multiply(Matrix4::scalar(1), m), m);
  expectNear(Matrix4::multiply(m, Matrix4::scalar(1)), m);
}

TEST(Matrix4, MultiplyAppliesFirstArgumentFirst) {
  const Matrix4 t = Matrix4::translate(Matrix4::scalar(1), Vector3{1, 2, 3});
  const Matrix4 p = Matrix4::perspective(60, 1.3333334f, 2, 200);
  // The origin goes to (1, 2, 3) through t and then through p; the swapped order would project the
  // origin before moving it.
  const Vector4 viaProduct = Matrix4::transform(Matrix4::multiply(t, p), Vector4{0, 0, 0, 1});
  const Vector4 direct = Matrix4::transform(p, Vector4{1, 2, 3, 1});
  EXPECT_NEAR(viaProduct.x, direct.x, 1e-5f);
  EXPECT_NEAR(viaProduct.y, direct.y, 1e-5f);
  EXPECT_NEAR(viaProduct.z, direct.z, 1e-5f);
  EXPECT_NEAR(viaProduct.w, direct.w, 1e-5f);
}

TEST(Matrix4, TranslateEqualsMultiplyWithTranslation) {
  const Matrix4 m = sample();
  const Vector3 v{0.5f, -7, 2};
  // The move happens in the frame of m, so the plain translation is the first argument, applied
  // before m.
  expectNear(Matrix4::translate(m, v), Matrix4::multiply(Matrix4::translate(Matrix4::scalar(1), v), m));
}

TEST(Matrix4, ScaleKeepsTranslation) {
  const Matrix4 s = Matrix4::scale(Matrix4::scalar(1), Vector3{0.995f, 0.995f, 1});
  Matrix4 expected = Matrix4::scalar(1);
  expected[0] = expected[5] = 0.995f;
  expectNear(s, expected);
  const Matrix4 moved = Matrix4::translate(Matrix4::scalar(1), Vector3{1, 2, 3});
  const Matrix4 scaled = Matrix4::scale(moved, Vector3{2, 3, 4});
  // The translation stays (1, 2, 3) although the scale is (2, 3, 4), because scaling acts on
  // points before the move.
  EXPECT_FLOAT_EQ(scaled[12], 1);
  EXPECT_FLOAT_EQ(scaled[13], 2);
  EXPECT_FLOAT_EQ(scaled[14], 3);
  EXPECT_FLOAT_EQ(scaled[10], 4);
}

TEST(Matrix4, RotateIsRightHandedWhateverTheAxisLength) {
  // The angle is in degrees, and the axis of length 5 must be normalised, or the result would be
  // no pure rotation.
  const Matrix4 r = Matrix4::rotate(90, Matrix4::scalar(1), Vector3{0, 0, 5});
  const Vector4 v = Matrix4::transform(r, Vector4{1, 0, 0, 0});
  EXPECT_NEAR(v.x, 0, 1e-6f);
  EXPECT_NEAR(v.y, 1, 1e-6f);
  EXPECT_NEAR(v.z, 0, 1e-6f);
  // Rotation applies in the frame of the given matrix: m times R.
  const Matrix4 m = sample();
  const Matrix4 rx = Matrix4::rotate(40, Matrix4::scalar(1), Vector3{0, 1, 1});
  expectNear(Matrix4::rotate(40, m, Vector3{0, 1, 1}), Matrix4::multiply(rx, m));
}

TEST(Matrix4, InverseOfRigidTransform) {
  Matrix4 m = Matrix4::rotate(70, Matrix4::scalar(1), Vector3{0.3f, 1, -0.2f});
  m[12] = 5;
  m[13] = -3;
  m[14] = 8;
  const Matrix4 inv = Matrix4::inverse(m);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(inv[4 * c + r], m[4 * r + c], 1e-5f);
  for (int i = 0; i < 3; ++i) {
    // The inverse of a rigid transform moves by the negated translation turned back, which is
    // minus the dot product of column i with (5, -3, 8).
    const float expected = -(m[4 * i + 0] * 5 + m[4 * i + 1] * -3 + m[4 * i + 2] * 8);
    EXPECT_NEAR(inv[12 + i], expected, 1e-4f);
  }
  expectNear(Matrix4::multiply(m, inv), Matrix4::scalar(1), 1e-5f);
  const Matrix4 p = Matrix4::perspective(60, 1.3333334f, 2, 200);
  expectNear(Matrix4::multiply(Matrix4::inverse(p), p), Matrix4::scalar(1), 1e-4f);
}

TEST(Matrix4, ProjectionsHaveTheirElements) {
  // The scales are 2/1024 and 2/768, and the offsets of -1 put the corner (0, 0) at (-1, -1).
  const Matrix4 o = Matrix4::ortho(0, 1024, 0, 768);
  EXPECT_FLOAT_EQ(o[0], 0.001953125f);
  EXPECT_NEAR(o[5], 0.0026041667f, 1e-9f);
  EXPECT_FLOAT_EQ(o[12], -1);
  EXPECT_FLOAT_EQ(o[13], -1);
  EXPECT_FLOAT_EQ(o[10], -1);
  EXPECT_FLOAT_EQ(o[15], 1);
  // Element 5 is 1/tan(30°), and element 0 divides it by the aspect ratio. Depth uses
  // -(200+2)/(200-2) = -1.0202020 and -2*200*2/(200-2) = -4.0404040.
  const Matrix4 p = Matrix4::perspective(60, 1.3333334f, 2, 200);
  EXPECT_NEAR(p[0], 1.2990380f, 1e-6f);
  EXPECT_NEAR(p[5], 1.7320508f, 1e-6f);
  EXPECT_NEAR(p[10], -1.0202020f, 1e-6f);
  EXPECT_FLOAT_EQ(p[11], -1);
  EXPECT_NEAR(p[14], -4.0404040f, 1e-5f);
  EXPECT_FLOAT_EQ(p[15], 0);
}

}  // namespace

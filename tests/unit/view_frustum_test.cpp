// View frustum: shape from the field of view, planes from the view matrix for cameras
// that are moved, turned and rolled, the box test and the culling switch.
#include "render/view_frustum.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/debug_switches.hpp"

namespace {

// The shape the race uses: 65 degrees, 4:3, near 2, far 200.
ViewFrustum raceFrustum(const Matrix4& view) {
  ViewFrustum f;
  f.setShape(65.0f, 1.3333334f, 2.0f, 200.0f);
  f.update(view);
  return f;
}

// The view matrix of a camera placed by the given world transform.
Matrix4 viewOf(const Matrix4& placement) { return Matrix4::inverse(placement); }

bool unitBoxVisible(const ViewFrustum& f, float x, float y, float z) {
  return f.isBoxVisible(x - 0.5f, y - 0.5f, z - 0.5f, x + 0.5f, y + 0.5f, z + 0.5f);
}

struct BoxCase {
  const char* what;
  float x, y, z;
  bool visible;
};

}  // namespace

TEST(ViewFrustum, SetShapeDerivesHalfSizesOfNearAndFarRectangles) {
  ViewFrustum f;
  f.setShape(65.0f, 1.3333334f, 2.0f, 200.0f);
  const float t = std::tan(32.5f * 3.14159265f / 180.0f);
  EXPECT_FLOAT_EQ(f.fov, 65.0f);
  EXPECT_FLOAT_EQ(f.aspect, 1.3333334f);
  EXPECT_FLOAT_EQ(f.nearDistance, 2.0f);
  EXPECT_FLOAT_EQ(f.farDistance, 200.0f);
  EXPECT_NEAR(f.nearHalfHeight, 2.0f * t, 1e-5f);
  EXPECT_NEAR(f.nearHalfWidth, 2.0f * t * 1.3333334f, 1e-5f);
  EXPECT_NEAR(f.farHalfHeight, 200.0f * t, 1e-3f);
  EXPECT_NEAR(f.farHalfWidth, 200.0f * t * 1.3333334f, 1e-3f);
}

TEST(ViewFrustum, PlanesHaveUnitNormalsPointingInside) {
  const Matrix4 camera = Matrix4::rotate(40.0f, Matrix4::translate(Matrix4(), {3, -4, 5}), {1, 2, 0.5f});
  const ViewFrustum f = raceFrustum(viewOf(camera));
  // A point in the middle of the volume, 100 units along the camera's -Z.
  const Vector4 centre = Matrix4::transform(camera, Vector4{0, 0, -100, 1});
  for (int i = 0; i < ViewFrustum::PlaneCount; ++i) {
    const float* p = f.planes[i];
    EXPECT_NEAR(p[0] * p[0] + p[1] * p[1] + p[2] * p[2], 1.0f, 1e-5f) << "plane " << i;
    EXPECT_GT(p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3], 0.0f) << "plane " << i;
  }
  // The near plane lies 2 units ahead of the eye and faces along the view.
  const Vector4 onNear = Matrix4::transform(camera, Vector4{0.3f, -0.2f, -2, 1});
  const float* n = f.planes[ViewFrustum::Near];
  EXPECT_NEAR(n[0] * onNear.x + n[1] * onNear.y + n[2] * onNear.z + n[3], 0.0f, 1e-4f);
}

TEST(ViewFrustum, BoxesSeenFromTheOrigin) {
  const ViewFrustum f = raceFrustum(Matrix4());
  // At distance 10 the volume is 6.37 high and 8.49 wide to each side.
  const BoxCase cases[] = {
      {"ahead", 0, 0, -10, true},
      {"behind the camera", 0, 0, 10, false},
      {"beyond the far plane", 0, 0, -300, false},
      {"straddling the near plane", 0, 0, -2, true},
      {"between eye and near plane", 0, 0, -1.2f, false},
      {"straddling the far plane", 0, 0, -200, true},
      {"inside near the right edge", 7.5f, 0, -10, true},
      {"right of the volume", 9.5f, 0, -10, false},
      {"left of the volume", -9.5f, 0, -10, false},
      {"inside near the top edge", 0, 5.5f, -10, true},
      {"above the volume", 0, 7.5f, -10, false},
      {"below the volume", 0, -7.5f, -10, false},
  };
  for (const BoxCase& c : cases) EXPECT_EQ(unitBoxVisible(f, c.x, c.y, c.z), c.visible) << c.what;
}

TEST(ViewFrustum, BoxesSeenFromAMovedAndTurnedCamera) {
  // Camera at (100, 0, 50) looking along world -X; its right is world -Z.
  const Matrix4 placement = Matrix4::rotate(90.0f, Matrix4::translate(Matrix4(), {100, 0, 50}), {0, 1, 0});
  const ViewFrustum f = raceFrustum(viewOf(placement));
  const BoxCase cases[] = {
      {"ahead", 90, 0, 50, true},
      {"behind", 110, 0, 50, false},
      {"ahead but beyond far", -150, 0, 50, false},
      {"to the right, inside", 90, 0, 43, true},
      {"to the right, outside", 90, 0, 40, false},
      {"to the left, outside", 90, 0, 60, false},
      {"world origin, 100 ahead", 0, 0, 0, true},
  };
  for (const BoxCase& c : cases) EXPECT_EQ(unitBoxVisible(f, c.x, c.y, c.z), c.visible) << c.what;
}

TEST(ViewFrustum, RolledCameraSwapsWidthAndHeight) {
  // Rolled 90 degrees about its view axis: world Y is now the camera's horizontal,
  // so 7.5 units off axis is inside along Y (half width 8.49) but outside along X
  // (half height 6.37).
  const ViewFrustum f = raceFrustum(viewOf(Matrix4::rotate(90.0f, Matrix4(), {0, 0, 1})));
  EXPECT_TRUE(unitBoxVisible(f, 0, 7.5f, -10));
  EXPECT_FALSE(unitBoxVisible(f, 7.5f, 0, -10));
  EXPECT_FALSE(unitBoxVisible(f, 0, 9.5f, -10));
}

TEST(ViewFrustum, CullingOffMakesEveryBoxVisible) {
  const ViewFrustum f = raceFrustum(Matrix4());
  ASSERT_FALSE(unitBoxVisible(f, 0, 0, 10));
  debugSwitches.cullingOff = true;
  EXPECT_TRUE(unitBoxVisible(f, 0, 0, 10));
  EXPECT_TRUE(unitBoxVisible(f, 0, 0, -300));
  debugSwitches.cullingOff = false;
  EXPECT_FALSE(unitBoxVisible(f, 0, 0, 10));
}

// Line lists without GL: segments, axes and the change tracking that decides
// when the buffers are uploaded again.
#include "track/line_list.hpp"

#include <gtest/gtest.h>

namespace {

void expectPoint(const Vector4& p, float x, float y, float z, float w) {
  EXPECT_FLOAT_EQ(p.x, x);
  EXPECT_FLOAT_EQ(p.y, y);
  EXPECT_FLOAT_EQ(p.z, z);
  EXPECT_FLOAT_EQ(p.w, w);
}

TEST(LineList, StartsEmptyAndInvalid) {
  LineList list;
  EXPECT_TRUE(list.positions.empty());
  EXPECT_FALSE(list.uploaded);
  EXPECT_FALSE(list.valid);
}

TEST(LineList, UnitAxesRunAlongXYZInRedGreenBlue) {
  LineList list;
  // The origin is off zero on each axis, so an end point that left the origin out, or moved along
  // the wrong axis, would not match.
  list.addUnitAxes(Vector3{2, 3, 4});
  ASSERT_EQ(list.positions.size(), 6u);
  ASSERT_EQ(list.colours.size(), 6u);
  const float ends[3][3] = {{3, 3, 4}, {2, 4, 4}, {2, 3, 5}};
  const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    // Each axis takes two entries, origin then tip, so axis 1 sits at indices 2 and 3, with its
    // colours at the same indices.
    expectPoint(list.positions[2 * axis], 2, 3, 4, 1);
    expectPoint(list.positions[2 * axis + 1], ends[axis][0], ends[axis][1], ends[axis][2], 1);
    for (int end = 0; end < 2; ++end) {
      const Vector4& c = list.colours[2 * axis + end];
      expectPoint(c, colours[axis][0], colours[axis][1], colours[axis][2], 1);
    }
  }
}

TEST(LineList, AxesAddOnlyTheDirectionsXYZ) {
  LineList list;
  // Each direction is added to the origin unscaled: (1, 1, 1) plus (0, 0, 2) gives the tip (1, 1,
  // 3), and the half-length one stays half a unit long.
  list.addAxes(Vector3{1, 1, 1}, Vector3{0, 0, 2}, Vector3{-1, 0, 0}, Vector3{0, 0.5f, 0});
  expectPoint(list.positions[1], 1, 1, 3, 1);
  expectPoint(list.positions[3], 0, 1, 1, 1);
  expectPoint(list.positions[5], 1, 1.5f, 1, 1);
}

TEST(LineList, AnEmptyListBecomesValidWithoutBuffers) {
  LineList list;
  list.upload();
  EXPECT_TRUE(list.valid);
  EXPECT_FALSE(list.uploaded);
  EXPECT_EQ(list.positionBuffer, 0u);
}

TEST(LineList, EveryAppendInvalidates) {
  LineList list;
  list.upload();
  // The list is valid after the upload above, so a false flag afterwards can only come from this
  // append.
  list.addSegment(Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector4{0, 1, 1, 1});
  EXPECT_FALSE(list.valid);
  ASSERT_EQ(list.positions.size(), 2u);
  expectPoint(list.colours[1], 0, 1, 1, 1);
}

}  // namespace

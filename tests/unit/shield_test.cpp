// The shield without GL: hits kept in the shell's coordinates, sorted, thirty at
// most; their intensities over time; the collapse flare and when it hides the shield.
#include "objects/shield.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "render/model.hpp"

namespace {

// Each test builds a Shield over a one-part Model and feeds it hits and times by hand, so no
// clock, window or GL call is involved. Hits go in through addHit and come out twice: as the
// sorted ring in hits, and as the arrays that hitUniforms computes for a given time. A collapse
// takes the other path: collapse records its start, then updateCollapse writes the flare into the
// shell's own material, where the test reads it back. The shield works on the fixture's shell
// rather than on a copy, so the shell must outlive it.
class ShieldTest : public testing::Test {
 protected:
  void SetUp() override {
    shell.roots.push_back(std::make_unique<SubObject>());
    shell.roots.front()->material.emit = 0.2f;
  }
  Model shell;
};

TEST_F(ShieldTest, StartsWithThirtyExpiredHitsAtTheOrigin) {
  Shield shield(shell);
  ASSERT_EQ(shield.hits.size(), 30u);
  for (const ShieldHit& hit : shield.hits) {
    EXPECT_EQ(hit.x, 0.0f);
    // This is the smallest normal positive double. Against a current time of 100 such a hit is
    // about 100 seconds old, so an unused slot counts as expired without a separate flag.
    EXPECT_EQ(hit.time, 2.2250738585072014e-308);
  }
  EXPECT_FALSE(shield.collapsing);
  EXPECT_FALSE(shield.hidden);
  const Shield::HitUniforms u = shield.hitUniforms(100.0);
  for (float intensity : u.intensities) EXPECT_EQ(intensity, -1.0f);
  EXPECT_EQ(u.firstLive, 30) << "no hit is live";
}

TEST_F(ShieldTest, HitIsStoredInTheShellsOwnCoordinates) {
  // The shell sits at (10, 0, 0), turned 90 degrees about Y.
  shell.transform = Matrix4::rotate(90.0f, Matrix4::translate(Matrix4(), Vector3{10.0f, 0.0f, 0.0f}),
                                    Vector3{0.0f, 1.0f, 0.0f});
  Shield shield(shell);
  shield.addHit(Vector4{11.0f, 2.0f, 0.0f, 1.0f}, 100.0);
  const ShieldHit& newest = shield.hits.back();
  // World +X is the shell's +Z after the turn.
  EXPECT_NEAR(newest.x, 0.0f, 1e-5f);
  // The hit lies (1, 2, 0) away from the shell's centre. Undoing the quarter turn moves the 1 from
  // X to Z and leaves the height alone, giving (0, 2, 1).
  EXPECT_NEAR(newest.y, 2.0f, 1e-5f);
  EXPECT_NEAR(newest.z, 1.0f, 1e-5f);
  EXPECT_EQ(newest.time, 100.0);
}

TEST_F(ShieldTest, IntensityFallsFromOneToZeroInHalfASecond) {
  Shield shield(shell);
  shield.addHit(Vector4{1.0f, 0.0f, 0.0f, 1.0f}, 100.0);
  struct Case {
    double age;
    float intensity;
    int firstLive;
  };
  // The intensity is 1 - 2 * age: 0.8 at 0.1 s and 0.0002 at 0.4999 s. From 0.5 s on it jumps to
  // -1 instead of resting at 0, and firstLive moves past the hit to 30.
  for (const Case c : {Case{0.0, 1.0f, 29}, Case{0.1, 0.8f, 29}, Case{0.25, 0.5f, 29}, Case{0.4999, 0.0002f, 29},
                       Case{0.5, -1.0f, 30}, Case{3.0, -1.0f, 30}}) {
    SCOPED_TRACE(testing::Message() << "age " << c.age);
    const Shield::HitUniforms u = shield.hitUniforms(100.0 + c.age);
    EXPECT_NEAR(u.intensities[29], c.intensity, 1e-4f);
    // The points lie flat, three floats to a hit, so hit 29 starts at index 87. An expired hit
    // keeps its point.
    EXPECT_EQ(u.points[29 * 3], 1.0f);
    EXPECT_EQ(u.intensities[0], -1.0f);  // never used
    EXPECT_EQ(u.firstLive, c.firstLive);
  }
}

TEST_F(ShieldTest, ThirtyFirstHitReplacesTheFirstAndTheRingStaysSorted) {
  Shield shield(shell);
  for (int i = 0; i < 31; ++i) {
    shield.addHit(Vector4{static_cast<float>(i), 0.0f, 0.0f, 1.0f}, 100.0 + 0.01 * i);
    for (std::size_t k = 1; k < shield.hits.size(); ++k)
      ASSERT_LE(shield.hits[k - 1].time, shield.hits[k].time) << "after hit " << i;
  }
  ASSERT_EQ(shield.hits.size(), 30u);
  // Hits 1..30 remain, oldest first; hit 0 is gone.
  for (int k = 0; k < 30; ++k) EXPECT_EQ(shield.hits[static_cast<std::size_t>(k)].x, static_cast<float>(k + 1));
}

TEST_F(ShieldTest, TwoHitsOfOneFrameBothStay) {
  Shield shield(shell);
  shield.addHit(Vector4{1.0f, 0.0f, 0.0f, 1.0f}, 100.0);
  shield.addHit(Vector4{2.0f, 0.0f, 0.0f, 1.0f}, 100.0);
  // Hits with equal times may stand in either order: the sum of 3 together with unequal values
  // accepts 1, 2 as well as 2, 1.
  EXPECT_EQ(shield.hits[28].x + shield.hits[29].x, 3.0f);
  EXPECT_NE(shield.hits[28].x, shield.hits[29].x);
  EXPECT_EQ(shield.hits[28].time, shield.hits[29].time);
  const Shield::HitUniforms u = shield.hitUniforms(100.1);
  EXPECT_NEAR(u.intensities[28], 0.8f, 1e-5f);
  EXPECT_NEAR(u.intensities[29], 0.8f, 1e-5f);
  EXPECT_EQ(u.firstLive, 28);
}

TEST_F(ShieldTest, CollapseFlaresAndFadesWithinOneSecondThenHides) {
  Shield shield(shell);
  shield.updateCollapse(100.5);  // not collapsing: the material keeps its own emission
  EXPECT_EQ(shell.roots.front()->material.emit, 0.2f);

  shield.collapse(100.0);
  EXPECT_TRUE(shield.collapsing);
  EXPECT_EQ(shield.collapseStart, 100.0);
  shield.collapse(100.4);  // only the first call counts
  EXPECT_EQ(shield.collapseStart, 100.0);

  struct Case {
    double after;
    float emission;
    bool hidden;
  };
  // The emission is 1000 * (1 - after): 750 at 0.25 s, 0 at 1 s. Exactly one second still shows
  // the shield; hiding needs a time past it, where the value is already negative.
  for (const Case c : {Case{0.0, 1000.0f, false}, Case{0.25, 750.0f, false}, Case{1.0, 0.0f, false},
                       Case{1.01, -10.0f, true}}) {
    SCOPED_TRACE(testing::Message() << "after " << c.after);
    shield.updateCollapse(100.0 + c.after);
    EXPECT_NEAR(shell.roots.front()->material.emit, c.emission, 1e-3f);
    EXPECT_EQ(shield.hidden, c.hidden);
  }
}

}  // namespace

// The render scale "Auto" on made-up frame times: slow frames lower the scale, fast frames
// bring it back to 100 %, a single slow frame changes nothing, and it does not hunt.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "race/auto_render_scale.hpp"

namespace {

// A machine whose frame costs `fixed` seconds plus `pixels` seconds at full size, the
// latter shrinking with the pixels drawn; flown for `seconds`. Each change of the scale
// is kept with the time it was made.
struct Change {
  double at;
  int scale;
};

struct Machine {
  double fixed, pixels;
  double cost(int scale) const { return fixed + pixels * (scale / 100.0) * (scale / 100.0); }
};

std::vector<Change> fly(AutoRenderScale& autoScale, const Machine& machine, double& now, double seconds) {
  std::vector<Change> changes;
  const double end = now + seconds;
  while (now < end) {
    const double took = machine.cost(autoScale.scale());
    now += took;
    const int before = autoScale.scale();
    if (autoScale.frame(now, took) != before) changes.push_back({now, autoScale.scale()});
  }
  return changes;
}

TEST(AutoRenderScale, FindsTheScaleThatHoldsTheTargetAndKeepsIt) {
  struct Case {
    const char* what;
    Machine machine;
    int lowestAllowed, highestAllowed;
  };
  const Case cases[] = {
      {"a fast machine draws every pixel", {0.002, 0.010}, 100, 100},
      {"software rendering, every effect on", {0.012, 0.090}, 40, 60},
      {"a machine just too slow for full size", {0.004, 0.034}, 80, 90},
      {"hopeless: the lowest scale, no lower", {0.050, 0.200}, AutoRenderScale::LOWEST, AutoRenderScale::LOWEST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AutoRenderScale autoScale;
    double now = 1000.0;
    const std::vector<Change> settling = fly(autoScale, c.machine, now, 10.0);
    EXPECT_GE(autoScale.scale(), c.lowestAllowed);
    EXPECT_LE(autoScale.scale(), c.highestAllowed);
    if (autoScale.scale() > AutoRenderScale::LOWEST) {
      EXPECT_LE(c.machine.cost(autoScale.scale()), AutoRenderScale::TARGET_SECONDS * 1.1) << autoScale.scale();
    }
    for (std::size_t i = 1; i < settling.size(); ++i) {
      EXPECT_GE(settling[i].at - settling[i - 1].at, AutoRenderScale::WINDOW_SECONDS * 0.99) << "changed too soon";
    }
    // Settled: another half minute changes nothing.
    EXPECT_TRUE(fly(autoScale, c.machine, now, 30.0).empty());
  }
}

TEST(AutoRenderScale, ASingleSlowFrameChangesNothing) {
  AutoRenderScale autoScale;
  double now = 0.0;
  for (int i = 0; i < 600; ++i) {
    const double took = i % 60 == 30 ? 0.5 : 1.0 / 60.0;  // one hitch a second
    now += took;
    EXPECT_EQ(autoScale.frame(now, took), 100) << "frame " << i;
  }
}

TEST(AutoRenderScale, SlowFramesLowerItAndFastFramesBringItBackToFullSize) {
  AutoRenderScale autoScale;
  double now = 0.0;
  const Machine slow{0.010, 0.100};
  // Nothing moves before a whole second of frames.
  fly(autoScale, slow, now, 0.9);
  EXPECT_EQ(autoScale.scale(), 100);
  fly(autoScale, slow, now, 6.0);
  const int lowered = autoScale.scale();
  EXPECT_LT(lowered, 70);
  EXPECT_EQ(autoScale.lowest(), lowered);
  // The machine frees up (another program ended): back to every pixel, a step a second.
  const std::vector<Change> rising = fly(autoScale, Machine{0.002, 0.008}, now, 12.0);
  EXPECT_EQ(autoScale.scale(), 100);
  ASSERT_FALSE(rising.empty());
  for (std::size_t i = 1; i < rising.size(); ++i) EXPECT_EQ(rising[i].scale - rising[i - 1].scale, AutoRenderScale::STEP);
  EXPECT_EQ(autoScale.lowest(), lowered);
}

// Frames held to the display's refresh (60 Hz vsync) do not keep the scale at its lowest
// step once the machine could afford more.
TEST(AutoRenderScale, FramesHeldToTheRefreshLetTheScaleRiseFromItsLowestStep) {
  AutoRenderScale autoScale;
  double now = 0.0;
  fly(autoScale, Machine{0.050, 0.200}, now, 5.0);
  ASSERT_EQ(autoScale.scale(), AutoRenderScale::LOWEST);
  for (int i = 0; i < 60 * 15; ++i) {
    now += 1.0 / 60.0;
    autoScale.frame(now, 1.0 / 60.0);
  }
  EXPECT_EQ(autoScale.scale(), 100);
}

TEST(AutoRenderScale, AWindowRestartedWaitsForAWholeSecondAgain) {
  AutoRenderScale autoScale;
  double now = 0.0;
  const Machine slow{0.010, 0.100};
  fly(autoScale, slow, now, 0.8);
  autoScale.restartWindow();  // the countdown's first second is over
  fly(autoScale, slow, now, 0.8);
  EXPECT_EQ(autoScale.scale(), 100) << "judged frames from before the restart";
  fly(autoScale, slow, now, 0.4);
  EXPECT_LT(autoScale.scale(), 100);
}

TEST(AutoRenderScale, FrameTimesThatAreNoTimesAreLeftOut) {
  AutoRenderScale autoScale;
  double now = 0.0;
  for (int i = 0; i < 200; ++i) {
    now += 0.01;
    autoScale.frame(now, i % 2 ? NAN : -1.0);
  }
  EXPECT_EQ(autoScale.scale(), 100);
}

}  // namespace

// Frame pacing on a simulated clock: drivers with and without vsync, cheap and
// heavy frames, misreported refresh rates, stalls and oversleeping.
#include "platform/frame_pacer.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::FramePacer;

// A frame loop on a simulated clock: the frame's work, the swap (which waits for
// the next refresh when the driver honours vsync), then the pacer's sleep.
struct Loop {
  FramePacer pacer;
  double now = 0.0;
  bool vsync = false;
  double displayRate = 60.0;  // the real display, whatever the pacer was told
  double oversleep = 0.0;     // added to every sleep, as a loaded kernel would
  double wakeAfter = -1.0;    // >= 0: a key press ends every wait after this long
  double slept = 0.0;

  // Runs `frames` frames of `work` seconds; returns the average time per frame.
  double run(int frames, double work) {
    const double start = now;
    for (int i = 0; i < frames; ++i) {
      now += work;
      if (vsync) now = (std::floor(now * displayRate) + 1.0) / displayRate;
      const double wait = pacer.frameDone(now);
      EXPECT_GE(wait, 0.0);
      const double waited = wakeAfter >= 0.0 && wait > wakeAfter ? wakeAfter : wait;
      if (waited > 0.0) now += waited + oversleep;
      slept += waited;
    }
    return (now - start) / frames;
  }
};

TEST(FramePacer, CapsCheapFramesWithoutVsyncAtTheRefreshRate) {
  struct Case {
    int reportedRate;
    double expectedPeriod;
  } cases[] = {
      {60, 1.0 / 60},
      {144, 1.0 / 144},
      {0, 1.0 / FramePacer::FALLBACK_RATE},  // unknown
      {1, 1.0 / FramePacer::FALLBACK_RATE},  // misreported: would stall the game
      {100000, 1.0 / FramePacer::FALLBACK_RATE},
  };
  for (const Case& c : cases) {
    Loop loop;
    loop.pacer.setRefreshRate(c.reportedRate);
    loop.pacer.setSwapInterval(1);
    loop.run(2 * FramePacer::WINDOW_FRAMES, 0.001);
    EXPECT_TRUE(loop.pacer.capping()) << c.reportedRate;
    EXPECT_NEAR(loop.run(300, 0.001), c.expectedPeriod, c.expectedPeriod * 0.01) << c.reportedRate;
  }
}

TEST(FramePacer, NeverSleepsWhenTheDriverWaitsForTheDisplay) {
  struct Case {
    int reportedRate;
    double displayRate;
    double work;
  } cases[] = {
      {60, 60.0, 0.001},
      {60, 59.94, 0.001},  // reported rounded up
      {60, 60.0, 0.020},   // frames missing every other refresh
      {0, 60.0, 0.001},    // unknown rate: the fallback cap lies above the display's
      {144, 144.0, 0.0005},
  };
  for (const Case& c : cases) {
    Loop loop;
    loop.vsync = true;
    loop.displayRate = c.displayRate;
    loop.pacer.setRefreshRate(c.reportedRate);
    loop.pacer.setSwapInterval(1);
    loop.run(1000, c.work);
    EXPECT_FALSE(loop.pacer.capping()) << c.displayRate;
    EXPECT_EQ(loop.slept, 0.0) << c.displayRate;
  }
}

TEST(FramePacer, FramesSlowerThanTheCapAreNeverDelayed) {
  // Heavy frames from the start, and a race after a capped menu.
  Loop heavy;
  heavy.pacer.setRefreshRate(60);
  heavy.pacer.setSwapInterval(1);
  EXPECT_NEAR(heavy.run(500, 0.030), 0.030, 1e-9);
  EXPECT_FALSE(heavy.pacer.capping());

  Loop race;
  race.pacer.setRefreshRate(0);
  race.pacer.setSwapInterval(1);
  race.run(200, 0.001);
  ASSERT_TRUE(race.pacer.capping());
  const double sleptInMenu = race.slept;
  EXPECT_NEAR(race.run(500, 0.010), 0.010, 1e-4);  // 100 frames per second under a 120 cap
  EXPECT_LT(race.slept - sleptInMenu, 0.005);       // at most the first frame's leftover
}

TEST(FramePacer, SwapIntervalZeroSwitchesPacingOff) {
  Loop loop;
  loop.pacer.setRefreshRate(60);
  loop.pacer.setSwapInterval(1);
  loop.run(200, 0.001);
  ASSERT_TRUE(loop.pacer.capping());
  loop.pacer.setSwapInterval(0);
  loop.slept = 0.0;
  EXPECT_NEAR(loop.run(200, 0.001), 0.001, 1e-9);
  EXPECT_EQ(loop.slept, 0.0);
  EXPECT_FALSE(loop.pacer.capping());

  Loop never;  // the driver's default was never changed
  never.pacer.setRefreshRate(60);
  never.run(200, 0.001);
  EXPECT_EQ(never.slept, 0.0);
}

TEST(FramePacer, IntervalTwoCapsAtHalfTheRefreshRate) {
  Loop loop;
  loop.pacer.setRefreshRate(60);
  loop.pacer.setSwapInterval(2);
  loop.run(200, 0.001);
  EXPECT_NEAR(loop.run(120, 0.001), 2.0 / 60, 1e-4);
}

TEST(FramePacer, SlowLoadingFramesDoNotHideAMissingVsync) {
  Loop loop;
  loop.pacer.setRefreshRate(60);
  loop.pacer.setSwapInterval(1);
  loop.run(5, 0.300);  // start-up and the first menu frames
  loop.run(3 * FramePacer::WINDOW_FRAMES, 0.001);
  EXPECT_TRUE(loop.pacer.capping());
  EXPECT_NEAR(loop.run(120, 0.001), 1.0 / 60, 1e-4);
}

TEST(FramePacer, OversleepingAndStallsKeepTheAverageAtTheCapWithoutBursts) {
  Loop loop;
  loop.oversleep = 0.002;
  loop.pacer.setRefreshRate(60);
  loop.pacer.setSwapInterval(1);
  loop.run(200, 0.001);
  ASSERT_TRUE(loop.pacer.capping());
  // Each sleep ends late, yet the grid keeps the rate where the cap puts it.
  EXPECT_NEAR(loop.run(300, 0.001), 1.0 / 60, 1e-4);

  // After a half-second stall the frames go on one period apart, not all at once.
  loop.oversleep = 0.0;
  loop.run(1, 0.5);
  int unpaced = 0;
  for (int i = 0; i < 10; ++i) {
    const double before = loop.slept;
    loop.run(1, 0.001);
    if (loop.slept == before) ++unpaced;
  }
  EXPECT_LE(unpaced, 1);
}

TEST(FramePacer, AFrameRateLimitHoldsWithOrWithoutVsyncAndLiftsAtOnce) {
  struct Case {
    bool vsync;
    int interval;
  } cases[] = {{false, 1}, {true, 1}, {false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vsync ? "vsync" : "no vsync");
    Loop loop;
    loop.vsync = c.vsync;
    loop.pacer.setRefreshRate(60);
    loop.pacer.setSwapInterval(c.interval);
    loop.run(2 * FramePacer::WINDOW_FRAMES, 0.001);  // the vsync stand-in found needed, where it is
    loop.pacer.setFrameRateLimit(2.0);
    loop.run(3, 0.001);
    EXPECT_NEAR(loop.run(10, 0.001), 0.5, 0.002);
    // Asked for again every frame, the same limit keeps the grid.
    for (int i = 0; i < 4; ++i) {
      loop.pacer.setFrameRateLimit(2.0);
      EXPECT_NEAR(loop.run(1, 0.001), 0.5, 0.002);
    }
    // A key press ends the wait early and lifts the limit (say, a race starts): the
    // next frames are not held back by the slow grid.
    loop.wakeAfter = 0.01;
    loop.run(1, 0.001);
    loop.wakeAfter = -1.0;
    loop.pacer.setFrameRateLimit(0.0);
    EXPECT_LE(loop.run(1, 0.001), 0.001 + 1.0 / 60 + 1e-9);
    const double expected = c.vsync ? 1.0 / 60 : (c.interval == 0 ? 0.001 : 1.0 / 60);
    loop.run(2 * FramePacer::WINDOW_FRAMES, 0.001);
    EXPECT_NEAR(loop.run(120, 0.001), expected, expected * 0.02);
  }
}

TEST(FramePacer, TheSlowerOfTheDisplayCapAndTheLimitWins) {
  Loop loop;
  loop.pacer.setRefreshRate(60);
  loop.pacer.setSwapInterval(1);
  loop.run(200, 0.001);
  ASSERT_TRUE(loop.pacer.capping());
  loop.pacer.setFrameRateLimit(1000.0);  // above the display: the display's cap holds
  EXPECT_NEAR(loop.run(120, 0.001), 1.0 / 60, 1e-4);
  loop.pacer.setFrameRateLimit(10.0);
  EXPECT_NEAR(loop.pacer.framePeriod(), 0.1, 1e-12);
  loop.run(1, 0.001);
  EXPECT_NEAR(loop.run(20, 0.001), 0.1, 1e-4);
}

}  // namespace

// The gamepad's response curves and the name box's letter order.
#include "flow/gamepad.hpp"

#include <gtest/gtest.h>

namespace {

// Checks the pure functions that turn a raw axis value into a stick or trigger amount and step
// through the name letters, with no device needed.
TEST(Gamepad, SticksAndTriggersHaveADeadZoneThenRiseSmoothlyToOne) {
  struct Case {
    float axis;
    float stick;
    float trigger;
  };
  // Past the dead zone the rest is scaled to 0..1 and squared. Stick 0.6: (0.6 - 0.2) / 0.8 = 0.5,
  // squared 0.25. A trigger axis is first mapped from -1..1 to 0..1, so 0 becomes 0.5, then 0.375,
  // squared 0.140625.
  const Case cases[] = {
      {-1.0f, -1.0f, 0.0f},  {-0.6f, -0.25f, 0.0f}, {-0.19f, 0.0f, 0.0657f},    {0.0f, 0.0f, 0.140625f},
      {0.19f, 0.0f, 0.2438f}, {0.6f, 0.25f, 0.5625f}, {1.0f, 1.0f, 1.0f},     {1.3f, 1.0f, 1.0f},
      {-0.59f, -0.2377f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    EXPECT_NEAR(stickAmount(c.axis), c.stick, 1e-3);
    EXPECT_NEAR(triggerAmount(c.axis), c.trigger, 1e-3);
  }
  // No step where the dead zone ends, and never a smaller amount further out.
  EXPECT_LT(stickAmount(pad::DEAD_ZONE + 0.01f), 0.001f);
  // The trigger's range is halved by that mapping, so its dead zone spans twice the axis distance.
  EXPECT_LT(triggerAmount(-1.0f + 2.0f * pad::DEAD_ZONE + 0.02f), 0.001f);
  float last = 0.0f;
  for (float axis = 0.0f; axis <= 1.0f; axis += 0.01f) {
    EXPECT_GE(stickAmount(axis), last);
    last = stickAmount(axis);
  }
}

TEST(Gamepad, NameLettersRunFromAToZThenTheSpaceAroundBothWays) {
  EXPECT_EQ(nextNameLetter('A', true), 'B');
  EXPECT_EQ(nextNameLetter('Z', true), ' ');
  EXPECT_EQ(nextNameLetter(' ', true), 'A');
  EXPECT_EQ(nextNameLetter('A', false), ' ');
  EXPECT_EQ(nextNameLetter(' ', false), 'Z');
  // A character outside the set starts at A.
  EXPECT_EQ(nextNameLetter('?', true), 'A');
}

}  // namespace

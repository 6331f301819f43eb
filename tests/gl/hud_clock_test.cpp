// The race clock at the end of the countdown: the frame in which the countdown runs
// out is drawn before the switch to racing, and its clock must already stand at the
// start, not count the countdown's six seconds and then jump back.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

#include "race_on_test_platform.hpp"

namespace {

// The clock's corner of the frame just drawn (it stands at (20, 720) from the bottom-left).
std::vector<unsigned char> clockPixels() {
  std::vector<unsigned char> rgb(240 * 48 * 3);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(10, 715, 240, 48, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

// Where the clock's blue is: the shape of its digits, whatever the picture behind them.
std::vector<bool> blueMask(const std::vector<unsigned char>& rgb) {
  std::vector<bool> mask;
  for (std::size_t i = 0; i < rgb.size(); i += 3) mask.push_back(rgb[i + 2] > 150 && rgb[i] < 80 && rgb[i + 1] < 80);
  return mask;
}
int bluePixels(const std::vector<bool>& mask) {
  int n = 0;
  for (bool b : mask) n += b ? 1 : 0;
  return n;
}

using HudClock = RaceOnTestPlatform;

TEST_F(HudClock, TheLastCountdownFrameShowsTheClockAtTheStart) {
  useLevels({std::string(SF_FIXTURES_DIR) + "/race/straight.txt"});
  startRace(0);
  toRacing();  // draws the frame past the six seconds, then starts the race
  const std::vector<bool> lastCountdownFrame = blueMask(clockPixels());
  ASSERT_GT(bluePixels(lastCountdownFrame), 50) << "no clock drawn";

  // The first racing frame at the same moment: the clock reads 00:00.00.
  frameDriver();
  ASSERT_EQ(flow.gameState, GameState::Racing);
  // The same digits in the same places; the picture behind them moves on a little.
  const std::vector<bool> firstRacingFrame = blueMask(clockPixels());
  int differing = 0;
  for (std::size_t i = 0; i < firstRacingFrame.size(); ++i) differing += firstRacingFrame[i] != lastCountdownFrame[i];
  EXPECT_LT(differing, 100) << "the clock showed another time in the countdown's last frame";
}

}  // namespace

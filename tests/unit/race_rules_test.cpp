// Pure rules of the race screens: light selection, the message list, the clock
// and countdown texts, and the debug switches' messages.
#include <gtest/gtest.h>

#include "flow/keyboard.hpp"
#include "foundation/debug_switches.hpp"
#include "foundation/messages.hpp"
#include "input/debug_keys.hpp"
#include "platform/key_codes.hpp"
#include "race/hud.hpp"
#include "race/scene_pass.hpp"
#include "save/game_data_store.hpp"

namespace {

bool same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST(Lights, NearestFiveInLevelOrderAndZerosForTheRest) {
  const Vector3 zero{0, 0, 0};
  EXPECT_TRUE(same(nearestLights({0, 0, 0}, {})[0], zero));

  const std::vector<Vector3> three = {{10, 0, 0}, {0, 20, 0}, {0, 0, 30}};
  const Lights l3 = nearestLights({0, 0, 0}, three);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(same(l3[i], three[i])) << i;
  EXPECT_TRUE(same(l3[3], zero));
  EXPECT_TRUE(same(l3[4], zero));

  // Eight suns at distances 80, 10, 70, 20, 60, 30, 50, 40 from the ship at the origin:
  // the five nearest are 10, 20, 30, 40, 50, taken in file order.
  const std::vector<Vector3> eight = {{80, 0, 0}, {10, 0, 0}, {0, 70, 0}, {0, 20, 0},
                                      {0, 0, 60}, {0, 0, 30}, {50, 0, 0}, {0, 40, 0}};
  const Lights l8 = nearestLights({0, 0, 0}, eight);
  const int expected[5] = {1, 3, 5, 6, 7};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(same(l8[i], eight[expected[i]])) << i;

  // Measured from the ship, not from the origin.
  const Lights moved = nearestLights({80, 0, 0}, eight);
  EXPECT_TRUE(same(moved[0], eight[0]));
}

TEST(Messages, SortedStablyAndExpiredAfterTheirDuration) {
  messageList.clear();
  pushMessage("late", 5.0, 1.0);
  pushMessage("first", 1.0, 10.0);
  pushMessage("once", 5.0, 0.0);
  pushMessage("second", 1.0, 10.0);
  sortMessages();
  ASSERT_EQ(messageList.size(), 4u);
  EXPECT_EQ(messageList[0].text, "first");
  EXPECT_EQ(messageList[1].text, "second");
  EXPECT_EQ(messageList[2].text, "late");
  EXPECT_EQ(messageList[3].text, "once");
  expireMessages(5.0);  // a one-frame message lives through the frame it was made in
  EXPECT_EQ(messageList.size(), 4u);
  expireMessages(5.5);
  ASSERT_EQ(messageList.size(), 3u);
  EXPECT_EQ(messageList[2].text, "late");
  expireMessages(11.5);
  EXPECT_TRUE(messageList.empty());
}

TEST(HudTexts, ClockAndCountdown) {
  struct Case {
    float seconds;
    const char* text;
  } cases[] = {{83.47f, "01:23.47"}, {3600.0f, "60:00.00"}, {60.0f, "01:00.00"}, {0.0f, "00:00.00"},
               {59.999f, "00:59.99"}};
  for (const Case& c : cases) EXPECT_EQ(clockText(c.seconds), c.text) << c.seconds;
  EXPECT_STREQ(countdownDigit(0.0), "3");
  EXPECT_STREQ(countdownDigit(1.99), "3");
  EXPECT_STREQ(countdownDigit(2.0), "2");
  EXPECT_STREQ(countdownDigit(5.99), "1");
  EXPECT_STREQ(countdownDigit(6.0), "");
}

// The clock, the finish menu (which shows the clock text) and the highscore list show one
// time: times on the edge of a hundredth, where float seconds and decimal hundredths disagree.
TEST(HudTexts, ClockAndFiledTimeAgreeOnTheHundredth) {
  struct Case {
    float seconds;
    int milliseconds;
    const char* text;
  } cases[] = {{12.345f, 12345, "00:12.34"}, {0.005f, 5, "00:00.00"},     {59.995f, 59995, "00:59.99"},
               {0.29f, 290, "00:00.29"},     {0.01f, 10, "00:00.01"},     {83.47f, 83470, "01:23.47"},
               {119.99f, 119990, "01:59.99"}, {3600.0f, 3600000, "60:00.00"}, {0.0f, 0, "00:00.00"},
               {-0.5f, 0, "00:00.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(raceMilliseconds(c.seconds), c.milliseconds);
    EXPECT_EQ(clockText(c.seconds), c.text);
    EXPECT_EQ(HighscoreEntry("level", "ACE", raceMilliseconds(c.seconds)).timeText, clockText(c.seconds));
  }
}

// A split's difference is that of the two times as the clock shows them, so it never
// contradicts them: a few milliseconds across a hundredth's edge are a hundredth, and
// milliseconds within one hundredth are none.
TEST(HudTexts, SplitDifferenceOfTheShownTimes) {
  struct Case {
    int run, best;
    const char* text;
    int hundredths;
  } cases[] = {
      {12349, 12341, "+0.00", 0},  // 8 ms apart, both shown as 00:12.34
      {12350, 12349, "+0.01", 1},  // 1 ms apart across the edge: 00:12.35 against 00:12.34
      {12340, 12350, "-0.01", -1}, {61000, 59990, "+1.01", 101}, {5000, 6420, "-1.42", -142},
      {12345, 12345, "+0.00", 0},  {0, 125990, "-125.99", -12599},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.run) + " against " + std::to_string(c.best));
    const SplitDifference d = splitDifference(c.run, c.best);
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(d.hundredths, c.hundredths);
  }
}

// The finish screen's promise must be what filing the time then does: the place each
// case expects is checked against where fileResult puts the time.
TEST(HudTexts, TopFivePlaceIsWhereTheTimeIsFiled) {
  struct Case {
    const char* name;
    std::vector<int> stored;  // the level's list, fastest first
    int time;
    int place;
  };
  const std::vector<int> four = {10000, 20000, 30000, 40000};
  const std::vector<int> five = {10000, 20000, 30000, 40000, 50000};
  const Case cases[] = {
      {"empty list", {}, 99000, 1},
      {"four, slowest", four, 90000, 5},
      {"four, fastest", four, 5000, 1},
      {"five, faster than the fifth", five, 49999, 5},
      {"five, slower than all", five, 50001, 0},
      {"five, equal to the fifth: after it", five, 50000, 0},
      {"five, equal to the third: after it", five, 30000, 4},
      {"five, fastest", five, 9999, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    GameDataStore store("no such game data file");
    testing::internal::GetCapturedStdout();
    store.levels.emplace_back("a.txt", "A", 60);
    store.levels.emplace_back("b.txt", "B", 60);
    store.highscores.resize(2);
    for (int ms : c.stored) store.highscores[0].emplace_back("a.txt", "OLD", ms);
    EXPECT_EQ(topFivePlace(store, "a.txt", c.time), c.place);
    EXPECT_EQ(topFivePlace(store, "b.txt", c.time), 1);  // another level's list is its own

    store.fileResult(HighscoreEntry("a.txt", "NEW", c.time));
    const std::vector<HighscoreEntry>& list = store.highscores[0];
    int filedAt = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].playerName == "NEW") filedAt = static_cast<int>(i) + 1;
    }
    EXPECT_EQ(filedAt, c.place);
  }
  testing::internal::CaptureStdout();
  const GameDataStore none("no such game data file");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(topFivePlace(none, "a.txt", 1000), 0);  // a level not listed files nothing

  const std::pair<int, const char*> texts[] = {
      {1, "Top five: 1st place"}, {2, "Top five: 2nd place"}, {3, "Top five: 3rd place"},
      {5, "Top five: 5th place"}, {0, "Not in the top five"},
  };
  for (const auto& t : texts) EXPECT_EQ(topFiveText(t.first), t.second);
}

TEST(DebugSwitchMessages, FollowTheNewValue) {
  DebugSwitches& s = debugSwitches;
  s = DebugSwitches();
  const char* textures[] = {"TextureMode: Linear", "TextureMode: Scene Nearest", "TextureMode: All Nearest"};
  for (int mode = 0; mode < 3; ++mode) {
    s.textureMode = mode;
    EXPECT_EQ(debugSwitchMessage(keys::F4, false), textures[mode]);
  }
  s.cullingOff = true;
  EXPECT_EQ(debugSwitchMessage(keys::F8, false), "ViewFrustrumCulling off");
  s.cullingOff = false;
  EXPECT_EQ(debugSwitchMessage(keys::F8, false), "ViewFrustrumCullon on");
  EXPECT_EQ(debugSwitchMessage(keys::F3, true), "Draw Physic: Wireframe");
  EXPECT_EQ(debugSwitchMessage(keys::F2, false), "");
  EXPECT_EQ(debugSwitchMessage(keys::F7, false), "");
  s = DebugSwitches();
}

}  // namespace

// The help screen's and the loading picture's key texts follow the player's bindings,
// list every race action's key the help promises (restart included), and name the
// pad's buttons only while a pad is connected.
#include "flow/help_texts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.hpp"

namespace {

// Builds help rows and tip sentences from a keyboard binding set and an optional pad set, and
// compares them with the exact expected strings. Each test makes its own bindings and rebinds what
// it needs; the pad set is passed as a pointer, with null standing for no pad. Flattening the rows
// to their key texts checks order and count in one comparison, while single rows are looked up by
// their action text, so a change to that wording breaks the lookups too.
std::vector<std::string> keysColumn(const std::vector<HelpRow>& rows) {
  std::vector<std::string> keys;
  for (const HelpRow& row : rows) keys.push_back(row.keys);
  return keys;
}

// Returns a pointer into the caller's vector, so it is valid only as long as that vector lives,
// and null when no row has exactly this action text.
const HelpRow* rowFor(const std::vector<HelpRow>& rows, const std::string& action) {
  for (const HelpRow& row : rows) {
    if (row.action == action) return &row;
  }
  return nullptr;
}

TEST(HelpTexts, DefaultKeysReadAsBeforeWithTheRestartKey) {
  const KeyBindings keys;
  const std::vector<HelpRow> rows = helpRows(keys, nullptr);
  EXPECT_EQ(keysColumn(rows),
            (std::vector<std::string>{"W", "S", "A / D", "UP / DOWN", "LEFT / RIGHT", "KEYPAD 8 / KEYPAD 2",
                                      "KEYPAD 4 / KEYPAD 6", "KEYPAD 5", "ESC", "F1", "BACKSPACE",
                                      "CTRL + ALT + ESC"}));
  const HelpRow* restart = rowFor(rows, "restart the race");
  // Stops the test here when the row is missing, since the next line dereferences the pointer.
  ASSERT_NE(restart, nullptr);
  EXPECT_EQ(restart->keys, "BACKSPACE");
  for (const HelpRow& row : rows) EXPECT_EQ(row.pad, "") << row.action;
  EXPECT_EQ(helpReturnLine(keys, nullptr), "F1 or ESC returns to the race");
  EXPECT_EQ(thrustTip(keys, nullptr, true), "Hold W to carry your speed across the gaps between the tubes.");
  EXPECT_EQ(thrustTip(keys, nullptr, false),
            "The thrust works only inside the tubes: hold W to carry your speed across the gaps.");
}

TEST(HelpTexts, ReboundKeysShowWhereverTheyAreNamed) {
  KeyBindings keys;
  // Must come before the bind of W below: W is the default thrust key, and a key still held by
  // another action is refused as taken.
  ASSERT_EQ(keys.bind(RaceAction::Thrust, 'I'), KeyBindings::Result::Bound);
  ASSERT_EQ(keys.bind(RaceAction::Restart, 'R'), KeyBindings::Result::Bound);
  ASSERT_EQ(keys.bind(RaceAction::Help, keys::F12), KeyBindings::Result::Bound);
  // W, free now, goes to roll right: a pair shows each of its keys.
  ASSERT_EQ(keys.bind(RaceAction::RollRight, 'W'), KeyBindings::Result::Bound);
  const std::vector<HelpRow> rows = helpRows(keys, nullptr);
  EXPECT_EQ(rowFor(rows, "thrust (boost)")->keys, "I");
  EXPECT_EQ(rowFor(rows, "restart the race")->keys, "R");
  EXPECT_EQ(rowFor(rows, "this help")->keys, "F12");
  EXPECT_EQ(rowFor(rows, "roll left / right")->keys, "A / W");
  EXPECT_EQ(helpReturnLine(keys, nullptr), "F12 or ESC returns to the race");
  EXPECT_EQ(thrustTip(keys, nullptr, true), "Hold I to carry your speed across the gaps between the tubes.");
  EXPECT_NE(thrustTip(keys, nullptr, false).find("hold I to carry"), std::string::npos);
}

TEST(HelpTexts, AConnectedPadAddsItsButtons) {
  const KeyBindings keys;
  KeyBindings pad(InputDevice::Pad);
  const std::vector<HelpRow> rows = helpRows(keys, &pad);
  EXPECT_EQ(rowFor(rows, "thrust (boost)")->pad, "A");
  EXPECT_EQ(rowFor(rows, "brake")->pad, "B");
  EXPECT_EQ(rowFor(rows, "pause menu")->pad, "START");
  EXPECT_EQ(rowFor(rows, "roll left / right")->pad, "") << "no button for either";
  EXPECT_EQ(thrustTip(keys, &pad, true), "Hold W (pad: A) to carry your speed across the gaps between the tubes.");
  EXPECT_EQ(helpReturnLine(keys, &pad), "F1 or ESC (pad: START) returns to the race");

  ASSERT_EQ(pad.bind(RaceAction::Thrust, 3), KeyBindings::Result::Bound);  // Y
  // The row list is a temporary that lives until this comparison ends, long enough for the pointer
  // into it.
  EXPECT_EQ(rowFor(helpRows(keys, &pad), "thrust (boost)")->pad, "Y");
}

}  // namespace

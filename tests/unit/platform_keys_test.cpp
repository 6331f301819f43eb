/*
 * Checks the key translation as a plain function, then drives the window, clock and key input
 * through an installed test backend. Presses, releases and typed characters given to the backend
 * reach nextEvent only after swapBuffers, in the order they happened. The backend is shared state
 * of the platform layer, so a test that installs one ends by setting it back to null.
 */
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/key_codes.hpp"
#include "platform/test_platform.hpp"
#include "platform/window.hpp"

namespace {

TEST(PlatformKeys, TranslatesGlfw3CodesToTheGamesNumbering) {
  struct Case {
    int glfw;
    int game;
  } cases[] = {
      {GLFW_KEY_ESCAPE, keys::ESC},     {GLFW_KEY_F1, keys::F1},
      {GLFW_KEY_F11, keys::F11},        {GLFW_KEY_F12, keys::F12},
      {GLFW_KEY_UP, keys::UP},
      {GLFW_KEY_DOWN, keys::DOWN},      {GLFW_KEY_LEFT, keys::LEFT},
      {GLFW_KEY_RIGHT, keys::RIGHT},    {GLFW_KEY_LEFT_CONTROL, keys::LCTRL},
      {GLFW_KEY_LEFT_ALT, keys::LALT},  {GLFW_KEY_ENTER, keys::ENTER},
      {GLFW_KEY_BACKSPACE, keys::BACKSPACE}, {GLFW_KEY_KP_2, keys::KP_2},
      {GLFW_KEY_KP_4, keys::KP_4},      {GLFW_KEY_KP_5, keys::KP_5},
      {GLFW_KEY_KP_6, keys::KP_6},      {GLFW_KEY_KP_8, keys::KP_8},
      {GLFW_KEY_KP_SUBTRACT, keys::KP_SUBTRACT}, {GLFW_KEY_KP_ADD, keys::KP_ADD},
      {GLFW_KEY_A, 'A'},                {GLFW_KEY_Z, 'Z'},
      {GLFW_KEY_SPACE, ' '},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::translateGlfwKey(c.glfw), c.game) << c.glfw;
  // A key GLFW cannot name becomes -1, the same key value that character events carry, so it
  // matches no real key.
  EXPECT_EQ(platform::translateGlfwKey(GLFW_KEY_UNKNOWN), -1);
  // F11 lies ten above F1, as it does in GLFW, so an offset from F1 gives the same function key in
  // both numberings.
  EXPECT_EQ(keys::F1 + 10, keys::F11);
}

TEST(PlatformKeys, TestBackendClockAndWindowState) {
  platform::TestBackend& backend = platform::installTestBackend(false);
  EXPECT_TRUE(platform::openWindow(platform::WindowSpec{}));
  EXPECT_EQ(platform::getWindowParam(platform::OPENED), 1);
  // setTime places the clock and advance adds to it: 2.5 + 0.5 gives exactly 3.0, with no real
  // time involved.
  backend.setTime(2.5);
  backend.advance(0.5);
  EXPECT_DOUBLE_EQ(platform::getTime(), 3.0);
  backend.closeWindow();
  EXPECT_EQ(platform::getWindowParam(platform::OPENED), 0);
  // Without sticky keys a key released before the poll reads up.
  backend.tap('S');
  platform::swapBuffers();
  EXPECT_EQ(platform::getKey('S'), KEY_RELEASE);
  platform::setBackend(nullptr);
}

// Each key event carries the left modifiers that were down when it happened, though
// the game takes the whole swap's events only after it.
TEST(PlatformKeys, KeyEventsCarryTheModifiersHeldWhenTheyHappened) {
  struct Step {
    bool press;
    int key;
  };
  struct Case {
    const char* name;
    std::vector<Step> earlierSwap;  // keys that went down in the swap before
    std::vector<Step> steps;        // this swap's events, the last of them F3 going down
    unsigned modifiers;
  } cases[] = {
      {"Ctrl+Shift+F3 let go within the frame",
       {},
       {{true, keys::LCTRL}, {true, keys::LSHIFT}, {true, keys::F3}},
       platform::MOD_LCTRL | platform::MOD_LSHIFT},
      {"Ctrl held since the frame before", {{true, keys::LCTRL}}, {{true, keys::F3}}, platform::MOD_LCTRL},
      {"Ctrl+Alt", {}, {{true, keys::LALT}, {true, keys::LCTRL}, {true, keys::F3}},
       platform::MOD_LCTRL | platform::MOD_LALT},
      {"Ctrl let go before F3", {}, {{true, keys::LCTRL}, {false, keys::LCTRL}, {true, keys::F3}}, 0},
      {"the right-hand modifiers count for nothing", {}, {{true, keys::RCTRL}, {true, keys::RALT}, {true, keys::F3}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::TestBackend& backend = platform::installTestBackend(false);
    backend.enable(platform::STICKY_KEYS);
    platform::InputEvent event;
    // A character of 0 means the press types nothing, so it yields one key event and no character
    // event.
    for (const Step& step : c.earlierSwap) step.press ? backend.press(step.key, 0) : backend.release(step.key);
    platform::swapBuffers();
    // The earlier swap's events are drained here, so that taken starts with this swap's first
    // step. The keys pressed then are still down, which is what the held Ctrl case depends on.
    while (platform::nextEvent(event)) {
    }
    for (const Step& step : c.steps) step.press ? backend.press(step.key, 0) : backend.release(step.key);
    // All four keys are let go before the swap, so modifiers looked up when the event is taken
    // would read as none. Only a state recorded at the moment of the press can give the expected
    // bits.
    backend.release(keys::F3);
    backend.release(keys::LSHIFT);
    backend.release(keys::LALT);
    backend.release(keys::LCTRL);
    EXPECT_FALSE(platform::nextEvent(event));  // nothing before the swap
    platform::swapBuffers();
    std::vector<platform::InputEvent> taken;
    while (platform::nextEvent(event)) taken.push_back(event);
    // The four releases above are delivered too, even for keys that were not down: the Ctrl+Alt
    // case has 3 steps and yields 7 events, though Shift was never pressed.
    ASSERT_EQ(taken.size(), c.steps.size() + 4);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(taken[i].key, c.steps[i].key) << i;
      EXPECT_EQ(taken[i].action, c.steps[i].press ? KEY_PRESS : KEY_RELEASE) << i;
    }
    // F3 going down is the last step, so its event sits at steps.size() - 1: index 2 for
    // Ctrl+Shift+F3, index 0 when Ctrl came from the earlier swap.
    EXPECT_EQ(taken[c.steps.size() - 1].modifiers, c.modifiers);
  }
  platform::setBackend(nullptr);
}

TEST(PlatformKeys, ATypedCharacterFollowsTheKeyThatTypedIt) {
  platform::TestBackend& backend = platform::installTestBackend(false);
  backend.tap('Z', 'y');  // a German layout
  backend.type(0xE9);     // an input method's é, without a key
  platform::swapBuffers();
  struct Want {
    int key;
    int action;
    // The character stands between its key's press and release. Character events have key -1 and
    // action KEY_PRESS, while key events have character 0, so one event never carries both.
    unsigned character;
  } const want[] = {{'Z', KEY_PRESS, 0}, {-1, KEY_PRESS, 'y'}, {'Z', KEY_RELEASE, 0}, {-1, KEY_PRESS, 0xE9}};
  platform::InputEvent event;
  for (const Want& w : want) {
    ASSERT_TRUE(platform::nextEvent(event));
    EXPECT_EQ(event.key, w.key);
    EXPECT_EQ(event.action, w.action);
    EXPECT_EQ(event.character, w.character);
  }
  // A typed character has no release of its own, so the four events are all there is.
  EXPECT_FALSE(platform::nextEvent(event));
  platform::setBackend(nullptr);
}

}  // namespace

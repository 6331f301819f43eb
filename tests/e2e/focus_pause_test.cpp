// Another window takes the keyboard focus during a race in the real binary: the game
// pauses as on Esc (the pause menu over a stopped clock) and Esc resumes the race.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "game_process.hpp"
#include "screenshot.hpp"

// After GoogleTest: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>

namespace {

using testsupport::GameProcess;
using testsupport::Screenshot;
using testsupport::isBlue;
using testsupport::isRed;
using testsupport::isWhite;
using testsupport::sleepSeconds;
using testsupport::waitForPicture;

// The clock (blue, top left) and the energy (red, bottom left) of the race HUD, and
// the headline of a race menu (white, top left of the middle).
bool hud(const Screenshot& s) {
  return s.count(20, 768 - 720 - 40, 200, 45, isBlue) > 50 && s.count(20, 768 - 20 - 64, 90, 70, isRed) > 100;
}
bool menuHeadline(const Screenshot& s) { return s.count(220, 55, 200, 45, isWhite) > 300; }

// Pixels of the clock's digits (blue) in one picture and not in the other: the scene
// behind them may move on, the digits only with the race time.
int clockChanges(const Screenshot& a, const Screenshot& b) {
  int changed = 0;
  for (int y = 768 - 720 - 40; y < 768 - 720 + 5; ++y) {
    for (int x = 20; x < 220; ++x) changed += isBlue(a.at(x, y)) != isBlue(b.at(x, y)) ? 1 : 0;
  }
  return changed;
}

// A second client's window, as another program on the desktop would open it.
class OtherWindow {
 public:
  OtherWindow() : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 1100, 900, 100, 80, 0, 0, 0);
    XMapRaised(display_, window_);
    XSync(display_, False);
  }
  ~OtherWindow() {
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }
  void takeFocus() {
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
  }

 private:
  Display* display_ = nullptr;
  Window window_ = 0;
};

TEST(FocusPause, AnotherWindowTakingTheFocusPausesTheRaceAndEscResumes) {
  const std::string dir = testsupport::copyRuntime(SF_RUNTIME_DIR, "focus_pause");
  GameProcess game(dir + "/streamflight", {}, dir);
  ASSERT_TRUE(game.waitForWindow(30)) << game.err();
  game.key("Down Return");  // time attack
  sleepSeconds(1.0);
  game.key("Return");  // the first level
  const std::string racing = dir + "/racing.png";
  ASSERT_TRUE(waitForPicture(game, racing, 40, hud)) << "no race: " << racing;
  ASSERT_FALSE(menuHeadline(Screenshot(racing))) << racing;

  OtherWindow other;
  ASSERT_TRUE(other.ok());
  other.takeFocus();
  const std::string paused = dir + "/paused.png";
  ASSERT_TRUE(waitForPicture(game, paused, 20, menuHeadline)) << "no pause menu: " << paused;
  // The clock stands still while the menu is up.
  sleepSeconds(1.5);
  const std::string later = dir + "/paused_later.png";
  ASSERT_TRUE(game.screenshot(later));
  EXPECT_EQ(clockChanges(Screenshot(paused), Screenshot(later)), 0) << paused << " " << later;

  // Esc (sent to the game's window, which takes the focus back) resumes the race.
  game.key("Escape");
  const std::string resumed = dir + "/resumed.png";
  EXPECT_TRUE(waitForPicture(game, resumed, 20, [](const Screenshot& s) { return hud(s) && !menuHeadline(s); }))
      << "the race did not resume: " << resumed;
  sleepSeconds(1.5);
  const std::string running = dir + "/running.png";
  ASSERT_TRUE(game.screenshot(running));
  EXPECT_GT(clockChanges(Screenshot(resumed), Screenshot(running)), 0) << "the clock stands: " << running;

  game.key("ctrl+alt+Escape");
  EXPECT_EQ(game.waitExit(30), 0) << game.err();
  if (!HasFailure()) testsupport::runCommand("rm -rf '" + dir + "'");
}

}  // namespace

// Full screen on screens of other sizes than the game's 1024 x 768: the desktop keeps its
// mode, the main menu is the 1024 x 768 one enlarged with its proportions, as large as
// the screen allows and centred, and a race fills the whole screen, its HUD laid out
// where the menu is.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "game_process.hpp"
#include "screenshot.hpp"

namespace {

using testsupport::GameProcess;
using testsupport::Rgb;
using testsupport::Screenshot;
using testsupport::waitForPicture;

// A rectangle of the screenshot, from its top-left corner.
struct Area {
  int left, top, width, height;
};

struct Screen {
  const char* xvfb;  // the display's screen, as Xvfb takes it
  int width, height;
  Area menu;  // where the 1024 x 768 space lies on it
  // The parts of the screen outside that space, which the race fills too.
  Area sides[2];
};

const Screen kScreens[] = {
    {"1920x1080x24", 1920, 1080, {240, 0, 1440, 1080}, {{0, 0, 240, 1080}, {1680, 0, 240, 1080}}},
    {"1280x1024x24", 1280, 1024, {0, 32, 1280, 960}, {{0, 0, 1280, 32}, {0, 992, 1280, 32}}},
};

// A rectangle of the 1024 x 768 space where it lies in `area`, in whole pixels.
Area within(const Area& area, double x, double y, double width, double height) {
  const double sx = area.width / 1024.0;
  const double sy = area.height / 768.0;
  const int left = area.left + static_cast<int>(std::lround(x * sx));
  const int top = area.top + static_cast<int>(std::lround(y * sy));
  const int right = area.left + static_cast<int>(std::lround((x + width) * sx));
  const int bottom = area.top + static_cast<int>(std::lround((y + height) * sy));
  return {left, top, right - left, bottom - top};
}

Rgb meanColour(const Screenshot& shot, const Area& a) {
  long sum[3] = {0, 0, 0};
  for (int y = a.top; y < a.top + a.height; ++y) {
    for (int x = a.left; x < a.left + a.width; ++x) {
      const Rgb p = shot.at(x, y);
      sum[0] += p.r;
      sum[1] += p.g;
      sum[2] += p.b;
    }
  }
  const long n = static_cast<long>(a.width) * a.height;
  return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
}

// How far the picture in `area` of `shot`, brought to 1024 x 768, is from `reference`:
// the mean difference (0..255) of the mean colours of 32 x 32 blocks. Enlarging blurs
// single pixels but keeps the blocks; a menu moved, cut or stretched changes them.
double blockDifference(const Screenshot& shot, const Area& area, const Screenshot& reference) {
  constexpr int BLOCK = 32;
  double sum = 0.0;
  int blocks = 0;
  for (int y = 0; y < 768; y += BLOCK) {
    for (int x = 0; x < 1024; x += BLOCK) {
      const Rgb a = meanColour(reference, {x, y, BLOCK, BLOCK});
      const Rgb b = meanColour(shot, within(area, x, y, BLOCK, BLOCK));
      sum += (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b)) / 3.0;
      ++blocks;
    }
  }
  return sum / blocks;
}

// Measured: under 0.5 for the menu in its place; 10 for it stretched from 960 to 1024
// rows, 13 for it 32 units to the side, 40 for the 1024 x 768 block in a corner.
constexpr double MENU_LIKENESS = 4.0;

class FullScreen : public ::testing::Test {
 protected:
  // The main menu as a 1024 x 768 screen shows it full screen.
  static void SetUpTestSuite() {
    testsupport::useOwnDisplay("1024x768x24");
    const std::string dir = testsupport::copyRuntime(SF_RUNTIME_DIR, "full_screen_reference");
    GameProcess game(dir + "/streamflight", {"-f"}, dir);
    ASSERT_TRUE(game.waitForWindow(30)) << game.err();
    referencePath_ = testsupport::ownTempDir() + "main_menu_1024x768.png";
    ASSERT_TRUE(waitForPicture(game, referencePath_, 30, testsupport::showsMainMenu)) << referencePath_;
    // The selected button has finished sliding in.
    testsupport::sleepSeconds(2.0);
    ASSERT_TRUE(game.screenshot(referencePath_));
    game.key("ctrl+alt+Escape");
    EXPECT_EQ(game.waitExit(30), 0) << game.err();
    if (!HasFailure()) testsupport::runCommand("rm -rf '" + dir + "'");
  }

  static std::string referencePath_;
};

std::string FullScreen::referencePath_;

TEST_F(FullScreen, TheMenuKeepsItsProportionsCentredAndARaceFillsTheScreen) {
  const Screenshot reference(referencePath_);
  ASSERT_TRUE(reference.ok());
  ASSERT_EQ(reference.width(), 1024);
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.xvfb);
    testsupport::useOwnDisplay(screen.xvfb);
    const std::string dir = testsupport::copyRuntime(SF_RUNTIME_DIR, std::string("full_screen_") + screen.xvfb);
    GameProcess game(dir + "/streamflight", {"-f"}, dir);
    ASSERT_TRUE(game.waitForWindow(30)) << game.err();

    const std::string menu = dir + "/main_menu.png";
    const bool menuShown = waitForPicture(game, menu, 30, [&](const Screenshot& shot) {
      return shot.width() == screen.width && shot.height() == screen.height &&
             blockDifference(shot, screen.menu, reference) < MENU_LIKENESS;
    });
    const Screenshot menuShot(menu);
    ASSERT_TRUE(menuShot.ok());
    // The desktop keeps its mode: no switch to 1024 x 768.
    EXPECT_EQ(menuShot.width(), screen.width) << menu;
    EXPECT_EQ(menuShot.height(), screen.height) << menu;
    EXPECT_TRUE(menuShown) << "not the 1024 x 768 menu, enlarged and centred: " << menu << " against "
                           << referencePath_;

    testsupport::raceFirstTimeAttackLevel(game);
    // The clock and the energy where the 1024 x 768 space puts them on this screen.
    const Area clock = within(screen.menu, 20, 768 - 720 - 40, 200, 45);
    const Area energy = within(screen.menu, 20, 768 - 20 - 64, 90, 70);
    const std::string racing = dir + "/racing.png";
    EXPECT_TRUE(waitForPicture(game, racing, 90, [&](const Screenshot& shot) {
      return shot.width() == screen.width &&
             shot.count(clock.left, clock.top, clock.width, clock.height, testsupport::isBlue) > 80 &&
             shot.count(energy.left, energy.top, energy.width, energy.height, testsupport::isRed) > 150;
    })) << "no clock and energy in their places: " << racing;
    const Screenshot raceShot(racing);
    for (const Area& side : screen.sides) {
      EXPECT_GT(raceShot.meanBrightness(side.left, side.top, side.width, side.height), 20.0)
          << "the race leaves the screen's edge at (" << side.left << ", " << side.top << ") dark: " << racing;
    }

    game.key("ctrl+alt+Escape");
    EXPECT_EQ(game.waitExit(30), 0) << game.err();
    if (!HasFailure()) testsupport::runCommand("rm -rf '" + dir + "'");
  }
}

}  // namespace

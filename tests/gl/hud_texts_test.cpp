// The HUD's texts over a known background, read back from the screen: the frame-rate
// counter on its own while the message list is off, and the high-contrast style's clock
// readable on a dark sky (and on a bright tube) while the classic one stays as it was.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/debug_switches.hpp"
#include "foundation/messages.hpp"
#include "platform/window.hpp"
#include "race/hud.hpp"
#include "race_on_test_platform.hpp"

namespace {

struct Rgb {
  int r, g, b;
};

// The screen's rectangle (from the bottom left), row by row from the bottom.
std::vector<Rgb> screenPixels(int x, int y, int w, int h) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w * h * 3));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  std::vector<Rgb> pixels;
  for (std::size_t i = 0; i < rgb.size(); i += 3) pixels.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
  return pixels;
}

void clearScreen(const Rgb& colour) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, 1024, 768);
  glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glClearColor(0, 0, 0, 0);
}

// Relative luminance of an sRGB colour, and the contrast ratio of two.
double luminance(const Rgb& c) {
  auto linear = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double contrast(const Rgb& a, const Rgb& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class HudTexts : public RaceOnTestPlatform {
 protected:
  void SetUp() override {
    useLevels({std::string(SF_FIXTURES_DIR) + "/race/straight.txt"});
    startRace(0);
    messageList.clear();
  }
  void TearDown() override {
    debugSwitches = DebugSwitches();
    messageList.clear();
    RaceOnTestPlatform::TearDown();
  }

  // The HUD of a race in its countdown's first moment: no clock, no digit; messages only.
  void drawMessages(bool frameRate = false) {
    HudView view;
    view.frameRate = frameRate;
    view.raceTexts = true;
    view.countdownStart = platform::getTime();
    drawHud(*race, view);
    glFinish();
  }
  // The message list's first five lines.
  static std::vector<Rgb> messageLines() { return screenPixels(0, 600, 300, 130); }
};

TEST_F(HudTexts, TheFrameRateShowsByItselfWhileTheMessageListIsOff) {
  const double now = platform::getTime();
  // What the list shows as its first line for the newest count alone.
  clearScreen({0, 0, 0});
  pushMessage("FrameRate:   61", now, 1.0);
  debugSwitches.showMessages = true;
  drawMessages();
  const std::vector<Rgb> newestAlone = messageLines();
  ASSERT_TRUE(std::any_of(newestAlone.begin(), newestAlone.end(), [](const Rgb& p) { return p.r > 100; }));

  struct Case {
    const char* name;
    bool frameRate;  // the player asked for the frame rate
    bool expectCounter;
  } cases[] = {{"frame rate shown", true, true}, {"frame rate not asked for", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messageList.clear();
    // The count of a second ago lives on for this frame; a debug switch's message as well.
    pushMessage("FrameRate:   58", now - 1.0, 1.0);
    pushMessage("Transparency off", now - 0.5, 3.0);
    pushMessage("FrameRate:   61", now, 1.0);
    debugSwitches.showMessages = false;
    clearScreen({0, 0, 0});
    drawMessages(c.frameRate);
    const std::vector<Rgb> drawn = messageLines();
    if (c.expectCounter) {
      int differing = 0;
      for (std::size_t i = 0; i < drawn.size(); ++i) {
        differing += std::abs(drawn[i].r - newestAlone[i].r) + std::abs(drawn[i].g - newestAlone[i].g) > 8;
      }
      EXPECT_EQ(differing, 0) << "the newest count alone, on the list's first line";
    } else {
      EXPECT_TRUE(std::none_of(drawn.begin(), drawn.end(), [](const Rgb& p) { return p.r + p.g + p.b > 0; }));
    }
  }
}

// The clock "01:23.47" at its place over one background colour. Its fill and its outline
// are the two colours it covers most pixels with (the edges between them vary), the fill
// the lighter one; without an outline the fill is its brightest pixel.
struct DrawnClock {
  Rgb brightest{0, 0, 0}, fill{0, 0, 0}, outline{0, 0, 0};
  std::vector<Rgb> pixels;
};

DrawnClock drawClock(TextRenderer& font, HudStyle style, const Rgb& background) {
  clearScreen(background);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  drawHudText(font, style, "01:23.47", 20, 720, blue);
  glDisable(GL_BLEND);
  glFinish();
  DrawnClock clock;
  clock.pixels = screenPixels(0, 700, 260, 68);
  std::map<std::tuple<int, int, int>, int> counts;
  for (const Rgb& p : clock.pixels) {
    if (p.r == background.r && p.g == background.g && p.b == background.b) continue;
    if (luminance(p) > luminance(clock.brightest)) clock.brightest = p;
    ++counts[{p.r, p.g, p.b}];
  }
  std::vector<std::pair<int, Rgb>> byCount;
  for (const auto& [c, n] : counts) byCount.push_back({n, Rgb{std::get<0>(c), std::get<1>(c), std::get<2>(c)}});
  std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (byCount.size() >= 2) {
    const bool firstLighter = luminance(byCount[0].second) > luminance(byCount[1].second);
    clock.fill = byCount[firstLighter ? 0 : 1].second;
    clock.outline = byCount[firstLighter ? 1 : 0].second;
  }
  return clock;
}

TEST_F(HudTexts, TheHighContrastClockReadsOnADarkSkyAndOnABrightTube) {
  TextRenderer& font = race->fonts.timeFont;
  const Rgb purple{40, 12, 64}, brightTube{150, 230, 255};

  // Classic is the clock as the time font has always drawn it: pure blue, too dark on the sky.
  const DrawnClock classic = drawClock(font, HudStyle::Classic, purple);
  clearScreen(purple);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  font.drawText("01:23.47", 20, 720, blue, true);
  glDisable(GL_BLEND);
  const std::vector<Rgb> plain = screenPixels(0, 700, 260, 68);
  int differing = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    differing += plain[i].r != classic.pixels[i].r || plain[i].g != classic.pixels[i].g ||
                 plain[i].b != classic.pixels[i].b;
  }
  EXPECT_EQ(differing, 0) << "the classic clock changed";
  EXPECT_LT(contrast(classic.brightest, purple), 4.5);

  const DrawnClock onSky = drawClock(font, HudStyle::HighContrast, purple);
  EXPECT_GE(contrast(onSky.fill, purple), 4.5) << "the fill against the sky";
  EXPECT_GE(contrast(onSky.fill, onSky.outline), 4.5) << "the fill against its outline";
  const DrawnClock onTube = drawClock(font, HudStyle::HighContrast, brightTube);
  EXPECT_GE(contrast(onTube.fill, onTube.outline), 4.5) << "the fill against its outline";
  EXPECT_GE(contrast(onTube.outline, brightTube), 4.5) << "the outline against the tube";
}

}  // namespace

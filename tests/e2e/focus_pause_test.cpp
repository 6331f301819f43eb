// Another window takes the keyboard focus during a race in the real binary: the game
// pauses as on Esc (the pause menu over a stopped clock) and Esc resumes the race with
// the clock where it stood.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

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

// Reads the race clock ("%02u:%02u.%02u", blue, lower-left corner at (20, 720) of the
// 1024 x 768 screen, origin bottom left) off a screenshot. The HUD places each glyph's
// bitmap edge to edge, 2 pixels apart, so the glyphs are rasterised here as the game
// does (the same font and size through FreeType) and matched one after another.
class ClockReader {
 public:
  ClockReader() {
    if (FT_Init_FreeType(&library_) != 0) return;
    if (FT_New_Face(library_, SF_RUNTIME_DIR "/data/font.ttf", 0, &face_) != 0) return;
    FT_Set_Char_Size(face_, 0, 40 * 64, 300, 300);
    FT_Set_Pixel_Sizes(face_, 0, 40);
    for (char c : std::string("0123456789:.")) glyphs_[c] = rasterise(c);
  }
  ~ClockReader() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  bool ok() const { return glyphs_.size() == 12; }

  // The race time shown, in seconds; negative when the picture holds no readable clock.
  double read(const Screenshot& s) const {
    int x = 20;
    std::string text;
    for (char kind : std::string("dd:dd.dd")) {
      char best = '?';
      double bestScore = 0.0;
      for (char c : kind == 'd' ? std::string("0123456789") : std::string(1, kind)) {
        const double score = match(s, glyphs_.at(c), x);
        if (score > bestScore) {
          bestScore = score;
          best = c;
        }
      }
      if (bestScore < 0.9) return -1.0;
      text += best;
      x += glyphs_.at(best).width + 2;
    }
    return std::stoi(text.substr(0, 2)) * 60.0 + std::stoi(text.substr(3, 2)) + std::stoi(text.substr(6, 2)) / 100.0;
  }

 private:
  struct Glyph {
    int width = 0, height = 0;
    std::vector<unsigned char> coverage;  // rows from the top
  };

  Glyph rasterise(char c) const {
    Glyph g;
    FT_Glyph outline = nullptr;
    if (FT_Load_Glyph(face_, FT_Get_Char_Index(face_, static_cast<FT_ULong>(c)), FT_LOAD_DEFAULT) != 0 ||
        FT_Get_Glyph(face_->glyph, &outline) != 0) {
      return g;
    }
    FT_Glyph_To_Bitmap(&outline, FT_RENDER_MODE_NORMAL, nullptr, 1);
    const FT_Bitmap& bitmap = reinterpret_cast<FT_BitmapGlyph>(outline)->bitmap;
    g.width = static_cast<int>(bitmap.width);
    g.height = static_cast<int>(bitmap.rows);
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    for (int i = 0; i < g.height; ++i) {
      for (int j = 0; j < g.width; ++j) g.coverage.push_back(bitmap.buffer[i * pitch + j]);
    }
    FT_Done_Glyph(outline);
    return g;
  }

  // Share of the glyph's clearly inked and clearly empty pixels that the picture agrees
  // with, over the glyph's box and the 2-pixel gap after it.
  static double match(const Screenshot& s, const Glyph& g, int x) {
    const int top = 768 - 720 - g.height;
    int agree = 0, counted = 0;
    for (int i = 0; i < g.height; ++i) {
      for (int j = 0; j < g.width + 2; ++j) {
        const int cover = j < g.width ? g.coverage[i * g.width + j] : 0;
        if (cover > 40 && cover < 200) continue;  // edges blend with the scene
        ++counted;
        agree += (cover >= 200) == isBlue(s.at(x + j, top + i)) ? 1 : 0;
      }
    }
    return counted ? static_cast<double>(agree) / counted : 0.0;
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  std::map<char, Glyph> glyphs_;
};

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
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
  testsupport::raceFirstTimeAttackLevel(game);
  ClockReader clock;
  ASSERT_TRUE(clock.ok());
  const auto readable = [&clock](const Screenshot& s) { return hud(s) && !menuHeadline(s) && clock.read(s) >= 0.0; };
  const std::string before = dir + "/before.png";
  ASSERT_TRUE(waitForPicture(game, before, 40, readable)) << "no race with a clock to read: " << before;
  const double shown = clock.read(Screenshot(before));

  // Another window takes the focus: the pause menu comes up.
  OtherWindow other;
  ASSERT_TRUE(other.ok());
  other.takeFocus();
  const double lost = wallSeconds();
  const std::string paused = dir + "/paused.png";
  ASSERT_TRUE(waitForPicture(game, paused, 60, menuHeadline)) << "no pause menu: " << paused;
  // The clock runs on for moments on either side of the pause: from the picture before
  // to the frame that sees the focus go, and from the resume to the next picture. Each
  // is a frame or two, and a frame took no longer than the menu took to show; the menu
  // then stays up for longer than those moments together.
  const double menuDelay = wallSeconds() - lost;
  const double moments = 3.0 * menuDelay + 1.0;
  sleepSeconds(moments + 1.0);

  // Esc (sent to the game's window, which takes the focus back) resumes the race, with
  // the clock where it stood.
  game.key("Escape");
  const double pauseSeconds = wallSeconds() - lost;
  const std::string resumed = dir + "/resumed.png";
  ASSERT_TRUE(waitForPicture(game, resumed, 60, readable)) << "the race did not resume: " << resumed;
  const double afterPause = clock.read(Screenshot(resumed));
  EXPECT_GE(afterPause, shown) << before << " " << resumed;
  EXPECT_LT(afterPause - shown, moments) << "the clock ran on in a pause of " << pauseSeconds << " s: " << before
                                         << " " << resumed;

  // And it runs again.
  const std::string running = dir + "/running.png";
  EXPECT_TRUE(waitForPicture(game, running, 60, [&](const Screenshot& s) { return clock.read(s) > afterPause + 0.5; }))
      << "the clock stands: " << resumed << " " << running;

  game.key("ctrl+alt+Escape");
  EXPECT_EQ(game.waitExit(30), 0) << game.err();
  if (!HasFailure()) testsupport::runCommand("rm -rf '" + dir + "'");
}

}  // namespace

// The shipped pictures, read with DevIL as the game's texture loader reads them: every
// picture the menus and screens open exists in the size it is drawn at, the "on"
// buttons are the lit versions of the "off" ones, overlays let the race show through
// where they should, and the flat normal map is flat.
#include <IL/il.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Picture {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

Picture load(const std::string& name) {
  static bool started = false;
  if (!started) {
    ilInit();
    started = true;
  }
  Picture p;
  ILuint image;
  ilGenImages(1, &image);
  ilBindImage(image);
  std::string path = std::string(SF_RUNTIME_DIR) + "/data/" + name;
  if (ilLoadImage(path.c_str()) && ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE)) {
    p.ok = true;
    p.width = ilGetInteger(IL_IMAGE_WIDTH);
    p.height = ilGetInteger(IL_IMAGE_HEIGHT);
    const ILubyte* data = ilGetData();
    p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
  }
  ilDeleteImages(1, &image);
  return p;
}

double meanBrightness(const Picture& p) {
  double sum = 0;
  for (std::size_t i = 0; i < p.rgba.size(); i += 4) sum += (p.rgba[i] + p.rgba[i + 1] + p.rgba[i + 2]) * p.rgba[i + 3] / 255.0;
  return sum / (p.rgba.size() / 4);
}

int translucentPixels(const Picture& p) {
  int n = 0;
  for (std::size_t i = 3; i < p.rgba.size(); i += 4) n += p.rgba[i] < 250;
  return n;
}

struct Size {
  const char* name;
  int width, height;
};

// Drawn 1:1 on the 1024 x 768 menu space, so each is made at its drawn size.
const Size kPictures[] = {
    {"button_championship-off.png", 747, 167}, {"button_championship-on.png", 747, 167},
    {"button_timeattack-off.png", 747, 167},   {"button_timeattack-on.png", 747, 167},
    {"button_highscore-off.png", 747, 167},    {"button_highscore-on.png", 747, 167},
    {"button_options-off.png", 747, 167},      {"button_options-on.png", 747, 167},
    {"button_credits-off.png", 747, 167},      {"button_credits-on.png", 747, 167},
    {"button_exit-off.png", 747, 167},         {"button_exit-on.png", 747, 167},
    {"button_break-off.png", 747, 167},        {"button_gameover-off.png", 747, 167},
    {"button_finish-off.png", 747, 167},       {"button_controls-off.png", 747, 167},
    {"button_left-off.png", 130, 130},
    {"button_right-off.png", 130, 130},        {"bg.png", 1024, 768},
    {"help.png", 1024, 768},                   {"loading.png", 1024, 768},
    {"black_bg.png", 705, 537},                {"underline.png", 654, 2},
    {"textbox.png", 502, 63},                  {"credits_text.png", 685, 4 * 517},
};

TEST(ContentPictures, EveryMenuPictureExistsAtItsDrawnSize) {
  for (const Size& s : kPictures) {
    Picture p = load(s.name);
    ASSERT_TRUE(p.ok) << s.name;
    EXPECT_EQ(p.width, s.width) << s.name;
    EXPECT_EQ(p.height, s.height) << s.name;
  }
}

TEST(ContentPictures, OnButtonsAreTheOffButtonsLitUp) {
  for (const char* b : {"championship", "timeattack", "highscore", "credits", "exit"}) {
    Picture off = load(std::string("button_") + b + "-off.png"), on = load(std::string("button_") + b + "-on.png");
    ASSERT_TRUE(off.ok && on.ok) << b;
    EXPECT_GT(meanBrightness(on), meanBrightness(off) * 1.2) << b;
    // Main-menu buttons stand 135 units apart but are 167 high: the edges stay clear of the plate.
    for (int x = 0; x < off.width; x += 7) EXPECT_LT(off.at(x, 2)[3], 40) << b;
  }
}

TEST(ContentPictures, OverlaysShowTheRaceAndScreensCoverIt) {
  Picture help = load("help.png"), bg = load("bg.png"), loading = load("loading.png"), panel = load("black_bg.png");
  ASSERT_TRUE(help.ok && bg.ok && loading.ok && panel.ok);
  EXPECT_GT(translucentPixels(help), help.width * help.height / 2) << "help is drawn over the race";
  EXPECT_EQ(translucentPixels(bg), 0);
  EXPECT_EQ(translucentPixels(loading), 0);
  EXPECT_LT(panel.at(panel.width / 2, panel.height / 2)[3], 250) << "the text panel is dark glass";
  EXPECT_GT(panel.at(panel.width / 2, panel.height / 2)[3], 150);
}

TEST(ContentPictures, CreditsRollFillsTheStripAndPausesBeforeItRepeats) {
  Picture credits = load("credits_text.png");
  ASSERT_TRUE(credits.ok);
  auto inkRows = [&](int from, int to) {
    int rows = 0;
    for (int y = from; y < to; ++y)
      for (int x = 0; x < credits.width; ++x)
        if (credits.at(x, y)[3] > 64) {
          ++rows;
          break;
        }
    return rows;
  };
  // The window is a quarter of the strip and wraps to the top: text in every quarter,
  // and a short blank run across the wrap, so the roll never shows an empty panel.
  for (int quarter = 0; quarter < 4; ++quarter) EXPECT_GT(inkRows(quarter * 517, quarter * 517 + 517), 100) << quarter;
  EXPECT_EQ(inkRows(credits.height - 60, credits.height), 0) << "a pause before the roll repeats";
  EXPECT_EQ(inkRows(0, 30), 0);
}

TEST(ContentPictures, FlatNormalMapAndTunnelTexturesTile) {
  Picture flat = load("no_normalmap.png");
  ASSERT_TRUE(flat.ok);
  for (int i = 0; i < flat.width * flat.height; ++i) {
    EXPECT_NEAR(flat.rgba[4 * i], 128, 1);
    EXPECT_NEAR(flat.rgba[4 * i + 1], 128, 1);
    EXPECT_EQ(flat.rgba[4 * i + 2], 255);
  }
  // Tunnel textures repeat along and around the tube: opposite edges continue each other.
  for (const char* name : {"tunnel_2.png", "tunnel_hex_cyan.png", "tunnel_chevron_magenta.png", "tunnel_circuit_amber.png",
                           "tunnel_scales_green.png", "tunnel_cells_red.png", "tunnel_chevron_cyan.png"}) {
    Picture t = load(name);
    ASSERT_TRUE(t.ok) << name;
    double edge = 0, inside = 0;
    for (int i = 0; i < t.width; ++i)
      for (int c = 0; c < 3; ++c) {
        edge += std::abs(t.at(i, 0)[c] - t.at(i, t.height - 1)[c]) + std::abs(t.at(0, i)[c] - t.at(t.width - 1, i)[c]);
        inside += std::abs(t.at(i, t.height / 2)[c] - t.at(i, t.height / 2 - 1)[c]) +
                  std::abs(t.at(t.width / 2, i)[c] - t.at(t.width / 2 - 1, i)[c]);
      }
    EXPECT_LT(edge, inside * 2.0 + t.width) << name << " shows a seam";
  }
}

}  // namespace

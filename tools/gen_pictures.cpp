// Generates every picture of the menus and screens, the tunnel textures and the flat
// normal map. Usage: gen_pictures BOLD_FONT REGULAR_FONT DATA_DIR
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/image.hpp"
#include "tools/space_scene.hpp"
#include "tools/text_painter.hpp"
#include "tools/tunnel_textures.hpp"
#include "tools/ui_style.hpp"
#include "ui/menu_art.hpp"

namespace {

using namespace ui;

// Both members are references, so the painters must outlive this struct. In main they are locals
// created just before it.
struct Fonts {
  const TextPainter& bold;
  const TextPainter& regular;
};

// Half the measured width is taken off cx to get the left edge. Measuring and drawing must use the
// same size and tracking, or the text drifts off centre.
void centreText(Image& img, const TextPainter& font, const std::string& text, float cx, float baseline, int size,
                Rgba colour, float tracking = 0) {
  font.draw(img, text, cx - font.measure(text, size, tracking) * 0.5f, baseline, size, colour, tracking);
}

// A wire-frame tube like the ones raced through, seen by a camera at the origin looking
// along +z; the course runs from z0 to z1 and bends sideways (bend) and upwards (rise).
struct TubeView {
  // A point lands at cx + focal * x / z and cy - focal * y / z; the minus is there because picture
  // rows run downwards. With focal 700 and cx 860, x = -2 at z = 9 gives 860 - 155.6, about column
  // 704.
  float focal, cx, cy;      // projection onto the picture
  float x0, y0, z0, z1;     // start of the course and its depth range
  // bend and rise are the whole offset reached at the far end, not a slope: x0 = -2 with bend 12
  // ends at x = 10.
  float bend, rise, radius;
};

// Places rings along the course, projects their points, then joins them with lines on a separate
// layer. The layer is needed because the glow is made from the lines alone, without the picture
// behind them.
void drawNeonTube(Image& img, const TubeView& v, Rgba colour) {
  Image layer(img.width(), img.height());
  const int rings = 34, around = 16;
  // The offset grows with t squared, so the course sets out straight along z and curves more and
  // more: halfway along it has made a quarter of the bend.
  auto centre = [&](float t, float& x, float& y, float& z) {
    z = v.z0 + (v.z1 - v.z0) * t;
    x = v.x0 + v.bend * t * t;
    y = v.y0 + v.rise * t * t;
  };
  std::vector<std::vector<std::pair<float, float>>> ringPts(rings);
  std::vector<float> depth(rings);
  for (int i = 0; i < rings; ++i) {
    float t = i / float(rings - 1);
    // With 34 rings the first step in t is about 0.06 and the last about 0.0009, so the rings
    // crowd together towards the far end. The last ring still gets exactly t = 1.
    t = 1 - (1 - t) * (1 - t);  // closer rings further apart on screen anyway: even them out
    float x, y, z, x2, y2, z2;
    centre(t, x, y, z);
    centre(std::min(1.0f, t + 0.001f), x2, y2, z2);
    // At the end of the course the look-ahead point is clamped onto the ring's own centre, which
    // would give a direction of zero length and a division by zero below. A point just behind is
    // taken instead and mirrored through the centre, so the direction still points forwards.
    if (t >= 1) centre(t - 0.001f, x2, y2, z2), x2 = 2 * x - x2, y2 = 2 * y - y2, z2 = 2 * z - z2;
    float tx = x2 - x, ty = y2 - y, tz = z2 - z, tl = std::sqrt(tx * tx + ty * ty + tz * tz);
    tx /= tl;
    ty /= tl;
    tz /= tl;
    // First axis of the ring's plane: horizontal and at right angles to the course. It would have
    // no length on a course running straight up or down, so the depth range must not be empty.
    float ax = tz, az = -tx, al = std::sqrt(ax * ax + az * az);  // (0,1,0) x T
    ax /= al;
    az /= al;
    // Second axis, T x a. It needs no normalising because both factors are perpendicular unit
    // vectors. The first axis has no y part, which is why py below uses this one alone.
    float bx = ty * az, by = tz * ax - tx * az, bz = -ty * ax;
    depth[i] = z;
    // Runs to k == around inclusive, so the first point is stored again at the end and the
    // segments k to k + 1 close the ring without wrapping the index.
    for (int k = 0; k <= around; ++k) {
      float a = k * 6.2831853f / around;
      float px = x + v.radius * (std::cos(a) * ax + std::sin(a) * bx);
      float py = y + v.radius * std::sin(a) * by;
      // Keeps the depth positive: a point at or behind the camera would otherwise divide by zero
      // or be projected mirrored.
      float pz = std::max(0.05f, z + v.radius * (std::cos(a) * az + std::sin(a) * bz));
      ringPts[i].push_back({v.cx + v.focal * px / pz, v.cy - v.focal * py / pz});
    }
  }
  for (int i = 0; i < rings; ++i) {
    // 1 at z0 and 0 at z1. Ring lines therefore go from 2.4 wide with alpha 0.95 at the near end
    // to 0.8 wide with alpha 0.25 at the far end.
    float nearness = clamp01(1.0f - (depth[i] - v.z0) / (v.z1 - v.z0));
    Rgba c{colour.r, colour.g, colour.b, 0.25f + 0.7f * nearness};
    float width = 0.8f + 1.6f * nearness;
    for (int k = 0; k < around; ++k) {
      layer.drawLine(ringPts[i][k].first, ringPts[i][k].second, ringPts[i][k + 1].first, ringPts[i][k + 1].second,
                     width, c, true);
      // Lengthwise lines join equal k on neighbouring rings. The last ring has no successor, so it
      // gets its circle only.
      if (i + 1 < rings)
        layer.drawLine(ringPts[i][k].first, ringPts[i][k].second, ringPts[i + 1][k].first,
                       ringPts[i + 1][k].second, width * 0.8f, Rgba{c.r, c.g, c.b, c.a * 0.6f}, true);
    }
  }
  // The glow goes onto the picture first so that the sharp lines end up on top of it.
  addGlow(img, layer, 9, colour, 1.0f);
  img.composite(layer, 0, 0, true);
}

// The name with its underline; returns the area it covers in picture rows (top down).
MenuArea wordmark(Image& img, const TextPainter& bold, float x, float baseline, int size, bool centred) {
  const std::string name = "STREAMFLIGHT";
  // Spacing grows with the size, so the name keeps its proportions: 9.12 at size 76, 2.64 at size
  // 22.
  float tracking = size * 0.12f;
  float w = bold.measure(name, size, tracking);
  // x is the middle of the name when centred, otherwise its right edge: the background passes 1004
  // to end the name 20 pixels short of the 1024 border.
  float left = centred ? x - w * 0.5f : x - w;
  Image text(img.width(), img.height());
  bold.draw(text, name, left, baseline, size, kWhite, tracking);
  addGlow(img, text, size * 0.18f, kCyan, 1.4f);
  img.composite(text, 0, 0);
  const float line = baseline + size * 0.28f;
  img.drawLine(left, line, left + w, line, 2, kCyan);
  // The glow is not counted. The extra 1 is half the thickness of the underline.
  return MenuArea{left, baseline - bold.capHeight(size), left + w, line + 1};
}

// False when the name would not stay in the corner the menus leave it.
bool background(const Fonts& fonts, Image& img) {
  // Replaces whatever img held; main passes in an empty one.
  img = spacePicture(1024, 768, 60, 35, 8, 7);
  // Both tubes keep to the right, where the menu buttons leave the picture open.
  drawNeonTube(img, TubeView{700, 860, 330, -2, -7, 9, 100, 12, 14, 2.2f}, kCyan);
  drawNeonTube(img, TubeView{700, 860, 330, 5, 6, 28, 140, -16, -5, 2.2f}, kMagenta);
  const MenuArea drawn = wordmark(img, fonts.bold, 1004, 758, 22, false);
  // Turns rows counted from the top into heights counted from the bottom. y0 and y1 change places
  // so that y0 stays the smaller: an underline ending at row 765.16 becomes y0 = 2.84.
  const MenuArea inMenuSpace{drawn.x0, 768 - drawn.y1, drawn.x1, 768 - drawn.y0};
  const bool fits = inMenuSpace.x0 >= WORDMARK_AREA.x0 && inMenuSpace.x1 <= WORDMARK_AREA.x1 &&
                    inMenuSpace.y0 >= WORDMARK_AREA.y0 && inMenuSpace.y1 <= WORDMARK_AREA.y1;
  // The picture is finished either way and main still saves it, but the false result makes the
  // program exit with 1.
  if (!fits) {
    std::fprintf(stderr, "gen_pictures: the name on the background covers x %.0f - %.0f, y %.0f - %.0f\n",
                 inMenuSpace.x0, inMenuSpace.x1, inMenuSpace.y0, inMenuSpace.y1);
  }
  return fits;
}

Image loadingScreen(const Fonts& fonts) {
  Image img = spacePicture(1024, 768, 60, -40, -5, 19);
  // Looking down a tube from inside, the course bending away to the right.
  drawNeonTube(img, TubeView{650, 512, 384, 0, 0, 0.6f, 110, 26, 8, 3.0f}, kCyan);
  // Dark patch behind the name and the bar, so that the neon lines do not compete with them. It is
  // blurred on its own layer to have no visible edge, and must be laid down before the text.
  Image veil(1024, 768);
  veil.fillRoundRect(150, 250, 874, 500, 30, Rgba{0.0f, 0.01f, 0.04f, 0.85f});
  img.composite(veil.blurred(18), 0, 0);
  Image tipVeil(1024, 768);
  tipVeil.fillRoundRect(180, 608, 844, 652, 20, Rgba{0.0f, 0.01f, 0.04f, 0.85f});
  img.composite(tipVeil.blurred(10), 0, 0);
  wordmark(img, fonts.bold, 512, 360, 76, true);
  centreText(img, fonts.bold, "LOADING", 512, 440, 34, kCyanBright, 10);
  for (int i = 0; i < 12; ++i) {
    // Twelve segments 14 wide at a pitch of 22: the first starts at 383, the last ends at 639.
    float x = 512 - 6 * 22 + i * 22 + 3;
    // The comparison counts as 1 or 0, so the first eight segments are opaque and the last four
    // have alpha 0.25.
    img.fillRoundRect(x, 462, x + 14, 470, 1.5f, Rgba{kCyan.r, kCyan.g, kCyan.b, 0.25f + 0.75f * (i < 8)});
  }
  // The tip under the bar names the player's thrust key: the game writes it over the veil.
  return img;
}

Image panelPicture(int w, int h, float cut, Rgba fill, float frameAlpha) {
  Image img(w, h);
  // The outline is inset by 1.5 so that the stroke along it is not cut off at the picture's
  // border.
  std::vector<float> outline = chamferedOutline(1.5f, 1.5f, w - 1.5f, h - 1.5f, cut);
  img.fillPolygon(outline, fill);
  strokeOutline(img, outline, 1.5f, Rgba{kCyan.r, kCyan.g, kCyan.b, frameAlpha});
  // Bright corner brackets on the two square corners.
  float L = std::min(w, h) * 0.12f;
  img.drawLine(w - 2.5f - L, 2.5f, w - 2.5f, 2.5f, 3, kCyanBright);
  img.drawLine(w - 2.5f, 2.5f, w - 2.5f, 2.5f + L, 3, kCyanBright);
  img.drawLine(2.5f, h - 2.5f - L, 2.5f, h - 2.5f, 3, kCyanBright);
  img.drawLine(2.5f, h - 2.5f, 2.5f + L, h - 2.5f, 3, kCyanBright);
  return img;
}

Image underline() {
  Image img(654, 2);
  for (int x = 0; x < 654; ++x) {
    // Fades in over 90 pixels from both ends: column 45 has alpha 0.5, and columns 0 and 653 are
    // fully transparent.
    float edge = std::min(x, 653 - x) / 90.0f;
    float a = clamp01(edge);
    for (int y = 0; y < 2; ++y) img.at(x, y) = Rgba{kCyan.r, kCyan.g, kCyan.b, a};
  }
  return img;
}

Image textbox() {
  Image img(502, 63);
  std::vector<float> outline = chamferedOutline(1.5f, 1.5f, 500.5f, 61.5f, 12);
  img.fillPolygon(outline, Rgba{0.0f, 0.02f, 0.06f, 0.88f});
  Image frame(502, 63);
  strokeOutline(frame, outline, 2, kCyan);
  img.composite(frame, 0, 0);
  img.drawLine(14, 50, 488, 50, 1, Rgba{kCyan.r, kCyan.g, kCyan.b, 0.35f});
  return img;
}

// One key cap with its label; returns the right edge.
float keyCap(Image& img, const TextPainter& bold, const std::string& label, float x, float baseline) {
  const int size = 17;
  // Short labels get the same width of 30 as arrowCap, so single letters and arrows look alike in
  // a row.
  float w = std::max(30.0f, bold.measure(label, size) + 18);
  img.fillRoundRect(x, baseline - 21, x + w, baseline + 7, 4, Rgba{0.08f, 0.16f, 0.24f, 0.95f});
  img.strokeRoundRect(x, baseline - 21, x + w, baseline + 7, 4, 1.3f, kCyan);
  float tw = bold.measure(label, size);
  bold.draw(img, label, x + (w - tw) * 0.5f, baseline, size, kWhite);
  return x + w;
}

// A key cap with an arrow drawn in it (the font has no arrow glyphs).
float arrowCap(Image& img, float x, float baseline, int direction) {
  float w = 30;
  img.fillRoundRect(x, baseline - 21, x + w, baseline + 7, 4, Rgba{0.08f, 0.16f, 0.24f, 0.95f});
  img.strokeRoundRect(x, baseline - 21, x + w, baseline + 7, 4, 1.3f, kCyan);
  // The cap reaches from 21 above the baseline to 7 below it, so its middle is 7 above the
  // baseline.
  float cx = x + w * 0.5f, cy = baseline - 7;
  const float d = 7;
  switch (direction) {
    case 0: img.fillPolygon({cx, cy - d, cx + d, cy + d * 0.6f, cx - d, cy + d * 0.6f}, kWhite); break;  // up
    case 1: img.fillPolygon({cx, cy + d, cx + d, cy - d * 0.6f, cx - d, cy - d * 0.6f}, kWhite); break;  // down
    case 2: img.fillPolygon({cx - d, cy, cx + d * 0.6f, cy - d, cx + d * 0.6f, cy + d}, kWhite); break;  // left
    default: img.fillPolygon({cx + d, cy, cx - d * 0.6f, cy - d, cx - d * 0.6f, cy + d}, kWhite); break;
  }
  return x + w;
}

struct KeyRow {
  std::vector<std::string> keys;  // "^", "v", "<", ">" draw arrows; "/" and "+" are plain separators
  std::string text;
};

// Draws the keys from left to right, then the text, and returns the baseline for the next row. The
// step of 33 leaves 5 pixels between caps 28 high.
float drawKeyRow(Image& img, const Fonts& fonts, const KeyRow& row, float x, float baseline, float textColumn) {
  float pen = x;
  for (const std::string& k : row.keys) {
    // These entries are never drawn as caps. "-" comes out as the word "to", so "F1", "-", "F4"
    // reads as a range.
    if (k == "/" || k == "+" || k == "-") {
      fonts.regular.draw(img, k == "-" ? "to" : k, pen + 5, baseline, 18, Rgba{0.7f, 0.8f, 0.9f, 1});
      pen += fonts.regular.measure(k == "-" ? "to" : k, 18) + 10;
    } else if (k == "^" || k == "v" || k == "<" || k == ">") {
      // The numbers must match the cases in arrowCap; 3 falls into its default, the right arrow.
      pen = arrowCap(img, pen, baseline, k == "^" ? 0 : k == "v" ? 1 : k == "<" ? 2 : 3) + 5;
    } else {
      pen = keyCap(img, fonts.bold, k, pen, baseline) + 5;
    }
  }
  // Texts line up in textColumn unless the keys reach past it; then the text follows 8 pixels
  // after the last key, as with the long Ctrl combinations.
  fonts.regular.draw(img, row.text, std::max(textColumn, pen + 8), baseline, 19, Rgba{0.92f, 0.95f, 1.0f, 1});
  return baseline + 33;
}

// Returns the baseline for the first row under the title, 38 below the title's own.
float sectionTitle(Image& img, const Fonts& fonts, const std::string& title, float x, float y, float width) {
  fonts.bold.draw(img, title, x, y, 22, kCyanBright, 3);
  img.drawLine(x, y + 9, x + width, y + 9, 1.2f, Rgba{kCyan.r, kCyan.g, kCyan.b, 0.6f});
  return y + 38;
}

Image helpScreen(const Fonts& fonts) {
  Image img(1024, 768, Rgba{0.0f, 0.0f, 0.02f, 0.45f});
  std::vector<float> outline = chamferedOutline(40, 30, 984, 738, 28);
  img.fillPolygon(outline, Rgba{0.015f, 0.03f, 0.07f, 0.88f});
  Image frame(1024, 768);
  strokeOutline(frame, outline, 2, kCyan);
  addGlow(img, frame, 6, kCyan, 0.8f);
  img.composite(frame, 0, 0);

  Image title(1024, 768);
  fonts.bold.draw(title, "CONTROLS", 80, 92, 44, kWhite, 8);
  addGlow(img, title, 6, kCyan, 1.0f);
  img.composite(title, 0, 0);
  // The keys of the race actions are the player's: the game writes the rows of the left
  // column under these titles, the way back to the race beside the headline and the
  // thrust line under the rules. The debug keys on the right cannot be rebound.
  const float lx = 80, rx = 540, colW = 405;
  const char* const titles[] = {"FLIGHT", "CAMERA", "GAME"};
  for (int i = 0; i < 3; ++i) sectionTitle(img, fonts, titles[i], lx, helpTitleBaseline(i), colW);

  float r = sectionTitle(img, fonts, "DEBUG VIEWS (WHILE RACING)", rx, 140, colW);
  const std::vector<std::pair<KeyRow, KeyRow>> debug = {
      {{{"F2"}, "frame rate"}, {{"F3"}, "wireframe"}},
      {{{"F4"}, "texture filter"}, {{"F5"}, "mipmaps"}},
      {{{"F6"}, "draw mode"}, {{"F7"}, "messages"}},
      {{{"F8"}, "culling"}, {{"F9"}, "transparency"}},
      {{{"F10"}, "motion blur"}, {{"F11"}, "HDR, glow"}},
  };
  for (const auto& row : debug) {
    // Both halves of a row share baseline r, so the result of the left one is dropped and only the
    // right one moves r on.
    drawKeyRow(img, fonts, row.first, rx, r, rx + 60);
    r = drawKeyRow(img, fonts, row.second, rx + 215, r, rx + 275);
  }
  r = drawKeyRow(img, fonts, {{"Ctrl", "+", "Alt", "+", "F1", "-", "F4"}, "physics view"}, rx, r + 6, rx + 70);
  // r is already the next row's baseline, so r - 5 puts this note 28 below the row it explains.
  // The r + 18 that follows makes room for it.
  fonts.regular.draw(img, "off, contact points, wireframe, bounding boxes", rx + 20, r - 5, 16,
                     Rgba{0.7f, 0.8f, 0.9f, 1});
  r = drawKeyRow(img, fonts, {{"Ctrl", "+", "Alt", "+", "F5"}, "course lines"}, rx, r + 18, rx + 70);
  r = drawKeyRow(img, fonts, {{"Ctrl", "+", "Alt", "+", "F6"}, "glow kernel"}, rx, r, rx + 70);
  // X servers keep Ctrl+Alt+Fn for switching consoles; Ctrl+Shift reaches the game.
  r = drawKeyRow(img, fonts, {{"Ctrl", "+", "Shift", "+", "F1", "-", "F6"}, "as with Alt"}, rx, r,
                 rx + 70);
  r = drawKeyRow(img, fonts, {{"M", "/", "L", "/", "G"}, "hold, with keypad + or -:"}, rx, r + 8, rx + 70);
  fonts.regular.draw(img, "tone mapping grey, luminance, glow threshold", rx + 20, r - 5, 16,
                     Rgba{0.7f, 0.8f, 0.9f, 1});

  // The rules, with the colours of the things they name.
  img.drawLine(80, 646, 944, 646, 1.2f, Rgba{kCyan.r, kCyan.g, kCyan.b, 0.6f});
  const int rs = 19;
  Rgba plain{0.9f, 0.93f, 1.0f, 1};
  const std::vector<std::pair<std::string, Rgba>> rule = {{"Walls drain the shield, ", plain},
                                                          {"green boxes", kGreen},
                                                          {" refill it, ", plain},
                                                          {"suns and obstacles", kAmber},
                                                          {" destroy the ship.", plain}};
  float width = 0;
  // The parts differ in colour and are drawn one by one, so their widths are added up first to
  // find where the centred sentence starts. After that each draw returns the pen position for the
  // next part.
  for (const auto& p : rule) width += fonts.regular.measure(p.first, rs);
  float pen = 512 - width * 0.5f;
  for (const auto& p : rule) pen = fonts.regular.draw(img, p.first, pen, 680, rs, p.second);
  return img;
}

Image creditsStrip(const Fonts& fonts) {
  // Shown a quarter at a time in a 685 x 517 window that scrolls down once in 40 s and
  // wraps to the top; the roll fills the strip and ends with a short pause before it repeats.
  const int W = 685, H = 4 * 517;
  Image img(W, H);
  float y = 60;
  const Rgba soft{0.65f, 0.78f, 0.9f, 1};
  auto heading = [&](const std::string& t) {
    y += 40;
    centreText(img, fonts.bold, t, W * 0.5f, y, 28, kCyanBright, 4);
    img.drawLine(W * 0.5f - 130, y + 14, W * 0.5f + 130, y + 14, 1.2f, Rgba{kCyan.r, kCyan.g, kCyan.b, 0.7f});
    y += 60;
  };
  auto line = [&](const std::string& t, int size = 24, Rgba c = Rgba{0.93f, 0.95f, 1.0f, 1}) {
    centreText(img, fonts.regular, t, W * 0.5f, y, size, c);
    y += size * 1.6f;
  };
  Image mark(W, 200);
  wordmark(mark, fonts.bold, W * 0.5f, 110, 64, true);
  // y is 60 here, so the layer starts at row 20 and the name's baseline, 110 within it, lands on
  // row 130.
  img.composite(mark, 0, int(y) - 40);
  y += 130;
  line("a race through the streams of deep space", 22, soft);
  y += 30;

  heading("THE STREAMFLIGHT TEAM");
  line("Game design and programming");
  line("The Streamflight team", 24, kCyan);
  y += 14;
  line("Tracks, ship, pictures, sound and music");
  line("made by the Streamflight content tools", 24, kCyan);
  y += 14;
  line("Thanks for flying with us.");
  y += 20;

  heading("THE CHAMPIONSHIP");
  const std::vector<std::pair<std::string, std::string>> levels = {
      {"First Light", "060 LY"}, {"Nebula Drift", "140 LY"},  {"Corkscrew", "220 LY"},
      {"Red Giant", "310 LY"},   {"Asteroid Belt", "450 LY"}, {"Event Horizon", "999 LY"}};
  for (const auto& l : levels) {
    fonts.regular.draw(img, l.first, W * 0.5f - 170, y, 24, kWhite);
    // Right-aligned by subtracting the measured width, so the distances end in one column at 512.5
    // while the names start at 172.5.
    fonts.bold.draw(img, l.second, W * 0.5f + 170 - fonts.bold.measure(l.second, 22), y, 22, kCyan);
    y += 40;
  }
  y += 20;

  heading("BUILT WITH");
  const std::vector<std::pair<std::string, std::string>> libs = {
      {"Bullet Physics", "zlib licence"},
      {"GLFW", "zlib/libpng licence"},
      {"GLEW", "Modified BSD and MIT licences"},
      {"DevIL", "GNU LGPL 2.1"},
      {"FreeType", "FreeType licence (BSD style)"},
      {"OpenAL Soft", "GNU LGPL 2"},
      {"freealut", "GNU LGPL 2"},
  };
  for (const auto& lib : libs) {
    line(lib.first, 26, kWhite);
    line(lib.second, 20, soft);
    y += 8;
  }
  y += 20;

  heading("TYPE");
  line("Play", 26, kWhite);
  line("by Jonas Hecksher, Playtypes, e-types AS", 20, soft);
  line("Copyright 2011. SIL Open Font License 1.1:", 20, soft);
  line("free to use, study, modify and redistribute,", 20, soft);
  line("not to be sold by itself.", 20, soft);
  y += 40;
  // With the present text this baseline falls at about row 1956 of 2068. Text added above pushes
  // it down, and past the end of the strip it would be lost.
  line("Press Esc to return", 22, kCyan);
  return img;
}

// The normal (0, 0, 1) stored as colour: 128 of 255 stands for zero in x and y, full blue for one
// in z.
Image flatNormalMap() { return Image(4, 4, Rgba{128 / 255.0f, 128 / 255.0f, 1.0f, 1}); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: gen_pictures BOLD_FONT REGULAR_FONT DATA_DIR\n");
    return 2;
  }
  TextPainter bold(argv[1]), regular(argv[2]);
  // Stops before anything is written if either font failed to load.
  if (!bold.ok() || !regular.ok()) return 1;
  const std::string dir = argv[3];
  Fonts fonts{bold, regular};
  bool ok = true;
  // The save stands before "&& ok" on purpose: the other way round, one failure would
  // short-circuit and skip the pictures that follow. This way the rest are still written and the
  // failure is remembered.
  auto save = [&](const Image& img, const std::string& name) { ok = img.save(dir + "/" + name) && ok; };

  const std::vector<std::pair<std::string, std::string>> mainButtons = {
      {"championship", "CHAMPIONSHIP"}, {"timeattack", "TIME ATTACK"}, {"highscore", "HIGHSCORES"},
      {"options", "OPTIONS"},           {"credits", "CREDITS"},         {"exit", "EXIT"}};
  for (const auto& b : mainButtons) {
    save(buttonPicture(bold, b.second, false), "button_" + b.first + "-off.png");
    save(buttonPicture(bold, b.second, true), "button_" + b.first + "-on.png");
  }
  // These four are written in the off state alone, unlike the main menu buttons above.
  save(buttonPicture(bold, "PAUSE", false), "button_break-off.png");
  save(buttonPicture(bold, "GAME OVER", false), "button_gameover-off.png");
  save(buttonPicture(bold, "FINISH", false), "button_finish-off.png");
  save(buttonPicture(bold, "CONTROLS", false), "button_controls-off.png");
  save(arrowPicture(true), "button_left-off.png");
  save(arrowPicture(false), "button_right-off.png");

  Image bg;
  // Must run before bg is saved, since it fills bg. As in save, the call comes first so that an
  // earlier failure cannot skip it.
  ok = background(fonts, bg) && ok;
  save(bg, "bg.png");
  save(loadingScreen(fonts), "loading.png");
  save(helpScreen(fonts), "help.png");
  save(creditsStrip(fonts), "credits_text.png");
  save(panelPicture(705, 537, 24, Rgba{0.015f, 0.025f, 0.065f, 0.84f}, 0.7f), "black_bg.png");
  save(underline(), "underline.png");
  save(textbox(), "textbox.png");
  save(flatNormalMap(), "no_normalmap.png");
  ok = writeTunnelTextures(dir) && ok;
  return ok ? 0 : 1;
}

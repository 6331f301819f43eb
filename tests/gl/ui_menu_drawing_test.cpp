// Menus drawn under a real GL context with the game's pictures, fonts and programs:
// the selected main-menu button slides right with its on-picture, text is centred
// from the second draw on, selected rows are underlined, the credits scroll.
#include "ui/game_menus.hpp"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gl_context.hpp"
#include "input/key_bindings.hpp"
#include "render/shader_library.hpp"
#include "ui/options_menus.hpp"
#include "render_target.hpp"

namespace {

const float WHITE[4] = {1, 1, 1, 1};

GLuint buildProgram(const char* vertex, const char* fragment) {
  testsupport::glContext();
  ShaderProgram record;
  record.vertexShader = compileShaderFile(vertex, GL_VERTEX_SHADER);
  record.fragmentShader = compileShaderFile(fragment, GL_FRAGMENT_SHADER);
  linkShaderProgram(record, {"fragColor"});
  return record.program;
}

GLuint pictureProgram() {
  static const GLuint program = buildProgram("shader\\textureMenuShader.vert", "shader\\textureMenuShader.frag");
  return program;
}

GLuint textProgram() {
  static const GLuint program = buildProgram("shader\\text.vert", "shader\\text.frag");
  return program;
}

// The 1024 x 768 screen as an off-screen target, cleared to black.
class Screen : public testsupport::RenderTarget {
 public:
  Screen() : RenderTarget(1024, 768) {}
};

struct Rect {
  int x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
};

// The RGB values inside a rectangle.
std::vector<unsigned char> crop(const std::vector<unsigned char>& rgba, Rect r) {
  std::vector<unsigned char> out;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x)
      for (int c = 0; c < 3; ++c) out.push_back(rgba[(y * 1024 + x) * 4 + c]);
  return out;
}

// Whether a rectangle holds a near-white pixel: the menus print white over dark pictures.
bool anyLit(const std::vector<unsigned char>& rgba, Rect r) {
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      const unsigned char* p = &rgba[(y * 1024 + x) * 4];
      if (std::min({p[0], p[1], p[2]}) > 150) return true;
    }
  }
  return false;
}

// Columns [first, last] holding near-white pixels inside a rectangle; -1 when none.
std::pair<int, int> litColumns(const std::vector<unsigned char>& rgba, Rect r) {
  int first = -1, last = -1;
  for (int x = r.x0; x < r.x1; ++x) {
    if (anyLit(rgba, Rect{x, r.y0, x + 1, r.y1})) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return {first, last};
}

// What one picture looks like on its own at a given rectangle.
std::vector<unsigned char> pictureAlone(int texture, float x, float y, float w, float h) {
  Screen screen;
  Panel panel(pictureProgram(), x, y, w, h);
  panel.texture = texture;
  glUseProgram(pictureProgram());
  glUniformMatrix4fv(glGetUniformLocation(pictureProgram(), "persp"), 1, GL_FALSE, menuProjection.data());
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  panel.draw(Matrix4::scalar(1.0f));
  glDisable(GL_BLEND);
  glUseProgram(0);
  panel.texture = -1;  // owned by the menu under test
  return screen.pixels();
}

class MenuDrawing : public testing::Test {
 protected:
  void SetUp() override {
    pictureProgram();
    textProgram();
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
};

TEST_F(MenuDrawing, SelectedMainMenuButtonSlidesRightShowingItsOnPicture) {
  MainMenu menu(pictureProgram());
  const auto& championship = static_cast<const ImageButton&>(*menu.controls[0]);
  const auto& timeattack = static_cast<const ImageButton&>(*menu.controls[1]);
  ASSERT_NE(championship.onTexture, -1);
  ASSERT_NE(timeattack.offTexture, -1);

  Screen screen;
  menu.draw();
  const std::vector<unsigned char> drawn = screen.pixels();

  // Rows of each button that no other button covers.
  const Rect firstRow{0, 627, 1024, 735};
  const Rect secondRow{0, 519, 1024, 568};
  EXPECT_EQ(crop(drawn, firstRow), crop(pictureAlone(championship.onTexture, 242, 568, 747, 167), firstRow));
  EXPECT_EQ(crop(drawn, secondRow), crop(pictureAlone(timeattack.offTexture, 42, 460, 747, 167), secondRow));
  EXPECT_TRUE(anyLit(drawn, firstRow));

  menu.selectNext();
  screen.clear();
  menu.draw();
  const std::vector<unsigned char> moved = screen.pixels();
  EXPECT_EQ(crop(moved, firstRow), crop(pictureAlone(championship.offTexture, 42, 568, 747, 167), firstRow));
  EXPECT_EQ(crop(moved, secondRow), crop(pictureAlone(timeattack.onTexture, 242, 460, 747, 167), secondRow));
}

// Earlier drawing may leave a vertex array object or an array buffer bound, each full of
// other data: the menu's pictures and texts, drawn from client memory, must look the same.
TEST_F(MenuDrawing, LeftoverVertexArrayAndArrayBufferDoNotChangeTheMenu) {
  FinishMenu menu(pictureProgram(), textProgram());
  menu.setTime("01:23.47");
  for (char c : std::string("ACE")) menu.nameBox.addChar(c);
  Screen screen;
  auto draw = [&]() {
    screen.clear();
    menu.drawText(true);  // panels, pictures, texts and the name box
    return screen.pixels();
  };
  draw();  // the centred texts learn their widths
  const std::vector<unsigned char> clean = draw();
  ASSERT_TRUE(anyLit(clean, Rect{300, 322, 720, 350}));
  ASSERT_TRUE(anyLit(clean, Rect{300, 432, 720, 455}));

  const testsupport::LeftoverVertexState leftover;

  struct Case {
    const char* left;
    bool vertexArray, arrayBuffer;
  };
  for (const Case& c : {Case{"vertex array", true, false}, Case{"array buffer", false, true}, Case{"both", true, true}}) {
    SCOPED_TRACE(c.left);
    leftover.leaveBound(c.vertexArray, c.arrayBuffer);
    const std::vector<unsigned char> drawn = draw();
    testsupport::LeftoverVertexState::unbind();
    EXPECT_TRUE(drawn == clean);
  }
}

TEST_F(MenuDrawing, CentredTextIsCentredFromTheSecondDrawOn) {
  TextRenderer font;
  font.init(textProgram(), 24, "data\\EUR_E__B_sfm.ttf");
  TextButton button(textProgram(), 512, 400, 1, 1, "", "Go to Mainmenu", &font);
  const Rect band{0, 395, 1024, 430};
  Screen screen;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  button.drawText(Matrix4(), true);
  const int width = button.textWidth;
  ASSERT_GT(width, 100);
  const std::pair<int, int> first = litColumns(screen.pixels(), band);
  EXPECT_NEAR(first.first, 512, 2);
  EXPECT_LE(first.second, 512 + width);

  screen.clear();
  button.drawText(Matrix4(), true);
  const std::pair<int, int> second = litColumns(screen.pixels(), band);
  EXPECT_NEAR(second.first, 512 - width / 2, 2);
  EXPECT_NEAR(second.second, 512 - width / 2 + width, 4);
  EXPECT_EQ(button.textWidth, width);

  screen.clear();
  button.drawText(Matrix4(), false);
  EXPECT_NEAR(litColumns(screen.pixels(), band).first, 512, 2);
  glDisable(GL_BLEND);
}

TEST_F(MenuDrawing, SelectedTextButtonIsUnderlined) {
  TextRenderer font;
  font.init(textProgram(), 24, "data\\EUR_E__B_sfm.ttf");
  TextButton button(textProgram(), 300, 400, 1, 1, "", "Continue", &font);
  // The underscores lie below the text: between y - 5 and the line itself.
  const Rect belowLine{0, 380, 1024, 399};
  Screen screen;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  button.drawText(Matrix4(), false);
  EXPECT_FALSE(anyLit(screen.pixels(), belowLine));

  button.selected = true;
  screen.clear();
  button.drawText(Matrix4(), false);
  const std::pair<int, int> line = litColumns(screen.pixels(), belowLine);
  EXPECT_NEAR(line.first, 295, 3);
  // The underscores stand edge to edge, (width / 9 + 2) of them.
  TextRenderer measure;
  measure.init(textProgram(), 24, "data\\EUR_E__B_sfm.ttf");
  const std::string underline = TextButton::underlineFor(button.textWidth);
  const int underlineWidth = measure.drawText(underline.c_str(), 0, 700, WHITE, false);
  EXPECT_EQ(underline.size(), static_cast<size_t>(button.textWidth / 9 + 2));
  EXPECT_NEAR(line.second + 1, 295 + underlineWidth, 3);
  glDisable(GL_BLEND);
}

// Every label of the Controls screen, selected, is underlined up to before the text
// beside it: its key, or the next column.
TEST_F(MenuDrawing, ControlsUnderlinesStopBeforeTheNextText) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const RaceActionInfo& info : raceActions()) rows.emplace_back(info.settingKey, info.label);
  ControlsMenu menu(pictureProgram(), textProgram(), rows);
  for (int i = 0; i < RACE_ACTION_COUNT; ++i) menu.setValue(i, "KEYPAD 8");
  menu.setDevice("Keyboard");
  Screen screen;
  for (std::size_t i = 0; i < menu.controls.size(); ++i) {
    const auto& label = static_cast<const TextButton&>(*menu.controls[i]);
    SCOPED_TRACE(label.text);
    float next = 1024;
    for (const auto& value : menu.valueControls) {
      if (value->y == label.y && value->x > label.x) next = std::min(next, value->x);
    }
    for (const auto& other : menu.controls) {
      if (other->y == label.y && other->x > label.x) next = std::min(next, other->x);
    }
    screen.clear();
    menu.draw();
    const int y = static_cast<int>(label.y);
    // Up to the next text only: its own descenders hang into the underline's rows.
    const std::pair<int, int> line =
        litColumns(screen.pixels(), Rect{static_cast<int>(label.x) - 10, y - 7, static_cast<int>(next), y - 2});
    if (label.selected) {
      EXPECT_NEAR(line.first, label.x - 5, 3);
      EXPECT_LT(line.second, next - 4) << "the underline runs into the text at " << next;
      EXPECT_GT(line.second, label.x + label.textWidth * 0.8f) << "it still underlines the label";
    }
    menu.selectNext();
  }
}

TEST_F(MenuDrawing, LevelListRowsStartAtTheirXAndTheHeadlineIsCentred) {
  GameDataStore store("data\\none.txt");
  store.levels.clear();
  store.highscores.clear();
  store.levels.emplace_back("data\\a.txt", "ORION LOOP", 42);
  store.levels.emplace_back("data\\b.txt", "NEBULA RUN", 7);
  store.highscores.resize(2);
  TimeAttackMenu menu(pictureProgram(), textProgram(), store);
  Screen screen;
  menu.drawText(false);
  screen.clear();
  menu.drawText(false);
  const std::vector<unsigned char> drawn = screen.pixels();

  const int headlineWidth = menu.headlineButton.textWidth;
  const std::pair<int, int> headline = litColumns(drawn, Rect{170, 550, 850, 590});
  EXPECT_NEAR(headline.first, 512 - headlineWidth / 2, 3);
  EXPECT_NEAR(headline.second, 512 - headlineWidth / 2 + headlineWidth, 4);

  // Row 0 at y 468, row 1 at 388: names from x 190, distances from x 720.
  EXPECT_NEAR(litColumns(drawn, Rect{170, 470, 700, 490}).first, 190, 2);
  EXPECT_NEAR(litColumns(drawn, Rect{700, 470, 860, 490}).first, 720, 2);
  EXPECT_NEAR(litColumns(drawn, Rect{170, 390, 700, 410}).first, 190, 2);
  // The first row is selected and underlined; the second is not.
  EXPECT_TRUE(anyLit(drawn, Rect{185, 460, 300, 467}));
  EXPECT_FALSE(anyLit(drawn, Rect{185, 380, 300, 387}));
}

TEST_F(MenuDrawing, CreditsScrollOncePerPeriod) {
  CreditMenu menu(pictureProgram());
  Screen screen;
  auto at = [&](float seconds) {
    screen.clear();
    menu.drawAt(seconds);
    return crop(screen.pixels(), Rect{170, 83, 855, 600});
  };
  const std::vector<unsigned char> start = at(0.0f), halfway = at(20.0f);
  EXPECT_NE(start, halfway);
  EXPECT_EQ(halfway, at(60.0f));
  screen.clear();
  menu.draw();
  EXPECT_EQ(crop(screen.pixels(), Rect{170, 83, 855, 600}), start);
}

TEST_F(MenuDrawing, FinishMenuShowsTimeAndCentredName) {
  FinishMenu menu(pictureProgram(), textProgram());
  menu.setTime("01:23.47");
  for (char c : std::string("ACE")) menu.nameBox.addChar(c);
  Screen screen;
  menu.drawText(false);
  screen.clear();
  menu.drawText(false);
  const std::vector<unsigned char> drawn = screen.pixels();
  const int nameWidth = menu.nameBox.textWidth;
  ASSERT_GT(nameWidth, 0);
  const std::pair<int, int> name = litColumns(drawn, Rect{300, 322, 720, 350});
  EXPECT_NEAR(name.first, 261 + 251 - nameWidth / 2, 3);
  const int timeWidth = static_cast<const TextButton&>(*menu.controls[0]).textWidth;
  EXPECT_NEAR(litColumns(drawn, Rect{300, 432, 720, 455}).first, 512 - timeWidth / 2, 3);
}

}  // namespace

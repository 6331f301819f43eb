// The building blocks of every menu and full-screen picture: pictures, image and
// text buttons, the scrolling credits strip and the name box, in 1024 x 768 menu space.
#pragma once

#include <GL/glew.h>

#include <string>

#include "foundation/matrix4.hpp"
#include "render/text_renderer.hpp"

// Kind codes: menus decide by them what to draw and what can be selected.
enum ControlKind : int {
  KIND_CONTROL = 0,
  KIND_BUTTON = 98,
  KIND_IMAGE_BUTTON = 99,
  KIND_TEXT_BOX = 100,
  KIND_TEXT_BUTTON = 101,
  KIND_PANEL = 102,
  KIND_RUN_LABEL = 103,
};

// Buttons (98, 99, 101) can be selected.
bool isSelectableKind(int kind);

// The unit square as two triangles, and its texture coordinates: vertex (u, v) gets (u, 1 - v).
extern const float unitQuad[12];
extern const float unitQuadUV[12];

class Control {
 public:
  Control(GLuint program, float x, float y, float width, float height);
  // Virtual so that a menu deleting its controls releases their pictures.
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Picture-drawing controls expect the caller to have bound `program` with the menu
  // projection in "persp" and alpha blending on.
  virtual void draw(Matrix4 base);
  virtual int kind() const { return KIND_CONTROL; }

  GLuint program;  // the picture program, or the text program for text buttons
  float x, y;      // bottom-left corner
  float width, height;

 protected:
  // base x translation(x, y, 0) x scale(width, height, 1): the unit square onto the rectangle.
  Matrix4 placement(const Matrix4& base) const;
  // The textured unit square with the given model matrix; texture -1 draws unbound.
  void drawPicture(const Matrix4& model, int texture, const float* texCoords) const;
};

class Button : public Control {
 public:
  Button(GLuint program, float x, float y, float width, float height, std::string id);
  int kind() const override { return KIND_BUTTON; }

  bool selected = false;  // set and cleared by the menu's selection
  std::string id;         // the action the keyboard handling reads; "" for none
};

class ImageButton : public Button {
 public:
  ImageButton(GLuint program, float x, float y, float width, float height, std::string id);
  ~ImageButton() override;
  void draw(Matrix4 base) override;
  int kind() const override { return KIND_IMAGE_BUTTON; }

  // Loads the pictures; an empty on-path leaves `onTexture` at -1.
  void loadPictures(const std::string& offPath, const std::string& onPath = "");
  // Where and what the button draws: a selected button slides 200 units to the right
  // and shows its on-picture when it has one.
  Matrix4 model(const Matrix4& base) const;
  int shownTexture() const;

  int offTexture = -1;
  int onTexture = -1;
};

class TextButton : public Button {
 public:
  // font prints the text and is not owned.
  TextButton(GLuint program, float x, float y, float width, float height, std::string id, std::string text,
             TextRenderer* font);
  int kind() const override { return KIND_TEXT_BUTTON; }

  // Prints the text in white with extra spacing; centred uses the width measured at
  // the previous draw, so the first draw starts at x. A selected button is underlined.
  void drawText(Matrix4 base, bool centred);
  // The underline of a text of that width: textWidth / 9 + 2 underscores.
  static std::string underlineFor(int textWidth);

  std::string text;   // the button's own copy: the lists it comes from may change
  int textWidth = 0;  // width in pixels measured at the last draw
  TextRenderer* font;
  // Pixels the underline may cover from its start (0: as long as underlineFor makes it),
  // for rows with another text close beside them.
  int underlineRoom = 0;
  // The classic menus' texts stand as they always have; newer ones (with "-" in them) by the font's bearing.
  GlyphPlacement placement = GlyphPlacement::BitmapOnLine;
};

class Panel : public Control {
 public:
  Panel(GLuint program, float x, float y, float width, float height);
  ~Panel() override;
  void draw(Matrix4 base) override;
  int kind() const override { return KIND_PANEL; }

  void loadPicture(const std::string& path);

  int texture = -1;
};

class RunLabel : public Control {
 public:
  RunLabel(GLuint program, float x, float y, float width, float height, float period);
  ~RunLabel() override;
  void draw(Matrix4 base) override { drawAt(base, 0.0f); }
  int kind() const override { return KIND_RUN_LABEL; }

  // Draws the strip scrolled to that time.
  void drawAt(Matrix4 base, float time);
  // Sets the texture coordinates for that time: a window a quarter of the picture high
  // whose top edge passes once through the picture every `period` seconds.
  void scrollTo(float time);
  void loadPicture(const std::string& path);

  float period;             // seconds for one full scroll
  float texCoords[12] = {};  // one pair per vertex of unitQuad
  int texture = -1;
};

class TextBox : public Control {
 public:
  static constexpr int MAX_LENGTH = 12;

  // Creates and loads its background picture "data\textbox.png"; font is not owned.
  TextBox(GLuint program, TextRenderer* font, float x, float y, float width, float height);
  void draw(Matrix4 base) override;
  int kind() const override { return KIND_TEXT_BOX; }

  // Appends the upper-case form of c while the text is shorter than 12 characters.
  void addChar(char c);
  // Removes the last character, if any.
  void backspace();
  // Empties the text (a new race's name entry starts blank).
  void clear();
  const char* text() const { return buffer; }

  int textWidth = 0;  // width in pixels at the last draw
  TextRenderer* font;
  Panel background;

 private:
  char buffer[16] = {};
};

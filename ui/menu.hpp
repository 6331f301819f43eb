// The menu framework: a menu owns a list of controls and a selection the keyboard
// moves; button menus draw image buttons, text menus add the common text-menu look.
#pragma once

#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/matrix4.hpp"
#include "render/text_renderer.hpp"
#include "ui/controls.hpp"

// The 1024 x 768 menu space (origin bottom left, y up) onto the whole viewport.
extern const Matrix4 menuProjection;

class Menu {
 public:
  explicit Menu(GLuint program);
  // Deletes every control in `controls`.
  virtual ~Menu() = default;
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  virtual void draw() = 0;
  virtual void selectPrevious() = 0;
  virtual void selectNext() = 0;
  // The selected button, or null when the current control is not a button.
  virtual Button* selectedControl() = 0;

  Matrix4 baseTransform;  // handed to every control's draw; the identity
  GLuint program;         // the picture program
  int selection = 0;      // index into `controls`
  std::vector<std::unique_ptr<Control>> controls;

 protected:
  // Binds the picture program for drawing pictures over the screen: no depth test,
  // alpha blending, and the menu projection when asked for.
  void beginPictures(bool setProjection);
  void endPictures();
};

class ButtonMenu : public Menu {
 public:
  explicit ButtonMenu(GLuint program);

  // The picture layer: the image buttons of `controls`, in order.
  void draw() override;
  // Both wrap around at the ends; on an empty list they do nothing.
  void selectPrevious() override;
  void selectNext() override;
  Button* selectedControl() override;

 protected:
  void drawPictureLayer();
  // Marks the control at `selection` selected, if it is a button.
  void markSelection(bool selected);
};

class TextMenu : public ButtonMenu {
 public:
  // Opens both fonts, then loads the underline and background pictures.
  TextMenu(GLuint program, GLuint textProgram, std::string headline);

  // The text layer (background, headline picture, underline, headline text, both
  // columns of text buttons), then the picture layer.
  virtual void drawText(bool centred);

  std::string headline;
  GLuint textProgram;
  std::unique_ptr<ImageButton> headlineImage;  // created by each concrete menu
  Panel backgroundPanel;
  Panel underlinePanel;
  TextButton headlineButton;
  TextRenderer largeFont;  // 36 pixels
  TextRenderer smallFont;  // 24 pixels, for the rows
  std::vector<std::unique_ptr<TextButton>> valueControls;  // the never selected right-hand column

 protected:
  // The common headline picture at the top of every text menu.
  void createHeadlineImage(const std::string& picture);
  // A row text button printed with smallFont.
  std::unique_ptr<TextButton> makeRow(float x, float y, std::string id, std::string text);
};

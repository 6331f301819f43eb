// The menu framework: selection with wrap-around, the picture layer of image buttons,
// and the text layer shared by the text menus.
#include "ui/menu.hpp"

#include <utility>

// Draws menus in layers and moves one selection through their controls. Each layer runs between
// beginPictures and endPictures, which set up and drop the shared GL state. A text menu draws its
// panels and text first, then hands over to the picture layer, which takes just the image buttons
// from the same list. Moving the selection clears the old button's flag, changes the index and
// flags the new one.
const Matrix4 menuProjection = Matrix4::ortho(0.0f, 1024.0f, 0.0f, 768.0f);

namespace {

const char* const MENU_FONT = "data\\EUR_E__B_sfm.ttf";

}  // namespace

// Menu

Menu::Menu(GLuint program_) : baseTransform(Matrix4::scalar(1.0f)), program(program_) {}

void Menu::beginPictures(bool setProjection) {
  glUseProgram(program);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The uniform goes to the bound program, so this has to follow glUseProgram. It stays with the
  // program, which lets a later call pass false and reuse it.
  if (setProjection) glUniformMatrix4fv(glGetUniformLocation(program, "persp"), 1, GL_FALSE, menuProjection.data());
}

void Menu::endPictures() {
  // Sets fixed values and does not restore what beginPictures found: blending off, depth testing
  // on, no program.
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glUseProgram(0);
}

// ButtonMenu

ButtonMenu::ButtonMenu(GLuint program_) : Menu(program_) {}

void ButtonMenu::markSelection(bool selected) {
  if (selection < 0 || selection >= static_cast<int>(controls.size())) return;
  Control* current = controls[static_cast<size_t>(selection)].get();
  if (isSelectableKind(current->kind())) static_cast<Button*>(current)->selected = selected;
}

void ButtonMenu::selectPrevious() {
  const int n = static_cast<int>(controls.size());
  if (n == 0) return;
  markSelection(false);
  // In C++ -1 % 3 is -1, so n is added before the second remainder: from 0 in a list of three, (-1
  // + 3) % 3 gives 2.
  selection = ((selection - 1) % n + n) % n;
  markSelection(true);
}

void ButtonMenu::selectNext() {
  const int n = static_cast<int>(controls.size());
  if (n == 0) return;
  markSelection(false);
  selection = ((selection + 1) % n + n) % n;
  markSelection(true);
}

Button* ButtonMenu::selectedControl() {
  if (selection < 0 || selection >= static_cast<int>(controls.size())) return nullptr;
  Control* current = controls[static_cast<size_t>(selection)].get();
  // Stepping does not skip controls that are no buttons, so the selection can rest on one and give
  // null.
  return isSelectableKind(current->kind()) ? static_cast<Button*>(current) : nullptr;
}

void ButtonMenu::drawPictureLayer() {
  beginPictures(true);
  for (const std::unique_ptr<Control>& control : controls) {
    if (control->kind() == KIND_IMAGE_BUTTON) control->draw(baseTransform);
  }
  endPictures();
}

void ButtonMenu::draw() { drawPictureLayer(); }

// TextMenu

TextMenu::TextMenu(GLuint program_, GLuint textProgram_, std::string headline_)
    : ButtonMenu(program_),
      headline(std::move(headline_)),
      textProgram(textProgram_),
      backgroundPanel(program_, 160, 73, 705, 537),
      underlinePanel(program_, 189, 528, 654, 2),
      headlineButton(textProgram_, 512, 548, 1, 1, "", headline, &largeFont) {
  largeFont.init(textProgram, 36, MENU_FONT);
  smallFont.init(textProgram, 24, MENU_FONT);
  underlinePanel.loadPicture("data\\underline.png");
  backgroundPanel.loadPicture("data\\black_bg.png");
}

void TextMenu::createHeadlineImage(const std::string& picture) {
  headlineImage = std::make_unique<ImageButton>(program, 150, 608, 747, 167, "headline");
  headlineImage->loadPictures(picture);
}

std::unique_ptr<TextButton> TextMenu::makeRow(float x, float y, std::string id, std::string text) {
  // The caller decides the row's role: in `controls` the selection can reach it, in valueControls
  // it cannot.
  return std::make_unique<TextButton>(textProgram, x, y, 1, 1, std::move(id), std::move(text), &smallFont);
}

void TextMenu::drawText(bool centred) {
  // The projection is set here as well, so that a text menu drawn before any picture
  // layer does not lose its panels for that first frame.
  beginPictures(true);
  // With depth testing off, later draws cover earlier ones, so the background has to come first.
  backgroundPanel.draw(baseTransform);
  if (headlineImage) headlineImage->draw(baseTransform);
  underlinePanel.draw(baseTransform);

  // Copied at every draw, so a change to `headline` after construction shows the next time.
  headlineButton.text = headline;
  headlineButton.drawText(baseTransform, true);
  for (const std::unique_ptr<Control>& control : controls) {
    if (control->kind() == KIND_TEXT_BUTTON) static_cast<TextButton*>(control.get())->drawText(baseTransform, centred);
  }
  for (const std::unique_ptr<TextButton>& value : valueControls) value->drawText(baseTransform, false);
  endPictures();

  // The picture layer directly: menus whose draw calls drawText must not recurse.
  drawPictureLayer();
}

// The controls of the menus: textured quads through the menu picture program, text
// through the menus' fonts, and the name box's editing rules.
#include "ui/controls.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "render/texture_loader.hpp"

namespace {

// Every text these controls print, underlines included, uses this one colour.
const float WHITE[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Takes the field by reference and puts it back to -1, the mark for no picture, so a second call
// does nothing. Each destructor that owns a picture ends up here, so controls must be destroyed
// while the GL context is still current.
void deleteTexture(int& texture) {
  if (texture != -1) {
    const GLuint name = static_cast<GLuint>(texture);
    glDeleteTextures(1, &name);
    texture = -1;
  }
}

}  // namespace

// Both triangles run counter-clockwise, and unitQuadUV lists its pairs in the same vertex order.
// Change one array and the other must follow, as must RunLabel::scrollTo, which derives its
// coordinates from these vertices.
const float unitQuad[12] = {0, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1};
const float unitQuadUV[12] = {0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0};

bool isSelectableKind(int kind) {
  return kind == KIND_BUTTON || kind == KIND_IMAGE_BUTTON || kind == KIND_TEXT_BUTTON;
}

// Control

Control::Control(GLuint program_, float x_, float y_, float width_, float height_)
    : program(program_), x(x_), y(y_), width(width_), height(height_) {}

// Buttons that only hold text inherit this empty version: drawing a TextButton through a Control
// pointer prints nothing, its text needs drawText.
void Control::draw(Matrix4) {}

// The scale acts on the vertex first, so x and y stay in menu units. With x 42, y 568, width 747
// and height 167, the quad's corner (1, 1) lands on (789, 735).
Matrix4 Control::placement(const Matrix4& base) const {
  return Matrix4::scale(Matrix4::translate(base, Vector3{x, y, 0.0f}), Vector3{width, height, 1.0f});
}

// The uniform calls act on whichever program is bound, while the locations are looked up in
// `program`; the two have to be the same one.
void Control::drawPicture(const Matrix4& model, int texture, const float* texCoords) const {
  const GLint textureLocation = glGetUniformLocation(program, "texture");
  const GLint modelLocation = glGetUniformLocation(program, "model");
  const GLint vertexLocation = glGetAttribLocation(program, "vertex");
  const GLint uvLocation = glGetAttribLocation(program, "uv");

  glUniformMatrix4fv(modelLocation, 1, GL_FALSE, model.data());
  glActiveTexture(GL_TEXTURE0);
  // A picture that failed to load keeps -1; draw with no texture rather than bind a bogus name.
  glBindTexture(GL_TEXTURE_2D, texture == -1 ? 0 : static_cast<GLuint>(texture));
  // The sampler is given a texture unit, not a texture name: 0 matches the GL_TEXTURE0 activated
  // above.
  glUniform1i(textureLocation, 0);

  // The quad comes from client memory: no vertex array object, no array buffer.
  glBindVertexArray(0);
  // With a buffer still bound, the two pointers below would be taken as offsets into it instead of
  // addresses.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glEnableVertexAttribArray(vertexLocation);
  glEnableVertexAttribArray(uvLocation);
  glVertexAttribPointer(vertexLocation, 2, GL_FLOAT, GL_FALSE, 0, unitQuad);
  glVertexAttribPointer(uvLocation, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glDisableVertexAttribArray(vertexLocation);
  glDisableVertexAttribArray(uvLocation);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Button

Button::Button(GLuint program_, float x_, float y_, float width_, float height_, std::string id_)
    : Control(program_, x_, y_, width_, height_), id(std::move(id_)) {}

// ImageButton

ImageButton::ImageButton(GLuint program_, float x_, float y_, float width_, float height_, std::string id_)
    : Button(program_, x_, y_, width_, height_, std::move(id_)) {}

ImageButton::~ImageButton() {
  deleteTexture(offTexture);
  deleteTexture(onTexture);
}

// A button without an on-picture is still shown when selected, since shownTexture then falls back
// to the off-picture.
void ImageButton::loadPictures(const std::string& offPath, const std::string& onPath) {
  TextureLoader::load(offPath, offTexture);
  if (!onPath.empty()) TextureLoader::load(onPath, onTexture);
}

// The shift goes in before the scale of placement, so it is 200 menu units and not 200 widths. A
// button at x 42 is drawn from 242 to 989, while its x field stays as it is.
Matrix4 ImageButton::model(const Matrix4& base) const {
  if (!selected) return placement(base);
  return placement(Matrix4::translate(base, Vector3{200.0f, 0.0f, 0.0f}));
}

int ImageButton::shownTexture() const {
  if (selected && onTexture != -1) return onTexture;
  return offTexture;
}

void ImageButton::draw(Matrix4 base) { drawPicture(model(base), shownTexture(), unitQuadUV); }

// TextButton

TextButton::TextButton(GLuint program_, float x_, float y_, float width_, float height_, std::string id_,
                       std::string text_, TextRenderer* font_)
    : Button(program_, x_, y_, width_, height_, std::move(id_)), text(std::move(text_)), font(font_) {}

// A width of 90 gives 12 underscores, and an empty text still gives 2. The count is checked before
// the cast because a negative one would turn into a huge string length.
std::string TextButton::underlineFor(int textWidth) {
  const int count = textWidth / 9 + 2;
  return std::string(count > 0 ? static_cast<size_t>(count) : 0u, '_');
}

// The matrix is ignored: the text stands at x and y alone. In this class `placement` is the glyph
// placement field, which hides the function of that name in Control.
void TextButton::drawText(Matrix4, bool centred) {
  if (!font) return;
  // Centring uses the width of the previous draw (integer halves), as measured by the font.
  const int textX = centred ? static_cast<int>(x - textWidth / 2) : static_cast<int>(x);
  // The stored width is replaced only after textX was taken from the old one, so the underline
  // below already works with the width just measured.
  textWidth = font->drawText(text.c_str(), textX, static_cast<int>(y), WHITE, true, placement);
  if (selected) {
    const std::string underline = underlineFor(textWidth);
    // The line starts 5 units left of the text and 5 below it. Centred on x 512 with a width of
    // 100, the text belongs at 462 and its underline at 457.
    const int lineX = centred ? static_cast<int>(x - textWidth / 2 - 5) : static_cast<int>(x - 5);
    if (underlineRoom <= 0) {
      font->drawText(underline.c_str(), lineX, static_cast<int>(y - 5), WHITE, false);
      return;
    }
    // The first underscore gives the width of each; as many follow as the room holds.
    const int each = font->drawText("_", lineX, static_cast<int>(y - 5), WHITE, false);
    // Guards the division below against a font that reports no width for the underscore.
    if (each <= 0) return;
    // With room for 100 pixels and underscores 9 wide, 11 fit; a 14-character underline is cut to
    // 11, of which one is already printed and 10 follow.
    const std::size_t fits = std::min(underline.size(), static_cast<std::size_t>(underlineRoom / each));
    // The type is unsigned, so taking 1 from 0 would wrap to a huge count.
    const std::size_t more = fits > 1 ? fits - 1 : 0;
    if (more > 0) font->drawText(underline.substr(0, more).c_str(), lineX + each, static_cast<int>(y - 5), WHITE, false);
  }
}

// Panel

Panel::Panel(GLuint program_, float x_, float y_, float width_, float height_)
    : Control(program_, x_, y_, width_, height_) {}

Panel::~Panel() { deleteTexture(texture); }

void Panel::loadPicture(const std::string& path) { TextureLoader::load(path, texture); }

void Panel::draw(Matrix4 base) { drawPicture(placement(base), texture, unitQuadUV); }

// RunLabel

RunLabel::RunLabel(GLuint program_, float x_, float y_, float width_, float height_, float period_)
    : Control(program_, x_, y_, width_, height_), period(period_) {
  // Fills texCoords at once, so they describe the top of the picture before any time is given.
  scrollTo(0.0f);
}

RunLabel::~RunLabel() { deleteTexture(texture); }

void RunLabel::loadPicture(const std::string& path) { TextureLoader::load(path, texture); }

// Time 90 with a period of 40 is reduced to 10, so s is 0.25 and the window covers v from 0.25 at
// its top to 0.5 at its bottom. A period of zero or less keeps the strip at the top and avoids
// both an endless loop and a division by zero.
void RunLabel::scrollTo(float time) {
  float t = time;
  if (period > 0.0f) {
    while (t > period) t -= period;
  }
  const float s = period > 0.0f ? t / period : 0.0f;
  // Vertex (u, v) of unitQuad gets (u, s + 0.25 (1 - v)); past s = 0.75 the window
  // reaches beyond the picture and relies on the texture repeating.
  for (int i = 0; i < 6; ++i) {
    texCoords[2 * i] = unitQuad[2 * i];
    texCoords[2 * i + 1] = s + 0.25f * (1.0f - unitQuad[2 * i + 1]);
  }
}

// The coordinates are recomputed on each call, so no scroll position carries over from one draw to
// the next.
void RunLabel::drawAt(Matrix4 base, float time) {
  scrollTo(time);
  drawPicture(placement(base), texture, texCoords);
}

// TextBox

TextBox::TextBox(GLuint program_, TextRenderer* font_, float x_, float y_, float width_, float height_)
    : Control(program_, x_, y_, width_, height_), font(font_), background(program_, x_, y_, width_, height_) {
  background.loadPicture("data\\textbox.png");
}

// Twelve characters and the terminator take 13 of the buffer's 16 bytes; further characters are
// dropped silently. The cast to unsigned char is needed because toupper is undefined for negative
// values other than EOF.
void TextBox::addChar(char c) {
  const size_t n = std::strlen(buffer);
  if (n < static_cast<size_t>(MAX_LENGTH)) {
    buffer[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    buffer[n + 1] = '\0';
  }
}

void TextBox::backspace() {
  const size_t n = std::strlen(buffer);
  // Without the check, n - 1 would wrap on an empty text and write outside the buffer.
  if (n > 0) buffer[n - 1] = '\0';
}

void TextBox::clear() { buffer[0] = '\0'; }

void TextBox::draw(Matrix4 base) {
  // The background keeps its own copy of the rectangle, so changing the box's x or y later moves
  // only the text.
  background.draw(base);
  if (!font) return;
  // Centred in a 502-unit box by the width of the previous draw.
  textWidth = font->drawText(buffer, static_cast<int>(x + 251 - textWidth / 2), static_cast<int>(y + 22), WHITE,
                             true);
}

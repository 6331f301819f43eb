// Controls without GL: name box editing, the credits strip's texture window, where a
// selected image button goes and what it shows, underline lengths and kind codes.
#include "ui/controls.hpp"

#include <IL/il.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "empty_directory.hpp"

namespace {

using NoDataDirectory = testsupport::InEmptyDirectory;

using TextBoxTest = NoDataDirectory;

// The constructor tries to load its picture at once. A failed load is printed, not thrown: the box
// keeps texture -1 along with its position and size, and starts with empty text.
TEST_F(TextBoxTest, MissingBackgroundOnlyLogs) {
  testing::internal::CaptureStdout();
  TextBox box(11, nullptr, 261, 300, 502, 63);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Fehler beim Laden der Textur: data\\textbox.png\n");
  EXPECT_EQ(box.background.texture, -1);
  EXPECT_EQ(box.background.x, 261);
  EXPECT_EQ(box.background.width, 502);
  EXPECT_STREQ(box.text(), "");
  EXPECT_EQ(box.kind(), KIND_TEXT_BOX);
}

TEST_F(TextBoxTest, HoldsTwelveUpperCaseCharacters) {
  testing::internal::CaptureStdout();
  TextBox box(11, nullptr, 261, 300, 502, 63);
  // Throws away the load message, which this test is not about, and ends the capture before the
  // editing starts.
  testing::internal::GetCapturedStdout();

  box.addChar('a');
  box.addChar(' ');
  box.addChar('Z');
  EXPECT_STREQ(box.text(), "A Z");

  // Three characters are already in, so of the thirteen letters offered only b to j fit (3 + 9 =
  // 12); k to n are dropped without disturbing the text.
  for (char c : std::string("bcdefghijklmn")) box.addChar(c);
  EXPECT_STREQ(box.text(), "A ZBCDEFGHIJ");
  box.addChar('Q');
  EXPECT_STREQ(box.text(), "A ZBCDEFGHIJ");

  // Removing one character from the full box frees exactly one place: q becomes the twelfth
  // character and r is refused again.
  box.backspace();
  box.addChar('q');
  EXPECT_STREQ(box.text(), "A ZBCDEFGHIQ");
  box.addChar('r');
  EXPECT_STREQ(box.text(), "A ZBCDEFGHIQ");

  // Eight more backspaces than there are characters. The extra ones must leave the length at zero,
  // or the x typed next would not land at the start.
  for (int i = 0; i < 20; ++i) box.backspace();
  EXPECT_STREQ(box.text(), "");
  box.addChar('x');
  EXPECT_STREQ(box.text(), "X");
  box.clear();
  EXPECT_STREQ(box.text(), "");
}

// The strip shows a window a quarter of the picture high whose top edge is at s.
TEST(RunLabel, TextureWindowFollowsTheTime) {
  struct Case {
    float time;
    float s;
  };
  // With a period of 40, s is the fraction of the period gone by: 60 / 40 = 1.5 gives 0.5 and 90 /
  // 40 = 2.25 gives 0.25. Exactly one full period still gives 1, not 0.
  const Case cases[] = {{0.0f, 0.0f}, {10.0f, 0.25f}, {20.0f, 0.5f}, {40.0f, 1.0f}, {60.0f, 0.5f}, {90.0f, 0.25f}};
  RunLabel label(11, 170, 83, 685, 517, 40.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    label.scrollTo(c.time);
    // Six u, v pairs for the two triangles of a rectangle; v runs from s to s + 0.25.
    const float expected[12] = {0, c.s + 0.25f, 1, c.s, 0, c.s, 0, c.s + 0.25f, 1, c.s + 0.25f, 1, c.s};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(label.texCoords[i], expected[i], 1e-5f) << "coordinate " << i;
  }
}

TEST(ImageButton, SelectedSlidesRightAndShowsItsOnPicture) {
  ImageButton button(11, 42, 568, 747, 167, "championship");
  button.offTexture = 5;
  const Matrix4 base = Matrix4::scalar(1.0f);
  struct Case {
    bool selected;
    int onTexture;
    float shift;
    int shown;
  };
  // The shift depends on the selection alone, the picture also on what was loaded: a selected
  // button whose on picture is missing (-1) slides by 200 but keeps showing its off picture, 5.
  const Case cases[] = {{false, 6, 0, 5}, {true, 6, 200, 6}, {true, -1, 200, 5}, {false, -1, 0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "selected " << c.selected << " on " << c.onTexture);
    button.selected = c.selected;
    button.onTexture = c.onTexture;
    EXPECT_EQ(button.shownTexture(), c.shown);
    const Matrix4 model = button.model(base);
    // The model matrix stretches the unit square to the button's rectangle, so two opposite
    // corners are enough to check both position and size.
    const Vector4 lowerLeft = Matrix4::transform(model, Vector4{0, 0, 0, 1});
    const Vector4 upperRight = Matrix4::transform(model, Vector4{1, 1, 0, 1});
    EXPECT_FLOAT_EQ(lowerLeft.x, 42 + c.shift);
    EXPECT_FLOAT_EQ(lowerLeft.y, 568);
    EXPECT_FLOAT_EQ(upperRight.x, 42 + 747 + c.shift);
    EXPECT_FLOAT_EQ(upperRight.y, 568 + 167);
  }
  // Textures named in the test are not real: keep the destructor away from GL.
  button.offTexture = button.onTexture = -1;
}

TEST(TextButton, UnderlineHasAnUnderscorePerNinePixelsPlusTwo) {
  EXPECT_EQ(TextButton::underlineFor(90), std::string(12, '_'));
  // The division drops the remainder: 98 / 9 gives 10, plus 2 is 12, while 99 is the first width
  // to give 13.
  EXPECT_EQ(TextButton::underlineFor(98), std::string(12, '_'));
  EXPECT_EQ(TextButton::underlineFor(99), std::string(13, '_'));
  EXPECT_EQ(TextButton::underlineFor(0), "__");
}

TEST(Control, KindCodesAndSelectability) {
  Control control(11, 0, 0, 1, 1);
  Button button(11, 0, 0, 1, 1, "");
  ImageButton image(11, 0, 0, 1, 1, "");
  TextButton text(2, 0, 0, 1, 1, "", "", nullptr);
  Panel panel(11, 0, 0, 1, 1);
  RunLabel label(11, 0, 0, 1, 1, 40);
  // The codes are written as plain numbers, so renumbering a kind constant fails here. Each is
  // read through a Control pointer and so has to come from the actual object.
  const struct {
    const Control* control;
    int kind;
    bool selectable;
  } cases[] = {{&control, 0, false}, {&button, 98, true},  {&image, 99, true},
               {&text, 101, true},   {&panel, 102, false}, {&label, 103, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.control->kind(), c.kind);
    EXPECT_EQ(isSelectableKind(c.control->kind()), c.selectable) << c.kind;
  }
  EXPECT_FALSE(isSelectableKind(KIND_TEXT_BOX));
  EXPECT_FALSE(button.selected);
}

}  // namespace

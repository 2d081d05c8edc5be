// Button faces of the textured style in every draw state, and the pressed content offset.

#include "graphics/drawer/RDrawerToRBitmap.h"
#include "tests/styles/TexturedTestSupport.h"

namespace
{
using Def = TexturedDefinition;

using StatedControl = RStatedTestControl;

// Draws button faces and panel captions into bitmaps and compares single pixels, and checks how a
// pressed button moves its content rectangle. The definitions are built in memory with one plain
// colour per image, so a pixel's colour tells which image was drawn. Each test first reads its
// definition into a style and stops if that fails, because drawing and offsets depend on the
// values read. The control's type and draw state then select the case.
RColor At(const RBitmap& b, int32_t x, int32_t y)
{
  // Pixels lie row by row: (1, 1) in a sheet 40 wide is index 41. The position must lie inside the
  // bitmap.
  return b.GetPixels()[size_t(y) * size_t(b.GetWidth()) + size_t(x)];
}

TexturedDefinition ButtonDefinition()
{
  TexturedDefinition d = Def::Complete();
  // The black square is 3 by 3, the same size as hcorner and vcorner below, so it fills exactly
  // the top left corner that must not be scaled.
  d.base.parts.push_back({"face", PatternTGA(9, 9, [](int32_t x, int32_t y) {
                            return x < 3 && y < 3 ? RColor(0, 0, 0) : RColor(128, 128, 128);
                          }), ""});
  d.base.parts.push_back({"hot", SolidTGA(9, 9, RColor(40, 90, 230)), ""});
  d.base.parts.push_back({"down", SolidTGA(9, 9, RColor(220, 40, 30)), ""});
  // There is no image for the focused state or for clicked and highlighted together, so those
  // states have to fall back to another one.
  d.Element("button") =
      "<button contentmovex=\"1\" contentmovey=\"2\"><image hcorner=\"3\" vcorner=\"3\" Disabledalpha=\"100\">"
      "<normal><image id=\"face\"/></normal><hl><image id=\"hot\"/></hl><clicked><image id=\"down\"/></clicked>"
      "</image></button>";
  return d;
}

TEST(RTexturedButtonTest, FaceFollowsTheDrawStateAndKeepsItsCorners)
{
  RTestTexturedStyle style;
  ASSERT_EQ(ReadTextured(style, ButtonDefinition()), "");
  StatedControl control;
  control.SetControlType(ControlTypeButton);
  control.SetSize(40, 20);
  // Bit 1 is enabled, 2 focused, 4 highlighted and 8 clicked; 0 is a disabled button.
  const uint8_t states[] = {1, 1 | 2, 1 | 4, 1 | 8, 1 | 4 | 8, 0};
  RBitmap sheet(40, 20 * int32_t(std::size(states)));
  sheet.Fill(RColor(255, 255, 255));
  for (size_t i = 0; i < std::size(states); ++i)
  {
    RDrawerToRBitmap drawer(&sheet);
    // Each state gets its own strip 20 high, so the middle of the face for state i is at y = 20 *
    // i + 10 in the sheet.
    RDrawer row(&drawer, 0, int32_t(i) * 20, 40, 20);
    control.drawState = states[i];
    style.DrawButtonFace(&control, row);
  }
  sheet.SavePNGFile(RString("textured-buttons.png"));
  const auto near = [](RColor a, RColor b) {
    return std::abs(a.red - b.red) <= 6 && std::abs(a.green - b.green) <= 6 && std::abs(a.blue - b.blue) <= 6;
  };
  EXPECT_TRUE(near(At(sheet, 20, 10), RColor(128, 128, 128)));  // enabled: normal
  EXPECT_TRUE(near(At(sheet, 1, 1), RColor(0, 0, 0)));          // corner unscaled
  // Just outside the corner. Were the 9 by 9 image stretched as a whole to 40 by 20, black would
  // reach about 13 by 6 pixels and cover this point.
  EXPECT_TRUE(near(At(sheet, 4, 4), RColor(128, 128, 128)));
  EXPECT_TRUE(near(At(sheet, 20, 30), RColor(128, 128, 128)));  // focused: not defined
  EXPECT_TRUE(near(At(sheet, 20, 50), RColor(40, 90, 230)));    // highlighted
  EXPECT_TRUE(near(At(sheet, 20, 70), RColor(220, 40, 30)));    // clicked
  EXPECT_TRUE(near(At(sheet, 20, 90), RColor(220, 40, 30)));    // clicked and highlighted falls to clicked
  const RColor disabled = At(sheet, 20, 110);                    // normal at alpha 100 over white
  // Alpha 100 weighs as 101 of 256 and the white behind it as 155: (12928 + 39525) >> 8 = 204.
  EXPECT_NEAR(disabled.red, (128 * 101 + 255 * 155) >> 8, 6);
}

TEST(RTexturedButtonTest, PressedOffsetMovesOnlyClickedButtons)
{
  RTestTexturedStyle style;
  ASSERT_EQ(ReadTextured(style, ButtonDefinition()), "");
  StatedControl control;
  struct Case
  {
    RControlType kind;
    uint8_t drawState;
    int32_t dx, dy;
  };
  // State 9 is enabled and clicked, 5 enabled and highlighted. The caption button and the plain
  // control stay put even when clicked.
  for (const Case& c : {Case{ControlTypeButton, 9, 1, 2}, Case{ControlTypeButton, 5, 0, 0},
                        Case{ControlTypeCaptionbutton, 9, 0, 0}, Case{ControlTypeControl, 9, 0, 0}})
  {
    control.SetControlType(c.kind);
    control.drawState = c.drawState;
    RRectangle r{2, 3, 10, 12};
    style.ApplyPressedOffset(&control, r);
    // Both edges move by the same amount, so the rectangle keeps its size.
    EXPECT_EQ(r.x1, 2 + c.dx);
    EXPECT_EQ(r.x2, 10 + c.dx);
    EXPECT_EQ(r.y1, 3 + c.dy);
    EXPECT_EQ(r.y2, 12 + c.dy);
  }
}
}  // namespace

namespace
{
TEST(RTexturedButtonTest, PressedOffsetsOutOfRangeStopAtTheIntegerLimits)
{
  RTestTexturedStyle style;
  ASSERT_EQ(ReadTextured(style, ButtonDefinition()), "");
  // Set directly in the style after reading, so the extreme values do not depend on what the
  // reader accepts.
  style.button.contentMoveX = INT32_MAX;
  style.button.contentMoveY = INT32_MIN;
  StatedControl control;
  control.SetControlType(ControlTypeButton);
  control.drawState = 9;
  RRectangle r{2, -3, 10, 12};
  style.ApplyPressedOffset(&control, r);
  // Each edge is limited on its own, so the size is not kept: both x edges end at the maximum,
  // while 12 + INT32_MIN still fits and y2 stays exact.
  EXPECT_EQ(r.x1, INT32_MAX);
  EXPECT_EQ(r.x2, INT32_MAX);
  EXPECT_EQ(r.y1, INT32_MIN);
  EXPECT_EQ(r.y2, INT32_MIN + 12);
}

TEST(RTexturedButtonTest, CaptionBarOverOrAboveTheBody)
{
  // 0 draws the bar over a body that fills the whole rectangle, 1 starts the body below the
  // caption, and -1 has no caption at all.
  for (int32_t under : {0, 1, -1})
  {
    TexturedDefinition d = Def::Complete();
    d.base.parts.push_back({"body", SolidTGA(10, 10, RColor(128, 128, 128)), ""});
    d.base.parts.push_back({"bar", SolidTGA(10, 6, RColor(40, 90, 230)), ""});
    d.Element("panel") = "<panel>" + Def::Item("image", "", "<normal><image id=\"body\"/></normal>") +
                         Def::Item("smallcaption", "captionheight=\"10\"") +
                         Def::Item("normalcaption",
                                   "captionheight=\"14\" backgroundundercaption=\"" + std::to_string(under == 1) + "\"",
                                   "<normal><image id=\"bar\"/></normal>") +
                         Def::Item("largecaption", "captionheight=\"20\"") + "</panel>";
    RTestTexturedStyle style;
    ASSERT_EQ(ReadTextured(style, d), "");
    StatedControl control;
    control.SetControlType(ControlTypePanel);
    control.captionType = under < 0 ? CaptionNone : CaptionNormal;
    RBitmap target(30, 40);
    target.Fill(RColor(255, 255, 255));
    RDrawerToRBitmap drawer(&target);
    drawer.SetClipRectangle({0, 0, 29, 39});
    style.DrawCaptionItem(style.panel, &control, drawer, {0, 0, 29, 39}, 1);
    const auto near = [](RColor a, RColor b) {
      return std::abs(a.red - b.red) <= 6 && std::abs(a.green - b.green) <= 6 && std::abs(a.blue - b.blue) <= 6;
    };
    const RColor grey(128, 128, 128), blue(40, 90, 230), white(255, 255, 255);
    EXPECT_TRUE(near(At(target, 15, 3), under < 0 ? grey : blue)) << under;
    // Row 8 is past the 6 rows of the bar image but inside the caption height of 14. The body
    // shows there unless it starts below the caption, which leaves the white background.
    EXPECT_TRUE(near(At(target, 15, 8), under == 1 ? white : grey)) << under;
    EXPECT_TRUE(near(At(target, 15, 20), grey)) << under;
  }
}
}  // namespace

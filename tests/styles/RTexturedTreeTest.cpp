// The tree pictures of the textured style: the round expand box with its bars and the
// dotted connecting lines, drawn into the control's cache bitmap at the state alpha.

#include <cstdlib>
#include <string>

#include "graphics/drawer/RDrawerToRBitmap.h"
#include "tests/styles/TexturedTestSupport.h"

namespace
{
using Def = TexturedDefinition;

// Draws the expand box and the connecting lines of a tree into a small white bitmap and compares
// single pixels with colours worked out by hand. A fixture reads a definition with distinct alpha
// factors and hangs the bitmap on the control as its cache. The state comes from the drawer, so a
// test sets it there before drawing. The state and alpha tables share one index and must keep the
// same order.
const RColor White(255, 255, 255);
const uint8_t States[] = {1, 1 | 2, 1 | 4, 1 | 8, 0};
// Alpha 160 scaled by the factors: focused 0.8, highlighted 2 (held at 255), clicked 0.25,
// disabled 0.5.
const int32_t LineAlphas[] = {160, 128, 255, 40, 80};
// The fill starts from alpha 255 and takes the same factors, with fractions cut off: 255 * 0.25 =
// 63.75 becomes 63 and 255 * 0.5 = 127.5 becomes 127.
const int32_t FillAlphas[] = {255, 204, 255, 63, 127};

class StateDrawer : public RDrawerToRBitmap
{
public:
  uint8_t GetState() override { return state; }
  uint8_t state = 1;
};

// A tree whose cache bitmap (30 x 30, white) takes the pictures; black lines at alpha 0xA0,
// a red fill, cross offset 3.
struct Fixture
{
  RTestTexturedStyle style;
  RControl tree{nullptr, RString("tree")};
  RBitmap* cache = new RBitmap(30, 30);
  StateDrawer drawer;

  Fixture()
  {
    TexturedDefinition d = Def::Complete();
    d.AddColorAttributes(DistinctStateFactors);
    d.Element("treecontrol") = "<treecontrol linecolor=\"000000A0\" fillcolor=\"FF0000FF\" parentcrossoffset=\"3\"/>";
    // EXPECT is used because an ASSERT returns from its function and cannot stand in a
    // constructor.
    EXPECT_EQ(ReadTextured(style, d), "");
    tree.SetControlType(ControlTypeTreecontrol);
    cache->Fill(White);
    // The tag takes ownership of the bitmap, so the fixture keeps only a plain pointer and must
    // not delete it. The pointer is good as long as the tree holds the tag.
    tree.tags.Add(RTagCacheBitmap, ROwnedPointer(cache, ROwnedPointer::Owned));
  }
  RColor At(int32_t x, int32_t y) const { return cache->GetPixels()[y * 30 + x]; }
};

// Plain integer blending for one channel. Black at alpha 160 over white gives (0 * 160 + 255 * 95)
// / 255 = 95.
int32_t Blend(int32_t top, int32_t alpha, int32_t under)
{
  return (top * alpha + under * (255 - alpha)) / 255;
}

// The slack of 3 in each channel absorbs the different rounding of the drawing code and of Blend.
bool Near(RColor c, int32_t r, int32_t g, int32_t b)
{
  return std::abs(c.red - r) <= 3 && std::abs(c.green - g) <= 3 && std::abs(c.blue - b) <= 3;
}

TEST(RTexturedTreeTest, ExpandBoxShowsTheMinusBarAndWhenCollapsedThePlusInEveryState)
{
  for (size_t i = 0; i < std::size(States); ++i)
    for (const uint8_t expanded : {0, 1})
    {
      Fixture f;
      f.drawer.state = States[i];
      // Box (0, 0, 14, 14): centre (7, 7), radius 5; bars from 3 to 10 through the cross.
      f.style.DrawTreeExpandBox(&f.tree, f.drawer, {0, 0, 14, 14}, 7, 7, expanded);
      f.cache->SavePNGFile(RString("textured-tree-box.png"));
      const int32_t fill = FillAlphas[i], line = LineAlphas[i];
      // Red over white leaves the red channel at 255 in every state; only green and blue show the
      // fill's alpha. The bars are then blended over that fill. When disabled, green is 128 after
      // the fill and 87 under a bar.
      const int32_t fillRed = 255, fillOther = Blend(0, fill, 255);
      const int32_t barRed = Blend(0, line, fillRed), barOther = Blend(0, line, fillOther);
      const std::string at = "state " + std::to_string(States[i]) + " expanded " + std::to_string(expanded);
      EXPECT_TRUE(Near(f.At(9, 9), fillRed, fillOther, fillOther)) << at;
      // Column 7 is left out because the upright bar crosses there when the box is collapsed.
      // Columns 3 and 10 are the bar's ends, and 11 below must show bare fill.
      for (const int32_t x : {3, 5, 9, 10})
        EXPECT_TRUE(Near(f.At(x, 7), barRed, barOther, barOther)) << at << " minus at " << x;
      EXPECT_TRUE(Near(f.At(11, 7), fillRed, fillOther, fillOther)) << at;
      for (const int32_t y : {3, 5, 9, 10})
        if (expanded)
          EXPECT_TRUE(Near(f.At(7, y), fillRed, fillOther, fillOther)) << at << " no plus at " << y;
        else
          EXPECT_TRUE(Near(f.At(7, y), barRed, barOther, barOther)) << at << " plus at " << y;
      EXPECT_TRUE(Near(f.At(0, 0), 255, 255, 255)) << at;
      EXPECT_TRUE(Near(f.At(20, 20), 255, 255, 255)) << at;
    }
}

TEST(RTexturedTreeTest, LinesAreDottedAtFullAndHalfTheStateAlpha)
{
  for (size_t i = 0; i < std::size(States); ++i)
  {
    Fixture f;
    f.drawer.state = States[i];
    f.style.DrawTreeLines(&f.tree, f.drawer, 2, 5, 20, 5);
    f.style.DrawTreeLines(&f.tree, f.drawer, 25, 2, 25, 20);
    // The half alpha is rounded in whole numbers: for 160 it is (161 * 128) >> 8 = 80, and for 255
    // it is 128.
    const int32_t solid = LineAlphas[i], faint = ((solid + 1) * 128) >> 8;
    const std::string at = "state " + std::to_string(States[i]);
    // Even x + y takes the full alpha, odd the half.
    for (const auto& [x, y] : {std::pair{3, 5}, std::pair{11, 5}, std::pair{25, 3}, std::pair{25, 19}})
      EXPECT_TRUE(Near(f.At(x, y), Blend(0, solid, 255), Blend(0, solid, 255), Blend(0, solid, 255))) << at;
    for (const auto& [x, y] : {std::pair{2, 5}, std::pair{20, 5}, std::pair{25, 2}, std::pair{25, 20}})
      EXPECT_TRUE(Near(f.At(x, y), Blend(0, faint, 255), Blend(0, faint, 255), Blend(0, faint, 255))) << at;
    // The end point 20 belongs to the line, so 21 is the first pixel that must stay white.
    EXPECT_TRUE(Near(f.At(21, 5), 255, 255, 255)) << at;
    EXPECT_TRUE(Near(f.At(10, 6), 255, 255, 255)) << at;
  }
}

TEST(RTexturedTreeTest, WithoutACacheBitmapNothingIsDrawn)
{
  Fixture f;
  RControl bare(nullptr, RString("bare"));
  bare.SetControlType(ControlTypeTreecontrol);
  RBitmap target(30, 30);
  target.Fill(White);
  // The drawer gets a bitmap of its own, so a picture drawn straight to it instead of to a cache
  // would be noticed. The other tree's cache is checked as well.
  f.drawer.SetTarget(&target);
  f.style.DrawTreeExpandBox(&bare, f.drawer, {0, 0, 14, 14}, 7, 7, 0);
  f.style.DrawTreeLines(&bare, f.drawer, 2, 5, 20, 5);
  for (int32_t i = 0; i < 30 * 30; ++i)
  {
    ASSERT_TRUE(Near(target.GetPixels()[i], 255, 255, 255)) << i;
    ASSERT_TRUE(Near(f.cache->GetPixels()[i], 255, 255, 255)) << i;
  }
}
TEST(RTexturedTreeTest, CrossOffsetsOutOfRangeStillDrawTheBox)
{
  // Adding or subtracting such an offset from the centre 7 leaves the range of int32_t. The box
  // must still be filled, and the pixel at (9, 9), off both axes, must stay pure red.
  for (const int32_t offset : {INT32_MAX, INT32_MIN})
  {
    Fixture f;
    f.style.treeParentCrossOffset = offset;
    f.style.DrawTreeExpandBox(&f.tree, f.drawer, {0, 0, 14, 14}, 7, 7, 0);
    EXPECT_TRUE(Near(f.At(9, 9), 255, 0, 0)) << offset;
    EXPECT_TRUE(Near(f.At(20, 20), 255, 255, 255)) << offset;
  }
}
}  // namespace

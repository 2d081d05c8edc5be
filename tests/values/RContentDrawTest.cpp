#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "foundation/REnumerations.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/bitmap/RImageFiles.h"
#include "graphics/drawer/RDrawerToRBitmap.h"
#include "graphics/font/RAlphaMask.h"
#include "graphics/font/RFont.h"
#include "values/RSharedContentData.h"

// Content drawn into a bitmap: text placed by every alignment, icons by every placement,
// alpha-mask icons tinted, everything clipped to the rectangle.
namespace
{
const RColor White(255, 255, 255);
const RColor TextRed(200, 0, 0);
const RColor TintGreen(0, 160, 0);
const RColor IconBlue(0, 0, 255);

class FontFile : public RFontDescriptor
{
public:
  FontFile() { SetPath(RString::FromText("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")); }
};

// A bitmap drawer whose style has one font, text colour 0 red, colour 1 green, borders of
// 3 and 2, an icon spacing of 4 and a blue 16 x 16 standard icon.
class PaintDrawer : public RDrawerToRBitmap
{
public:
  explicit PaintDrawer(RBitmap* target) : RDrawerToRBitmap(target)
  {
    font.LoadFromFile(FontFile());
    font.SetSize(-16, -16);
    icon.Create(16, 16);
    icon.Fill(IconBlue);
  }
  RFont* GetStdFont(int32_t) override { return &font; }
  RBaseBitmap* GetStdIcon(int32_t index) override { return index == 0 ? &icon : nullptr; }
  RColor GetStdColor(int32_t index) override { return index == 0 ? TextRed : index == 1 ? TintGreen : White; }
  int32_t GetStdValue(int32_t index) override
  {
    return index == 4 ? 3 : index == 5 ? 2 : index == 2 || index == 3 ? 4 : 0;
  }
  int32_t GetStateAlpha() override { return 255; }

  RFont font;
  RBitmap icon;
};

// Whether the pixel shows the colour, up to the rounding of blending (alpha not compared).
bool Near(RColor p, RColor color)
{
  return std::abs(p.red - color.red) <= 2 && std::abs(p.green - color.green) <= 2 &&
         std::abs(p.blue - color.blue) <= 2;
}

// The inclusive box of the pixels that show (or, with invert, do not show) the colour.
RRectangle Box(const RBitmap& bitmap, RColor color, bool invert)
{
  RRectangle box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  const RColor* pixels = bitmap.GetPixels();
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x)
    {
      const RColor p = pixels[y * bitmap.GetWidth() + x];
      const bool same = Near(p, color);
      if (same != invert)
        box = {std::min(box.x1, x), std::min(box.y1, y), std::max(box.x2, x), std::max(box.y2, y)};
    }
  return box;
}

// The box of reddish text pixels: red clearly above green and blue.
RRectangle TextBox(const RBitmap& bitmap)
{
  RRectangle box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  const RColor* pixels = bitmap.GetPixels();
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x)
    {
      const RColor p = pixels[y * bitmap.GetWidth() + x];
      if (p.red > 150 && p.green < 120 && p.blue < 120)
        box = {std::min(box.x1, x), std::min(box.y1, y), std::max(box.x2, x), std::max(box.y2, y)};
    }
  return box;
}

bool SamePixels(const RBitmap& a, const RBitmap& b)
{
  const int32_t count = a.GetWidth() * a.GetHeight();
  for (int32_t i = 0; i < count; ++i)
    if (a.GetPixels()[i].GetValue() != b.GetPixels()[i].GetValue())
      return false;
  return count > 0 && a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

RSharedContentData Text(const char* text)
{
  RSharedContentData content;
  content.Edit().SetText(RString::FromText(text));
  content.Edit().textFlags = 0;  // the alignment alone places the block
  return content;
}
}  // namespace

class RContentDrawTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    target.Create(200, 80);
    target.Fill(White);
    advance = drawer.font.GetGlyph('A')->advanceX;
    line = drawer.font.GetLineHeight();
    ASSERT_GT(advance, 0);
  }
  RBitmap target;
  PaintDrawer drawer{&target};
  int32_t advance = 0;
  int32_t line = 0;
};

TEST_F(RContentDrawTest, TextBlockIsPlacedByEveryAlignment)
{
  const RRectangle area{10, 10, 189, 69};
  const int32_t w = 3 * advance + 6;  // "Abc" with the borders
  const int32_t h = line + 4;
  struct Case
  {
    RAlignment alignment;
    int32_t x1;
    int32_t y1;
  };
  const int32_t cx = 10 + (189 - w - 10 + 1) / 2;
  const int32_t cy = 10 + (69 - h - 10 + 1) / 2;
  const int32_t right = 189 - w + 1;
  const int32_t bottom = 69 - h + 1;
  const Case cases[] = {
    {AlignCenterCenter, cx, cy},  {AlignLeftCenter, 10, cy},    {AlignRightCenter, right, cy},
    {AlignCenterTop, cx, 10},     {AlignLeftTop, 10, 10},       {AlignRightTop, right, 10},
    {AlignCenterBottom, cx, bottom}, {AlignLeftBottom, 10, bottom}, {AlignRightBottom, right, bottom},
  };
  RBitmap sheet;  // every alignment side by side, for looking at
  sheet.Create(200, 80 * 9);
  int32_t row = 0;
  for (const Case& c : cases)
  {
    RSharedContentData content = Text("Abc");
    content.Edit().alignment = c.alignment;
    target.Fill(White);
    content.Draw(drawer, area);

    RBitmap expected;
    expected.Create(200, 80);
    expected.Fill(White);
    PaintDrawer reference(&expected);
    reference.AlignedTextOut(&reference.font, RRectangle{c.x1 + 3, c.y1 + 2, c.x1 + w - 4, c.y1 + h - 3},
                             RString::FromText("Abc"), 0, TextRed, ColorOpAlphablend);
    EXPECT_TRUE(SamePixels(target, expected)) << int(c.alignment);
    const RRectangle ink = Box(target, White, true);
    EXPECT_GE(ink.x1, c.x1 + 3) << int(c.alignment);
    EXPECT_GE(ink.y1, c.y1 + 2) << int(c.alignment);
    EXPECT_LE(ink.x2, c.x1 + w - 1) << int(c.alignment);
    EXPECT_LE(ink.y2, c.y1 + h - 1) << int(c.alignment);
    PaintDrawer(&sheet).BitBlt(RRectangle{0, row * 80, 199, row * 80 + 79}, target, 0, 0, 255, ColorOpCopy);
    PaintDrawer(&sheet).Rectangle(RRectangle{10, row * 80 + 10, 189, row * 80 + 69}, RColor(0, 0, 0), ColorOpCopy);
    ++row;
  }
  RImageFiles::SavePNGFile(sheet, RString::FromText("content-alignments.png"));
}

TEST_F(RContentDrawTest, DrawingStaysInsideTheRectangle)
{
  RSharedContentData content = Text("A long text that does not fit");
  content.Edit().alignment = AlignCenterCenter;
  const RRectangle area{20, 20, 59, 29};
  content.Draw(drawer, area);
  const RRectangle ink = Box(target, White, true);
  ASSERT_LE(ink.x1, ink.x2);  // something was drawn
  EXPECT_GE(ink.x1, 20);
  EXPECT_GE(ink.y1, 20);
  EXPECT_LE(ink.x2, 59);
  EXPECT_LE(ink.y2, 29);
  EXPECT_EQ(drawer.GetClipRectangle().x1, 0);  // the old clip is back
  EXPECT_EQ(drawer.GetClipRectangle().x2, 199);
}

TEST_F(RContentDrawTest, IconStandsWhereThePlacementSays)
{
  RBitmap sheet;
  sheet.Create(200, 80 * 4);
  for (int32_t placement = 0; placement < 4; ++placement)
  {
    RSharedContentData content = Text("Ab");
    content.Edit().SetStdIcon(0);
    content.Edit().iconPlacement = placement;
    const bool vertical = placement >= 2;
    int32_t w = 0, h = 0;
    content.GetSize(drawer, w, h);
    ASSERT_EQ(w, vertical ? std::max(16, 2 * advance) + 6 : 16 + 4 + 2 * advance + 6);
    ASSERT_EQ(h, vertical ? 16 + 4 + line + 4 : std::max(16, line) + 4);
    target.Fill(White);
    const RRectangle area{10, 10, 10 + w - 1, 10 + h - 1};
    const RRectangle inner{13, 12, 10 + w - 4, 10 + h - 3};
    content.Draw(drawer, area);

    const RRectangle icon = Box(target, IconBlue, false);
    const RRectangle text = TextBox(target);
    EXPECT_EQ(icon.x2 - icon.x1 + 1, 16) << placement;
    EXPECT_EQ(icon.y2 - icon.y1 + 1, 16) << placement;
    ASSERT_LE(text.x1, text.x2) << placement;
    switch (placement)
    {
      case RContentData::IconRight:
        EXPECT_EQ(icon.x2, inner.x2);
        EXPECT_LT(text.x2, icon.x1 - 4 + 1);
        break;
      case RContentData::IconLeft:
        EXPECT_EQ(icon.x1, inner.x1);
        EXPECT_GE(text.x1, icon.x2 + 4);
        break;
      case RContentData::IconBelow:
        EXPECT_EQ(icon.y2, inner.y2);
        EXPECT_LT(text.y2, icon.y1 - 4 + 1);
        break;
      case RContentData::IconAbove:
        EXPECT_EQ(icon.y1, inner.y1);
        EXPECT_GE(text.y1, icon.y2 + 4);
        break;
    }
    EXPECT_GE(std::min(icon.x1, text.x1), inner.x1) << placement;
    EXPECT_LE(std::max(icon.y2, text.y2), inner.y2) << placement;
    PaintDrawer(&sheet).BitBlt(RRectangle{0, placement * 80, 199, placement * 80 + 79}, target, 0, 0, 255,
                               ColorOpCopy);
  }
  RImageFiles::SavePNGFile(sheet, RString::FromText("content-icons.png"));
}

TEST_F(RContentDrawTest, AlphaMaskIconIsTintedWithColourOneAndTheIconAlpha)
{
  RAlphaMask mask;
  mask.Create(8, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      mask.SetValue(x, y, 255);
  RSharedContentData content;
  content.Edit().SetAlphaMask(&mask, 1);
  EXPECT_EQ(content->iconColor, 1);
  content.Edit().SetBorders(0, 0);
  content.Edit().iconFlags = 0x01 | 0x08;  // left, top
  content.Draw(drawer, RRectangle{0, 0, 19, 19});
  EXPECT_EQ(Box(target, TintGreen, false).x1, 0);
  EXPECT_EQ(Box(target, TintGreen, false).x2, 7);
  EXPECT_EQ(Box(target, TintGreen, false).y2, 7);
  EXPECT_EQ(Box(target, White, true).x2, 7);  // nothing else drawn

  target.Fill(White);
  content.Edit().iconAlpha = 128;
  content.Draw(drawer, RRectangle{0, 0, 19, 19});
  const RColor half = target.GetPixels()[0];
  EXPECT_GT(half.red, 100);  // blended halfway between white and green
  EXPECT_LT(half.red, 160);
  EXPECT_EQ(Box(target, White, true).x2, 7);
}

TEST_F(RContentDrawTest, BitmapIconFitsByItsFlags)
{
  RBitmap image;
  image.Create(6, 4);
  image.Fill(IconBlue);
  RSharedContentData content;
  content.Edit().SetImage(&image);
  content.Edit().SetBorders(0, 0);
  content.Edit().iconFlags = 0x02 | 0x10;  // right, bottom
  content.Draw(drawer, RRectangle{0, 0, 29, 19});
  const RRectangle icon = Box(target, IconBlue, false);
  EXPECT_EQ(icon.x1, 24);
  EXPECT_EQ(icon.y1, 16);
  EXPECT_EQ(icon.x2, 29);
  EXPECT_EQ(icon.y2, 19);
}

TEST_F(RContentDrawTest, NothingDrawsNothing)
{
  RSharedContentData content;
  content.Draw(drawer, RRectangle{0, 0, 199, 79});
  EXPECT_GT(Box(target, White, true).x1, Box(target, White, true).x2);
}

namespace
{
// The paint drawer with a second font, half the size, as the small standard font.
class SmallFontDrawer : public PaintDrawer
{
public:
  explicit SmallFontDrawer(RBitmap* target) : PaintDrawer(target)
  {
    small.LoadFromFile(FontFile());
    small.SetSize(-8, -8);
  }
  RFont* GetStdFont(int32_t index) override { return index == StdFontSmall ? &small : &font; }
  RFont small;
};
}  // namespace

// A content drawn fitting beside one drawn as it is, each on a bitmap of its own.
class RContentDrawFittingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    fitted.Create(200, 80);
    plain.Create(200, 80);
    advance = onPlain.font.GetGlyph('A')->advanceX;
    line = onPlain.font.GetLineHeight();
  }
  RBitmap fitted, plain;
  SmallFontDrawer onFitted{&fitted}, onPlain{&plain};
  int32_t advance = 0;
  int32_t line = 0;
};

// A content that fits its rectangle is drawn as it is; one wider or one higher than the
// rectangle is drawn in the small font, whole and centred on it.
TEST_F(RContentDrawFittingTest, TooWideOrTooHighTextTakesTheSmallFont)
{
  RSharedContentData text = Text("20 .. 80");
  text.Edit().textFlags = 25;  // centred lines, centred block, one line
  struct Case
  {
    const char* name;
    RRectangle area;
    bool shrinks;
  };
  const Case cases[] = {
      {"Fits", {10, 10, 10 + 8 * advance + 20, 10 + line + 20}, false},
      {"TooNarrow", {10, 10, 10 + 6 * advance, 10 + line + 20}, true},
      {"TooLow", {10, 10, 10 + 8 * advance + 20, 10 + line / 2}, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    fitted.Fill(White);
    plain.Fill(White);
    text.DrawFitting(onFitted, c.area);
    text.Draw(onPlain, c.area);
    const RRectangle box = TextBox(fitted);
    ASSERT_LE(box.x1, box.x2);
    EXPECT_GE(box.x1, c.area.x1);
    EXPECT_LE(box.x2, c.area.x2);
    EXPECT_GE(box.y1, c.area.y1);
    EXPECT_LE(box.y2, c.area.y2);
    if (!c.shrinks)
    {
      EXPECT_TRUE(SamePixels(fitted, plain));
      continue;
    }
    // Whole: the small text's ink is narrower than the rectangle, with room on both sides,
    // and its middle is the rectangle's.
    EXPECT_GT(box.x1, c.area.x1);
    EXPECT_LT(box.x2, c.area.x2);
    EXPECT_NEAR((box.x1 + box.x2) / 2, (c.area.x1 + c.area.x2) / 2, 2);
    EXPECT_NEAR((box.y1 + box.y2) / 2, (c.area.y1 + c.area.y2) / 2, 3);
  }
}

// A value whose text is too wide even in the small font loses its aside in parentheses, then
// its unit, in the normal font when the shorter form fits it; other texts keep every word.
TEST_F(RContentDrawFittingTest, AValueTooWideEvenInTheSmallFontShedsItsAsideThenItsUnit)
{
  const int32_t smallAdvance = onPlain.small.GetGlyph('A')->advanceX;
  ASSERT_LT(4 * smallAdvance, 3 * advance);
  struct Case
  {
    const char* text;
    int32_t inner;  // the text's room inside the borders
    const char* shown;
    bool small;
  };
  const Case cases[] = {
      {"-32 samples", 4 * advance, "-32", false},
      {"-32 samples", 4 * smallAdvance, "-32", true},
      {"90\u00b0 (25.0%)", 4 * advance, "90\u00b0", false},
      {"-90\u00b0 (-25.0%)", 5 * smallAdvance, "-90\u00b0", true},
      {"20 .. 80", 5 * smallAdvance, "20 .. 80", true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.inner));
    const RRectangle area{10, 10, 10 + c.inner + 2 * 3 - 1, 10 + line + 2 * 2 - 1};
    RSharedContentData text = Text(c.text);
    text.Edit().textFlags = 25;
    RSharedContentData expected = Text(c.shown);
    expected.Edit().textFlags = 25;
    if (c.small)
      expected.Edit().font = StdFontSmall;
    fitted.Fill(White);
    plain.Fill(White);
    text.DrawFitting(onFitted, area);
    expected.Draw(onPlain, area);
    EXPECT_TRUE(SamePixels(fitted, plain));
  }
}

// Borders are the first to give way in a box too low for them: the text keeps its line
// and its place in the middle.
TEST_F(RContentDrawTest, BordersGiveWayInABoxTooLowForThem)
{
  RSharedContentData content = Text("Abc");
  content.Edit().alignment = AlignCenterCenter;
  content.Edit().flags |= RContentData::OwnBorders;
  content.Edit().borderX = 3;
  content.Edit().borderY = 10;
  const int32_t w = 3 * advance + 6;
  const RRectangle area{10, 10, 189, 10 + line + 3};
  content.Draw(drawer, area);

  RBitmap expected;
  expected.Create(200, 80);
  expected.Fill(White);
  PaintDrawer reference(&expected);
  const int32_t cx = 10 + (189 - w - 10 + 1) / 2;
  reference.AlignedTextOut(&reference.font, RRectangle{cx + 3, 12, cx + w - 4, 12 + line - 1}, RString::FromText("Abc"),
                           0, TextRed, ColorOpAlphablend);
  EXPECT_TRUE(SamePixels(target, expected));
}

// A row too low for the line and its borders, as list and tree rows of a large font are: the
// borders give way, so the line and an icon beside it keep the row's middle.
TEST_F(RContentDrawTest, InARowTooLowForTheBordersTextAndIconKeepTheMiddle)
{
  RBitmap small;
  small.Create(8, 8);
  small.Fill(IconBlue);
  for (int32_t placement : {RContentData::IconLeft, RContentData::IconRight})
  {
    auto draw = [&](int32_t borderY, RRectangle& icon, RRectangle& text) {
      RSharedContentData content;
      content.Edit().SetText(RString::FromText("Ab"));
      content.Edit().textFlags = 8;  // the block centred, as rows have it
      content.Edit().SetImage(&small);
      content.Edit().iconPlacement = placement;
      content.Edit().SetBorders(0, borderY);
      target.Fill(White);
      content.Draw(drawer, RRectangle{10, 10, 120, 10 + line});
      icon = Box(target, IconBlue, false);
      text = TextBox(target);
    };
    RRectangle icon, text, plainIcon, plainText;
    draw(4, icon, text);
    draw(0, plainIcon, plainText);
    ASSERT_LE(plainText.y1, plainText.y2) << placement;
    EXPECT_EQ(text.y1, plainText.y1) << placement;
    EXPECT_EQ(text.y2, plainText.y2) << placement;
    EXPECT_EQ(icon.y1, plainIcon.y1) << placement;
    EXPECT_EQ(icon.y2, plainIcon.y2) << placement;
  }
}

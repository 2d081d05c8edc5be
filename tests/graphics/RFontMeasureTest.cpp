// Measuring text for text fields: how many characters fit a width and where a line wraps.

#include <gtest/gtest.h>

#include "graphics/font/RFont.h"

namespace {

struct DejaVu : RFontDescriptor
{
  DejaVu() { SetPath(RString::FromText("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")); }
};

class RFontMeasure : public ::testing::Test
{
protected:
  void SetUp() override
  {
    font.LoadFromFile(DejaVu());
    font.SetSize(-13, -13);
    font.SetSpaceBetweenChars(1);
    // Digits share one advance.
    digit = font.GetCharWidth(u'1');
    ASSERT_EQ(font.GetCharWidth(u'7'), digit);
  }
  RFont font;
  int32_t digit = 0;
};

TEST_F(RFontMeasure, FitAndWrapLengths)
{
  struct Case
  {
    const char* name;
    const char16_t* text;
    bool wrap;
    int32_t widthInDigits;
    int32_t widthExtra;
    int32_t length;
    int32_t usedInDigits;
  };
  const Case cases[] = {
      {"an exact fit counts", u"1234", false, 2, 0, 2, 2},
      {"a point inside a character stops before it", u"1234", false, 2, -1, 1, 1},
      {"a line feed ends the walk", u"12\n34", false, 10, 0, 2, 2},
      {"control characters take no width", u"1\x01" u"2", false, 2, 0, 3, 2},
      {"nothing fits a negative width", u"12", false, 0, -5, 0, 0},
      {"a wrap ends after the space", u"12 34", true, 3, 0, 3, 2},
      {"the line feed belongs to its line", u"12\n34", true, 10, 0, 3, 2},
      {"a long word is broken", u"1234", true, 2, 0, 2, 2},
      {"a character wider than the width stands alone", u"1234", true, 0, 0, 1, 1},
      {"the end of the text", u"12", true, 10, 0, 2, 2},
      {"empty", u"", true, 10, 0, 0, 0},
  };
  for (const Case& c : cases)
  {
    const RString text(c.text);
    const int32_t width = c.widthInDigits * digit + c.widthExtra;
    int32_t used = -1;
    const int32_t length =
        c.wrap ? font.GetWrapLength(text, 0, width, used) : font.GetFitLength(text, 0, width, used);
    EXPECT_EQ(length, c.length) << c.name;
    EXPECT_EQ(used, c.usedInDigits * digit) << c.name;
  }
  // Widths add every character's advance and the spacing.
  EXPECT_EQ(font.GetTextWidth(RString("1234")), 4 * digit);
  EXPECT_EQ(font.GetTextWidth(RString("1234"), 1, 2), 2 * digit);
  EXPECT_EQ(font.GetTextWidth(RString("12"), 5, 9), 0);
}

}  // namespace

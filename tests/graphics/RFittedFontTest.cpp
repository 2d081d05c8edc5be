// Smaller sizes of a font's own face for texts that must fit a width.

#include <gtest/gtest.h>

#include <string>

#include "graphics/font/RFittedFont.h"
#include "graphics/font/RFont.h"
#include "tests/graphics/TestFontFile.h"

namespace
{
class DejaVuFile : public RFontDescriptor
{
public:
  DejaVuFile() { SetPath(RString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")); }
};

struct SansAt12 : RFont
{
  SansAt12()
  {
    LoadFromFile(DejaVuFile());
    SetSize(-12, -12);
  }
};

TEST(RFittedFont, ATooWideTextGetsTheLargestSmallerSizeOfTheSameFaceInWhichItFits)
{
  SansAt12 font;
  RFittedFont fitted;
  const RString text("-60 dB");
  const int32_t natural = font.GetTextWidth(text);
  struct Case
  {
    int32_t width;
    bool same;
  } cases[] = {{natural, true}, {natural + 5, true}, {natural - 2, false}, {natural * 8 / 10, false}};
  for (const Case& c : cases)
  {
    RFont* chosen = fitted.For(&font, text, c.width);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen == &font, c.same) << c.width;
    EXPECT_LE(chosen->GetTextWidth(text), c.width) << c.width;
    EXPECT_TRUE(chosen->GetPath() == font.GetPath());
    if (!c.same)
    {
      EXPECT_LT(chosen->GetLineHeight(), font.GetLineHeight()) << c.width;
      // A narrower width never gets a larger size (pixel sizes are negative).
      RFont* narrower = fitted.For(&font, text, chosen->GetTextWidth(text) - 1);
      EXPECT_GE(narrower->GetRequestedHeight(), chosen->GetRequestedHeight()) << c.width;
    }
  }
  // A width no size fits gives the smallest size, not a text cut off.
  RFont* smallest = fitted.For(&font, text, 3);
  EXPECT_DOUBLE_EQ(smallest->GetRequestedHeight(), -12 * RFittedFont::MinimumFactor);
  // The sizes are kept: asking again gives the same font.
  EXPECT_EQ(fitted.For(&font, text, 3), smallest);
}

TEST(RFittedFont, AFontFromMemoryShrinksToo)
{
  const std::vector<uint8_t> data = MakeTestFont(1000, {500, 700}, 800, -200);
  RFont font;
  font.LoadFromMemory(data.data(), int32_t(data.size()));
  font.SetSize(-20, -20);
  RFittedFont fitted;
  const RString text("ABAB");
  const int32_t natural = font.GetTextWidth(text);
  RFont* chosen = fitted.For(&font, text, natural * 85 / 100);
  ASSERT_NE(chosen, &font);
  EXPECT_LE(chosen->GetTextWidth(text), natural * 85 / 100);
  EXPECT_TRUE(chosen->GetName() == font.GetName());
  // A font without a face stays itself.
  RFont none;
  EXPECT_EQ(fitted.For(&none, text, 2), &none);
  EXPECT_EQ(fitted.For(nullptr, text, 2), nullptr);
}
}  // namespace

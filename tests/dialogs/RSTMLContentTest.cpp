/*
 * Checks a shared content object that holds rich text against a bare document built from the same
 * markup. The fixture gives each test a white 400 by 400 bitmap and a drawer with known borders,
 * so a content's size must be the document's size plus those borders, and its picture must match
 * the document's pixel for pixel. A second drawer with real font files paints the same sample to
 * check that the ink stays inside its rectangle. Both page tests also save a PNG, which no
 * assertion reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/richtext/RSTML.h"
#include "graphics/bitmap/RImageFiles.h"
#include "io/RXmlItem.h"
#include "tests/dialogs/RichTextTestSupport.h"
#include "values/RSharedContentData.h"

// Content that shows rich text: measured and drawn through the document, copied deeply.
namespace
{
bool SamePixels(const RBitmap& a, const RBitmap& b)
{
  const int32_t count = a.GetWidth() * a.GetHeight();
  for (int32_t i = 0; i < count; ++i)
    if (a.GetPixels()[i].GetValue() != b.GetPixels()[i].GetValue())
      return false;
  // Two empty bitmaps compare as different, so a comparison without pixels cannot pass. The count
  // comes from the first bitmap, so the second must be at least as large.
  return count > 0;
}

// The strongest contrast against white of a page's green ink: the cores of the strokes of
// its green words, which the reader reads.
double GreenInkContrast(const RBitmap& page)
{
  double strongest = 0;
  const int32_t count = page.GetWidth() * page.GetHeight();
  for (int32_t i = 0; i < count; ++i)
  {
    const RColor p = page.GetPixels()[i];
    // The margin of 30 leaves out greys and pale tints: the sample's C0E0FF cell has green 224
    // against red 192, but its blue of 255 rules it out. A page without green ink yields 0 and so
    // fails the contrast checks.
    if (p.green > p.red + 30 && p.green > p.blue + 30)
      strongest = std::max(strongest, ContrastRatio(p, RColor(255, 255, 255)));
  }
  return strongest;
}

// The style's borders: 3 and 2 pixels.
class ContentDrawer : public RichTextDrawer
{
public:
  using RichTextDrawer::RichTextDrawer;
  // Index 4 is the border at the left and right, index 5 the one at the top and bottom, so a
  // content is 6 pixels wider and 4 higher than its document.
  int32_t GetStdValue(int32_t index) override { return index == 4 ? 3 : index == 5 ? 2 : RichTextDrawer::GetStdValue(index); }
};

// A proportional style as a user sees it: dark text, bold and oblique faces, real colours.
class SampleDrawer : public ContentDrawer
{
public:
  explicit SampleDrawer(RBitmap* target) : ContentDrawer(target)
  {
    const char* const files[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans.ttf"};
    const int32_t sizes[4] = {-14, -14, -14, -22};
    for (int32_t i = 0; i < 4; ++i)
    {
      RFontDescriptor file;
      file.SetPath(RString::FromText((std::string("/usr/share/fonts/truetype/dejavu/") + files[i]).c_str()));
      faces[i].LoadFromFile(file);
      faces[i].SetSize(sizes[i], sizes[i]);
    }
  }
  // Indices 0 and 3 and negative ones get the regular face, and those from 4 up share the large
  // one. The pointers lead into this drawer, which must outlive their use.
  RFont* GetStdFont(int32_t index) override { return &faces[index == 1 ? 1 : index == 2 ? 2 : index >= 4 ? 3 : 0]; }
  RColor GetStdColor(int32_t index) override
  {
    static const RColor colors[8] = {RColor(30, 30, 40),  RColor(90, 110, 150), RColor(40, 90, 200), RColor(160, 160, 170),
                                     RColor(60, 60, 70),  RColor(200, 40, 40),  RColor(20, 115, 50), RColor(40, 70, 200)};
    return index >= 0 && index < 8 ? colors[index] : colors[0];
  }
  RFont faces[4];
};

const char* const sample =
  "<tagset name=\"name\"><b><cred></tagset><tagset name=\"control\"><cgreen></tagset>"
  "<center><l1>Rich text</l1></center>"
  "<justify>The <name>Meters</name> show the <i>levels</i> of every channel; a <control>click</control> on one "
  "resets its peak. Long lines are broken at spaces and justified to both edges.</justify>"
  "<hline>"
  "<li>First entry of a list</li><li size=1>Second entry, with a smaller bullet</li>"
  "<tr cellspaces=4 border=1><td width=30% fillalpha=40>Name</td><td>Value <img icon=right> and more</td></tr>"
  "<tr cellspaces=4><td width=30% fill=C0E0FFFF>Gain</td><td><indicator value=0.7 min=0 max=1 middle=0.5 "
  "width=100% height=12></td></tr>"
  "<right><cblue>right-aligned</cblue></right>";
}  // namespace

class RSTMLContentTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    target.Create(400, 400);
    target.Fill(RColor(255, 255, 255));
  }
  RBitmap target;
  // Holds the bitmap's address while the bitmap is still empty; SetUp creates the pixels before a
  // test body draws.
  ContentDrawer drawer{&target};
};

TEST_F(RSTMLContentTest, StmlContentMeasuresAndDrawsAsItsDocument)
{
  RXmlItem item;
  item.name = "static";
  item.SetAttribute("stml", sample);
  // Set beside the markup to show that the markup wins over plain text.
  item.SetAttribute("text", "ignored");
  RSharedContentData content;
  content.LoadFromXml(item);
  ASSERT_TRUE(content->flags & RContentData::HasRichText);
  ASSERT_NE(dynamic_cast<RSTML*>(content->richText), nullptr);

  RSTML direct;
  direct.SetText(RString(sample));
  const int32_t unwrapped = direct.MeasureUnwrappedHeight(drawer, -1);
  int32_t w = 0, h = 0;
  content.GetSize(drawer, w, h);
  EXPECT_EQ(h, unwrapped + 4);
  EXPECT_EQ(w, direct.GetWidthForHeight(drawer, unwrapped, -1) + 6);
  // An outer width of 306 leaves 300 for the document once 3 pixels are taken off at each side.
  EXPECT_EQ(content.GetHeightForWidth(drawer, 306, nullptr), direct.GetHeightForWidth(drawer, 300, nullptr, -1) + 4);
  EXPECT_EQ(content.GetMinimumWidth(drawer), direct.MeasureMinimumWidth(drawer, -1) + 6);
  EXPECT_TRUE(content.CanFitHeight());

  content.Draw(drawer, RRectangle{0, 0, 399, 399});
  RBitmap expected;
  expected.Create(400, 400);
  expected.Fill(RColor(255, 255, 255));
  ContentDrawer reference(&expected);
  // Both ends of a rectangle count: 0 to 399 less the borders is 3 to 396 across and 2 to 397
  // down.
  direct.Draw(reference, 3, 2, 396, 397, false, -1, RColor(0, 0, 0, 0));
  EXPECT_TRUE(SamePixels(target, expected));
  EXPECT_GE(GreenInkContrast(target), 4.5);
  RImageFiles::SavePNGFile(target, RString("richtext-sample.png"));

  RSharedContentData copy = content;
  copy.Edit().textAlpha = 100;  // copy on write: the document is copied deeply
  ASSERT_NE(copy->richText, content->richText);
  // Text alpha changes no size, so the edited copy must still measure like the original.
  EXPECT_EQ(copy.GetHeightForWidth(drawer, 306, nullptr), content.GetHeightForWidth(drawer, 306, nullptr));
}

TEST_F(RSTMLContentTest, SamplePageStaysInsideItsRectangle)
{
  SampleDrawer style(&target);
  RSharedContentData content;
  content.Edit().SetRichText(RString(sample));
  const int32_t height = content.GetHeightForWidth(style, 360, nullptr);
  // 20 to 379 is 360 pixels, the width just measured; the last row is 20 + height - 1 because both
  // ends count.
  content.Draw(style, RRectangle{20, 20, 379, 20 + height - 1});
  const RRectangle ink = PixelBox(target, {0, 0, 399, 399}, [](RColor p) { return !IsWhite(p); });
  EXPECT_GE(ink.x1, 20 + 3);
  EXPECT_LE(ink.x2, 379 - 3);
  EXPECT_GE(ink.y1, 20 + 2);
  EXPECT_LE(ink.y2, 20 + height - 1 - 2);
  EXPECT_GT(ink.y2, 20 + height / 2);  // the page is painted to its end
  EXPECT_GE(GreenInkContrast(target), 4.5);
  RImageFiles::SavePNGFile(target, RString("richtext-sample-page.png"));
}

TEST_F(RSTMLContentTest, SingleLineTextFlagMakesSingleLineParagraphs)
{
  RSharedContentData content(RString(), 16);
  content.Edit().SetRichText(RString("aaa bbb ccc"));
  const auto* document = dynamic_cast<const RSTML*>(content->richText);
  ASSERT_NE(document, nullptr);
  EXPECT_TRUE(document->IsSingleLine());
  EXPECT_FALSE(content.CanFitHeight());
  // Between the borders only 14 of the 20 pixels are left for the text, yet the height must stay
  // one line plus the 4 border rows.
  EXPECT_EQ(content.GetHeightForWidth(drawer, 20, nullptr), drawer.normal.GetLineHeight() + 4);
}

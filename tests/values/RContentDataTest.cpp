#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/RException.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawer.h"
#include "graphics/font/RFont.h"
#include "io/RXmlItem.h"
#include "support/RStringPrint.h"
#include "values/RSharedContentData.h"

// Content of text and icons: its five measurements, alignment and loading from XML.
namespace
{
// The font has to be monospaced: widths are expected as a number of characters times one advance,
// which a proportional font would break.
class FontFile : public RFontDescriptor
{
public:
  FontFile() { SetPath(RString::FromText("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")); }
};

// A drawer whose style gives one monospaced font, borders of 3 and 2 pixels, an icon spacing
// of 4 and a 16 x 16 standard icon (index 0 only).
class MeasuringDrawer : public RDrawer
{
public:
  MeasuringDrawer()
  {
    font.LoadFromFile(FontFile());
    font.SetSize(-16, -16);
    icon.Create(16, 16);
  }
  RFont* GetStdFont(int32_t index) override
  {
    fontsAsked.push_back(index);
    return &font;
  }
  RBaseBitmap* GetStdIcon(int32_t index) override { return index == 0 ? &icon : nullptr; }
  int32_t GetStdValue(int32_t index) override
  {
    // Horizontal and vertical borders differ (3 and 2), so swapping them shows up in a size.
    // Indexes 2 and 3 both give 4, so the expected gap is the same whichever of them is read.
    return index == 4 ? 3 : index == 5 ? 2 : index == 2 || index == 3 ? 4 : 0;
  }

  RFont font;
  RBitmap icon;
  std::vector<int32_t> fontsAsked;
};

RSharedContentData Text(const char* text, int32_t textFlags)
{
  RSharedContentData content;
  content.Edit().SetText(RString::FromText(text));
  content.Edit().textFlags = uint8_t(textFlags);
  return content;
}

// Returns "111", "222", "333" and so on, so the text tells how many calls came before it. The
// count is never reset: the values a test expects depend on all earlier calls in the process.
RString CallbackText(const RSharedContentData&)
{
  static int calls = 0;
  return RString::FromInteger(int32_t(++calls) * 111);
}
}  // namespace

// Each test gets a new drawer, so fontsAsked starts empty. SetUp takes its metrics from the font
// member directly and thus adds no entry to that list.
class RContentDataTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    advance = drawer.font.GetGlyph('a')->advanceX;
    line = drawer.font.GetLineHeight();
    ASSERT_GT(advance, 0);
    ASSERT_GT(line, 0);
  }
  MeasuringDrawer drawer;
  int32_t advance = 0;
  int32_t line = 0;
};

TEST_F(RContentDataTest, NaturalSizeOfATextAddsTheStyleBorders)
{
  RSharedContentData content = Text("abcd", 8);
  int32_t w = 0, h = 0;
  content.GetSize(drawer, w, h);
  EXPECT_EQ(w, 4 * advance + 2 * 3);
  EXPECT_EQ(h, line + 2 * 2);
  EXPECT_EQ(content.GetHeight(drawer), line + 4);
  EXPECT_EQ(content.GetMinimumWidth(drawer), 4 * advance + 6);
  EXPECT_EQ(drawer.fontsAsked.front(), -1);  // no font of its own: the drawer's control decides
}

// GetSize still counts a line for an empty text, while GetHeight returns just the two borders of
// 2. A width of 0 comes back without borders; starting w and h at -1 shows that both are written.
TEST_F(RContentDataTest, EmptyTextAndNothingMeasureAsTheRulesSay)
{
  RSharedContentData empty = Text("", 8);
  int32_t w = -1, h = -1;
  empty.GetSize(drawer, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, line + 4);
  EXPECT_EQ(empty.GetHeight(drawer), 4);
  EXPECT_TRUE(empty.IsEmpty());

  RSharedContentData nothing;
  nothing.GetSize(drawer, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 4);
  int32_t laid = -1;
  // Unlike GetSize, the two fitting measurements keep the side borders around nothing: 2 * 3 = 6.
  EXPECT_EQ(nothing.GetHeightForWidth(drawer, 100, &laid), 4);
  EXPECT_EQ(laid, 6);
  EXPECT_EQ(nothing.GetWidthForHeight(drawer, 100), 6);
  EXPECT_FALSE(nothing.CanFitHeight());
}

TEST_F(RContentDataTest, HeightForWidthWrapsAndWidthForHeightUnwraps)
{
  RSharedContentData content = Text("aaa bbb", 0);
  // Four advances cannot hold the seven characters of "aaa bbb", so it breaks into two lines. The
  // reported width is three advances, as the space at the break is not counted.
  const int32_t narrow = 4 * advance + 6;  // room for "aaa " inside the borders
  int32_t laid = 0;
  EXPECT_EQ(content.GetHeightForWidth(drawer, narrow, &laid), 2 * line + 4);
  EXPECT_EQ(laid, 3 * advance + 6);
  EXPECT_EQ(content.GetWidthForHeight(drawer, 2 * line + 4), 3 * advance + 6);
  // With the height of a single line the text cannot break, so it needs all seven advances.
  EXPECT_EQ(content.GetWidthForHeight(drawer, line + 4), 7 * advance + 6);
  EXPECT_TRUE(content.CanFitHeight());
  content.Edit().textFlags = 16;  // single line
  EXPECT_FALSE(content.CanFitHeight());
}

TEST_F(RContentDataTest, OwnBordersReplaceTheStyles)
{
  RSharedContentData content = Text("ab", 8);
  content.Edit().SetBorders(10, 1);
  int32_t w = 0, h = 0;
  content.GetSize(drawer, w, h);
  EXPECT_EQ(w, 2 * advance + 20);
  EXPECT_EQ(h, line + 2);
}

TEST_F(RContentDataTest, CallbackTextIsMeasuredAsReturnedOnEveryCall)
{
  RSharedContentData content = Text("x", 8);
  content.Edit().textCallback = &CallbackText;
  EXPECT_EQ(Utf8(content.GetText()), "111");
  int32_t w = 0, h = 0;
  // Measuring uses up one callback call: it sees "222", three digits wide, which is why the next
  // GetText gives "333".
  content.GetSize(drawer, w, h);
  EXPECT_EQ(w, 3 * advance + 6);
  EXPECT_EQ(Utf8(content.GetText()), "333");
  // Setting a plain text takes over from the callback.
  content.Edit().SetText("plain");
  EXPECT_EQ(Utf8(content.GetText()), "plain");
}

RBitmap wideImage;
// Created on the first call and kept at namespace scope, because the caller receives a bare
// pointer that must stay valid after the return.
RBaseBitmap* WideImage(const RSharedContentData&)
{
  if (wideImage.GetWidth() == 0)
    wideImage.Create(60, 16);
  return &wideImage;
}

TEST_F(RContentDataTest, IconBesideATextAddsTheLargerSpacing)
{
  RSharedContentData content = Text("ab", 8);
  content.Edit().SetStdIcon(0);
  ASSERT_EQ(content->iconPlacement, RContentData::IconLeft);
  int32_t w = 0, h = 0;
  content.GetSize(drawer, w, h);
  // Icon, gap, two characters, then both side borders. The room of 500 offered below does not
  // stretch this width.
  const int32_t natural = 16 + 4 + 2 * advance + 6;
  EXPECT_EQ(w, natural);
  EXPECT_EQ(h, std::max(16, line) + 4);
  int32_t laid = 0;
  EXPECT_EQ(content.GetHeightForWidth(drawer, 500, &laid), std::max(16, line) + 4);
  EXPECT_EQ(laid, natural);
  EXPECT_EQ(content.GetWidthForHeight(drawer, 500), natural);
  EXPECT_EQ(content.GetMinimumWidth(drawer), natural);
  EXPECT_EQ(content.GetHeight(drawer), std::max(16, line) + 4);
  content.Edit().spacing = 9;  // the own spacing wins when larger
  // The gap grows from the style's 4 to 9, hence 5 more.
  EXPECT_EQ(content.GetMinimumWidth(drawer), natural + 5);
  content.Edit().iconPlacement = RContentData::IconRight;
  EXPECT_EQ(content.GetWidthForHeight(drawer, 500), natural + 5);
}

TEST_F(RContentDataTest, IconAboveAWiderThanTextIconStacksWithSpacing)
{
  RSharedContentData content = Text("ab", 8);
  content.Edit().SetIconFunction(&WideImage);
  content.Edit().iconPlacement = RContentData::IconAbove;
  int32_t w = 0, h = 0;
  content.GetSize(drawer, w, h);
  EXPECT_EQ(w, 60 + 6);
  // The first 4 is the gap between icon and text, the last one the two borders of 2. The width is
  // that of the wider part, the 60 pixel image.
  EXPECT_EQ(h, 16 + 4 + line + 4);
  int32_t laid = 0;
  EXPECT_EQ(content.GetHeightForWidth(drawer, 200, &laid), 16 + 4 + line + 4);
  EXPECT_EQ(laid, 60 + 6);
  EXPECT_EQ(content.GetHeight(drawer), 16 + 4 + line + 4);
  EXPECT_EQ(content.GetWidthForHeight(drawer, 16 + 4 + line + 4), 60 + 6);
  EXPECT_EQ(content.GetMinimumWidth(drawer), 60 + 6);
}

TEST_F(RContentDataTest, EmptyTextWithIconCountsALineOnlyInTheNaturalSize)
{
  RSharedContentData content = Text("", 8);
  content.Edit().SetStdIcon(0);
  int32_t w = 0, h = 0;
  content.GetSize(drawer, w, h);
  EXPECT_EQ(w, 16 + 4 + 6);
  EXPECT_EQ(h, std::max(16, line) + 4);
  // This 4 is the borders, not the gap: outside GetSize an empty text adds neither a line nor a
  // gap to the icon.
  EXPECT_EQ(content.GetHeight(drawer), 16 + 4);
  EXPECT_EQ(content.GetMinimumWidth(drawer), 16 + 6);
  EXPECT_EQ(content.GetHeightForWidth(drawer, 100, nullptr), 16 + 4);
  EXPECT_FALSE(content.IsEmpty());

  // Content that was never given a text gets no gap even in GetSize, so the width is 16 + 6 and
  // not 16 + 4 + 6.
  RSharedContentData iconOnly;
  iconOnly.Edit().SetStdIcon(0);
  iconOnly.GetSize(drawer, w, h);
  EXPECT_EQ(w, 16 + 6);
  EXPECT_EQ(h, 16 + 4);
  RSharedContentData missing;
  missing.Edit().SetStdIcon(5);  // the style has none: measured as nothing
  missing.GetSize(drawer, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 4);
}

TEST(RContentAlignment, BlocksArePlacedByTheFlags)
{
  struct Case
  {
    uint8_t alignment;
    RRectangle expected;
  };
  // Corners are inclusive, so the area is 10 x 20. A 5 x 4 block at the right starts at 9 - 5 + 1
  // = 5, at the bottom at 19 - 4 + 1 = 16.
  const RRectangle area{0, 0, 9, 19};
  const Case cases[] = {
    {AlignLeftTop, {0, 0, 9, 19}},       // left and top keep the edges
    {AlignCenterCenter, {2, 8, 6, 11}},  // an odd leftover of 5 puts 2 on the left
    {AlignRightBottom, {5, 16, 9, 19}},
    {AlignRightTop, {5, 0, 9, 19}},
    {AlignLeftBottom, {0, 16, 9, 19}},
    {AlignCenterBottom, {2, 16, 6, 19}},
  };
  for (const Case& c : cases)
  {
    // On an axis aligned left or top the result keeps the area's full extent instead of shrinking
    // to the block; right, bottom and centre cut it to the block's size.
    const RRectangle r = AlignRectangle(c.alignment, area, 5, 4);
    EXPECT_EQ(r.x1, c.expected.x1) << int(c.alignment);
    EXPECT_EQ(r.y1, c.expected.y1) << int(c.alignment);
    EXPECT_EQ(r.x2, c.expected.x2) << int(c.alignment);
    EXPECT_EQ(r.y2, c.expected.y2) << int(c.alignment);
  }
}

TEST(RContentXml, KeysSetTheirFieldsAndAbsentOnesStay)
{
  RSharedContentData content;
  content.Edit().SetText("first");
  content.Edit().spacing = 5;
  RXmlItem item;
  item.name = "content";
  // The upper-case key shows that attribute names match regardless of case.
  item.SetAttribute("TEXT", "second");
  item.SetAttribute("alignment", "right,bottom");
  item.SetAttribute("borderx", "7");
  content.Edit().LoadFromXml(item);
  EXPECT_EQ(Utf8(content.GetText()), "second");
  EXPECT_EQ(content->alignment, AlignRightBottom);
  EXPECT_EQ(content->borderX, 7);
  EXPECT_EQ(content->spacing, 5);
  // A present key whose value is no number sets the field to 0; it does not keep the earlier 5 as
  // an absent key would.
  item.SetAttribute("spacebetweentextandbitmap", "abc");
  content.Edit().LoadFromXml(item);
  EXPECT_EQ(content->spacing, 0);
}

// Loading stops at the bad alignment: the text is already stored by then, while borderx is not
// reached and stays 0.
TEST(RContentXml, AnUnknownAlignmentThrowsAndKeepsWhatWasRead)
{
  RSharedContentData content;
  RXmlItem item;
  item.name = "content";
  item.SetAttribute("text", "kept");
  item.SetAttribute("alignment", "middle");
  item.SetAttribute("borderx", "9");
  // Stays empty if nothing is thrown, so the comparison below also fails when the exception is
  // missing.
  std::string message;
  try
  {
    content.Edit().LoadFromXml(item);
  }
  catch (const RException& error)
  {
    message = Utf8(error.GetMessage());
  }
  EXPECT_EQ(message, "Invalid RAlignment identifier to parse (middle).");
  EXPECT_EQ(Utf8(content.GetText()), "kept");
  EXPECT_EQ(content->borderX, 0);
}

TEST(RContentXml, IconBitmapAndFontByName)
{
  struct Case
  {
    std::vector<std::pair<const char*, const char*>> attributes;
    int32_t kind;
    uintptr_t value;
    int32_t font;
  };
  // An absent font key leaves -1, whereas an empty font name counts as unknown and gives 0. An
  // unknown icon name still marks the content as having an icon.
  const Case cases[] = {
    {{{"icon", "save"}}, RContentData::IconStdIcon, StdIconSave, -1},
    {{{"Icon", "play"}, {"bitmap", "no"}}, RContentData::IconStdIcon, StdIconPlay, -1},  // icon wins
    {{{"bitmap", "no"}, {"font", "bold"}}, RContentData::IconStdBitmap, StdBitmapNo, StdFontBold},
    {{{"icon", "nosuchicon"}, {"font", ""}}, RContentData::IconStdIcon, 0, 0},  // unknown names give 0
  };
  for (const Case& c : cases)
  {
    RSharedContentData content;
    RXmlItem item;
    item.name = "content";
    for (const auto& [key, value] : c.attributes)
      item.SetAttribute(key, value);
    content.Edit().LoadFromXml(item);
    EXPECT_TRUE(content->flags & RContentData::HasIcon);
    EXPECT_EQ(content->iconKind, c.kind) << c.attributes[0].second;
    EXPECT_EQ(content->iconValue, c.value) << c.attributes[0].second;
    EXPECT_EQ(content->font, c.font) << c.attributes[0].second;
  }
}

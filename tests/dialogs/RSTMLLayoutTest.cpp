/*
 * Lays out small pieces of markup and compares line counts, widths, cell sizes and painted pixels
 * with figures worked out by hand. The fixture parses markup into one current document, draws it
 * on a white 400 by 300 bitmap and finds the ink as the bounding box of the pixels that are not
 * white. Text widths are expressed in the advance of one character and heights in the height of
 * one line, so the expectations follow the test font. The later tests build deep nesting and huge
 * sizes, where the cost and the range of the sums matter more than the exact picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/richtext/RSTML.h"
#include "foundation/REnumerations.h"
#include "foundation/RException.h"
#include "graphics/bitmap/RImageFiles.h"
#include "support/RStringPrint.h"
#include "tests/dialogs/RichTextTestSupport.h"

// Rich text laid out and painted: line breaking, alignment, justification, objects and tables,
// checked by sizes, rectangles and pixels.
class RSTMLLayoutTest : public ::testing::Test
{
protected:
  // The tests write text widths as multiples of a, which holds only while each character of the
  // normal font, the space included, has the same advance. The two assertions stop a font without
  // metrics, whose zero sizes would let many comparisons pass as 0 == 0.
  void SetUp() override
  {
    target.Create(400, 300);
    target.Fill(RColor(255, 255, 255));
    a = drawer.normal.GetGlyph('a')->advanceX + drawer.normal.GetSpaceBetweenChars();
    line = drawer.normal.GetLineHeight();
    ASSERT_GT(a, 0);
    ASSERT_GT(line, 0);
  }
  // Replaces the current document, so a reference from an earlier call dangles after the next one.
  // A test that needs two documents at a time has to build the second itself.
  RSTML& Document(const std::string& markup)
  {
    document = std::make_unique<RSTML>();
    document->SetText(RString::FromText(markup.c_str()));
    return *document;
  }
  // Without ink in the area the box is not a valid one, which is why some tests first assert that
  // x1 is not beyond x2.
  RRectangle Ink(const RRectangle& area) const
  {
    return PixelBox(target, area, [](RColor p) { return !IsWhite(p); });
  }
  void Draw(const RRectangle& r)
  {
    document->Draw(drawer, r.x1, r.y1, r.x2, r.y2, false, -1, RColor(0, 0, 0, 0));
  }

  RBitmap target;
  RichTextDrawer drawer{&target};
  std::unique_ptr<RSTML> document;
  int32_t a = 0;
  int32_t line = 0;
};

TEST_F(RSTMLLayoutTest, LinesBreakAtSpacesAndCutOverlongWords)
{
  struct Case
  {
    const char* name;
    std::string markup;
    int32_t width;  // in characters, plus extra pixels
    int32_t extra;
    int32_t lines;
    int32_t usedChars;
  };
  // At 5 characters "aaa bbb" breaks after the space and the used width is 3, because the space at
  // the break is not counted. "abcdefgh" has no space and is cut into "abcde" and "fgh", so it
  // uses all 5. In a box one pixel wide nothing fits, yet one line of height remains. A line break
  // at the very end opens no further line, while two in a row leave an empty one between them.
  const Case cases[] = {
    {"break after the space", "aaa bbb", 5, 0, 2, 3},
    {"a word longer than the box is cut", "abcdefgh", 5, 0, 2, 5},
    {"the box fits both words", "aaa bbb", 7, 0, 1, 7},
    {"box narrower than a character", "abc", 0, 1, 1, 0},
    {"line breaks and an empty line", "a&#10;&#10;b", 10, 0, 3, 1},
    {"trailing line break", "ab&#10;", 10, 0, 1, 2},
    {"single line never wraps", "<p singleline=1>aaa bbb ccc</p>", 3, 0, 1, 11},
    {"single line stops at a line break", "<p singleline=1>aaa&#10;bbbbbb</p>", 2, 0, 1, 3},
    {"empty paragraph", "<p/>", 10, 0, 1, 0},
    {"white space runs read as one space", "a  b", 10, 0, 1, 3},
  };
  for (const Case& c : cases)
  {
    RSTML& doc = Document(c.markup);
    // Starts at -1 so that a call which never writes the used width fails the comparison, also in
    // the cases that expect 0.
    int32_t used = -1;
    const int32_t width = c.width * a + c.extra;
    EXPECT_EQ(doc.GetHeightForWidth(drawer, width, &used, -1), c.lines * line) << c.name;
    EXPECT_EQ(used, c.usedChars * a) << c.name;
    RSTMLContext context;
    context.drawer = &drawer;
    // Measuring and laying out must agree on the height; the 1000 rows offered do not stretch the
    // text.
    EXPECT_EQ(doc.Layout(context, width, 1000), c.lines * line) << c.name;
  }
}

TEST_F(RSTMLLayoutTest, WidthForHeightIsTheNarrowestThatFits)
{
  RSTML& doc = Document("aaa bbb ccc");
  EXPECT_EQ(doc.MeasureMinimumWidth(drawer, -1), 3 * a);
  EXPECT_EQ(doc.MeasureUnwrappedHeight(drawer, -1), line);
  EXPECT_EQ(doc.GetWidthForHeight(drawer, line, -1), 11 * a);
  // Two lines need the wider of "aaa bbb" and "ccc", which is 7 characters; breaking after "aaa"
  // would leave the same 7 for "bbb ccc".
  EXPECT_EQ(doc.GetWidthForHeight(drawer, 2 * line, -1), 7 * a);
  EXPECT_EQ(doc.GetWidthForHeight(drawer, 3 * line, -1), 3 * a + 1);  // the search ends above its lower bound
  EXPECT_EQ(doc.GetWidthForHeight(drawer, line / 2, -1), 11 * a);  // no width reaches it: unwrapped
  EXPECT_TRUE(doc.CanWrap());

  // From here on the reference doc is no longer valid, since Document() has replaced what it
  // referred to.
  RSTML& empty = Document("");
  RSTMLContext context;
  context.drawer = &drawer;
  EXPECT_EQ(empty.Layout(context, 100, 100), 0);
  EXPECT_EQ(empty.MeasureUnwrappedHeight(drawer, -1), 0);
  // The tallest font on a line sets its height, here that of the single large letter.
  EXPECT_EQ(Document("<b>x</b> <l1>y").MeasureUnwrappedHeight(drawer, -1), drawer.large.GetLineHeight());
  EXPECT_EQ(Document("<p>a</p><cgreen>").GetHeightForWidth(drawer, 100, nullptr, -1), 2 * line);  // an empty line
}

TEST_F(RSTMLLayoutTest, AlignmentPlacesTheLine)
{
  const RRectangle box{10, 10, 10 + 20 * a - 1, 10 + line - 1};
  // The left-aligned picture serves as the reference: a glyph's ink need not start at the edge of
  // its advance, so the cases compare shifts and not absolute columns.
  Document("<left>abc");
  Draw(box);
  const RRectangle left = Ink(box);
  ASSERT_LE(left.x1, left.x2);
  struct Case
  {
    const char* markup;
    int32_t offset;
  };
  // Three of the 20 characters are taken, which leaves 17. Centring rounds the half up: with an
  // advance of 7 the free space is 119 and the line moves by 60. The justified text is a single
  // and therefore last line, so it does not move.
  const int32_t free = 20 * a - 3 * a;
  const Case cases[] = {{"<center>abc", (free + 1) >> 1}, {"<right>abc", free}, {"<justify>abc", 0}};
  for (const Case& c : cases)
  {
    target.Fill(RColor(255, 255, 255));
    Document(c.markup);
    Draw(box);
    const RRectangle ink = Ink(box);
    EXPECT_EQ(ink.x1, left.x1 + c.offset) << c.markup;
    EXPECT_EQ(ink.x2, left.x2 + c.offset) << c.markup;
  }
}

TEST_F(RSTMLLayoutTest, JustifiedLinesStretchExceptTheLastAndTheBrokenOnes)
{
  // At 7 characters "aa bb" and "cc dd" stretch; "ee" and "ff gg" end at line breaks and
  // "hh" is the last line: those stay at the left.
  const int32_t width = 7 * a;
  Document("<justify>aa bb cc dd ee&#10;ff gg&#10;hh");
  Draw({0, 0, width - 1, 5 * line - 1});
  // A lone "b" on a bitmap of its own tells where its ink ends within its advance; added to the
  // start of the last letter, that gives the right edge of the stretched line.
  RBitmap scratch;
  scratch.Create(400, 300);
  scratch.Fill(RColor(255, 255, 255));
  RichTextDrawer plain(&scratch);
  RSTML reference;
  reference.SetText(RString("<left>b"));
  reference.Draw(plain, 0, 0, a - 1, line - 1, false, -1, RColor(0, 0, 0, 0));
  const RRectangle b = PixelBox(scratch, {0, 0, a - 1, line - 1}, [](RColor p) { return !IsWhite(p); });

  // The free 2 characters are spread over the 6 consumed ones (the breaking space among them):
  // each shown character moves by a fifth of them, the one inner space takes the rest.
  const int32_t per = 2 * a / 5;
  // With an advance of 8, the 16 free pixels give per = 3 and the space gets the 1 left over. The
  // last "b" then starts at 32 + 12 + 1 = 45, and its advance of 8 plus its own 3 ends exactly at
  // 56, the width of the box.
  const int32_t lastStart = 4 * a + 4 * per + (2 * a - 5 * per);
  EXPECT_EQ(Ink({0, 0, width - 1, line - 1}).x2, lastStart + b.x2);
  EXPECT_GE(Ink({0, line, width - 1, 2 * line - 1}).x2, lastStart);  // "cc dd" stretched as well
  // The limit is each line's natural width: 2 characters for "ee" and "hh", 5 for "ff gg" in row
  // 3. Ink beyond it would mean that the line was stretched.
  for (int32_t row = 2; row < 5; ++row)
    EXPECT_LT(Ink({0, row * line, width - 1, (row + 1) * line - 1}).x2, (row == 3 ? 5 : 2) * a) << row;
}

TEST_F(RSTMLLayoutTest, RuleIsThirteenPixelsHighWithAOnePixelLineInTheMiddle)
{
  RSTML& doc = Document("<hline>");
  RSTMLContext context;
  context.drawer = &drawer;
  EXPECT_EQ(doc.Layout(context, 200, 100), 13);
  Draw({0, 0, 199, 99});
  const RRectangle ink = Ink({0, 0, 399, 299});
  EXPECT_EQ(ink.x1, 6);
  EXPECT_EQ(ink.x2, 199 - 6);
  // With rows 0 to 12 and a thickness of 1, this is (0 + 12 - 1) / 2 = 5 in integer division.
  EXPECT_EQ(ink.y1, 5);  // (top + bottom - thickness) / 2 of the 13 rows
  EXPECT_EQ(ink.y2, 5);
  const RColor p = target.GetPixels()[5 * 400 + 100];
  // Comes to 200 of 255. Over white, the shape colour's blue of 200 becomes 255 - 43 = 212 and its
  // red of 0 becomes 55; the tolerance of 2 allows for rounding.
  const int32_t alpha = ((255 + 1) * 200) >> 8;  // shape colour at 200
  EXPECT_NEAR(p.blue, 255 + (200 - 255) * alpha / 255, 2);
  EXPECT_NEAR(p.red, 255 - 255 * alpha / 255, 2);
}

TEST_F(RSTMLLayoutTest, DefaultRectangleIsOneRedPixelAtTheLeftCentredVertically)
{
  // The cell's padding is set to 0 because the default one would move the rectangle away from
  // column 0.
  Document("<tr height=21><td padding=0><rectangle></td></tr>");
  Draw({0, 0, 99, 20});
  const RRectangle ink = Ink({0, 0, 399, 299});
  EXPECT_EQ(ink.x1, 0);
  EXPECT_EQ(ink.x2, 0);
  EXPECT_EQ(ink.y1, ink.y2);
  const RColor p = target.GetPixels()[ink.y1 * 400];
  EXPECT_EQ(p.red, 255);
  EXPECT_EQ(p.green, 0);
}

TEST_F(RSTMLLayoutTest, TallInlineImageMakesItsLineTallerAndIsCentred)
{
  const std::string tall = Utf8(StdIconName(RStdIcon(30)));
  RSTML& doc = Document("a<img icon=" + tall + ">b");
  RSTMLContext context;
  context.drawer = &drawer;
  EXPECT_EQ(doc.Layout(context, 300, 300), 60);
  Draw({0, 0, 299, 299});
  // The picture is found by its own colour, (90, 60, 30) give or take 2, so the letters on both
  // sides do not widen the box.
  const RRectangle image = PixelBox(target, {0, 0, 399, 299}, [](RColor p) {
    return std::abs(p.red - 90) <= 2 && std::abs(p.green - 60) <= 2 && std::abs(p.blue - 30) <= 2;
  });
  RImageFiles::SavePNGFile(target, RString("richtext-inline-image.png"));
  EXPECT_EQ(image.x1, a);
  // The picture is 12 pixels wide and 60 high and begins right after the "a", so it covers columns
  // a to a + 11 and the full height of the line.
  EXPECT_EQ(image.x2, a + 11);
  EXPECT_EQ(image.y1, 0);
  EXPECT_EQ(image.y2, 59);
  const RRectangle text = Ink({0, 0, a - 1, 299});
  EXPECT_LT(text.y2, line);  // the text stays on its baseline at the top of the line
}

TEST_F(RSTMLLayoutTest, RowsShareTheirWidth)
{
  struct Case
  {
    const char* name;
    std::string markup;
    int32_t width;
    std::vector<int32_t> widths;
  };
  // Cells without a width share the remaining percentage in whole percents, and the last one takes
  // what rounding leaves: three cells in 300 get 33 % each, so 99, 99 and 102. Spacing goes off
  // first, as 308 - 2 * 4 = 300. A fixed standard value of 20 grows by its padding of 3 on both
  // sides to 26. Row padding and border also count on both sides: 100 - 2 * (2 + 1) = 94.
  const Case cases[] = {
    {"four quarters", "<tr><td width=25% padding=0></td><td width=25%></td><td width=25%></td><td width=25%></td></tr>",
     400, {100, 100, 100, 100}},
    {"two shares", "<tr><td></td><td></td></tr>", 400, {200, 200}},
    {"three shares", "<tr><td></td><td></td><td></td></tr>", 300, {99, 99, 102}},
    {"nothing left to share", "<tr><td width=100%></td><td></td></tr>", 300, {300, 0}},
    {"more than the whole", "<tr><td width=200% padding=0></td><td></td></tr>", 300, {600, 0}},
    {"fixed standard value", "<tr><td width=MaxStdIconSizeX padding=3></td><td></td></tr>", 300, {26, 274}},
    {"cell spacing", "<tr cellspaces=4><td></td><td></td><td></td></tr>", 308, {99, 99, 102}},
    {"row frame", "<tr padding=2 border=1><td></td></tr>", 100, {94}},
  };
  for (const Case& c : cases)
  {
    RSTML& doc = Document(c.markup);
    RSTMLContext context;
    context.drawer = &drawer;
    doc.Layout(context, c.width, 100);
    // Casting to a reference throws if the first item is not a row, and at() throws if there is
    // none, so a wrong document fails the test before a bad access.
    const auto& row = dynamic_cast<const RSTMLTableRow&>(*doc.GetItems().at(0));
    std::vector<int32_t> widths;
    for (const auto& cell : row.cells)
      widths.push_back(cell->assignedWidth);
    EXPECT_EQ(widths, c.widths) << c.name;
  }
}

// A cell of more than the whole width leaves the others a negative share: they get no width,
// also when the row is measured for a height over an unbounded width.
TEST_F(RSTMLLayoutTest, PercentagesAboveTheWholeMeasureWithoutOverflow)
{
  struct Case
  {
    const char* markup;
    // Kept in 64 bits because the rounding-up sum below adds it to another number, which would
    // overflow 32 bits for 2147483647.
    int64_t percent;
  };
  const Case cases[] = {{"<tr><td width=200%>x</td><td>y</td></tr>", 200},
                        {"<tr><td width=300%>x</td><td>y</td><td>z</td></tr>", 300},
                        {"<tr><td width=2147483647%>x</td><td>y</td></tr>", 2147483647}};
  for (const Case& c : cases)
  {
    RSTML& doc = Document(c.markup);
    // The width that gives the first cell its text and padding; the others add nothing.
    EXPECT_EQ(doc.GetWidthForHeight(drawer, line, -1), (int64_t(a + 4) * 100 + c.percent - 1) / c.percent) << c.markup;
    EXPECT_EQ(doc.MeasureUnwrappedHeight(drawer, -1), line + 4) << c.markup;
    int32_t used = 0;
    EXPECT_GE(doc.GetHeightForWidth(drawer, 300, &used, -1), line + 4) << c.markup;
    EXPECT_GE(doc.MeasureMinimumWidth(drawer, -1), 0) << c.markup;
    Draw({0, 0, 399, 299});
  }
}

TEST_F(RSTMLLayoutTest, AutosizeAndBulletCellsCountTheirFrameTwice)
{
  RSTML& doc = Document("<tr><td autosize=1 padding=3 border=1>abc</td><td>x</td></tr><li>entry</li>");
  RSTMLContext context;
  context.drawer = &drawer;
  doc.Layout(context, 300, 200);
  const auto& row = dynamic_cast<const RSTMLTableRow&>(*doc.GetItems().at(0));
  // Padding 3 and border 1 make a frame of 4 on each side, 8 for both sides, and an autosize cell
  // adds that twice: 16 pixels on top of its three characters.
  EXPECT_EQ(row.cells[0]->assignedWidth, 3 * a + 4 * 4);
  const auto& item = dynamic_cast<const RSTMLTableRow&>(*doc.GetItems().at(1));
  // The bullet is 16 wide and the default padding of 2 on each side, counted twice, adds 8. The
  // height in the last check counts the padding once, hence 4.
  EXPECT_EQ(item.cells[0]->assignedWidth, 16 + 8);
  EXPECT_EQ(item.cells[1]->assignedWidth, 300 - 16 - 8);
  EXPECT_EQ(item.laidOutHeight, std::max(16, line) + 4);
}

TEST_F(RSTMLLayoutTest, MenuRowFillsItsHeightAndItsIconCell)
{
  RSTML& doc = Document(
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 padding=3>i</td>"
    "<td valign=center>text</td></tr>");
  RSTMLContext context;
  context.drawer = &drawer;
  // The row has a height of 100 %, so it takes the whole 40 rows offered and not just the height
  // of its text.
  EXPECT_EQ(doc.Layout(context, 300, 40), 40);
  Draw({0, 0, 299, 39});
  const auto& row = dynamic_cast<const RSTMLTableRow&>(*doc.GetItems().at(0));
  EXPECT_EQ(row.cells[0]->assignedWidth, 26);
  EXPECT_EQ(row.cells[1]->assignedWidth, 274);
  // The top rows hold no text: only the fill shows there.
  const RRectangle fill = PixelBox(target, {0, 0, 399, 2}, [](RColor p) { return !IsWhite(p); });
  EXPECT_EQ(fill.x1, 0);
  EXPECT_EQ(fill.x2, 25);
  EXPECT_EQ(fill.y1, 0);
  // Selects the tint alone. The text colour (200, 0, 0) at alpha 80 over white gives about red 238
  // and green 175, which passes, while fully covered letters have a red of exactly 200 and are
  // left out.
  EXPECT_EQ(PixelBox(target, {0, 0, 25, 39}, [](RColor p) { return p.green < 250 && p.red > 200; }).y2, 39);
  const RColor edge = target.GetPixels()[0];
  // fillalpha is read as hexadecimal: 0x50 is 80, and 256 * 80 >> 8 stays 80, so green ends near
  // 255 - 80 = 175.
  const int32_t alpha = ((255 + 1) * 0x50) >> 8;
  EXPECT_NEAR(edge.green, 255 - 255 * alpha / 255, 2);  // the text colour at 0x50 at the edge
}

TEST_F(RSTMLLayoutTest, InvertedPaintingTurnsTextLightUnlessAFillClearsIt)
{
  // The darkest ink of each case: the text colour (200, 0, 0) with its brightness inverted
  // becomes (55, 0, 0); a filled paragraph paints its text as it is, even when inverted.
  struct Case
  {
    const char* markup;
    bool inverted;
    int32_t red;
  };
  // Inversion can come from the Draw call, from the paragraph or from the run, and each way alone
  // must turn 200 into 55. The third case has the call inverted but a fill set, so the text keeps
  // its 200.
  const Case cases[] = {
    {"<left>H", false, 200},
    {"<left>H", true, 55},
    {"<left fillalpha=20>H", true, 200},
    {"<left invert=1>H", false, 55},
    {"<left><ci>H</ci>", false, 55},
  };
  for (const Case& c : cases)
  {
    target.Fill(RColor(255, 255, 255));
    Document(c.markup);
    document->Draw(drawer, 0, 0, 99, line - 1, c.inverted, -1, RColor(0, 0, 0, 0));
    const RRectangle glyph = PixelBox(target, {0, 0, a - 1, line - 1}, [](RColor p) { return !IsWhite(p); });
    ASSERT_LE(glyph.x1, glyph.x2) << c.markup;
    // the middle of the H's left stem is fully covered
    int32_t darkest = 255 * 3;
    RColor seen;
    for (int32_t y = glyph.y1; y <= glyph.y2; ++y)
      for (int32_t x = 0; x < a; ++x)
      {
        const RColor p = target.GetPixels()[y * 400 + x];
        // Green and blue both at 0 mean that no white shows through, so only fully covered pixels
        // take part and the smoothed edges of the stem cannot distort the colour.
        if (p.green == 0 && p.blue == 0 && p.red + p.green + p.blue < darkest)
        {
          darkest = p.red + p.green + p.blue;
          seen = p;
        }
      }
    EXPECT_NEAR(seen.red, c.red, 1) << c.markup << " " << c.inverted;  // blending rounds
  }
}

TEST_F(RSTMLLayoutTest, SpacedCellsArePaintedApartWithinTheRow)
{
  Document("<tr cellspaces=4><td width=30% fill=FF0000FF padding=0> </td><td width=30% fill=00FF00FF padding=0> </td>"
           "<td width=40% fill=0000FFFF padding=0> </td></tr>");
  // The row is 208 wide; two gaps of 4 leave 200, shared as 60, 60 and 80. That places red at 10
  // to 69, green at 74 to 133 and blue at 138 to 217.
  Draw({10, 10, 10 + 208 - 1, 10 + line - 1});
  const auto box = [&](int32_t channel) {
    return PixelBox(target, {0, 0, 399, 299}, [channel](RColor p) {
      const int32_t c[3] = {p.red, p.green, p.blue};
      // The remainders pick the two other channels: for blue, index 2, they are 0 and 1.
      return c[channel] > 200 && c[(channel + 1) % 3] < 60 && c[(channel + 2) % 3] < 60;
    });
  };
  const RRectangle red = box(0), green = box(1), blue = box(2);
  EXPECT_EQ(red.x1, 10);
  EXPECT_EQ(red.x2, 10 + 60 - 1);  // 30 % of 200
  EXPECT_EQ(green.x1, red.x2 + 1 + 4);
  EXPECT_EQ(green.x2, green.x1 + 60 - 1);
  EXPECT_EQ(blue.x1, green.x2 + 1 + 4);
  EXPECT_EQ(blue.x2, 10 + 208 - 1);
  EXPECT_EQ(red.y1, 10);
  EXPECT_EQ(blue.y2, 10 + line - 1);
}

TEST_F(RSTMLLayoutTest, SingleLineMinimumWidthIsItsWholeLine)
{
  RSTML& doc = Document("<p singleline=1>aaa bbb</p>");
  // Without wrapping there is no narrower layout, so the minimum is the width of all 7 characters
  // and not that of the longest word.
  EXPECT_EQ(doc.MeasureMinimumWidth(drawer, -1), 7 * a);
  EXPECT_FALSE(doc.CanWrap());
  EXPECT_EQ(doc.GetWidthForHeight(drawer, line, -1), 7 * a);
}

namespace
{
// An item that counts how often a document measures it.
class CountedItem : public RSTMLItem
{
public:
  // The counter belongs to the test and is held by reference, so it has to outlive the document
  // that holds this item.
  explicit CountedItem(int32_t& count) : count(count) {}
  // Reports 10 by 10 for every width offered, so the count depends on the containers around the
  // item and not on its answer.
  int32_t Measure(RSTMLContext&, int32_t, int32_t& usedWidth) override
  {
    ++count;
    usedWidth = 10;
    return 10;
  }
  int32_t& count;
};

// A container of rows nested in autosize cells, the counted item innermost.
class NestedAutosizeRows : public RSTMLContainer
{
public:
  NestedAutosizeRows(int32_t depth, int32_t& count)
  {
    RSTMLContainer* outer = this;
    // Each pass hangs a row with one cell into the container reached so far and steps down into
    // that cell; depth 2 gives row, cell, row, cell and then the counted item.
    for (int32_t level = 0; level < depth; ++level)
    {
      auto* row = new RSTMLTableRow;
      auto* cell = new RSTMLTableCell;
      cell->autosize = 1;
      row->Add(cell);
      outer->Add(row);
      outer = cell;
    }
    outer->Add(new CountedItem(count));
  }
};
}  // namespace

TEST_F(RSTMLLayoutTest, NestedAutosizeCellsAreMeasuredOnceAWidthWhateverTheDepth)
{
  for (const int32_t depth : {1, 8, 16})
  {
    int32_t count = 0;
    NestedAutosizeRows document(depth, count);
    int32_t used = 0;
    document.GetHeightForWidth(drawer, 300, &used, -1);
    // The same bound applies at all three depths. If each level measured its content twice, depth
    // 16 would reach 65,536 calls.
    EXPECT_LE(count, 4) << depth;  // doubled with every level before
    // Reset so that painting is held to the bound by itself and not together with the measuring
    // before it.
    count = 0;
    document.Draw(drawer, 0, 0, 299, 199, false, -1, RColor(0, 0, 0, 0));
    EXPECT_LE(count, 4) << depth;
  }
}

TEST_F(RSTMLLayoutTest, DeepestAcceptedNestingAndTagsetReplayLayOut)
{
  std::string nested;
  for (int32_t level = 0; level < 31; ++level)
    nested += "<tr><td autosize=1>";
  nested += "x";
  const std::string markups[] = {
    nested,
    "<tagset name=\"b2\"><b2><td width=MaxStdIconSizeX autosize=1><tr height=100% padding=32767></tagset><b2><b2>",
  };
  for (const std::string& markup : markups)
  {
    RSTML document;
    // Either markup may be refused. What matters is that the document left behind, complete or
    // not, can be measured and painted.
    try
    {
      document.SetText(RString::FromText(markup.c_str()));
    }
    catch (const RException&)
    {
    }
    int32_t used = 0;
    EXPECT_GE(document.GetHeightForWidth(drawer, 300, &used, -1), 0);
    document.GetWidthForHeight(drawer, 100, -1);
    document.Draw(drawer, 0, 0, 299, 199, false, -1, RColor(0, 0, 0, 0));
  }
}

// Sizes from the markup that add up past the 32-bit range: the sums saturate, so nothing
// wraps round to a small or negative size (the sanitizer build checks every sum).
TEST_F(RSTMLLayoutTest, SizesPastTheIntegerRangeSaturate)
{
  // Five rows, each inside a cell of 1 % of the one around it. To give the innermost text its 4
  // characters, the outer width would have to be 100 to the fifth power times as large, far beyond
  // 32 bits.
  std::string percents;
  for (int i = 0; i < 5; ++i)
    percents += "<tr><td width=1%>";
  percents += "text";
  // Each further tagset names the one below sixteen times and r3 is used sixteen times, which asks
  // for 16^4 = 65,536 rectangles of 100,000 rows. Stacked, they come to 6,553,600,000 rows, about
  // three times the largest 32-bit integer.
  std::string rectangles = "<tagset name=r0><rectangle width=100000 height=100000></tagset>";
  for (int level = 1; level < 4; ++level)
  {
    rectangles += "<tagset name=r" + std::to_string(level) + ">";
    for (int i = 0; i < 16; ++i)
      rectangles += "<r" + std::to_string(level - 1) + ">";
    rectangles += "</tagset>";
  }
  for (int i = 0; i < 16; ++i)
    rectangles += "<r3>";
  struct Case
  {
    const char* name;
    std::string markup;
    int32_t minimum;  // at least
    bool inked;       // the top left corner painted
  };
  const Case cases[] = {{"percents of percents", percents, 4 * a, false},
                        {"tall rectangles", rectangles, 1, true},
                        {"tall rectangles in a cell", "<tr><td>" + rectangles, 1, true}};
  for (const Case& c : cases)
  {
    RSTML& doc = Document(c.markup);
    const int32_t minimum = doc.MeasureMinimumWidth(drawer, -1);
    EXPECT_GE(minimum, c.minimum) << c.name;
    // No width narrower than the narrowest line fits.
    EXPECT_GE(doc.GetWidthForHeight(drawer, 300, -1), minimum) << c.name;
    int32_t used = 0;
    // A sum of that height that wrapped round in 32 bits would come out as -2,036,334,592, so a
    // check for a positive height is enough to notice it.
    EXPECT_GT(doc.GetHeightForWidth(drawer, 400, &used, -1), 0) << c.name;
    target.Fill(RColor(255, 255, 255));
    Draw({0, 0, 399, 299});
    // The rectangles cover the corner, while the nested 1 % cells leave pixel (3, 3) white.
    EXPECT_EQ(!IsWhite(target.PixelAt(3, 3)), c.inked) << c.name;
  }
}

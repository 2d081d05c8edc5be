/*
 * Parses markup and compares the resulting tree of items with a short text picture of it, or with
 * single fields where an attribute is the subject. Malformed input must throw with a known message
 * and keep what was parsed before the error. Further tests feed in deep nesting, tagsets that
 * multiply each other and very long values, and limit the number of items or the processor time,
 * since a few kilobytes of markup can ask for billions of tags. The last test covers the image
 * table, whose entries a document finds by key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/richtext/RSTML.h"
#include "foundation/REnumerations.h"
#include "foundation/RException.h"
#include "support/ProcessorTime.h"
#include "support/RStringPrint.h"
#include "tests/dialogs/RichTextTestSupport.h"

// The markup: styles, paragraphs, tagsets, rows, list items and objects as the parser builds them.
namespace
{
// A compact picture of a document: one line per item, runs as [font,colour,alpha,inverse:text].
std::string Describe(const RSTMLContainer& container, int depth = 0);

// Tries the item types one after another and calls Describe for the cells of a row, so the two
// functions recurse through the tree together. The output is compared as text, so a change to its
// form has to be carried into all expected strings.
std::string DescribeItem(const RSTMLItem& item, int depth)
{
  const std::string indent(size_t(depth) * 2, ' ');
  if (const auto* p = dynamic_cast<const RSTMLParagraph*>(&item))
  {
    std::string s = indent;
    s += 'p';
    // The alignment appears as its number: 1 after a center tag and 3 where the markup names none.
    // "s" and "i" follow only for single-line and inverted paragraphs.
    s += std::to_string(p->GetAlignment());
    s += p->IsSingleLine() ? "s" : "";
    s += p->invert ? "i:" : ":";
    for (const auto& run : p->runs)
    {
      s += '[';
      // A font or colour of -1 means that no tag has chosen one, and 255 is the alpha without an
      // alpha tag.
      s += std::to_string(run->font) + "," + std::to_string(run->color) + "," + std::to_string(run->alpha);
      s += run->inverse ? ",inv:" : ":";
      // A run with an image shows the image's kind and value in place of text.
      if (const auto* image = dynamic_cast<const RSTMLImage*>(run->object.get()))
        s += "img" + std::to_string(image->sourceKind) + "/" + std::to_string(image->sourceValue);
      else
        s += Utf8(run->text);
      s += "]";
    }
    return s + "\n";
  }
  if (const auto* row = dynamic_cast<const RSTMLTableRow*>(&item))
  {
    std::string s = indent + "tr\n";
    for (const auto& cell : row->cells)
      s += indent + "  td\n" + Describe(*cell, depth + 2);
    return s;
  }
  if (dynamic_cast<const RSTMLLine*>(&item))
    return indent + "hline\n";
  if (dynamic_cast<const RSTMLRectangle*>(&item))
    return indent + "rectangle\n";
  if (dynamic_cast<const RSTMLIndicator*>(&item))
    return indent + "indicator\n";
  if (const auto* image = dynamic_cast<const RSTMLImage*>(&item))
    return indent + "img" + std::to_string(image->sourceKind) + "/" + std::to_string(image->sourceValue) + "\n";
  // An item of another type still leaves a mark, so it cannot slip through a comparison unnoticed.
  return indent + "?\n";
}

std::string Describe(const RSTMLContainer& container, int depth)
{
  std::string s;
  for (const auto& item : container.GetItems())
    s += DescribeItem(*item, depth);
  return s;
}

// Lets an exception of the parser pass through, so it suits only markup that is expected to parse.
std::string Parse(const std::string& markup)
{
  RSTML document;
  document.SetText(RString::FromText(markup.c_str()));
  return Describe(document);
}

const std::string helpTagsets =
  "<tagset name=\"name\"><b><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>"
  "<tagset name=\"reference\"><cred><i></tagset>";
}  // namespace

TEST(RSTMLParser, DocumentsAreBuiltAsTheTagsSay)
{
  struct Case
  {
    const char* name;
    std::string markup;
    std::string expected;
  };
  // Icon numbers are taken from the enumeration, so the expected strings stay right if its values
  // change.
  const std::string right = std::to_string(StdIconRight);
  // Surplus end tags change no style but still close the run, which is why " plain" and " end"
  // stand in two brackets of equal style. A tag after an image or at the end may leave an empty
  // run, shown as [-1,-1,255:]. The id "AB" becomes a number with its first letter in the low
  // byte: 65 + 66 * 256 = 16961. Text between two cells is dropped, and a rectangle does not split
  // the paragraph around it: "a" and "b" join to "ab" and the rectangle follows.
  const Case cases[] = {
    {"bold then plain, surplus end tags", "<b>bold</b> plain</b></b> end",
     "p3:[1,-1,255:bold][-1,-1,255: plain][-1,-1,255: end]\n"},
    {"alignment outlives its end tag", "<center>one</center>two",
     "p1:[-1,-1,255:one]\np1:[-1,-1,255:two]\n"},
    {"leading white space removed", "<p>  word</p>", "p3:[-1,-1,255:word]\n"},
    {"tagset replay", helpTagsets + "<name>Meters</name> after",
     "p3:[1,5,255:Meters][-1,-1,255: after]\n"},
    {"upper-case tags", "<B>x</B><CENTER>y", "p3:[1,-1,255:x][-1,-1,255:]\np1:[-1,-1,255:y]\n"},
    {"inline icon in a tagset", helpTagsets + "<name><img icon=right> button</name> loads next preset.",
     "p3:[1,5,255:img1/" + right + "][1,5,255: button][-1,-1,255: loads next preset.]\n"},
    {"list item", "<li>entry</li>", "tr\n  td\n    img1/" + std::to_string(StdIconBullet2) +
                                         "\n  td\n    p3:[-1,-1,255:entry]\n"},
    {"list item bullet sizes", "<li size=1>a</li><li size=7>b</li>",
     "tr\n  td\n    img1/" + std::to_string(StdIconBullet1) + "\n  td\n    p3:[-1,-1,255:a]\ntr\n  td\n    img1/" +
       std::to_string(StdIconBullet3) + "\n  td\n    p3:[-1,-1,255:b]\n"},
    {"rule ends the paragraph", "first<hline>second", "p3:[-1,-1,255:first]\nhline\np3:[-1,-1,255:second]\n"},
    {"empty paragraph", "<p/>", "p3:[-1,-1,255:]\n"},
    {"style tag after a paragraph end", "<p>a</p><cgreen>", "p3:[-1,-1,255:a]\np3:[-1,6,255:]\n"},
    {"inverted single-line large", "<center invert=1 singleline=1><l2>T",
     "p1si:[5,-1,255:T]\n"},
    {"rectangle keeps the paragraph", "a<rectangle>b", "p3:[-1,-1,255:ab]\nrectangle\n"},
    {"alpha and inverse", "<alpha value=100><ci>x</ci></alpha>y",
     "p3:[-1,-1,100,inv:x][-1,-1,255:y]\n"},
    {"table row", "<tr><td>a</td>dropped<td>b</td></tr>after",
     "tr\n  td\n    p3:[-1,-1,255:a]\n  td\n    p3:[-1,-1,255:b]\np3:[-1,-1,255:after]\n"},
    {"row refused between cells", "<tr><td>a</td><tr><td>b</td></tr></tr>c",
     "tr\n  td\n    p3:[-1,-1,255:a]\n  td\n    p3:[-1,-1,255:b]\np3:[-1,-1,255:c]\n"},
    {"stray end tags", "</tr></td></p></center>x", "p3:[-1,-1,255:x]\n"},
    {"line break entity", "a&#10;b", "p3:[-1,-1,255:a\nb]\n"},
    {"built-in names win over tagsets", "<tagset name=b><cred></tagset><b>x", "p3:[1,-1,255:x]\n"},
    {"tagsets use tagsets", "<tagset name=x><i></tagset><tagset name=y><x><cgreen></tagset><y>t</y>u",
     "p3:[2,6,255:t][-1,-1,255:u]\n"},
    {"every definition of a name replays, in order", "<tagset name=q><b></tagset><tagset name=Q><cred></tagset><q>t</q>u",
     "p3:[1,5,255:t][-1,-1,255:u]\n"},
    {"an end tag pops the start tags of all definitions", "<tagset name=q><b></tagset><tagset name=q><i></tagset><b><q>t</q>u",
     "p3:[2,-1,255:t][1,-1,255:u]\n"},
    {"recorded end tags replay on a start tag only", "<tagset name=q></b></tagset><tagset name=q></tagset><b>a<q>b</q>c",
     "p3:[1,-1,255:a][-1,-1,255:bc]\n"},
    {"a tagset left open records to the end", "<tagset name=q><b><q>t", "p3:[-1,-1,255:t]\n"},
    {"image by id and number", "<img id=AB><img number=7>",
     "p3:[-1,-1,255:img0/16961][-1,-1,255:img0/7][-1,-1,255:]\n"},
  };
  // The case's name goes with each mismatch, and the loop carries on, so one run shows all cases
  // that differ.
  for (const Case& c : cases)
    EXPECT_EQ(Parse(c.markup), c.expected) << c.name;
}

TEST(RSTMLParser, AttributesFillTheItems)
{
  RSTML document;
  document.SetText(RString(
    "<p fill=10203040 fillalpha=50>x</p><hline size=3 color=green alpha=9 hspace=2 vspace=1 width=50%>"
    "<rectangle color=00FF00 bordercolor=0000FF80 width=20 height=MaxStdIconSizeX align=right valign=bottom>"
    "<indicator value=0.5 min=-1 max=2 middle=0.25>"
    "<tr height=100% padding=1 cellspaces=4 border=2 borderalpha=80><td width=25% valign=center padding=3 autosize=1 "
    "border=1 invert=1></td></tr>"));
  const auto& items = document.GetItems();
  // Fatal on purpose: the lines below index the items without a check of their own.
  ASSERT_EQ(items.size(), 5u);
  const auto& p = dynamic_cast<const RSTMLParagraph&>(*items[0]);
  // fillalpha and borderalpha are read as hexadecimal, so 50 is 0x50, or 80. Sizes such as
  // width=20 are decimal, and so is the value of the alpha tag in the test above, where 100 stays
  // 100.
  EXPECT_EQ(p.fillAlpha, 0x50);
  EXPECT_EQ(p.fillColor.red, 0x10);
  // With eight digits the last two are the alpha, here 40; the rectangle below has six digits and
  // becomes opaque.
  EXPECT_EQ(p.fillColor.alpha, 0x40);
  const auto& line = dynamic_cast<const RSTMLLine&>(*items[1]);
  EXPECT_EQ(line.thickness, 3);
  EXPECT_EQ(line.color, StdColorGreen);
  EXPECT_EQ(line.alpha, 9);
  EXPECT_EQ(line.horizontalMargin, 2);
  EXPECT_EQ(line.verticalMargin, 1);
  EXPECT_EQ(line.width.kind, RSTMLSize::Percent);
  EXPECT_EQ(line.width.number, 50);
  const auto& box = dynamic_cast<const RSTMLRectangle&>(*items[2]);
  EXPECT_EQ(box.color.green, 255);
  EXPECT_EQ(box.color.alpha, 255);  // six digits: opaque
  EXPECT_EQ(box.borderColor.blue, 255);
  EXPECT_EQ(box.borderColor.alpha, 0x80);
  EXPECT_EQ(box.width.number, 20);
  // A size may name a standard value instead of a number; the item keeps which value it is, and
  // the drawer supplies the pixels later, at layout.
  EXPECT_EQ(box.height.kind, RSTMLSize::StdValue);
  EXPECT_EQ(box.height.stdValue, StdValueMaxstdiconsizex);
  EXPECT_EQ(box.horizontalAlignment, HorizontalLayoutRight);
  EXPECT_EQ(box.verticalAlignment, VerticalLayoutBottom);
  const auto& bar = dynamic_cast<const RSTMLIndicator&>(*items[3]);
  EXPECT_DOUBLE_EQ(bar.value, 0.5);
  EXPECT_DOUBLE_EQ(bar.minimum, -1);
  EXPECT_DOUBLE_EQ(bar.maximum, 2);
  EXPECT_DOUBLE_EQ(bar.middle, 0.25);
  const auto& row = dynamic_cast<const RSTMLTableRow&>(*items[4]);
  EXPECT_EQ(row.height.kind, RSTMLSize::Percent);
  EXPECT_EQ(row.padding, 1);
  EXPECT_EQ(row.cellSpacing, 4);
  EXPECT_EQ(row.border, 2);
  EXPECT_EQ(row.borderAlpha, 0x80);
  const RSTMLTableCell& cell = *row.cells.at(0);
  EXPECT_EQ(cell.width.number, 25);
  EXPECT_EQ(cell.verticalAlignment, VerticalLayoutCenter);
  EXPECT_EQ(cell.padding, 3);
  EXPECT_EQ(cell.autosize, 1);
  EXPECT_EQ(cell.border, 1);
  EXPECT_EQ(cell.invert, 1);
}

TEST(RSTMLParser, MalformedMarkupThrowsAndKeepsWhatCameBefore)
{
  struct Case
  {
    const char* markup;
    const char* message;
  };
  const Case cases[] = {
    {"kept</b x>", "Invalid closing element syntax."},
    {"kept<b x>", "Invalid character found where attribute expected."},
    {"kept<b/x>", "Invalid element finishing sequence."},
  };
  for (const Case& c : cases)
  {
    RSTML document;
    try
    {
      document.SetText(RString::FromText(c.markup));
      // Reached only if the parser accepted the markup; the exception skips it.
      ADD_FAILURE() << c.markup;
    }
    catch (const RException& error)
    {
      // Looks for the message as a part of the whole text, so further details around it do not
      // matter.
      EXPECT_NE(Utf8(error.GetMessage()).find(c.message), std::string::npos) << Utf8(error.GetMessage());
    }
    // The run "kept" was read before the broken tag, so it must still be in the document after the
    // exception.
    EXPECT_EQ(Describe(document), "p3:[-1,-1,255:kept]\n") << c.markup;
  }
}

TEST(RSTMLParser, HostileMarkupStaysBounded)
{
  struct Case
  {
    const char* name;
    std::string markup;
    size_t maximumItems;
  };
  // The tagset x names itself twice and adds a paragraph, so replaying it without a limit would
  // never end.
  std::string nestedTags, nestedRows, selfTagset = "<tagset name=x><x><x><p></tagset><x>";
  for (int i = 0; i < 10000; ++i)
    nestedTags += "<b>";
  nestedTags += "deep";
  for (int i = 0; i < 10000; ++i)
    nestedRows += "<tr><td>";
  std::string fanOut = "<tagset name=a0><p></tagset>";
  // Level 11 stands for ten to the eleventh power paragraphs from about a kilobyte of markup. Only
  // the parser's limit on replayed tags keeps that finite, so the expected maximum is taken from
  // that constant.
  for (int i = 1; i < 12; ++i)  // each tagset replays the one before ten times
  {
    std::string before = "a";
    before += std::to_string(i - 1);
    fanOut += "<tagset name=a" + std::to_string(i) + ">";
    for (int k = 0; k < 10; ++k)
      fanOut += "<" + before + ">";
    fanOut += "</tagset>";
  }
  fanOut += "<a11>";
  // The limits count top-level items only. Nested tags leave one paragraph, and rows within rows
  // leave one outer row, however much lies inside it.
  const Case cases[] = {
    {"10000 nested tags", nestedTags, 1},
    {"10000 nested rows", nestedRows, 1},
    {"a tagset that names itself", selfTagset, 1u << 17},
    {"exponential tagsets", fanOut, size_t(RSTML::MaximumReplayedTags) + 1},
  };
  RBitmap target;
  target.Create(100, 100);
  RichTextDrawer drawer(&target);
  for (const Case& c : cases)
  {
    RSTML document;
    document.SetText(RString::FromText(c.markup.c_str()));
    EXPECT_LE(document.GetItems().size(), c.maximumItems) << c.name;
    document.Draw(drawer, 0, 0, 99, 99, false, -1, RColor(0, 0, 0, 0));  // deep rows lay out within the stack
    EXPECT_GT(document.GetWidthForHeight(drawer, 50, -1), -1) << c.name;
  }
}

namespace
{
// Milliseconds of processor time that a document under 10 kB may take to parse, lay out and
// paint; the sanitizers' checks slow every step down.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double ReplayBound = 400;
#else
constexpr double ReplayBound = 100;
#endif

// Three levels of tagsets above "xa", each naming the one below sixteen times, then sixteen
// uses of the top one with the text: "xa" replays 65,536 times.
std::string ReplayLevels(const char* text)
{
  std::string levels;
  for (const char* level : {"xb", "xc", "xd"})
  {
    levels += std::string("<tagset name=") + level + ">";
    // The letter before the level's own gives the tagset below: for "xc", 'c' - 1 is 'b', which
    // makes "<xb>". So xb stands for 16 uses of xa, xc for 256 and xd for 4096.
    for (int i = 0; i < 16; ++i)
      levels += std::string("<x") + char(level[1] - 1) + ">";
    levels += "</tagset>";
  }
  for (int i = 0; i < 16; ++i)
    levels += std::string("<xd>") + text;
  return levels;
}

// The processor milliseconds of parsing the markup, laying it out and painting it.
double ParseLayOutAndPaint(const std::string& markup, RichTextDrawer& drawer)
{
  const auto start = ProcessorTime();
  RSTML document;
  document.SetText(RString::FromText(markup.c_str()));
  int32_t used = 0;
  document.GetHeightForWidth(drawer, 200, &used, -1);
  document.Draw(drawer, 0, 0, 199, 199, false, -1, RColor(0, 0, 0, 255));
  return std::chrono::duration<double, std::milli>(ProcessorTime() - start).count();
}
}  // namespace

// A tag with as many attributes as fit, replayed through four levels of tagsets that each
// name the one below sixteen times: under 10 kB of markup, parsed and laid out in a bounded
// time whatever the tag.
TEST(RSTMLParser, ReplayedAttributesStayBoundedInWork)
{
  struct Case
  {
    const char* before;  // markup ahead of the tagsets
    const char* tag;
  };
  // A cell is only built inside a row, so td needs an open row ahead of the tagsets.
  const Case cases[] = {{"", "p"}, {"", "tr"}, {"<tr>", "td"}, {"", "li"}, {"", "hline"}, {"", "img"},
                        {"", "rectangle"}, {"", "indicator"}, {"", "b"}, {"", "alpha"}, {"", "center"}};
  RBitmap target;
  target.Create(200, 200);
  RichTextDrawer drawer(&target);
  const std::string levels = ReplayLevels("text");
  for (const Case& c : cases)
  {
    std::string markup = std::string(c.before) + "<tagset name=xa><" + c.tag;
    // The 20 bytes in reserve cover the last " a=1" of 4 bytes, which may overshoot, and the
    // closing "></tagset>" of 10. The loop stops adding at 9980 bytes or more, so the finished
    // markup has at most 9993.
    while (markup.size() + levels.size() + 20 < 10000)
      markup += " a=1";
    markup += "></tagset>" + levels;
    ASSERT_LT(markup.size(), 10000u);
    const double spent = ParseLayOutAndPaint(markup, drawer);
    EXPECT_LT(spent, ReplayBound) << c.tag << ": " << markup.size() << " bytes";
    std::printf("%-10s %5zu bytes: %.1f ms\n", c.tag, markup.size(), spent);
  }
}

// One long value in a tag that 65,536 replays hand on: the value is read once, so documents
// under 10 kB take the replay bound's time and longer values add time in proportion.
TEST(RSTMLParser, LongReplayedValuesAreReadOnce)
{
  struct Case
  {
    const char* before;
    const char* tag;
    const char* attribute;
  };
  const Case cases[] = {{"", "p", "fill"},           {"", "p", "fillalpha"},      {"", "center", "singleline"},
                        {"", "img", "width"},        {"", "img", "number"},       {"", "tr", "height"},
                        {"<tr>", "td", "padding"},   {"", "li", "size"},          {"", "hline", "alpha"},
                        {"", "rectangle", "color"},  {"", "indicator", "value"},  {"", "alpha", "value"},
                        {"", "hline", "vspace"},     {"<tr>", "td", "borderalpha"}};
  RBitmap target;
  target.Create(200, 200);
  RichTextDrawer drawer(&target);
  const std::string levels = ReplayLevels("t");
  for (const Case& c : cases)
    for (const size_t digits : {size_t(8000), size_t(60000)})
    {
      // A number this long fits no integer type, so the numeric attributes also meet a value out
      // of range.
      std::string value(digits, '7');
      value[0] = '1';
      const std::string markup = std::string(c.before) + "<tagset name=xa><" + c.tag + " " + c.attribute + "=" +
                                 value + "></tagset>" + levels;
      const double spent = ParseLayOutAndPaint(markup, drawer);
      // Beyond 10 kB the bound grows with the length.
      EXPECT_LT(spent, ReplayBound * std::max(1.0, double(markup.size()) / 10000.0)) << c.tag << " " << c.attribute;
      std::printf("%-10s %-11s %6zu bytes: %.1f ms\n", c.tag, c.attribute, markup.size(), spent);
    }
}

TEST(RSTMLImages, KeysProbeOnAndAFullTableIsRefused)
{
  RBitmap target;
  target.Create(4, 4);
  RichTextDrawer drawer(&target);
  // The table stores the addresses of these bitmaps as plain numbers, so both must exist as long
  // as it is asked for them.
  RBitmap first, second;
  RSTML document;
  RSTMLImageTable& table = document.GetImages();
  table.Add(0, RSTMLImageTable::Bitmap, reinterpret_cast<uintptr_t>(&first));
  table.Add(64 * 256 + 64, RSTMLImageTable::Bitmap, reinterpret_cast<uintptr_t>(&second));  // same slot as 0
  table.Add(5, RSTMLImageTable::StdIcon, 3);
  EXPECT_EQ(table.Find(0, drawer), &first);
  // Both keys start at the same slot, so this lookup has to go past the entry of key 0 and compare
  // the stored key, not just the slot.
  EXPECT_EQ(table.Find(64 * 256 + 64, drawer), &second);
  // A standard icon is not stored as an address: the table keeps its number and asks the drawer
  // given to Find.
  EXPECT_EQ(table.Find(5, drawer), &drawer.icon);
  EXPECT_EQ(table.Find(6, drawer), nullptr);
  // Three slots are taken already, so SlotCount - 3 more entries fill the table exactly, and the
  // next Add must throw.
  for (int32_t key = 100; key < 100 + RSTMLImageTable::SlotCount - 3; ++key)
    table.Add(key, RSTMLImageTable::StdBitmap, 0);
  EXPECT_EQ(table.Find(77, drawer), nullptr);  // a full table is searched once round
  try
  {
    table.Add(1000, RSTMLImageTable::Bitmap, 0);
    ADD_FAILURE();
  }
  catch (const RException& error)
  {
    EXPECT_EQ(Utf8(error.GetMessage()), "The image table of the rich text is full.");
  }
  // Parsing comes after filling the table and must leave its entries in place, as the lookup of
  // key 5 in the copy shows.
  document.SetText(RString("<img number=0>"));
  RSTML copy(document);  // the copy keeps the table and the items
  EXPECT_EQ(copy.GetImages().Find(5, drawer), &drawer.icon);
  EXPECT_EQ(Describe(copy), "p3:[-1,-1,255:img0/0][-1,-1,255:]\n");
}

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "graphics/bitmap/RImageFiles.h"
#include "graphics/font/RAlphaMask.h"
#include "graphics/font/RFont.h"
#include "graphics/font/RTextLayout.h"
#include "graphics/font/RTextOutput.h"
#include "graphics/raster/RPixelOps.h"
#include "io/RStdFileStream.h"
#include "support/GraphicsTestSupport.h"

namespace
{
const char* const DejaVu = "/usr/share/fonts/truetype/dejavu/";

class FontFile : public RFontDescriptor
{
public:
  explicit FontFile(const char* file) { SetPath(RString::FromText((std::string(DejaVu) + file).c_str())); }
};

// A loaded font at a pixel size.
struct TestFont : RFont
{
  TestFont(const char* file, int32_t pixels)
  {
    LoadFromFile(FontFile(file));
    SetSize(-pixels, -pixels);
  }
};

RBitmap MakeCanvas(int32_t w, int32_t h, RColor background)
{
  RBitmap bitmap;
  bitmap.Create(w, h, false);
  bitmap.Fill(background);
  return bitmap;
}

// Layout ------------------------------------------------------------------------------

class RTextLayoutTest : public ::testing::Test
{
protected:
  TestFont mono{"DejaVuSansMono.ttf", 16};
  int32_t A = 0;  // every advance of the monospaced face

  void SetUp() override { A = mono.GetGlyph('a')->advanceX; }

  RTextLayout Lay(RTextLayout::Source& source, const char* text, int32_t width, uint8_t flags, int32_t height = 1000)
  {
    source = RTextLayout::Source{RString::FromText(text), &mono, 0};
    RTextLayout layout;
    layout.Init(10, 20, 10 + width - 1, 20 + height - 1, &source, flags);
    return layout;
  }
  // (start, length, draw count, width, x) of every line, walking as the drawing does.
  struct Line
  {
    int32_t start, length, drawCount, width, x;
    bool operator==(const Line&) const = default;
  };
  std::vector<Line> Lines(RTextLayout layout)
  {
    std::vector<Line> lines;
    for (int32_t i = 0; i < layout.lineCount; ++i)
    {
      lines.push_back({layout.source->position, layout.length, layout.drawCount, layout.width, layout.x});
      layout.source->position = layout.nextStart;
      layout.MeasureLine();
      layout.PlaceLine();
    }
    return lines;
  }
};

TEST_F(RTextLayoutTest, BreaksAndLineFeeds)
{
  ASSERT_GT(A, 0);
  for (const int32_t spare : {0, A - 1})
  {
    RTextLayout::Source s;
    // a, b, blank, c, d with room for three characters: break after the blank.
    EXPECT_EQ(Lines(Lay(s, "ab cd", 3 * A + spare, 0)),
              (std::vector<Line>{{0, 3, 2, 2 * A, 10}, {3, 2, 2, 2 * A, 10}}));
  }
  RTextLayout::Source s;
  // A word wider than the rectangle breaks after the characters that fit.
  EXPECT_EQ(Lines(Lay(s, "abcdef", 4 * A, 0)), (std::vector<Line>{{0, 4, 4, 4 * A, 10}, {4, 2, 2, 2 * A, 10}}));
  // Narrower than the first character: nothing at all.
  EXPECT_EQ(Lay(s, "abc", A - 1, 0).lineCount, 0);
  // Line feeds: both lines left even when justified.
  EXPECT_EQ(Lines(Lay(s, "ab\ncd", 10 * A, 3)), (std::vector<Line>{{0, 3, 2, 2 * A, 10}, {3, 2, 2, 2 * A, 10}}));
  RTextLayout twoFeeds = Lay(s, "\n\n", 10 * A, 0);
  EXPECT_EQ(twoFeeds.lineCount, 2);
  EXPECT_EQ(twoFeeds.totalHeight, 2 * mono.GetLineHeight());
  EXPECT_EQ(Lay(s, "ab\n", 10 * A, 0).lineCount, 1);
  EXPECT_EQ(Lay(s, "", 10 * A, 0).lineCount, 0);
  // Other controls are break points without width.
  EXPECT_EQ(Lines(Lay(s, "ab\x01"
                         "cd",
                      3 * A, 0)),
            (std::vector<Line>{{0, 3, 2, 2 * A, 10}, {3, 2, 2, 2 * A, 10}}));
}

TEST_F(RTextLayoutTest, AlignmentAndJustification)
{
  RTextLayout::Source s;
  const int32_t w = 10 * A + 3;
  EXPECT_EQ(Lay(s, "abc", w, 1).x, 10 + ((w - 3 * A + 1) >> 1));
  EXPECT_EQ(Lay(s, "abc", w, 2).x, 10 + w - 3 * A);
  EXPECT_EQ(Lay(s, "abc", w, 0).x, 10);
  // Wider than the rectangle (single line): centring starts left of it.
  EXPECT_EQ(Lay(s, "abcdefgh", 5 * A, 1 | 16).x, 10 + ((5 * A - 8 * A + 1) >> 1));

  // Length 5 (a, b, blank, c and the breaking blank) with 11 spare pixels.
  RTextLayout j = Lay(s, "ab c defgh", 4 * A + 11, 3);
  EXPECT_EQ(j.length, 5);
  EXPECT_EQ(j.drawCount, 4);
  EXPECT_EQ(j.blanks, 1);
  EXPECT_EQ(j.perCharExtra, 2);
  EXPECT_EQ(j.remainder, 3);
  EXPECT_EQ(j.x, 10);

  // Vertical placement, and a block taller than the rectangle starts at its top.
  const int32_t lh = mono.GetLineHeight();
  EXPECT_EQ(Lay(s, "ab", 10 * A, 8, 3 * lh).y, 20 + lh);
  EXPECT_EQ(Lay(s, "ab", 10 * A, 4, 3 * lh).y, 20 + 2 * lh);
  EXPECT_EQ(Lay(s, "ab cd ef gh", 2 * A, 8, lh).y, 20);
}

TEST_F(RTextLayoutTest, SingleLineMode)
{
  RTextLayout::Source s;
  RTextLayout a = Lay(s, "ab cd\nef", 2 * A, 16);
  EXPECT_EQ(a.lineCount, 1);
  EXPECT_EQ(a.drawCount, 5);
  EXPECT_EQ(a.width, 5 * A);
  RTextLayout b = Lay(s, "ab ", 10 * A, 16 | 1);
  EXPECT_EQ(b.drawCount, 2);
  EXPECT_EQ(b.width, 3 * A);
  EXPECT_EQ(b.x, 10 + ((10 * A - 3 * A + 1) >> 1));
}

TEST_F(RTextLayoutTest, Measuring)
{
  mono.SetSpaceBetweenChars(1);
  RTextLayout::Source s{RString("ab cde"), &mono, 0};
  EXPECT_EQ(GetWidestWordWidth(s), 3 * (A + 1));
  EXPECT_EQ(s.position, 6);
  s.text = RString("");
  EXPECT_EQ(GetWidestWordWidth(s), 0);
  mono.SetSpaceBetweenChars(0);

  const int32_t lh = mono.GetLineHeight();
  s = RTextLayout::Source{RString("aa bbbb c dd"), &mono, 0};
  int32_t widest = -1;
  EXPECT_EQ(RTextLayout::MeasureHeight(s, 5 * A, &widest, 0), 3 * lh);  // "aa ", "bbbb ", "c dd"
  EXPECT_EQ(widest, 4 * A);
  EXPECT_EQ(RTextLayout::MeasureMinWidth(s, 0), 4 * A);
  EXPECT_EQ(RTextLayout::MeasureMinWidth(s, 16), 12 * A);
  EXPECT_EQ(RTextLayout::MeasureWidthForHeight(s, lh, 0), 12 * A);
  const int32_t twoLines = RTextLayout::MeasureWidthForHeight(s, 2 * lh, 0);
  EXPECT_EQ(RTextLayout::MeasureHeight(s, twoLines, nullptr, 0), 2 * lh);
  EXPECT_GT(RTextLayout::MeasureHeight(s, twoLines - 1, nullptr, 0), 2 * lh);
  EXPECT_EQ(RTextLayout::MeasureWidthForHeight(s, 100 * lh, 0), 4 * A);
}

// Drawing -----------------------------------------------------------------------------

TEST(RTextOutputTest, GlyphCoverageUnderEveryOperation)
{
  TestFont font("DejaVuSans.ttf", 18);
  const RFont::Glyph* w = font.GetGlyph('W');
  ASSERT_NE(w->mask, nullptr);
  const RColor background(40, 180, 90, 200);
  const RColor color(250, 30, 120, 170);
  for (int32_t k = 0; k <= 17; ++k)
  {
    const RColorOp op = RColorOp(k);
    RBitmap canvas = MakeCanvas(40, 30, background);
    RTextOutput::DrawText(canvas, RRectangle{5, 3, 39, 29}, RString("W"), &font, 0, color, op);
    RBitmap expected = MakeCanvas(40, 30, background);
    const RAlphaMask& mask = *w->mask;
    for (int32_t y = 0; y < mask.GetHeight(); ++y)
      for (int32_t x = 0; x < mask.GetWidth(); ++x)
      {
        const uint8_t v = mask.GetValue(x, y);
        const int32_t px = 5 + w->left + x;
        const int32_t py = 3 + w->top + y;
        if (v == 0 || px < 0 || py < 0 || px >= 40 || py >= 30)
          continue;
        RDispatchColorOp(op, [&]<RColorOp Op>() { RColorPixelOp<Op>{color}.Mix(expected.PixelAt(px, py), v); });
      }
    EXPECT_EQ(BitmapContents(canvas), BitmapContents(expected)) << "operation " << k;
  }
}

TEST(RTextOutputTest, BitmapMemberAgreesWithFunction)
{
  TestFont font("DejaVuSans.ttf", 14);
  const RColor color(250, 30, 120, 170);
  for (const RColorOp op : {ColorOpCopy, ColorOpAlphablend, ColorOpAddAndOverflow})
  {
    RBitmap byFunction = MakeCanvas(70, 40, RColor(40, 180, 90, 200));
    RBitmap byMember = MakeCanvas(70, 40, RColor(40, 180, 90, 200));
    RTextOutput::DrawText(byFunction, RRectangle{2, 2, 60, 38}, RString("Ab cd\nEf"), &font, 1, color, op);
    byMember.DrawText(RRectangle{2, 2, 60, 38}, RString("Ab cd\nEf"), &font, 1, color, op);
    EXPECT_EQ(BitmapContents(byMember), BitmapContents(byFunction)) << int32_t(op);
    EXPECT_NE(BitmapContents(byMember), BitmapContents(MakeCanvas(70, 40, RColor(40, 180, 90, 200))));
  }
}

TEST(RTextOutputTest, ClipRectangleLimitsGlyphs)
{
  TestFont font("DejaVuSans.ttf", 18);
  RBitmap canvas = MakeCanvas(60, 30, RColor(255, 255, 255));
  canvas.SetClipRectangle(RRectangle{10, 8, 20, 14});
  RTextOutput::DrawText(canvas, RRectangle{-5, -3, 100, 100}, RString("MMMM"), &font, 0, RColor(0, 0, 0), ColorOpCopy);
  bool inside = false;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 60; ++x)
    {
      const bool changed = !(canvas.PixelAt(x, y) == RColor(255, 255, 255));
      if (changed && !RContains(canvas.GetClipRectangle(), x, y))
        ADD_FAILURE() << "pixel outside the clip at " << x << "," << y;
      inside = inside || changed;
    }
  EXPECT_TRUE(inside);
}

TEST(RTextOutputTest, ShadowRules)
{
  // Pixel sizes whose line heights lie on both sides of 11.
  for (int32_t pixels = 6; pixels <= 12; ++pixels)
  {
    TestFont font("DejaVuSans.ttf", pixels);
    for (const uint8_t shadowAlpha : {uint8_t(0), uint8_t(255)})
    {
      for (const uint8_t alpha : {uint8_t(0), uint8_t(255)})
      {
        const RColor color(200, 10, 60, alpha);
        RBitmap drawn = MakeCanvas(50, 30, RColor(90, 90, 90));
        RTextOutput::AlignedTextOut(&drawn, shadowAlpha, &font, RRectangle{2, 2, 47, 27}, RString("Tq"), 0, color,
                                    ColorOpAlphablend);
        RBitmap expected = MakeCanvas(50, 30, RColor(90, 90, 90));
        const RColor shadow(55, 245, 195, uint8_t(((alpha + 1) * shadowAlpha) >> 8));
        if (font.GetLineHeight() > 10 && shadow.alpha != 0)
          RTextOutput::DrawText(expected, RRectangle{3, 3, 48, 28}, RString("Tq"), &font, 0, shadow,
                                ColorOpAlphablend);
        if (alpha != 0)
          RTextOutput::DrawText(expected, RRectangle{2, 2, 47, 27}, RString("Tq"), &font, 0, color,
                                ColorOpAlphablend);
        EXPECT_EQ(BitmapContents(drawn), BitmapContents(expected)) << pixels << " " << int(shadowAlpha);
        if (alpha == 0)
        {
          EXPECT_EQ(BitmapContents(drawn), BitmapContents(MakeCanvas(50, 30, RColor(90, 90, 90))));
        }
      }
    }
  }
  // Neither a missing target nor a missing font fails.
  TestFont font("DejaVuSans.ttf", 12);
  RTextOutput::AlignedTextOut(nullptr, 255, &font, RRectangle{0, 0, 9, 9}, RString("x"), 0, RColor(), ColorOpCopy);
  RBitmap canvas = MakeCanvas(4, 4, RColor());
  RTextOutput::AlignedTextOut(&canvas, 255, nullptr, RRectangle{0, 0, 9, 9}, RString("x"), 0, RColor(), ColorOpCopy);
}

TEST(RTextOutputTest, RandomTextStaysInsideTheClip)
{
  TestFont font("DejaVuSans.ttf", 11);
  std::mt19937 random(2024);
  const char16_t alphabet[] = u"ab Wg.\t\n\x01\x7f\x00e9\x4e2d";
  for (int32_t round = 0; round < 300; ++round)
  {
    RString text;
    const int32_t length = int32_t(random() % 40);
    for (int32_t i = 0; i < length; ++i)
      text.Append(RString(alphabet[random() % (sizeof(alphabet) / sizeof(char16_t) - 1)]));
    RBitmap canvas = MakeCanvas(30, 20, RColor(1, 2, 3, 4));
    const RRectangle clip{int32_t(random() % 12), int32_t(random() % 8), 12 + int32_t(random() % 18),
                          8 + int32_t(random() % 12)};
    canvas.SetClipRectangle(clip);
    auto coordinate = [&] { return int32_t(random() % 80) - 40; };
    const int32_t x1 = coordinate(), y1 = coordinate();
    const RRectangle r{x1, y1, x1 + int32_t(random() % 60) - 5, y1 + int32_t(random() % 60) - 5};
    RTextOutput::AlignedTextOut(&canvas, uint8_t(random()), &font, r, text, random() & 31,
                                RColor::FromValue(random()), RColorOp(random() % 18));
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 30; ++x)
        if (!RContains(clip, x, y) && !(canvas.PixelAt(x, y) == RColor(1, 2, 3, 4)))
          ADD_FAILURE() << "round " << round << " wrote outside the clip at " << x << "," << y;
  }
}

// Golden images --------------------------------------------------------------------------

std::filesystem::path GoldenPath(const std::string& name)
{
  return std::filesystem::path(KELVANE_TEST_DATA) / "graphics" / (name + ".png");
}

// Compares with the reference PNG; KELVANE_UPDATE_GOLDEN=1 writes it instead. On a
// mismatch the actual image and a difference image go to golden-out/.
void ExpectGolden(const RBitmap& actual, const std::string& name)
{
  const std::filesystem::path path = GoldenPath(name);
  const char* update = std::getenv("KELVANE_UPDATE_GOLDEN");
  if (update && std::string(update) == "1")
  {
    RImageFiles::SavePNGFile(actual, RString::FromText(path.string().c_str()));
    return;
  }
  if (!std::filesystem::exists(path))
  {
    ADD_FAILURE() << "missing reference " << path << " (run with KELVANE_UPDATE_GOLDEN=1)";
    return;
  }
  RBitmap reference;
  RImageFiles::LoadPNGFile(reference, RString::FromText(path.string().c_str()));
  if (reference.GetWidth() == actual.GetWidth() && reference.GetHeight() == actual.GetHeight() &&
      BitmapContents(reference) == BitmapContents(actual))
    return;
  const std::filesystem::path out = std::filesystem::current_path() / "golden-out";
  std::filesystem::create_directories(out);
  RImageFiles::SavePNGFile(actual, RString::FromText((out / (name + ".actual.png")).string().c_str()));
  if (reference.GetWidth() == actual.GetWidth() && reference.GetHeight() == actual.GetHeight())
  {
    RBitmap difference = MakeCanvas(actual.GetWidth(), actual.GetHeight(), RColor(0, 0, 0));
    for (int32_t y = 0; y < actual.GetHeight(); ++y)
      for (int32_t x = 0; x < actual.GetWidth(); ++x)
        if (!(actual.PixelAt(x, y) == reference.GetColorAt(x, y)))
          difference.PixelAt(x, y) = RColor(255, 0, 0);
    RImageFiles::SavePNGFile(difference, RString::FromText((out / (name + ".diff.png")).string().c_str()));
  }
  ADD_FAILURE() << name << " differs from its reference; see " << out;
}

struct GoldenCase
{
  const char* name;
  uint8_t flags;
  uint8_t shadowAlpha;
  const char* text;
  RColor background = RColor(236, 232, 224);
};

const GoldenCase goldenCases[] = {
  {"text-left", 0, 0, "Kelvane aligns tracks."},
  {"text-right", 2, 0, "Kelvane aligns tracks."},
  {"text-centred", 1 | 8, 0, "Kelvane aligns tracks."},
  {"text-justified", 3, 0, "The delay and polarity between the tracks of one group are measured and corrected."},
  {"text-wrapped", 0, 0, "Maximum delay: 10 ms\nAlgorithm: Standard with phase\nGroup 2 of 4, ready."},
  {"text-shadow", 1 | 4, 255, "Shadowed text, centred at the bottom.", RColor(128, 124, 120)},
};

TEST(RTextOutputTest, GoldenImages)
{
  TestFont font("DejaVuSans.ttf", 13);
  for (const GoldenCase& c : goldenCases)
  {
    RBitmap first;
    for (int32_t run = 0; run < 2; ++run)
    {
      RFont fresh;
      fresh.LoadFromFile(FontFile("DejaVuSans.ttf"));
      fresh.SetSize(-13, -13);
      RBitmap canvas = MakeCanvas(180, 64, c.background);
      RTextOutput::AlignedTextOut(&canvas, c.shadowAlpha, run ? &fresh : &font, RRectangle{6, 4, 173, 59},
                                  RString::FromText(c.text), c.flags, RColor(20, 30, 90), ColorOpAlphablend);
      if (run == 0)
        first.Assign(canvas);
      else
        EXPECT_EQ(BitmapContents(canvas), BitmapContents(first)) << c.name << " differs between fonts";
    }
    ExpectGolden(first, c.name);
  }
}
}  // namespace

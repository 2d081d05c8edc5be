#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "graphics/TestFontFile.h"
#include "graphics/font/RAlphaMask.h"
#include "graphics/font/RFont.h"
#include "support/GraphicsTestSupport.h"
#include "support/TempFolder.h"

namespace
{
const std::string DejaVu = "/usr/share/fonts/truetype/dejavu/";

class FontFile : public RFontDescriptor
{
public:
  explicit FontFile(const std::string& file) { SetPath(RString::FromText((DejaVu + file).c_str())); }
};

std::vector<uint8_t> MaskBytes(const RAlphaMask* mask)
{
  std::vector<uint8_t> out;
  if (!mask)
    return out;
  for (int32_t y = 0; y < mask->GetHeight(); ++y)
    for (int32_t x = 0; x < mask->GetWidth(); ++x)
      out.push_back(mask->GetValue(x, y));
  return out;
}

TEST(RFontTest, DescriptorNamesAndOrder)
{
  struct Case
  {
    const char* file;
    const char* name;
    bool bold, italic;
  };
  const Case cases[] = {
    {"DejaVuSans.ttf", "DejaVu Sans Book", false, false},
    {"DejaVuSans-Bold.ttf", "DejaVu Sans", true, false},
    {"DejaVuSerif-Italic.ttf", "DejaVu Serif", false, true},
    {"DejaVuSans-BoldOblique.ttf", "DejaVu Sans Bold Oblique", true, true},
    {"DejaVuMathTeXGyre.ttf", "DejaVu Math TeX Gyre", false, false},
  };
  for (const Case& c : cases)
  {
    RFont font;
    font.LoadFromFile(FontFile(c.file));
    EXPECT_EQ(Narrow(font.GetName()), c.name);
    EXPECT_EQ(font.IsBold(), c.bold) << c.file;
    EXPECT_EQ(font.IsItalic(), c.italic) << c.file;
    EXPECT_EQ(Narrow(font.GetPath()), DejaVu + c.file);
  }
  RFont regular, bold, italic, boldItalic;
  regular.LoadFromFile(FontFile("DejaVuSerif.ttf"));  // "DejaVu Serif Book"
  bold.LoadFromFile(FontFile("DejaVuSerif-Bold.ttf"));
  italic.LoadFromFile(FontFile("DejaVuSerif-Italic.ttf"));
  boldItalic.LoadFromFile(FontFile("DejaVuSerif-BoldItalic.ttf"));
  EXPECT_EQ(bold.Compare(italic), 0);
  EXPECT_LT(bold.Compare(regular), 0);  // "DejaVu Serif" before "DejaVu Serif Book"
  EXPECT_LT(italic.Compare(boldItalic), 0);
}

TEST(RFontTest, SizesAndMetrics)
{
  RFont font;
  font.LoadFromFile(FontFile("DejaVuSans.ttf"));
  struct Case
  {
    double height, width;
    int32_t xPixels, yPixels;
  };
  const Case cases[] = {{12, 12, 12, 12}, {-16, -16, 16, 16}, {-16, 0, 16, 16}, {-20, -10, 10, 20}, {9.5, 0, 10, 10}};
  for (const Case& c : cases)
  {
    font.SetSize(c.height, c.width);
    const FT_Size_Metrics& m = font.GetFace()->size->metrics;
    EXPECT_EQ(m.x_ppem, c.xPixels) << c.height;
    EXPECT_EQ(m.y_ppem, c.yPixels) << c.height;
    EXPECT_EQ(font.GetAscent(), int32_t(m.ascender / 64));
    EXPECT_EQ(font.GetDescent(), -int32_t(m.descender / 64));
    EXPECT_LE(font.GetAscent() + font.GetDescent(), font.GetLineHeight());
    EXPECT_EQ(font.GetRequestedHeight(), c.height);
    EXPECT_EQ(font.GetRequestedWidth(), c.width);
  }
  RFont empty;
  EXPECT_EQ(Outcome([&] { empty.SetSize(12, 12); }), "Unable to accept required font size.");
}

TEST(RFontTest, GlyphCacheBucketsAndBlanks)
{
  RFont font;
  font.LoadFromFile(FontFile("DejaVuSans.ttf"));
  font.SetSize(-14, -14);
  RFont::Glyph* high = font.GetGlyph(129);
  RFont::Glyph* a = font.GetGlyph(65);
  EXPECT_EQ(font.GetCachedGlyphCount(), 2);
  const auto& bucket = font.GetBucket(1);
  ASSERT_EQ(bucket.GetCount(), 2);
  EXPECT_EQ(bucket[0].code, 65);
  EXPECT_EQ(bucket[1].code, 129);
  EXPECT_EQ(font.GetGlyph(65), a);
  EXPECT_EQ(font.GetGlyph(129), high);
  EXPECT_EQ(font.GetCachedGlyphCount(), 2);
  EXPECT_EQ(a->rendered, 1);
  ASSERT_NE(a->mask, nullptr);
  EXPECT_NE(a->mask->GetRuns(), nullptr);
  EXPECT_GT(a->advanceX, 0);
  EXPECT_EQ(a->advanceY, 0);
  EXPECT_EQ(a->top, font.GetAscent() - font.GetFace()->glyph->bitmap_top);  // 'A' was rendered last

  RFont::Glyph* blank = font.GetGlyph(32);
  EXPECT_EQ(blank->mask, nullptr);
  EXPECT_GT(blank->advanceX, 0);

  font.SetSize(-20, -20);
  EXPECT_EQ(font.GetCachedGlyphCount(), 0);
  EXPECT_EQ(font.GetBucket(1).GetCount(), 0);
}

TEST(RFontTest, TheGlyphCacheStaysWithinItsBytes)
{
  // At 600 pixels a handful of glyphs fill the cache: the next one empties it first, and a
  // glyph rendered again looks as before.
  RFont font;
  font.LoadFromFile(FontFile("DejaVuSans.ttf"));
  font.SetSize(-600, -600);
  const std::vector<uint8_t> first = MaskBytes(font.GetGlyph(u'A')->mask);
  int32_t emptied = 0;
  int32_t before = font.GetCachedGlyphCount();
  for (char16_t c = u'B'; c <= u'z'; ++c)
  {
    const RFont::Glyph* glyph = font.GetGlyph(c);
    ASSERT_NE(glyph->mask, nullptr) << int(c);
    EXPECT_GT(glyph->mask->GetHeldBytes(), int64_t(glyph->mask->GetWidth()) * glyph->mask->GetHeight() / 4);
    EXPECT_LE(font.GetCachedGlyphBytes(), RFont::MaxCachedGlyphBytes);
    if (font.GetCachedGlyphCount() <= before)
      ++emptied;
    before = font.GetCachedGlyphCount();
  }
  EXPECT_GT(emptied, 0);
  EXPECT_EQ(MaskBytes(font.GetGlyph(u'A')->mask), first);
  font.ClearGlyphCache();
  EXPECT_EQ(font.GetCachedGlyphBytes(), 0);
}

TEST(RFontTest, RenderingIsRepeatableAndMemoryMatchesFile)
{
  const std::vector<uint8_t> data = ReadFileBytes(DejaVu + "DejaVuSans.ttf");
  ASSERT_FALSE(data.empty());
  RFont fromFile, fromMemory;
  fromFile.LoadFromFile(FontFile("DejaVuSans.ttf"));
  fromMemory.LoadFromMemory(data.data(), int32_t(data.size()));
  EXPECT_EQ(Narrow(fromMemory.GetName()), "DejaVu Sans Book");
  fromFile.SetSize(-13, -13);
  fromMemory.SetSize(-13, -13);
  for (char16_t c : u"Kelvane gy@%")
  {
    if (!c)
      break;
    const RFont::Glyph* g1 = fromFile.GetGlyph(c);
    const RFont::Glyph* g2 = fromMemory.GetGlyph(c);
    EXPECT_EQ(MaskBytes(g1->mask), MaskBytes(g2->mask)) << char(c);
    EXPECT_EQ(g1->advanceX, g2->advanceX);
    EXPECT_EQ(g1->left, g2->left);
    EXPECT_EQ(g1->top, g2->top);
  }
}

TEST(RFontTest, SyntheticStyles)
{
  RFont plain, bold, italic;
  for (RFont* f : {&plain, &bold, &italic})
  {
    f->LoadFromFile(FontFile("DejaVuSans.ttf"));
    f->SetSize(-20, -20);
  }
  bold.SetStyle(true, false);
  italic.SetStyle(false, true);
  EXPECT_TRUE(bold.IsBold());
  EXPECT_FALSE(bold.IsItalic());
  EXPECT_TRUE(italic.IsItalic());
  const int32_t m = plain.GetGlyph('M')->advanceX;
  EXPECT_NEAR(bold.GetGlyph('M')->advanceX, m * 5 / 4, 1);
  EXPECT_EQ(italic.GetGlyph('M')->advanceX, m);
  EXPECT_GT(italic.GetGlyph('l')->mask->GetWidth(), plain.GetGlyph('l')->mask->GetWidth());
  // A second request changes nothing; a face that is bold already gets no transform.
  const auto once = MaskBytes(bold.GetGlyph('M')->mask);
  bold.SetStyle(true, false);
  EXPECT_EQ(MaskBytes(bold.GetGlyph('M')->mask), once);
  RFont realBold;
  realBold.LoadFromFile(FontFile("DejaVuSans-Bold.ttf"));
  realBold.SetSize(-20, -20);
  const auto natural = MaskBytes(realBold.GetGlyph('M')->mask);
  realBold.SetStyle(true, false);
  EXPECT_EQ(MaskBytes(realBold.GetGlyph('M')->mask), natural);
}

TEST(RFontTest, SystemFontLookup)
{
  struct Case
  {
    const char* family;
    bool bold, italic, accept;
    const char* file;  // null: the correct-styles error
  };
  const Case cases[] = {
    {"DejaVu Serif", true, false, false, "DejaVuSerif-Bold.ttf"},
    {"dejavu serif", false, true, false, "DejaVuSerif-Italic.ttf"},
    {"DejaVu Sans Mono Book", false, false, false, "DejaVuSansMono.ttf"},
    {"DejaVu Sans", false, false, false, nullptr},
    {"DejaVu Sans", false, false, true, "DejaVuSans-Bold.ttf"},
    {"DejaVu Math TeX Gyre", true, true, true, "DejaVuMathTeXGyre.ttf"},
  };
  for (const Case& c : cases)
  {
    const RString family = RString::FromText(c.family);
    if (!c.file)
    {
      EXPECT_EQ(Outcome([&] { RFont::FindSystemFont(family, c.bold, c.italic, c.accept); }),
                std::string("Font ") + c.family + " was not found in the system with correct styles.");
      continue;
    }
    const RFontDescriptor* d = RFont::FindSystemFont(family, c.bold, c.italic, c.accept);
    EXPECT_EQ(std::filesystem::path(Narrow(d->GetPath())).filename(), c.file) << c.family;
  }
  EXPECT_EQ(Outcome([] { RFont::FindSystemFont(RString("No Such Face"), false, false, true); }),
            "Font No Such Face was not found in the system.");
  const auto& list = RFont::GetSystemFonts();
  for (int32_t i = 1; i < list.GetCount(); ++i)
    EXPECT_LE(list[i - 1]->Compare(*list[i]), 0);

  // Only a regular face: synthetic bold on top of it.
  RFont font;
  font.LoadSystemFont(RString("DejaVu Math TeX Gyre"), true, false, true);
  EXPECT_TRUE(font.IsBold());
  EXPECT_FALSE(font.IsItalic());
}

TEST(RFontTest, BadFontData)
{
  const TempFolder folder("rfont");
  const std::string notAFont = "plain text, not a font\n";
  const std::string path = folder.WriteFile("not_a_font.txt", Bytes(notAFont.begin(), notAFont.end()));
  RFont font;
  font.LoadFromFile(FontFile("DejaVuSans.ttf"));
  FontFile text("");
  text.SetPath(RString::FromText(path.c_str()));
  try
  {
    font.LoadFromFile(text);
    ADD_FAILURE();
  }
  catch (const RException& e)
  {
    EXPECT_EQ(Narrow(e.GetMessage()), "Invalid file contents. Unknown font file format.");
    EXPECT_EQ(e.GetCode(), 256);
  }
  EXPECT_EQ(font.GetFace(), nullptr);
  FontFile missing("NoSuchFile.ttf");
  EXPECT_EQ(Outcome([&] { font.LoadFromFile(missing); }), "Invalid file contents. Invalid font file format.");
}

TEST(RFontTest, HostileFontDataNeverCrashes)
{
  const std::vector<uint8_t> data = ReadFileBytes(DejaVu + "DejaVuSansMono.ttf");
  ASSERT_GT(data.size(), 4096u);
  std::mt19937 random(7);
  auto attempt = [](const std::vector<uint8_t>& bytes) {
    RFont font;
    const std::string message = Outcome([&] {
      font.LoadFromMemory(bytes.data(), int32_t(bytes.size()));
      font.SetSize(-14, -14);
      for (char16_t c : {u'A', u'g', u'0', u'@', char16_t(0x00E9)})
        font.GetGlyph(c);
    });
    return message;
  };
  for (size_t n : {size_t(0), size_t(1), size_t(12), size_t(100), size_t(1000), data.size() / 3, data.size() - 1})
    attempt(std::vector<uint8_t>(data.begin(), data.begin() + long(n)));
  for (int32_t round = 0; round < 60; ++round)
  {
    std::vector<uint8_t> bytes = data;
    for (int32_t i = 0; i < 8; ++i)
      bytes[random() % 2048] = uint8_t(random());
    attempt(bytes);
  }
  EXPECT_EQ(attempt({}), "Invalid file contents. Invalid font file format.");
}
TEST(RFontTest, GlyphsFarBeyondThePixelSizeAreRefused)
{
  // 16 units per em: the first square spans 250 em, the second three quarters of one.
  const std::vector<uint8_t> data = MakeTestFont(16, {4000, 12}, 12, -4);
  ASSERT_LT(data.size(), 700u);
  RFont font;
  font.LoadFromMemory(data.data(), int32_t(data.size()));
  EXPECT_EQ(Narrow(font.GetName()), "Tiny");
  for (const double pixels : {-2.0, -16.0, -40.0})
  {
    font.SetSize(pixels, pixels);
    const RFont::Glyph* huge = font.GetGlyph('A');
    EXPECT_EQ(huge->rendered, 1);
    EXPECT_EQ(huge->mask, nullptr) << pixels;
    EXPECT_EQ(huge->advanceX, 0);
    const RFont::Glyph* square = font.GetGlyph('B');
    ASSERT_NE(square->mask, nullptr) << pixels;
    EXPECT_NEAR(square->mask->GetWidth(), -pixels * 0.75, 2.0);
    EXPECT_NEAR(square->advanceX, -pixels * 0.75, 1.0);
  }
}

TEST(RFontTest, RenderedGlyphsAreFreeTypesImages)
{
  RFont font;
  font.LoadFromFile(FontFile("DejaVuSans.ttf"));
  for (const bool styled : {false, true})
  {
    if (styled)
      font.SetStyle(true, true);
    for (const double pixels : {-7.0, -13.0, -48.0})
    {
      font.SetSize(pixels, pixels);
      for (uint16_t code = 32; code < 0x2A0; code += 3)
      {
        const RFont::Glyph* glyph = font.GetGlyph(code);
        FT_Face face = font.GetFace();
        ASSERT_EQ(FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT), 0);
        const FT_Bitmap& b = face->glyph->bitmap;
        std::vector<uint8_t> expected;
        for (uint32_t y = 0; y < b.rows; ++y)
          for (uint32_t x = 0; x < b.width; ++x)
            expected.push_back(b.buffer[int64_t(y) * b.pitch + x]);
        EXPECT_EQ(MaskBytes(glyph->mask), expected) << code;
        EXPECT_EQ(glyph->advanceX, int32_t(face->glyph->advance.x / 64)) << code;
        EXPECT_EQ(glyph->left, face->glyph->bitmap_left);
        EXPECT_EQ(glyph->top, font.GetAscent() - face->glyph->bitmap_top);
      }
    }
  }
}
}  // namespace

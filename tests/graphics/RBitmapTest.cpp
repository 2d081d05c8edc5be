/*
 * Checks how RBitmap manages its storage and which exact bytes its conversions produce. Creating,
 * copying, resizing and failing are followed through the pixel pointer, the two system bitmaps and
 * the clip rectangle, which have to change together. What lands in a system bitmap is read back
 * through RWin32TestDriver, independently of RBitmap. The remaining tests cover clipping, colour
 * text, HSV and the edits that work on a whole bitmap or line.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/RException.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/bitmap/RSysBitmap.h"
#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32TestDriver.h"

namespace
{
// The clip's right and bottom are inclusive, so -1 is what makes a loop from 0 to x2 run zero
// times.
void ExpectEmpty(const RBitmap& b)
{
  EXPECT_EQ(b.GetWidth(), 0);
  EXPECT_EQ(b.GetHeight(), 0);
  EXPECT_FALSE(b.HasPixels());
  EXPECT_FALSE(b.IsIndexed());
  EXPECT_EQ(b.GetSysBitmap(), nullptr);
  EXPECT_EQ(b.GetAlphaSysBitmap(), nullptr);
  EXPECT_EQ(b.GetClipRectangle().x2, -1);
  EXPECT_EQ(b.GetClipRectangle().y2, -1);
}

TEST(RBitmap, CreateKeepsStorageAtTheSameSize)
{
  RBitmap b;
  ExpectEmpty(b);
  b.Create(4, 3);
  RColor* memory = b.GetPixels();
  b.SetClipRectangle(RRectangle{1, 1, 2, 2});
  b.Create(4, 3, true);  // same size: plain memory and clip stay, no system bitmap
  EXPECT_EQ(b.GetPixels(), memory);
  EXPECT_EQ(b.GetSysBitmap(), nullptr);
  EXPECT_EQ(b.GetClipRectangle().x1, 1);
  // One zero dimension is enough to empty the bitmap: the height is reported as 0 too, not as 5.
  b.Create(0, 5);
  ExpectEmpty(b);
  b.Create(5, 2, true);
  ASSERT_NE(b.GetSysBitmap(), nullptr);
  EXPECT_EQ(b.GetSysBitmap()->GetWidth(), 5);
  EXPECT_EQ(b.GetClipRectangle().x2, 4);
  b.FreePixels();
  ExpectEmpty(b);
}

TEST(RBitmap, IndexedFormAndItsCopy)
{
  RColor palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = RColor(uint8_t(i), uint8_t(255 - i), 0, 255);
  RBitmap b;
  b.CreateIndexed(8, 2, palette);
  ASSERT_TRUE(b.IsIndexed());
  ASSERT_NE(b.GetSysBitmap(), nullptr);
  // Index 9 in a bitmap 8 wide is row 1, column 1, since 9 = 1 * 8 + 1.
  b.GetIndices()[9] = 7;
  EXPECT_EQ(b.GetColorAt(1, 1).GetValue(), palette[7].GetValue());
  RBitmap copy(b);
  EXPECT_TRUE(copy.IsIndexed());
  EXPECT_EQ(copy.GetSysBitmap(), nullptr);
  // Changing an index and a palette entry in the copy shows that both tables are its own; the
  // original still finds palette entry 7.
  copy.GetIndices()[9] = 8;
  copy.GetPalette()[7] = RColor();
  EXPECT_EQ(b.GetColorAt(1, 1).GetValue(), palette[7].GetValue());
  EXPECT_EQ(copy.GetColorAt(1, 1).GetValue(), palette[8].GetValue());
  // The palette is lent to a shared buffer, not copied.
  const RSharedBuffer lent = PaletteBuffer(b.GetPalette());
  EXPECT_EQ(lent.GetData(), reinterpret_cast<uint8_t*>(b.GetPalette()));
  EXPECT_EQ(lent.GetSize(), 1024);
  EXPECT_TRUE(lent->IsBorrowed());
  // The same size as an indexed bitmap makes a fresh 32-bit one.
  b.Create(8, 2);
  EXPECT_FALSE(b.IsIndexed());
  EXPECT_EQ(b.GetSysBitmap(), nullptr);
}

TEST(RBitmap, AlphaSysBitmapIsPremultipliedByShift)
{
  RBitmap b(2, 1);
  // Each colour is scaled by its alpha and shifted: 50 * 128 >> 8 = 25. Even an opaque 255 becomes
  // 255 * 255 >> 8 = 254, while alpha itself is kept.
  b.PixelAt(0, 0) = RColor(50, 100, 200, 128);
  b.PixelAt(1, 0) = RColor(255, 255, 255, 255);
  RSysBitmap* alpha = b.CreateAlphaSysBitmap();
  ASSERT_NE(alpha, nullptr);
  const RWin32TestDriver::Image image = RWin32TestDriver::ReadBitmap(alpha->GetBitmap());
  ASSERT_EQ(image.width, 2);
  EXPECT_EQ(image.At(0, 0), RColor(25, 50, 100, 128).GetValue());
  EXPECT_EQ(image.At(1, 0), RColor(254, 254, 254, 255).GetValue());
  b.ReleaseAlphaSysBitmap();
  EXPECT_EQ(b.GetAlphaSysBitmap(), nullptr);
  RBitmap empty;
  EXPECT_THROW(empty.CreateAlphaSysBitmap(), RException);
}

TEST(RBitmap, SysBitmapIsASnapshot)
{
  RBitmap b(3, 2);
  b.Fill(RColor(1, 2, 3, 4));
  RSysBitmap* system = b.CreateSysBitmap();
  // Painting after the system bitmap was made must not reach it, so the image below still holds
  // the first fill.
  b.Fill(RColor(9, 9, 9, 9));
  const RWin32TestDriver::Image image = RWin32TestDriver::ReadBitmap(system->GetBitmap());
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(image.At(2, 1), RColor(1, 2, 3, 4).GetValue());
  EXPECT_EQ(b.PixelAt(2, 1).GetValue(), RColor(9, 9, 9, 9).GetValue());
}

TEST(RBitmap, ResizeAndStretchFrom)
{
  RBitmap b(4, 4);
  b.Fill(RColor(255, 255, 255, 255));
  RColor* memory = b.GetPixels();
  b.Resize(4, 4);
  EXPECT_EQ(b.GetPixels(), memory);
  EXPECT_EQ(b.GetSysBitmap(), nullptr);
  // A real change of size resamples, and its two blends take a step each: 255 becomes 254, then
  // 253. It also brings a system bitmap, which the call with an unchanged size did not.
  b.Resize(8, 2);
  EXPECT_EQ(b.GetWidth(), 8);
  EXPECT_EQ(b.GetHeight(), 2);
  EXPECT_NE(b.GetSysBitmap(), nullptr);
  EXPECT_EQ(b.PixelAt(3, 1).GetValue(), RColor(253, 253, 253, 253).GetValue());
  RBitmap exact;
  RBitmap source(3, 3);
  source.Fill(RColor(7, 8, 9, 10));
  // At equal size the pixels are copied byte for byte, 3 * 3 * 4 = 36 bytes, with no loss from
  // resampling.
  exact.StretchFrom(source, 3, 3);
  EXPECT_EQ(exact.GetSysBitmap(), nullptr);
  EXPECT_EQ(0, std::memcmp(exact.GetPixels(), source.GetPixels(), 36));
}

TEST(RBitmap, ClipRectangleIsClampedAndFlipSwapsRows)
{
  RBitmap b(4, 3);
  b.SetClipRectangle(RRectangle{-5, 1, 10, 7});
  EXPECT_EQ(b.GetClipRectangle().x1, 0);
  EXPECT_EQ(b.GetClipRectangle().y1, 1);
  EXPECT_EQ(b.GetClipRectangle().x2, 3);
  EXPECT_EQ(b.GetClipRectangle().y2, 2);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x)
      b.PixelAt(x, y) = RColor(uint8_t(y), 0, 0, 255);
  // The clip set above starts at row 1, yet row 0 is swapped as well: flipping ignores the clip.
  b.FlipVertically();
  EXPECT_EQ(b.PixelAt(0, 0).red, 2);
  EXPECT_EQ(b.PixelAt(3, 1).red, 1);
  EXPECT_EQ(b.PixelAt(1, 2).red, 0);
}

TEST(RBitmap, FromSysBitmapMakesAlphaLessImagesOpaque)
{
  // The top byte is zero in all four pixels, which is taken to mean that the image has no alpha,
  // so it is set to 255.
  uint32_t pixels[4] = {0x00102030, 0x00405060, 0x00FFFFFF, 0};
  HBITMAP handle = CreateDIBSection32Copy(2, 2, pixels);
  ASSERT_NE(handle, nullptr);
  RSysBitmap system(handle, true);
  RBitmap b;
  ASSERT_TRUE(b.FromSysBitmap(system));
  EXPECT_EQ(b.PixelAt(1, 0).GetValue(), 0xFF405060u);
  EXPECT_EQ(b.GetClipRectangle().x2, 1);
}

struct HexCase
{
  const char* text;
  RColor color;
};

// Eight digits are read as red, green, blue and alpha; with six, alpha becomes 255. Shorter text
// is a plain number that fills from the blue end, so "12" gives blue 0x12. A leading # is not
// accepted and gives black.
TEST(ColorText, HexTextToColor)
{
  const HexCase cases[] = {
    {"FF800040", RColor(255, 128, 0, 64)}, {"ff8000", RColor(255, 128, 0, 255)}, {"#FF0000", RColor(0, 0, 0, 255)},
    {"", RColor(0, 0, 0, 255)},           {"12", RColor(0, 0, 0x12, 255)},
  };
  for (const HexCase& c : cases)
    EXPECT_EQ(HexTextToColor(c.text).GetValue(), c.color.GetValue()) << c.text;
  EXPECT_EQ(ColorToHexText(RColor(255, 128, 0, 64)), RString("FF800040"));
  EXPECT_EQ(HexTextToColor(ColorToHexText(RColor(1, 2, 3, 4))).GetValue(), RColor(1, 2, 3, 4).GetValue());
}

struct HSVCase
{
  RColor color;
  int32_t hue, saturation, value;
};

// Hue runs over 0 to 255 and not over degrees, so green is 85 and blue 170. A red with a little
// blue lies just below 0 and wraps to 255. Grey has no hue and reports 0.
TEST(ColorHSV, ConversionsBothWays)
{
  const HSVCase cases[] = {
    {RColor(255, 0, 0), 0, 255, 255},    {RColor(0, 0, 255), 170, 255, 255}, {RColor(255, 0, 10), 255, 255, 255},
    {RColor(90, 90, 90), 0, 0, 90},      {RColor(0, 255, 0), 85, 255, 255},
  };
  for (const HSVCase& c : cases)
  {
    int32_t h, s, v;
    c.color.GetHSV(h, s, v);
    EXPECT_EQ(h, c.hue);
    EXPECT_EQ(s, c.saturation);
    EXPECT_EQ(v, c.value);
  }
  RColor c(1, 2, 3, 77);
  // With saturation 0 the hue of 40 has no effect, and the alpha of 77 survives.
  c.SetFromHSV(40, 0, 120);
  EXPECT_EQ(c.GetValue(), RColor(120, 120, 120, 77).GetValue());
  c.SetFromHSV(0, 255, 255);
  EXPECT_EQ(c.GetValue(), RColor(255, 0, 0, 77).GetValue());
}
}  // namespace

namespace
{
struct LineCase
{
  double px, py, qx, qy;
  bool visible;
  double epx, epy, eqx, eqy;
};

// ClipLineF changes its arguments in place, so each case works on copies. The end points come back
// ordered by x, even when the line is not visible.
TEST(RBitmap, ClipLineF)
{
  RBitmap b(11, 11);  // clip 0..10
  const LineCase cases[] = {
    {-5, 5, 15, 5, true, 0, 5, 10, 5},
    {15, 5, -5, 5, true, 0, 5, 10, 5},       // swapped into x order
    {-5, 0, -1, 10, false, -5, 0, -1, 10},  // wholly left: points come back ordered
    {5, -10, 5, 20, true, 5, 0, 5, 10},
    {0, 0, 10, 10, true, 0, 0, 10, 10},
  };
  for (const LineCase& c : cases)
  {
    double px = c.px, py = c.py, qx = c.qx, qy = c.qy;
    EXPECT_EQ(b.ClipLineF(px, py, qx, qy), c.visible);
    EXPECT_DOUBLE_EQ(px, c.epx);
    EXPECT_DOUBLE_EQ(py, c.epy);
    EXPECT_DOUBLE_EQ(qx, c.eqx);
    EXPECT_DOUBLE_EQ(qy, c.eqy);
  }
  // A clip of one column has no width between x1 and x2, and a line running down that very column
  // is reported as not visible.
  RBitmap thin(1, 5);
  double px = 0, py = 0, qx = 0, qy = 4;
  EXPECT_FALSE(thin.ClipLineF(px, py, qx, qy));
}

TEST(RBitmap, WholeBitmapEditsAndSoftening)
{
  RBitmap b(3, 3);
  b.Fill(RColor(0, 0, 0, 0));
  b.PixelAt(1, 0) = RColor(200, 200, 200, 200);
  b.SoftenInterior(1.0);
  // Full amount: the centre takes the neighbours' quarters (only the upper one is lit).
  EXPECT_EQ(b.PixelAt(1, 1).red, (0 * 0 + 50 * 255) >> 8);
  b.InvertColors();
  EXPECT_EQ(b.PixelAt(0, 0).GetValue(), RColor(255, 255, 255, 0).GetValue());
  b.SetAlpha(7);
  EXPECT_EQ(b.PixelAt(2, 2).alpha, 7);
  RBitmap line(4, 1);
  line.Fill(RColor(100, 100, 100, 10));
  line.SetClipRectangle(RRectangle{1, 0, 3, 0});
  // The ends are given right to left and reach past the bitmap; the clip leaves columns 1 to 3.
  // Colours are modulated and then blended by alpha 200, while the target's alpha is replaced by
  // 200.
  line.ModulateHorizontalLineSetAlpha(5, 0, -2, RColor(255, 128, 0, 200));
  EXPECT_EQ(line.PixelAt(0, 0).GetValue(), RColor(100, 100, 100, 10).GetValue());
  const int32_t a = 200;
  // Modulating scales 100 + 1 by 255, and 101 * 255 >> 8 = 100 keeps the full value. The blend
  // then gives (100 * 200 + 100 * 55) >> 8 = 99.
  const uint8_t red = uint8_t((((101 * 255) >> 8) * a + 100 * (255 - a)) >> 8);
  EXPECT_EQ(line.PixelAt(2, 0).red, red);
  EXPECT_EQ(line.PixelAt(3, 0).alpha, 200);
}
// 16385 * 16384 is 16384 pixels more than 2 to the power of 28, and the product of the largest
// sizes does not fit in 32 bits. A failed Create also gives up the 3 x 2 pixels held before.
TEST(RBitmap, PixelLimitThrowsTheSystemsError)
{
  struct Case
  {
    int32_t width, height;
    bool system;
    const char* message;
  };
  const Case cases[] = {
    {32767, 32767, false, "Out of memory."},
    {16385, 16384, false, "Out of memory."},
    {0x7FFFFFFF, 0x7FFFFFFF, false, "Out of memory."},
    {32767, 32767, true, "Could not create system bitmap with direct access."},
  };
  for (const Case& c : cases)
  {
    RBitmap b(3, 2);
    try
    {
      b.Create(c.width, c.height, c.system);
      ADD_FAILURE() << c.width << "x" << c.height << " made";
    }
    catch (const RException& e)
    {
      EXPECT_EQ(e.GetMessage(), RString(c.message));
      EXPECT_EQ(e.GetCode(), 0);
    }
    ExpectEmpty(b);
  }
  RColor palette[256] = {};
  RBitmap indexed;
  EXPECT_THROW(indexed.CreateIndexed(16385, 16384, palette), RException);
  ExpectEmpty(indexed);
}
}  // namespace

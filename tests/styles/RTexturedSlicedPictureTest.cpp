// The nine-part cut drawn from pictures laid out once per size gives the pixels of the plain
// cut, over random images, corners, fill modes, sizes, opacities, operations and clips.

#include "graphics/drawer/RDrawerToRBitmap.h"
#include "styles/textured/RTexturedItem.h"
#include "tests/support/SeededRandom.h"

#include <gtest/gtest.h>

namespace
{
using RTextured::Image;

RColor RandomColor(SeededRandom& random, bool opaque)
{
  return RColor(uint8_t(random.Below(256)), uint8_t(random.Below(256)), uint8_t(random.Below(256)),
                opaque ? 255 : uint8_t(random.Below(4) == 0 ? 255 : random.Below(256)));
}

void FillRandom(RBitmap& b, SeededRandom& random, bool opaque)
{
  for (int32_t y = 0; y < b.GetHeight(); ++y)
    for (int32_t x = 0; x < b.GetWidth(); ++x)
      b.PixelAt(x, y) = RandomColor(random, opaque);
}

// A copy of the pixels, into a system-backed bitmap where asked.
void CopyInto(RBitmap& copy, const RBitmap& from, bool system)
{
  if (system)
    RDrawerToRBitmap::CreateBitmap(copy, from.GetWidth(), from.GetHeight());
  else
    copy.Create(from.GetWidth(), from.GetHeight());
  for (int32_t y = 0; y < from.GetHeight(); ++y)
    for (int32_t x = 0; x < from.GetWidth(); ++x)
      copy.PixelAt(x, y) = from.PixelAt(x, y);
}

// Random cuts drawn both ways onto plain or system-backed targets, with any fill modes or
// only tiles.
void ExpectLaidOutEqualsPlain(uint32_t seed, bool system, bool tiledOnly = false)
{
  SeededRandom random(seed);
  const RColorOp ops[] = {ColorOpAlphablend, ColorOpAlphablend, ColorOpCopy, ColorOpAdd, ColorOpModulate};
  for (int32_t round = 0; round < 600; ++round)
  {
    Image image;
    image.bitmap.Create(1 + int32_t(random.Below(20)), 1 + int32_t(random.Below(20)));
    FillRandom(image.bitmap, random, false);
    image.horizontalCorner = int32_t(random.Below(9));
    image.verticalCorner = int32_t(random.Below(9));
    image.fill = tiledOnly ? uint8_t(BitmapFillPattern) : uint8_t(random.Below(4));
    image.horizontalFill = tiledOnly ? uint8_t(BitmapFillPattern) : uint8_t(random.Below(4));
    image.verticalFill = tiledOnly ? uint8_t(BitmapFillPattern) : uint8_t(random.Below(4));
    const uint8_t alpha = random.Below(3) == 0 ? 255 : uint8_t(random.Below(256));
    const RColorOp op = ops[random.Below(std::size(ops))];

    RBitmap background(64, 48);
    FillRandom(background, random, random.Below(2) == 0);
    // Now and then the image's own size.
    const bool own = random.Below(4) == 0;
    const int32_t w = own ? image.bitmap.GetWidth() : 1 + int32_t(random.Below(50));
    const int32_t h = own ? image.bitmap.GetHeight() : 1 + int32_t(random.Below(40));
    // Mostly inside the bitmap, sometimes reaching past its edges.
    const bool inside = random.Below(4) != 0;
    const int32_t x = inside ? int32_t(random.Below(size_t(64 - w + 1))) : int32_t(random.Below(64)) - 8;
    const int32_t y = inside ? int32_t(random.Below(size_t(48 - h + 1))) : int32_t(random.Below(48)) - 8;
    const RRectangle target{x, y, x + w - 1, y + h - 1};
    // Mostly the whole bitmap as clip, sometimes a cut through the target.
    RRectangle clip{0, 0, 63, 47};
    if (random.Below(4) == 0)
      clip = {int32_t(random.Below(32)), int32_t(random.Below(24)), 32 + int32_t(random.Below(32)),
              24 + int32_t(random.Below(24))};

    RBitmap plain, laidOut;
    CopyInto(plain, background, system);
    CopyInto(laidOut, background, system);
    RDrawerToRBitmap plainDrawer(&plain);
    plainDrawer.SetClipRectangle(clip);
    const RRectangle source{0, 0, image.bitmap.GetWidth() - 1, image.bitmap.GetHeight() - 1};
    RTextured::DrawBitmapSliced(plainDrawer, target, image.bitmap, source, image.horizontalCorner,
                                image.verticalCorner, image.fill, image.horizontalFill, image.verticalFill, alpha, op);
    // Twice: the second draw takes the picture laid out by the first.
    for (int32_t pass = 0; pass < 2; ++pass)
    {
      RBitmap again;
      CopyInto(again, background, system);
      RDrawerToRBitmap drawer(pass == 0 ? &laidOut : &again);
      drawer.SetClipRectangle(clip);
      RTextured::DrawImageSliced(drawer, target, image, alpha, op);
      const RBitmap& drawn = pass == 0 ? laidOut : again;
      for (int32_t py = 0; py < 48; ++py)
        for (int32_t px = 0; px < 64; ++px)
          ASSERT_EQ(drawn.PixelAt(px, py), plain.PixelAt(px, py))
              << "round " << round << " pass " << pass << " at " << px << "," << py << " image "
              << image.bitmap.GetWidth() << "x" << image.bitmap.GetHeight() << " corners " << image.horizontalCorner
              << "," << image.verticalCorner << " fills " << int32_t(image.fill) << int32_t(image.horizontalFill)
              << int32_t(image.verticalFill) << " target " << w << "x" << h << " op " << int32_t(op) << " alpha "
              << int32_t(alpha);
    }
  }
}

TEST(RTexturedSlicedPictureTest, LaidOutPicturesDrawThePixelsOfThePlainCut)
{
  ExpectLaidOutEqualsPlain(0x51CE, false);
}

// Tiles are laid out also where the clip cuts the target.
TEST(RTexturedSlicedPictureTest, LaidOutTiledPicturesDrawThePixelsOfThePlainCutThroughAnyClip)
{
  ExpectLaidOutEqualsPlain(0x711E, false, true);
}

// On system-backed targets the window system's blends draw both.
TEST(RTexturedSlicedPictureTest, LaidOutPicturesOnSystemBitmapsDrawThePixelsOfThePlainCut)
{
  ExpectLaidOutEqualsPlain(0x5C5E, true);
}

// A target the clip cuts on a plain bitmap and other operations than "Alphablend" on a
// system-backed one take the plain road and lay out nothing; the window system's blends lay out
// a cut target whole, and the bitmap's own size is laid out as any other.
TEST(RTexturedSlicedPictureTest, OnlyWholeTargetsOnPlainBitmapsAreLaidOut)
{
  Image image;
  image.bitmap.Create(12, 12);
  image.bitmap.Fill(RColor(10, 20, 30, 200));
  image.horizontalCorner = image.verticalCorner = 4;
  struct Case
  {
    bool system;
    RColorOp op;
    RRectangle clip, target;
    size_t laidOut;
  };
  const Case cases[] = {
      {false, ColorOpAlphablend, {0, 0, 63, 63}, {2, 2, 41, 21}, 1},
      {false, ColorOpAlphablend, {0, 0, 30, 63}, {2, 2, 41, 21}, 0},
      {true, ColorOpAlphablend, {0, 0, 63, 63}, {2, 2, 41, 21}, 1},
      {true, ColorOpAlphablend, {0, 0, 30, 63}, {2, 2, 41, 21}, 1},
      {true, ColorOpAdd, {0, 0, 63, 63}, {2, 2, 41, 21}, 0},
      {false, ColorOpAlphablend, {0, 0, 63, 63}, {2, 2, 13, 13}, 1},
  };
  for (const Case& c : cases)
  {
    image.sliced.clear();
    RBitmap target;
    if (c.system)
      RDrawerToRBitmap::CreateBitmap(target, 64, 64);
    else
      target.Create(64, 64);
    RDrawerToRBitmap drawer(&target);
    drawer.SetClipRectangle(c.clip);
    RTextured::DrawImageSliced(drawer, c.target, image, 255, c.op);
    EXPECT_EQ(image.sliced.size(), c.laidOut) << c.system << " " << c.clip.x2 << " " << c.target.x2;
  }
}
}  // namespace

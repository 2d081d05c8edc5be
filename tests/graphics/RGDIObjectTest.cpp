#include <gtest/gtest.h>

#include "foundation/RException.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/bitmap/RSysBitmap.h"
#include "graphics/font/RAlphaMask.h"
#include "graphics/gdi/RCursor.h"
#include "graphics/gdi/RGDIObject.h"
#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32TestDriver.h"

namespace
{
int32_t CountOpaque(const RBitmap& b)
{
  int32_t n = 0;
  for (int32_t y = 0; y < b.GetHeight(); ++y)
    for (int32_t x = 0; x < b.GetWidth(); ++x)
      n += b.PixelAt(x, y).alpha == 255 ? 1 : 0;
  return n;
}

TEST(RGDIObject, HandlesAreReleasedAtTheLastReference)
{
  const int32_t before = RWin32TestDriver::GdiObjectCount();
  {
    RWin32Pen pen(1, RColor(16, 32, 48, 255));
    RWin32Pen copy(pen);
    EXPECT_EQ(pen.GetRecord()->count, 2);
    RWin32Brush hollow;
    EXPECT_FALSE(hollow.GetRecord()->owned);
    RWin32Region region(0, 0, 9, 9);
    RWin32DC dc;
    dc.CreateCompatibleWithDesktop();
    dc.SelectObject(hollow);
  }
  EXPECT_EQ(RWin32TestDriver::GdiObjectCount(), before);
  // The stock brush survives its wrapper.
  EXPECT_NE(GetStockObject(NULL_BRUSH), nullptr);
  RWin32Brush again;
  EXPECT_EQ(again.GetHandle(), GetStockObject(NULL_BRUSH));
}

TEST(RGDIObject, ColoursGoToGdiWithRedAndBlueSwapped)
{
  EXPECT_EQ(RColor(16, 32, 48, 255).ToColorRef(), 0x00302010u);
}

TEST(RWin32DC, DrawsInclusiveRectanglesIntoASystemBitmap)
{
  RBitmap target(30, 30, true);
  target.Fill(RColor(0, 0, 0, 0));
  {
    RWin32DC dc = target.GetSysBitmap()->CreateDC();
    RWin32Pen pen(1, RColor(255, 0, 0, 255));
    RWin32Brush brush(RColor(255, 0, 0, 255));
    dc.SelectObject(pen);
    dc.SelectObject(brush);
    dc.Rectangle(10, 10, 19, 19);
    dc.DeselectObject(brush);
    dc.DeselectObject(pen);
    EXPECT_NO_THROW(dc.AlphaBlend(5, 5, 4, 9, dc, 0, 0, 0, 0, 255, true));  // right < left: nothing
  }
  EXPECT_EQ(CountOpaque(target), 100);
  EXPECT_EQ(target.PixelAt(19, 19).alpha, 255);
  EXPECT_EQ(target.PixelAt(20, 19).alpha, 0);
}

TEST(RWin32DC, TiledRowsCutTheLastBand)
{
  RBitmap source(10, 30, true), target(10, 100, true);
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 10; ++x)
      source.PixelAt(x, y) = RColor(uint8_t(y), 0, 0, 255);
  target.Fill(RColor(0, 0, 0, 0));
  {
    RWin32DC t = target.GetSysBitmap()->CreateDC();
    RWin32DC s = source.GetSysBitmap()->CreateDC();
    t.AlphaBlendTiledRows(0, 0, 9, 99, s, 0, 0, 9, 29, 255, true);
    s.DeselectObject(*source.GetSysBitmap());
    t.DeselectObject(*target.GetSysBitmap());
  }
  const int32_t rows[] = {0, 29, 30, 59, 90, 99};
  const int32_t expected[] = {0, 29, 0, 29, 0, 9};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(target.PixelAt(0, rows[i]).red, expected[i]) << rows[i];
}

TEST(RSysBitmap, CreateDCClipsOnlyToAPartialClipRectangle)
{
  RBitmap target(100, 50, true);
  for (const RRectangle clip : {RRectangle{0, 0, 99, 49}, RRectangle{10, 0, 99, 49}})
  {
    target.Fill(RColor(0, 0, 0, 0));
    target.SetClipRectangle(clip);
    {
      RWin32DC dc = target.GetSysBitmap()->CreateDC();
      RWin32Brush brush(RColor(0, 255, 0, 255));
      RWin32Pen pen(1, RColor(0, 255, 0, 255));
      dc.SelectObject(brush);
      dc.SelectObject(pen);
      dc.Rectangle(0, 0, 99, 49);
      dc.DeselectObject(pen);
      dc.DeselectObject(brush);
    }
    EXPECT_EQ(target.PixelAt(5, 5).alpha, clip.x1 == 0 ? 255 : 0);
    EXPECT_EQ(target.PixelAt(50, 5).alpha, 255);
  }
}

TEST(RAlphaMask, RegionKeepsPixelsAtTheThreshold)
{
  RAlphaMask mask;
  mask.Create(2, 1);
  mask.SetValue(0, 0, 99);
  mask.SetValue(1, 0, 100);
  RWin32Region region = mask.CreateRegion(100);
  EXPECT_FALSE(PtInRegion(region.GetRegion(), 0, 0));
  EXPECT_TRUE(PtInRegion(region.GetRegion(), 1, 0));
}

TEST(RCursor, TransparentBitmapGivesAnEmptyCursor)
{
  RCursor cursor;
  cursor.bitmap = new RBitmap(4, 4);
  cursor.bitmap->Fill(RColor(255, 255, 255, 0));
  cursor.bitmap->PixelAt(1, 2) = RColor(255, 0, 0, 200);
  cursor.alphaThreshold = 128;
  cursor.hotspotX = 1;
  cursor.hotspotY = 2;
  const int32_t before = RWin32TestDriver::GdiObjectCount();
  {
    RWin32Cursor native(cursor);
    RWin32TestDriver::IconImage image;
    ASSERT_TRUE(RWin32TestDriver::ReadIcon(native.GetHandle(), image));
    EXPECT_FALSE(image.isIcon);
    EXPECT_EQ(image.hotspotX, 1);
    EXPECT_EQ(image.mask[0], 1);
    EXPECT_EQ(image.mask[2 * 4 + 1], 0);
    EXPECT_EQ(image.color[2 * 4 + 1] & 0xFFFFFFu, 0xFF0000u);
  }
  EXPECT_EQ(RWin32TestDriver::GdiObjectCount(), before);
  cursor.tags.Add(RCursor::NativeCursorTag, ROwnedPointer(new RWin32Cursor(cursor), ROwnedPointer::Owned));
  cursor.Clear();
  EXPECT_EQ(cursor.bitmap, nullptr);
  EXPECT_EQ(cursor.tags.Find(RCursor::NativeCursorTag), -1);
}

TEST(RBitmap, FromIconTakesTransparencyFromTheMask)
{
  RCursor cursor;
  cursor.bitmap = new RBitmap(2, 1);
  cursor.bitmap->PixelAt(0, 0) = RColor(10, 20, 30, 0);
  cursor.bitmap->PixelAt(1, 0) = RColor(40, 50, 60, 255);
  cursor.alphaThreshold = 128;
  RWin32Cursor native(cursor);
  RBitmap b;
  ASSERT_TRUE(b.FromIcon(native.GetHandle()));
  ASSERT_EQ(b.GetWidth(), 2);
  EXPECT_EQ(b.PixelAt(0, 0).alpha, 0);
  EXPECT_EQ(b.PixelAt(1, 0).GetValue(), RColor(40, 50, 60, 255).GetValue());
  EXPECT_FALSE(b.FromIcon(nullptr));
}
}  // namespace

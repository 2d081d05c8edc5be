#include <gtest/gtest.h>

#include <memory>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/bitmap/RSysBitmap.h"
#include "graphics/drawer/RDrawerToRBitmap.h"
#include "platform/win32/RWin32TestDriver.h"

// The DCs a drawer keeps between its GDI blits, seen through what the drawer draws and
// through the handles left behind.
namespace
{
const RColor Background(0, 0, 0, 255);

// An opaque source: GDI lays its premultiplied copy (c x 255 >> 8) over the target.
RBitmap OpaqueSource(uint8_t red)
{
  RBitmap source(4, 4);
  source.Fill(RColor(red, 40, 60, 255));
  return source;
}

uint32_t Blended(uint8_t red)
{
  const auto premultiplied = [](int32_t c) { return uint8_t(c * 255 >> 8); };
  return RColor(premultiplied(red), premultiplied(40), premultiplied(60), 255).GetValue();
}

void Blit(RDrawerToRBitmap& drawer, const RBitmap& source, int32_t x = 0, int32_t y = 0)
{
  drawer.BitBlt(RRectangle{x, y, x + 3, y + 3}, source, 0, 0, 255, ColorOpAlphablend);
}

TEST(RBlitDCs, BitmapsKeptSelectedAreLetGoWhenSelectedElsewhere)
{
  RBitmap source = OpaqueSource(200);
  RBitmap target(8, 8, true);
  target.Fill(Background);
  RDrawerToRBitmap drawer(&target);
  Blit(drawer, source);
  EXPECT_EQ(target.PixelAt(1, 1).GetValue(), Blended(200));
  // Both the target and the source copy can be selected into other DCs meanwhile.
  for (RSysBitmap* bitmap : {target.GetSysBitmap(), source.GetAlphaSysBitmap()})
  {
    RWin32DC other;
    ASSERT_NO_THROW(other = bitmap->CreateDC());
    other.DeselectObject(*bitmap);
  }
  // And the drawer still draws through its DCs afterwards.
  target.Fill(Background);
  Blit(drawer, source, 4, 4);
  EXPECT_EQ(target.PixelAt(5, 5).GetValue(), Blended(200));
  EXPECT_EQ(target.PixelAt(1, 1).GetValue(), Background.GetValue());
}

TEST(RBlitDCs, ReleasedAndRemadeBitmapsLeaveNoHandlesBehind)
{
  const int32_t before = RWin32TestDriver::GdiObjectCount();
  {
    auto source = std::make_unique<RBitmap>(OpaqueSource(100));
    RBitmap target(8, 8, true);
    target.Fill(Background);
    RDrawerToRBitmap drawer(&target);
    Blit(drawer, *source);
    const int32_t drawing = RWin32TestDriver::GdiObjectCount();
    // Releasing the premultiplied copy while it is selected deletes its handle all the same.
    RDrawerToRBitmap::UpdateBitmap(*source);
    EXPECT_EQ(RWin32TestDriver::GdiObjectCount(), drawing - 1);
    Blit(drawer, *source);
    EXPECT_EQ(RWin32TestDriver::GdiObjectCount(), drawing);
    source.reset();
    EXPECT_EQ(RWin32TestDriver::GdiObjectCount(), drawing - 1);  // its premultiplied copy
    // A target made anew at another size is drawn on, not the bitmap it had.
    target.Create(12, 6, true);
    target.Fill(Background);
    RBitmap other = OpaqueSource(30);
    Blit(drawer, other, 8, 2);
    EXPECT_EQ(target.PixelAt(10, 4).GetValue(), Blended(30));
    EXPECT_EQ(target.PixelAt(7, 4).GetValue(), Background.GetValue());
  }
  EXPECT_EQ(RWin32TestDriver::GdiObjectCount(), before);
}

TEST(RBlitDCs, EachBlitFollowsTheTargetsClipOfTheMoment)
{
  RBitmap source = OpaqueSource(250);
  RBitmap target(8, 8, true);
  target.Fill(Background);
  RDrawerToRBitmap drawer(&target);
  drawer.SetClipRectangle({0, 0, 1, 1});
  Blit(drawer, source);
  drawer.SetClipRectangle({2, 2, 7, 7});
  Blit(drawer, source, 1, 1);
  drawer.SetClipRectangle({0, 0, 7, 7});
  Blit(drawer, source, 4, 0);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
    {
      const bool drawn = (x <= 1 && y <= 1) || (x >= 2 && y >= 2 && x <= 4 && y <= 4) || (x >= 4 && y <= 3);
      EXPECT_EQ(target.PixelAt(x, y).GetValue(), drawn ? Blended(250) : Background.GetValue()) << x << "," << y;
    }
}

TEST(RBlitDCs, DrawersAliveTogetherShareSourcesAndChangeTargets)
{
  RBitmap first = OpaqueSource(10), second = OpaqueSource(90);
  RBitmap a(8, 8, true), b(8, 8, true), c(8, 8, true);
  for (RBitmap* t : {&a, &b, &c})
    t->Fill(Background);
  RDrawerToRBitmap one(&a), two(&b);
  for (int32_t round = 0; round < 3; ++round)
  {
    Blit(one, first, 2 * round, 0);
    Blit(two, first, 2 * round, 0);
    Blit(one, second, 0, 4);
    Blit(two, second, 0, 4);
  }
  for (RBitmap* t : {&a, &b})
  {
    EXPECT_EQ(t->PixelAt(7, 1).GetValue(), Blended(10));
    EXPECT_EQ(t->PixelAt(1, 5).GetValue(), Blended(90));
  }
  // A drawer given another target lets the old one go and draws on the new one.
  two.SetTarget(&c);
  Blit(two, second);
  EXPECT_EQ(c.PixelAt(0, 0).GetValue(), Blended(90));
  RWin32DC other;
  ASSERT_NO_THROW(other = b.GetSysBitmap()->CreateDC());
  other.DeselectObject(*b.GetSysBitmap());
}
}  // namespace

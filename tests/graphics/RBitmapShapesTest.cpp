/*
 * Draws shapes on small bitmaps through RBitmapShapes and compares single pixels, pixel counts and
 * pen positions with values worked out by hand. Bitmaps are refilled before a new case, because
 * blending reads what is already there. The pen is kept in the bitmap itself, so the line tests
 * are sequences in which one step starts where the last one ended. Where a system bitmap exists,
 * GDI drawing is told from the drawer's own by the absence of partly covered pixels.
 */
#include <gtest/gtest.h>

#include "foundation/RExceptionReporter.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/bitmap/RSysBitmap.h"
#include "graphics/drawer/RBitmapShapes.h"
#include "graphics/font/RAlphaMask.h"

namespace
{
const RColor Grey(100, 100, 100, 255);

// Walks the whole bitmap and not the clip rectangle, so ink that strays outside the clip is
// counted too.
int32_t CountColor(const RBitmap& b, RColor c)
{
  int32_t n = 0;
  for (int32_t y = 0; y < b.GetHeight(); ++y)
    for (int32_t x = 0; x < b.GetWidth(); ++x)
      n += b.PixelAt(x, y) == c;
  return n;
}
// Drops the alpha byte, because plain GDI drawing does not maintain it.
uint32_t RGB(RColor c)
{
  return c.GetValue() & 0xFFFFFF;
}
}  // namespace

// An opaque blend has to skip the usual scaling: 10 * 255 >> 8 would give 9, but 10 is expected.
// Alpha 254 does blend, and over black 200 * 254 >> 8 = 198.
TEST(RBitmapShapesTest, FillRectangleFastPathWritesTheBytesUnchanged)
{
  RBitmap b(8, 8);
  struct Case
  {
    RColor color;
    RColorOp op;
    RColor expected;
  } cases[] = {{RColor(10, 20, 30, 255), ColorOpAlphablend, RColor(10, 20, 30, 255)},
               {RColor(10, 20, 30, 0), ColorOpCopy, RColor(10, 20, 30, 0)},
               {RColor(200, 200, 200, 254), ColorOpAlphablend, RColor(198, 198, 198, 255)}};
  for (const Case& c : cases)
  {
    b.Fill(RColor(0, 0, 0, 255));
    b.SetClipRectangle({2, 2, 5, 5});
    // The clip leaves columns 2 to 5 and rows 3 to 5, the 4 * 3 pixels counted below. Pixel (2, 2)
    // lies above the rectangle and (6, 4) to the right of the clip.
    RBitmapShapes::FillRectangle(&b, {-3, 3, 20, 20}, c.color, c.op);
    EXPECT_EQ(b.PixelAt(3, 4), c.expected);
    EXPECT_EQ(b.PixelAt(2, 2), RColor(0, 0, 0, 255));
    EXPECT_EQ(b.PixelAt(6, 4), RColor(0, 0, 0, 255));
    EXPECT_EQ(CountColor(b, c.expected), 4 * 3);
    b.ResetClipRectangle();
    // With x1 = 5 and x2 = 4 the rectangle is empty, so the count stays at 12 although the clip is
    // gone.
    RBitmapShapes::FillRectangle(&b, {5, 0, 4, 7}, c.color, c.op);
    EXPECT_EQ(CountColor(b, c.expected), 4 * 3);
  }
}

// A rectangle one pixel tall or wide is its own outline: under blending operations the
// outline leaves exactly what a fill of the same rectangle leaves.
TEST(RBitmapShapesTest, ThinRectangleOutlinesBlendEachPixelOnce)
{
  const RRectangle thin[] = {{2, 3, 6, 3}, {4, 1, 4, 7}, {5, 5, 5, 5}, {-3, 2, 4, 2}, {6, -2, 6, 9}};
  // A plain copy would hide a second visit to a pixel. These operations work on the old target
  // value, so a pixel drawn twice differs from the filled one.
  for (RColorOp op : {ColorOpAlphablend, ColorOpAdd, ColorOpInvert, ColorOpAddAndOverflow})
    for (const RRectangle& r : thin)
    {
      RBitmap outlined(8, 8), filled(8, 8);
      outlined.Fill(Grey);
      filled.Fill(Grey);
      RBitmapShapes::Rectangle(&outlined, r, RColor(200, 30, 90, 120), op);
      RBitmapShapes::FillRectangle(&filled, r, RColor(200, 30, 90, 120), op);
      for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
          ASSERT_EQ(outlined.PixelAt(x, y).GetValue(), filled.PixelAt(x, y).GetValue())
            << "op " << int(op) << " rectangle " << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2 << " at " << x
            << "," << y;
    }
}

TEST(RBitmapShapesTest, GradientWeights)
{
  RBitmap b(5, 3);
  const RColor first(200, 100, 0, 255), second(0, 100, 200, 255);
  RBitmapShapes::FillRectangleGradient(&b, {0, 0, 4, 0}, first, second, 1, ColorOpCopy);
  // The weight of the second colour in column x is 255 * x / 4 rounded down, for instance 127 at x
  // = 2.
  const int32_t l[] = {0, 63, 127, 191, 255};
  for (int32_t x = 0; x < 5; ++x)
  {
    // Both weights add up to 255 but the sum is shifted by 8, so even the first column loses a
    // step: 200 * 255 >> 8 = 199.
    const int32_t m = 255 - l[x];
    EXPECT_EQ(b.PixelAt(x, 0), RColor(uint8_t(200 * m >> 8), uint8_t((100 * m + 100 * l[x]) >> 8),
                                      uint8_t(200 * l[x] >> 8), uint8_t(255 * 255 >> 8)))
      << x;
  }
  RBitmapShapes::FillRectangleGradient(&b, {0, 1, 4, 1}, first, second, 2, ColorOpCopy);
  EXPECT_EQ(b.PixelAt(3, 1), RColor(199, 99, 0, 254));
  RBitmapShapes::FillRectangleGradient(&b, {0, 0, 0, 2}, first, second, 2, ColorOpCopy);
  EXPECT_EQ(b.PixelAt(0, 1), RColor(uint8_t(200 * 128 >> 8), uint8_t((100 * 128 + 100 * 127) >> 8),
                                    uint8_t(200 * 127 >> 8), 254));
  EXPECT_EQ(b.PixelAt(0, 2), RColor(0, 99, 199, 254));
}

// Without runs, a pixel of zero coverage still goes through the colour operation and drops to 100
// * 255 >> 8 = 99. With runs it is skipped and keeps its 100.
TEST(RBitmapShapesTest, AlphaMaskWithAndWithoutRuns)
{
  RAlphaMask mask;
  mask.Create(4, 1);
  mask.SetValue(1, 0, 255);
  RBitmap b(6, 2);
  const RColor ink(0, 0, 0, 255);
  for (bool runs : {false, true})
  {
    // Runs come in the second pass, since nothing in the loop takes them away again.
    if (runs)
      mask.BuildRuns();
    b.Fill(Grey);
    RBitmapShapes::DrawAlphaMask(&b, {1, 0, 5, 1}, mask, 0, 0, ink, ColorOpAlphablend);
    EXPECT_EQ(b.PixelAt(2, 0), RColor(0, 0, 0, 255));
    EXPECT_EQ(b.PixelAt(1, 0), runs ? Grey : RColor(99, 99, 99, 255));
    EXPECT_EQ(b.PixelAt(5, 0), Grey);  // beyond the mask
    EXPECT_EQ(b.PixelAt(2, 1), Grey);
    b.Fill(Grey);
    // Starting at mask column 1 puts the covered entry on x = 0. The ink has alpha 0 and still
    // adds its full 10, so this operation scales by neither alpha nor coverage.
    RBitmapShapes::DrawAlphaMask(&b, {0, 0, 5, 0}, mask, 1, 0, RColor(10, 10, 10, 0), ColorOpAddAndOverflow);
    EXPECT_EQ(b.PixelAt(0, 0), RColor(110, 110, 110, 255));
    EXPECT_EQ(b.PixelAt(1, 0), runs ? Grey : RColor(110, 110, 110, 255));
  }
}

TEST(RBitmapShapesTest, PenOperations)
{
  RBitmap b(10, 10);
  b.Fill(RColor(0, 0, 0, 0));
  const RColor ink(255, 255, 255, 255);
  RBitmapShapes::MoveTo(&b, {2, 2});
  RBitmapShapes::LineTo(&b, {2, 2}, ink, ColorOpCopy);
  EXPECT_EQ(CountColor(b, ink), 0);
  RBitmapShapes::LineTo(&b, {6, 2}, ink, ColorOpNone);
  EXPECT_EQ(CountColor(b, ink), 0);
  // The pen has to be checked here. Had it moved to (6, 2), the next line would be a diagonal to
  // (2, 6), which also has five pixels.
  EXPECT_EQ(b.penX, 2);
  RBitmapShapes::LineTo(&b, {2, 6}, ink, ColorOpCopy);
  EXPECT_EQ(CountColor(b, ink), 5);
  EXPECT_EQ(b.penY, 6);

  b.Fill(RColor(0, 0, 0, 0));
  RPointList points;
  for (RPoint p : {RPoint{0, 0}, RPoint{5, 0}, RPoint{5, 0}, RPoint{5, 5}})
    points.Add(p);
  // Six pixels across and five new ones down make 11. The corner is shared, and the repeated point
  // (5, 0) adds nothing.
  RBitmapShapes::PolyLine(&b, false, points, ink, ColorOpCopy);
  EXPECT_EQ(CountColor(b, ink), 11);
  // PolyLine leaves the pen on its last point, (5, 5), which is already inked, so this line adds
  // five pixels and not six.
  RBitmapShapes::LineTo(&b, {0, 5}, ink, ColorOpCopy);
  EXPECT_EQ(CountColor(b, ink), 16);
  RBitmapShapes::PolyLine(&b, false, RPointList(), ink, ColorOpCopy);
  EXPECT_EQ(b.penX, 0);
  EXPECT_EQ(b.penY, 5);

  b.Fill(RColor(0, 0, 0, 0));
  RBitmapShapes::MoveToF(&b, {1.0, 1.0});
  RBitmapShapes::LineToF(&b, {1.0, 1.0}, ink, ColorOpCopy);
  EXPECT_EQ(CountColor(b, ink), 0);
  RBitmapShapes::LineToF(&b, {4.0, 1.0}, ink, ColorOpCopy);
  EXPECT_EQ(CountColor(b, ink), 4);
  EXPECT_EQ(b.penXF, 4.0);
}

TEST(RBitmapShapesTest, LineAAAndDottedLine)
{
  RBitmap b(6, 6);
  b.Fill(RColor(1, 2, 3, 4));
  RBitmapShapes::MoveTo(&b, {0, 0});
  RBitmapShapes::LineToAA(b, {5, 0}, RColor(9, 9, 9, 0), 240);
  EXPECT_EQ(b.PixelAt(3, 0), RColor(9, 9, 9, 240));
  EXPECT_EQ(b.penX, 5);
  // Unlike LineTo, a line whose two ends coincide still sets its one pixel.
  RBitmapShapes::DrawLineAA(b, 2, 3, 2, 3, RColor(9, 9, 9, 0), 100);
  EXPECT_EQ(b.PixelAt(2, 3), RColor(9, 9, 9, 100));
  b.Fill(RColor(0, 0, 0, 7));
  // Pixel x = 0 takes the second colour, 255 * 128 >> 8 = 127, and x = 1 the first, 255 * 255 >> 8
  // = 254. The target keeps its alpha of 7.
  RBitmapShapes::DrawDottedLine(b, 0, 5, 5, 5, RColor(255, 255, 255, 255), RColor(255, 255, 255, 128));
  EXPECT_EQ(b.PixelAt(1, 4), RColor(0, 0, 0, 7));
  EXPECT_EQ(b.PixelAt(0, 5), RColor(127, 127, 127, 7));
  EXPECT_EQ(b.PixelAt(1, 5), RColor(254, 254, 254, 7));
}

// The circle goes to GDI when the flag is set and alpha is 240; 239 falls short. GDI lays the ink
// down unblended and with hard edges, which is how the test recognises it.
TEST(RBitmapShapesTest, GDIPathForOpaqueColoursOnSystemBitmaps)
{
  RBitmap b(24, 24, true);
  ASSERT_NE(b.GetSysBitmap(), nullptr);
  struct Case
  {
    uint8_t alpha;
    bool system;
    bool gdi;
  } cases[] = {{240, true, true}, {239, true, false}, {255, false, false}};
  for (const Case& c : cases)
  {
    b.Fill(RColor(0, 0, 0, 255));
    const RColor ink(200, 40, 10, c.alpha);
    RBitmapShapes::FillCircle(&b, c.system, 12, 12, 6, ink, ColorOpAlphablend);
    int32_t exact = 0, partial = 0;
    for (int32_t y = 0; y < 24; ++y)
      for (int32_t x = 0; x < 24; ++x)
      {
        const uint32_t p = RGB(b.PixelAt(x, y));
        exact += p == RGB(ink);
        partial += p != 0 && p != RGB(ink);
      }
    // A circle of radius 6 covers about 113 pixels. The counts are added because at alpha 239 even
    // inner pixels are blended and count as partial.
    EXPECT_GT(exact + partial, 80) << int(c.alpha);
    if (c.gdi)
      EXPECT_EQ(partial, 0) << int(c.alpha);
    else
      EXPECT_GT(partial, 0) << int(c.alpha);
  }
  // The outline takes GDI on any system bitmap, without the drawer's flag.
  b.Fill(RColor(0, 0, 0, 255));
  RBitmapShapes::Rectangle(&b, {2, 2, 9, 9}, RColor(0, 0, 250, 240), ColorOpAlphablend);
  EXPECT_EQ(RGB(b.PixelAt(2, 5)), RGB(RColor(0, 0, 250)));
  EXPECT_EQ(RGB(b.PixelAt(9, 9)), RGB(RColor(0, 0, 250)));
  EXPECT_EQ(RGB(b.PixelAt(5, 5)), 0u);
  EXPECT_EQ(RGB(b.PixelAt(10, 10)), 0u);
  // Rounded rectangles take GDI only when the drawer allows it; GDI draws no graded pixels.
  for (bool system : {true, false})
  {
    b.Fill(RColor(0, 0, 0, 255));
    RBitmapShapes::RoundRectangle(&b, system, {2, 2, 20, 20}, 5, RColor(0, 250, 0, 255), ColorOpCopy);
    // Under ColorOpCopy a soft edge shows as an alpha strictly between 0 and 255. Alpha 0 is let
    // through because GDI drawing can leave that byte at zero.
    int32_t graded = 0;
    for (int32_t y = 0; y < 24; ++y)
      for (int32_t x = 0; x < 24; ++x)
        graded += b.PixelAt(x, y).alpha != 255 && b.PixelAt(x, y).alpha != 0;
    EXPECT_EQ(RGB(b.PixelAt(10, 2)), RGB(RColor(0, 250, 0))) << system;
    EXPECT_EQ(RGB(b.PixelAt(2, 2)), 0u) << system;
    if (system)
      EXPECT_EQ(graded, 0);
    else
      EXPECT_GT(graded, 0);
  }
  // A polygon of one point is refused by GDI; the failure is swallowed.
  RPointList one;
  one.Add(RPoint{3, 3});
  EXPECT_NO_THROW(RBitmapShapes::FillPolygon(&b, true, one, RColor(0, 0, 250, 255), ColorOpCopy));
  EXPECT_NO_THROW(RBitmapShapes::PolyLine(&b, true, one, RColor(0, 0, 250, 255), ColorOpCopy));
}

TEST(RBitmapShapesTest, NoTargetOrEmptyTargetDrawsNothing)
{
  RBitmap empty;
  // The cast gives both entries the type RBitmap*, without which the type of the list could not be
  // deduced.
  for (RBitmap* t : {static_cast<RBitmap*>(nullptr), &empty})
  {
    EXPECT_NO_THROW(RBitmapShapes::FillCircle(t, true, 1, 1, 3, Grey, ColorOpCopy));
    EXPECT_NO_THROW(RBitmapShapes::FillRectangle(t, {0, 0, 3, 3}, Grey, ColorOpModulate));
    EXPECT_NO_THROW(RBitmapShapes::LineTo(t, {3, 3}, Grey, ColorOpCopy));
  }
}

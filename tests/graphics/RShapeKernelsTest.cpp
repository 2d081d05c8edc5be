/*
 * Checks the raster kernels pixel by pixel by handing them a pixel op that logs each touch as (x,
 * y, coverage) in place of blending it. A kernel reports through either entry point of that op,
 * both append to one list in the fixture, and small helpers read the list back by pixel or by row.
 * Comparing whole lists therefore pins the drawing order and the number of touches as well as the
 * coverages. The list grows across calls until a test clears it, and a clip set on the bitmap
 * stays until it is replaced or reset. A few tests use real colour ops or call the clipping and
 * blending helpers directly, where the resulting value itself matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/raster/RCircleKernels.h"
#include "graphics/raster/RLineKernels.h"
#include "graphics/raster/RPixelOps.h"
#include "graphics/raster/RPolygonKernels.h"
#include "graphics/raster/RRectangleKernels.h"
#include "graphics/raster/RSpanKernels.h"

namespace
{
using Touch = std::tuple<int32_t, int32_t, int32_t>;  // x, y, coverage

// Records every touch in order instead of changing pixels.
struct Recorder
{
  RBitmap* target;
  std::vector<Touch>* touches;

  // The bitmap argument is ignored: the coordinates come ready from the kernel, so nothing has to
  // be looked up.
  void Apply(RBitmap&, int32_t x, int32_t y, uint8_t k) const { touches->emplace_back(x, y, k); }
  // Gets only a reference to the pixel, so the position is worked out from its address. That needs
  // the pixel to lie in target's own array, stored row after row without gaps: offset 45 in a
  // bitmap 40 wide is x 5, y 1. A Recorder must point at the same bitmap that the kernel draws on.
  void Mix(RColor& d, uint8_t k) const
  {
    const int64_t i = &d - target->GetPixels();
    touches->emplace_back(int32_t(i % target->GetWidth()), int32_t(i / target->GetWidth()), k);
  }
};

// Googletest builds a new fixture for each test, so clip and touches never carry over from one
// test to another, only between the calls within one.
struct KernelTest : ::testing::Test
{
  RBitmap bitmap{40, 40};
  std::vector<Touch> touches;
  Recorder Rec() { return Recorder{&bitmap, &touches}; }
  // Tells a pixel touched twice from one touched once; with a blending op the second touch would
  // apply its coverage again.
  int32_t CountAt(int32_t x, int32_t y) const
  {
    int32_t n = 0;
    for (const Touch& t : touches)
      n += std::get<0>(t) == x && std::get<1>(t) == y;
    return n;
  }
  // Gives the first touch only, and -1 when there is none. That keeps an untouched pixel apart
  // from one touched with coverage 0, which several tests expect. Where a pixel may be touched
  // more than once, CountAt has to be asked as well.
  int32_t CoverageAt(int32_t x, int32_t y) const
  {
    for (const Touch& t : touches)
      if (std::get<0>(t) == x && std::get<1>(t) == y)
        return std::get<2>(t);
    return -1;
  }
  // Columns touched on one row, in order.
  std::vector<int32_t> Row(int32_t y) const
  {
    // Repeats and drawing order are kept, so equality with Range also proves that the row was
    // walked left to right with no pixel touched twice.
    std::vector<int32_t> xs;
    for (const Touch& t : touches)
      if (std::get<1>(t) == y)
        xs.push_back(std::get<0>(t));
    return xs;
  }
};

// Both ends are included, as in the clip rectangles; b below a gives an empty list.
std::vector<int32_t> Range(int32_t a, int32_t b)
{
  std::vector<int32_t> v;
  for (int32_t x = a; x <= b; ++x)
    v.push_back(x);
  return v;
}
}  // namespace

TEST_F(KernelTest, LineStepsWithNeighbourCoverageInBothDirections)
{
  // The slope is 1/4, so at x = 1 the line lies at y = 0.25: row 0 gets 191 and row 1 gets 64.
  // Each pair sums to 255, and the two end points, lying exactly on a pixel, have no neighbour
  // touch.
  const std::vector<Touch> expected{{0, 0, 255}, {1, 0, 191}, {1, 1, 64}, {2, 1, 127}, {2, 0, 128},
                                    {3, 1, 191}, {3, 0, 64},  {4, 1, 255}};
  LineKernel(bitmap, 0, 0, 4, 1, Rec());
  EXPECT_EQ(touches, expected);
  touches.clear();
  // Swapped ends must give the same list in the same order, so the walk may not depend on the end
  // the caller names first.
  LineKernel(bitmap, 4, 1, 0, 0, Rec());
  EXPECT_EQ(touches, expected);
}

TEST_F(KernelTest, AxisDiagonalAndPointLinesAreFullCoverage)
{
  struct Case
  {
    // The pixel count is the longer of the two distances plus one, since both ends are drawn: x
    // from 3 to 9 gives 7, and a point gives 1.
    int32_t x1, y1, x2, y2, pixels;
  } cases[] = {{3, 5, 9, 5, 7}, {5, 9, 5, 2, 8}, {2, 2, 7, 7, 6}, {7, 2, 2, 7, 6}, {4, 4, 4, 4, 1}};
  for (const Case& c : cases)
  {
    touches.clear();
    LineKernel(bitmap, c.x1, c.y1, c.x2, c.y2, Rec());
    ASSERT_EQ(int32_t(touches.size()), c.pixels) << c.x1 << "," << c.y1;
    for (const Touch& t : touches)
      EXPECT_EQ(std::get<2>(t), 255);
  }
}

TEST_F(KernelTest, LineIsClippedAndPixelsOutsideAreSkipped)
{
  bitmap.SetClipRectangle({5, 5, 9, 9});
  LineKernel(bitmap, -100, 7, 100, 7, Rec());
  EXPECT_EQ(Row(7), Range(5, 9));
  touches.clear();
  // x never goes above 3 while the clip starts at 5, so no part of this line can be visible.
  LineKernel(bitmap, 0, 0, 3, 20, Rec());
  EXPECT_TRUE(touches.empty());
  touches.clear();
  // The ends are 4000000000 apart, more than int32_t holds, so the kernel has to take the
  // difference in a wider type. Near x = 0 the line is at about y = 7, inside the clip, which is
  // why some touches are required below; without that check the loop would pass on an empty list.
  LineKernel(bitmap, -2000000000, 6, 2000000000, 8, Rec());
  for (const Touch& t : touches)
    EXPECT_TRUE(RContains(bitmap.GetClipRectangle(), std::get<0>(t), std::get<1>(t)));
  EXPECT_FALSE(touches.empty());
}

TEST(RClipLineTest, ClipsOrdersAndRejects)
{
  struct Case
  {
    // The r values are the ends expected after clipping, compared only when left is true. In the
    // second case the line runs from right to left and comes back with the smaller x first: (10,
    // 2) to (-10, 2) becomes (0, 2) to (9, 2).
    int32_t x0, y0, x1, y1;
    bool left;
    int32_t rx0, ry0, rx1, ry1;
  } cases[] = {{-10, 5, 10, 5, true, 0, 5, 9, 5},
               {10, 2, -10, 2, true, 0, 2, 9, 2},
               {-5, -5, -1, 20, false, 0, 0, 0, 0},
               {3, 4, 6, 7, true, 3, 4, 6, 7},
               {-10, -10, 20, 20, true, 0, 0, 9, 9}};
  const RRectangle clip{0, 0, 9, 9};
  for (const Case& c : cases)
  {
    // RClipLine changes its arguments in place, so it works on copies and the table keeps the
    // input for the failure message.
    int32_t x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
    ASSERT_EQ(RClipLine(clip, x0, y0, x1, y1), c.left) << c.x0 << "," << c.y0;
    if (c.left)
    {
      EXPECT_EQ(std::make_tuple(x0, y0, x1, y1), std::make_tuple(c.rx0, c.ry0, c.rx1, c.ry1));
    }
  }
  // A clip whose x2 and y2 are below x1 and y1 holds no pixel, so even a line starting at its
  // corner is rejected.
  int32_t a = 0, b = 0, d = 5, e = 5;
  EXPECT_FALSE(RClipLine({0, 0, -1, -1}, a, b, d, e));
}

TEST_F(KernelTest, FractionalLineSpreadsEachPointOverFourPixels)
{
  // A point midway between four pixels gives each about a quarter of 255. Rounding makes that 63
  // or 64, 254 in all.
  LineFKernel(bitmap, 0.5, 0.5, 0.5, 0.5, Rec());
  EXPECT_EQ(touches, (std::vector<Touch>{{1, 1, 63}, {1, 0, 64}, {0, 1, 63}, {0, 0, 64}}));
  touches.clear();
  // With whole coordinates nothing is left over for row 1. The total of 11 shows that it isn't
  // even touched with coverage 0.
  LineFKernel(bitmap, 0.0, 0.0, 10.0, 0.0, Rec());
  EXPECT_EQ(Row(0), Range(0, 10));
  EXPECT_EQ(touches.size(), 11u);
}

TEST_F(KernelTest, NearVerticalFractionalLineWalksUpwardInY)
{
  // The fixture's bitmap has 40 rows, too few for this line. The recorder is pointed at the tall
  // bitmap as well, because Mix divides by the target's width.
  RBitmap tall(20, 1100);
  std::vector<Touch> t;
  Recorder rec{&tall, &t};
  LineFKernel(tall, 10.0, 0.0, 10.5, 1000.0, rec);
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(std::get<1>(t.front()), 0);
  EXPECT_GE(std::get<1>(t.back()), 999);
  t.clear();
  LineFKernel(tall, 10.0, 1000.0, 10.5, 0.0, rec);
  ASSERT_FALSE(t.empty());
  // The walk starts at the smaller y even though the line was given from y = 1000. At y = 0 the
  // line is at x = 10.5, so column 11 takes half the coverage.
  EXPECT_EQ(t.front(), Touch(11, 0, 127));
  EXPECT_GE(std::get<1>(t.back()), 999);
}

TEST_F(KernelTest, CircleOutlineCoverages)
{
  // The four axis points come first. The diagonal ones follow with coverage 0: they are touched,
  // though they add nothing.
  CircleKernel(bitmap, 20, 20, 1, Rec());
  EXPECT_EQ(touches, (std::vector<Touch>{{20, 21, 255}, {20, 19, 255}, {21, 20, 255}, {19, 20, 255},
                                         {21, 21, 0}, {21, 19, 0}, {19, 21, 0}, {19, 19, 0}}));
  touches.clear();
  CircleKernel(bitmap, 20, 20, 2, Rec());
  struct
  {
    // Offsets from the centre and the coverage expected there. At dx = 1 the radius 2 circle lies
    // at sqrt(4 - 1) = 1.732, so the outer pixel gets 0.732 * 255 = 186 and the inner one the
    // remaining 69.
    int32_t dx, dy, k;
  } r2[] = {{0, 2, 255}, {2, 0, 255}, {1, 2, 186}, {-1, -2, 186}, {2, 1, 186}, {-2, -1, 186}, {1, 1, 69}, {-1, -1, 69}};
  for (const auto& c : r2)
    EXPECT_EQ(CoverageAt(20 + c.dx, 20 + c.dy), c.k) << c.dx << "," << c.dy;
  touches.clear();
  CircleKernel(bitmap, 20, 20, 5, Rec());
  // At dx = 1 the height is sqrt(24) = 4.899, which splits into 229 outside and 26 inside. At dx =
  // 3 it is exactly 4, so the outer pixel gets 0 and the inner one 255.
  EXPECT_EQ(CoverageAt(21, 25), 229);
  EXPECT_EQ(CoverageAt(21, 24), 26);
  EXPECT_EQ(CoverageAt(23, 25), 0);
  EXPECT_EQ(CoverageAt(23, 24), 255);
  for (const Touch& t : touches)
    EXPECT_EQ(CountAt(std::get<0>(t), std::get<1>(t)), 1) << std::get<0>(t) << "," << std::get<1>(t);
}

TEST_F(KernelTest, RadiusZeroAndNegative)
{
  // With radius 0 the four axis points fall together, so the centre is touched four times at full
  // coverage.
  CircleKernel(bitmap, 7, 8, 0, Rec());
  EXPECT_EQ(touches, std::vector<Touch>(4, Touch{7, 8, 255}));
  touches.clear();
  FillCircleKernel(bitmap, 7, 8, 0, Rec());
  CircleKernel(bitmap, 7, 8, -3, Rec());
  FillCircleKernel(bitmap, 7, 8, -3, Rec());
  EXPECT_TRUE(touches.empty());
}

TEST_F(KernelTest, DiscRowsAndGrading)
{
  // Top and bottom rows have the same width, and the centre row reaches the full radius to both
  // sides, 20 - 4 to 20 + 4.
  FillCircleKernel(bitmap, 20, 20, 4, Rec());
  EXPECT_EQ(Row(16), Range(18, 22));
  EXPECT_EQ(Row(24), Range(18, 22));
  EXPECT_EQ(Row(20), Range(16, 24));
  EXPECT_EQ(CoverageAt(16, 20), 255);
  EXPECT_EQ(CoverageAt(24, 20), 255);
  touches.clear();
  FillCircleKernel(bitmap, 20, 20, 5, Rec());
  EXPECT_EQ(CoverageAt(20, 15), 255);
  EXPECT_EQ(CoverageAt(19, 15), 229);
  EXPECT_EQ(CoverageAt(21, 15), 229);
  EXPECT_EQ(CoverageAt(18, 15), 156);
  EXPECT_EQ(CoverageAt(22, 15), 156);
}

TEST_F(KernelTest, DiscCutAtItsCentreRowGradesTheLastRow)
{
  // The clip ends on the disc's centre row, so the widest row, 14 to 26, is also the last one
  // drawn.
  bitmap.SetClipRectangle({0, 0, 39, 20});
  FillCircleKernel(bitmap, 20, 20, 6, Rec());
  const std::vector<int32_t> last = Row(20);
  ASSERT_EQ(last, Range(14, 26));
  EXPECT_EQ(CoverageAt(20, 20), 255);
  EXPECT_EQ(CoverageAt(14, 20), 255);
  touches.clear();
  // Centre far outside, reaching in: only the visible part.
  bitmap.ResetClipRectangle();
  // The disc reaches x = -50 + 55 = 5, so only a sliver at the left edge of the bitmap is visible.
  FillCircleKernel(bitmap, -50, 20, 55, Rec());
  ASSERT_FALSE(touches.empty());
  for (const Touch& t : touches)
    EXPECT_TRUE(RContains(bitmap.GetClipRectangle(), std::get<0>(t), std::get<1>(t)));
}

TEST_F(KernelTest, SpansOrderTheirEndsAndClip)
{
  // The arguments are x, y, x. The ends arrive as 10 and 3 and still give a row walked upward from
  // 3.
  HLineKernel(bitmap, 10, 3, 3, Rec());
  EXPECT_EQ(Row(3), Range(3, 10));
  touches.clear();
  bitmap.SetClipRectangle({2, 2, 8, 8});
  // Row 1 lies just above the clip and column 9 just right of it, so a clip bound wrong by one
  // would show here.
  HLineKernel(bitmap, -5, 1, 50, Rec());
  VLineKernel(bitmap, 9, 0, 20, Rec());
  EXPECT_TRUE(touches.empty());
  HLineKernel(bitmap, -5, 4, 50, Rec());
  EXPECT_EQ(Row(4), Range(2, 8));
}

TEST(RSpanKernelTest, AddAndOverflowWraps)
{
  RBitmap bitmap(4, 1);
  bitmap.Fill(RColor(0x90, 0x90, 0x90, 0x33));
  // Each colour channel sums to 0x90 + 0x80 = 0x110 and keeps the low byte, 0x10. The
  // destination's alpha stays 0x33.
  HLineKernel(bitmap, 0, 0, 3, RColorPixelOp<ColorOpAddAndOverflow>{RColor(0x80, 0x80, 0x80, 0x10)});
  EXPECT_EQ(bitmap.PixelAt(2, 0), RColor(0x10, 0x10, 0x10, 0x33));
}

TEST_F(KernelTest, RectangleOutlineTouchesEachPixelOnce)
{
  struct
  {
    // Corners are inclusive. The first case has two rows of 11 and two sides of 4, as the corners
    // belong to the rows. Rectangles one or two pixels thick are all edge, so their count is the
    // full area.
    RRectangle r;
    size_t pixels;
  } cases[] = {{{10, 10, 20, 15}, 11u * 2 + 4u * 2}, {{2, 3, 6, 4}, 10u}, {{2, 3, 6, 3}, 5u},
               {{4, 1, 4, 7}, 7u},  {{5, 5, 5, 5}, 1u},  {{7, 2, 8, 9}, 16u}};
  for (const auto& c : cases)
  {
    touches.clear();
    RectangleKernel(bitmap, c.r, Rec());
    EXPECT_EQ(touches.size(), c.pixels) << c.r.x1 << "," << c.r.y1;
    for (const Touch& t : touches)
    {
      EXPECT_EQ(CountAt(std::get<0>(t), std::get<1>(t)), 1) << c.r.x1 << "," << c.r.y1;
      EXPECT_TRUE(RContains(c.r, std::get<0>(t), std::get<1>(t)));
    }
  }
  touches.clear();
  RectangleKernel(bitmap, {2, 3, 6, 3}, Rec());
  EXPECT_EQ(Row(3), Range(2, 6));
  EXPECT_TRUE(Row(2).empty());
  EXPECT_TRUE(Row(4).empty());
}

TEST_F(KernelTest, FillRoundRectCornersAndLimits)
{
  FillRoundRectKernel(bitmap, {0, 0, 20, 20}, 4, Rec());
  // Sorted before comparing, so this test fixes which columns of the row are touched but not their
  // order.
  std::vector<int32_t> row0 = Row(0);
  std::sort(row0.begin(), row0.end());
  EXPECT_EQ(row0, Range(2, 18));
  EXPECT_EQ(CoverageAt(2, 0), 134);
  EXPECT_EQ(CoverageAt(3, 0), 223);
  EXPECT_EQ(CoverageAt(17, 0), 223);
  EXPECT_EQ(CoverageAt(18, 0), 134);
  // 0, not -1: the kernel visits this corner pixel but gives it no coverage.
  EXPECT_EQ(CoverageAt(0, 1), 0);
  EXPECT_EQ(CoverageAt(20, 1), 0);
  for (const Touch& t : touches)
    EXPECT_EQ(CountAt(std::get<0>(t), std::get<1>(t)), 1);

  // Radius 100 on 20 x 10 acts as radius 5; radius 0 fills every pixel once.
  std::vector<Touch> limited;
  touches.clear();
  FillRoundRectKernel(bitmap, {0, 0, 20, 10}, 100, Rec());
  limited.swap(touches);
  FillRoundRectKernel(bitmap, {0, 0, 20, 10}, 5, Rec());
  EXPECT_EQ(limited, touches);
  touches.clear();
  FillRoundRectKernel(bitmap, {3, 4, 9, 7}, 0, Rec());
  EXPECT_EQ(touches.size(), 7u * 4u);
  EXPECT_EQ(CountAt(9, 7), 1);
  EXPECT_EQ(CoverageAt(9, 7), 255);
  touches.clear();
  // The first rectangle is inverted in x, the second has a negative radius. Together they must add
  // up to one plain 7 x 4 fill; the cairo reference likewise skips inverted rectangles and raises
  // a negative radius to 0.
  FillRoundRectKernel(bitmap, {9, 4, 3, 7}, 2, Rec());
  FillRoundRectKernel(bitmap, {3, 4, 9, 7}, -4, Rec());
  EXPECT_EQ(touches.size(), 7u * 4u);
}

TEST_F(KernelTest, RoundRectOutlineCornersMeetTheSides)
{
  // The radius is limited to half the shorter side in whole numbers: 5 / 2 = 2, so 10 and 2 must
  // draw the same.
  RoundRectangleKernel(bitmap, {0, 0, 9, 5}, 10, Rec());
  std::vector<Touch> limited;
  limited.swap(touches);
  RoundRectangleKernel(bitmap, {0, 0, 9, 5}, 2, Rec());
  EXPECT_EQ(limited, touches);
  touches.clear();
  // Radius 0: the sides stop one short and the axis points close the corners.
  RoundRectangleKernel(bitmap, {2, 2, 6, 5}, 0, Rec());
  EXPECT_EQ(CountAt(6, 5), 2);
  EXPECT_EQ(CountAt(2, 2), 2);
  EXPECT_EQ(CountAt(6, 2), 2);
  EXPECT_EQ(CountAt(2, 5), 2);
  EXPECT_EQ(CountAt(4, 2), 1);
  touches.clear();
  RoundRectangleKernel(bitmap, {0, 0, 20, 20}, 4, Rec());
  // These are the points where a corner arc meets a straight side, 4 pixels before the corner;
  // less than full coverage would leave a visible notch.
  EXPECT_EQ(CoverageAt(16, 20), 255);
  EXPECT_EQ(CoverageAt(20, 16), 255);
  EXPECT_EQ(CoverageAt(0, 16), 255);
  EXPECT_EQ(CoverageAt(10, 0), 255);
  EXPECT_EQ(CountAt(10, 0), 1);
}

namespace
{
// Lets a test write a polygon's corners in place; an empty list gives the polygon without points
// that DegeneratePolygons needs.
RList<RVector2DT<int32_t>> Points(std::initializer_list<RVector2DT<int32_t>> list)
{
  RList<RVector2DT<int32_t>> points;
  for (const auto& p : list)
    points.Add(p);
  return points;
}
}  // namespace

TEST_F(KernelTest, PolygonSpanRule)
{
  // The right and bottom edges are filled too: 7 columns by 4 rows make 28.
  FillPolygonKernel(bitmap, Points({{2, 2}, {8, 2}, {8, 5}, {2, 5}}), Rec());
  for (int32_t y = 2; y <= 5; ++y)
    EXPECT_EQ(Row(y), Range(2, 8)) << y;
  EXPECT_EQ(touches.size(), 28u);

  touches.clear();
  FillPolygonKernel(bitmap, Points({{2, 2}, {12, 6}, {2, 10}}), Rec());
  EXPECT_EQ(Row(6), Range(2, 12));
  EXPECT_EQ(Row(2), Range(2, 2));
  EXPECT_EQ(Row(10), Range(2, 2));

  touches.clear();
  // On row 6 the notches end in the vertices (5, 6) and (16, 6). These may neither split a span
  // nor have their pixel drawn twice, while the gap at columns 10 and 11 stays open down to row 8.
  FillPolygonKernel(
    bitmap, Points({{1, 12}, {1, 1}, {5, 6}, {9, 1}, {9, 8}, {12, 8}, {12, 1}, {16, 6}, {20, 1}, {20, 12}}), Rec());
  std::vector<int32_t> expected = Range(1, 9), right = Range(12, 20);
  expected.insert(expected.end(), right.begin(), right.end());
  EXPECT_EQ(Row(6), expected);
  for (const Touch& t : touches)
    EXPECT_EQ(CountAt(std::get<0>(t), std::get<1>(t)), 1);
}

TEST_F(KernelTest, DegeneratePolygons)
{
  // Two points act as a polygon without area and give one pixel per row: row 6 is halfway down, so
  // x = 5.
  FillPolygonKernel(bitmap, Points({{2, 2}, {8, 10}}), Rec());
  EXPECT_EQ(Row(2), Range(2, 2));
  EXPECT_EQ(Row(6), Range(5, 5));
  EXPECT_EQ(Row(10), Range(8, 8));
  EXPECT_EQ(touches.size(), 9u);
  touches.clear();
  // A flat outline, a single point and an empty list each draw nothing, unlike the two points
  // above.
  FillPolygonKernel(bitmap, Points({{1, 3}, {5, 3}, {9, 3}}), Rec());
  FillPolygonKernel(bitmap, Points({{4, 4}}), Rec());
  FillPolygonKernel(bitmap, Points({}), Rec());
  EXPECT_TRUE(touches.empty());
}

TEST_F(KernelTest, ClippedAndSelfIntersectingPolygons)
{
  bitmap.SetClipRectangle({0, 4, 6, 8});
  FillPolygonKernel(bitmap, Points({{2, 0}, {14, 12}, {-4, 12}}), Rec());
  ASSERT_FALSE(touches.empty());
  for (const Touch& t : touches)
    EXPECT_TRUE(RContains({0, 4, 6, 8}, std::get<0>(t), std::get<1>(t)));
  // Unclipped, row 8 would run from 2 - 4 = -2 to 2 + 8 = 10, so both ends are cut here.
  EXPECT_EQ(Row(8), Range(0, 6));
  touches.clear();
  bitmap.ResetClipRectangle();
  // Two lobes meeting where the outline crosses itself: each lobe keeps its own spans.
  FillPolygonKernel(bitmap, Points({{2, 2}, {12, 12}, {12, 2}, {2, 12}}), Rec());
  for (const Touch& t : touches)
    EXPECT_EQ(CountAt(std::get<0>(t), std::get<1>(t)), 1);
  // Row 4 crosses the outline at x = 2, 4, 10 and 12. The pairs 2 to 4 and 10 to 12 are filled,
  // and the space between the lobes stays empty.
  std::vector<int32_t> row4 = Range(2, 4), right = Range(10, 12);
  row4.insert(row4.end(), right.begin(), right.end());
  EXPECT_EQ(Row(4), row4);
  EXPECT_EQ(Row(2), (std::vector<int32_t>{2, 12}));
}

TEST(RLineOpsTest, AlphaLineAndDottedLine)
{
  RBitmap bitmap(8, 3);
  bitmap.Fill(RColor(0, 0, 0, 0));
  // The alpha stored is the 240 given to the op, not the 7 in the colour.
  LineKernel(bitmap, 3, 1, 3, 1, RAlphaLinePixelOp{RColor(10, 20, 30, 7), 240});
  EXPECT_EQ(bitmap.PixelAt(3, 1), RColor(10, 20, 30, 240));
  bitmap.Fill(RColor(0, 0, 0, 255));
  // On row 0 even columns take the first colour and odd ones the second. Blending at full coverage
  // yields 254 here, not 255.
  LineKernel(bitmap, 0, 0, 7, 0,
             RCheckerLinePixelOp{RCheckerPixelOp{RColor(255, 255, 255, 255), RColor(255, 0, 0, 255)}});
  for (int32_t x = 0; x < 8; ++x)
    EXPECT_EQ(bitmap.PixelAt(x, 0), x % 2 ? RColor(254, 0, 0, 255) : RColor(254, 254, 254, 255)) << x;
}

TEST(RSpanKernelTest, VectorBlendRunMatchesThePixelRule)
{
  // 37 is odd, so a run taken in blocks of 4 or 8 pixels leaves a remainder that must blend by the
  // same rule.
  std::vector<RColor> pixels(37), expected;
  uint32_t seed = 12345;
  for (RColor& p : pixels)
  {
    seed = seed * 1103515245u + 12345u;
    p = RColor::FromValue(seed);
  }
  // Both ends of the alpha range and both sides of its middle, where rounding is most likely to
  // differ.
  for (int32_t a : {0, 1, 127, 128, 254, 255})
  {
    const RColor color = RColor::FromValue(0x5AF0117Fu);
    std::vector<RColor> run = pixels;
    expected = pixels;
    for (RColor& p : expected)
      RPixelRule<ColorOpAlphablend>::Combine(p, color, a);
    RBlendColorRun(run.data(), int32_t(run.size()), color, a);
    for (size_t i = 0; i < run.size(); ++i)
      EXPECT_EQ(run[i], expected[i]) << "alpha " << a << " pixel " << i;
  }
}

TEST_F(KernelTest, FractionalLineOutsideOrNotFiniteDrawsNothing)
{
  bitmap.SetClipRectangle({5, 5, 9, 9});
  LineFKernel(bitmap, 0.0, 0.0, 4.0, 20.0, Rec());
  // Both lines start inside the clip, so it is the NaN or infinite end alone that must stop them.
  LineFKernel(bitmap, 6.0, 6.0, std::nan(""), 8.0, Rec());
  LineFKernel(bitmap, 6.0, 6.0, 8.0, INFINITY, Rec());
  EXPECT_TRUE(touches.empty());
  LineFKernel(bitmap, -20.0, 7.0, 40.0, 7.0, Rec());
  EXPECT_EQ(Row(7), Range(5, 9));
}

struct ClippedLineF
{
  double x1, y1, x2, y2;
  RRectangle clip;
};

// A repaint of a part: the pixels under a clip get what the whole line gives them, whichever
// end the line starts at and however the clip cuts it.
TEST_F(KernelTest, FractionalLineUnderAClipGivesThePixelsWhatTheWholeLineGives)
{
  const ClippedLineF cases[] = {
      {-3.7, 7.4, 30.2, 7.4, {5, 0, 20, 39}},      // flat, cut at both ends
      {30.2, 7.4, -3.7, 7.4, {5, 0, 20, 39}},      // the same from the right
      {0.37, 3.6, 38.9, 20.1, {11, 8, 13, 39}},    // slanting, narrow clip
      {2.5, 2.5, 9.3, 37.75, {0, 11, 39, 17}},     // steep, cut above and below
      {10.2, 38.5, 10.6, 0.25, {0, 4, 39, 30}},    // nearly vertical, drawn upward
      {-0.6, 12.3, 25.0, 12.3, {0, 0, 6, 39}},     // starts left of the bitmap
      {1.3, 20.5, 37.9, 21.2, {17, 0, 17, 39}},    // a clip one column wide
  };
  for (const ClippedLineF& c : cases)
  {
    touches.clear();
    // Needed on each pass, since the clip of the previous case is still set and would cut the
    // whole line too.
    bitmap.ResetClipRectangle();
    LineFKernel(bitmap, c.x1, c.y1, c.x2, c.y2, Rec());
    // The whole line's touches that fall in the clip, in drawing order. The clipped line must
    // repeat them exactly, which fails if clipping moves the start of the walk and shifts the
    // fractions.
    std::vector<Touch> inside;
    for (const Touch& t : touches)
      if (RContains(c.clip, std::get<0>(t), std::get<1>(t)))
        inside.push_back(t);
    // Guards against a case whose line misses its clip: two empty lists would agree and prove
    // nothing.
    ASSERT_FALSE(inside.empty()) << c.x1 << "," << c.y1;
    touches.clear();
    bitmap.SetClipRectangle(c.clip);
    LineFKernel(bitmap, c.x1, c.y1, c.x2, c.y2, Rec());
    EXPECT_EQ(touches, inside) << c.x1 << "," << c.y1;
  }
  // A line from far away visits only the steps near the clip.
  touches.clear();
  bitmap.SetClipRectangle({5, 5, 9, 9});
  LineFKernel(bitmap, -1e12, 7.5, 1e12, 7.5, Rec());
  EXPECT_EQ(Row(7), Range(5, 9));
  // y = 7.5 is shared between rows 7 and 8, so five columns give ten touches.
  EXPECT_EQ(touches.size(), 10u);
  touches.clear();
  // These ends are far beyond any integer type, so they have to be cut before being turned into
  // pixel positions. The clip has 25 pixels, which makes 100 a loose limit.
  LineFKernel(bitmap, -1e300, -1e300, 1e300, 1e300, Rec());
  EXPECT_LT(touches.size(), 100u);
  for (const Touch& t : touches)
    EXPECT_TRUE(RContains(bitmap.GetClipRectangle(), std::get<0>(t), std::get<1>(t)));
}

// Both kinds of line over seeded random lines (some from far outside) and clips: what a clip
// lets through is what the whole line gives those pixels.
TEST_F(KernelTest, LinesUnderRandomClipsGiveThePixelsWhatTheWholeLinesGive)
{
  // The fixed seed lets a failing n be repeated with the same standard library. Adding, removing
  // or reordering draws from the generator changes all later cases.
  std::mt19937 random(42);
  // Reaches far pixels beyond 0 and 40 on both sides.
  auto coordinate = [&](int32_t far) {
    return std::uniform_int_distribution<int32_t>(-far, 40 + far)(random);
  };
  auto fraction = [&] { return std::uniform_real_distribution<double>(0.0, 1.0)(random); };
  for (int32_t n = 0; n < 3000; ++n)
  {
    const int32_t far = n % 10 == 0 ? 100000 : 12;
    int32_t x1 = coordinate(far), y1 = coordinate(far), x2 = coordinate(far), y2 = coordinate(far);
    if (n % 20 == 0)
    {
      // Millions of pixels long, across the bitmap.
      x1 -= 3000000;
      x2 += 3000000;
      y1 = coordinate(12);
      y2 = coordinate(12);
    }
    // Both may come out as 40, one past the bitmap. The far corner is then held to 39, the clip is
    // inverted and holds no pixel, and both lists must be empty.
    const int32_t cx = coordinate(0), cy = coordinate(0);
    const RRectangle clip{cx, cy, std::min(39, cx + int32_t(fraction() * 12)),
                          std::min(39, cy + int32_t(fraction() * 12))};
    const double fx1 = x1 + fraction(), fy1 = y1 + fraction(), fx2 = x2 + fraction(), fy2 = y2 + fraction();
    for (const bool fractional : {false, true})
    {
      // Clears the list first, so each pass holds one line only; both passes use the same ends and
      // differ just in the clip.
      auto draw = [&] {
        touches.clear();
        if (fractional)
          LineFKernel(bitmap, fx1, fy1, fx2, fy2, Rec());
        else
          LineKernel(bitmap, x1, y1, x2, y2, Rec());
      };
      bitmap.ResetClipRectangle();
      draw();
      std::vector<Touch> inside;
      for (const Touch& t : touches)
        if (RContains(clip, std::get<0>(t), std::get<1>(t)))
          inside.push_back(t);
      bitmap.SetClipRectangle(clip);
      draw();
      ASSERT_EQ(touches, inside) << n << (fractional ? " fractional" : " integer");
    }
  }
}

TEST_F(KernelTest, HugeRoundRectsVisitOnlyTheClip)
{
  bitmap.SetClipRectangle({0, 0, 9, 9});
  // The width is 4000000000, too large for int32_t, so sizes and corner centres need wider
  // arithmetic. The left corners end near x = -1000000000, far from the clip, which lies in the
  // straight part between them.
  FillRoundRectKernel(bitmap, {-2000000000, -3, 2000000000, 1999999999}, 1000000000, Rec());
  // Here the width limits the radius to 8 / 2 = 4, and it is the height that exceeds int32_t.
  FillRoundRectKernel(bitmap, {-3, -2000000000, 5, 2000000000}, 1000000000, Rec());
  for (const Touch& t : touches)
    EXPECT_TRUE(RContains(bitmap.GetClipRectangle(), std::get<0>(t), std::get<1>(t)));
  EXPECT_FALSE(touches.empty());
  touches.clear();
  // A corner cut by the clip keeps the coverages of its own positions.
  std::vector<Touch> whole;
  bitmap.ResetClipRectangle();
  FillRoundRectKernel(bitmap, {0, 0, 20, 20}, 4, Rec());
  whole.swap(touches);
  bitmap.SetClipRectangle({1, 0, 3, 2});
  FillRoundRectKernel(bitmap, {0, 0, 20, 20}, 4, Rec());
  size_t inside = 0;
  for (const Touch& t : whole)
    if (RContains({1, 0, 3, 2}, std::get<0>(t), std::get<1>(t)))
    {
      ++inside;
      // Looks each touch up by value, so the order may differ. As the whole shape touches a pixel
      // once, equal counts below then rule out extra touches.
      EXPECT_NE(std::find(touches.begin(), touches.end(), t), touches.end());
    }
  EXPECT_EQ(touches.size(), inside);
  // The clip holds 9 pixels, but row 0 of this shape starts at column 2, so (1, 0) is missing.
  EXPECT_EQ(inside, 8u);
}

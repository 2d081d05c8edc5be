/*
 * Compares the blitting, tiling and stretching kernels with simple references computed pixel by
 * pixel. Targets start out filled with a sentinel or with known random pixels, so a write outside
 * the permitted area shows as clearly as a wrong value inside it. The early tests use
 * position-coded sources and hand-computed numbers. The later ones feed the same random input to a
 * fast routine and to its plain counterpart and demand identical bytes, with fixed seeds so that a
 * failing round can be repeated.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/raster/RBitmapKernels.h"

namespace
{
// Its alpha of 4 keeps it apart from the colours made by Code, which have alpha 255.
const RColor Sentinel(1, 2, 3, 4);

// Source pixel colours encode their position, so a reference can tell which one landed.
RColor Code(int32_t x, int32_t y)
{
  // Pixel (3, 2) becomes red 13, green 12. The channels are bytes, so positions stay distinct up
  // to 245; the coded sources here reach 19.
  return RColor(uint8_t(10 + x), uint8_t(10 + y), 200, 255);
}

void FillSource(RBitmap& source)
{
  for (int32_t y = 0; y < source.GetHeight(); ++y)
    for (int32_t x = 0; x < source.GetWidth(); ++x)
      source.PixelAt(x, y) = Code(x, y);
}

// In C++ the remainder takes the sign of a, so -1 % 2 is -1. Adding b and reducing again gives 1,
// the column to the left of a tile's start. b must be positive.
int64_t Mod(int64_t a, int64_t b)
{
  return ((a % b) + b) % b;
}

struct Geometry
{
  int32_t sourceWidth, sourceHeight;
  RRectangle clip;  // before clamping to the 8 x 6 target
  RRectangle destination;
  // The source pixel that belongs to the unclipped corner (x1, y1) of the destination; it may lie
  // outside the source.
  int32_t sx, sy;
};

// The rows cover destinations over each edge, reversed and single-pixel rectangles, sources that
// are empty or start outside themselves, and a reversed clip. The last one has extents that
// overflow 32-bit arithmetic.
const Geometry Geometries[] = {
  {4, 4, {0, 0, 7, 5}, {2, 1, 5, 4}, 0, 0},
  {4, 4, {0, 0, 7, 5}, {-3, -2, 2, 2}, 0, 0},
  {4, 4, {0, 0, 7, 5}, {0, 0, 3, 3}, -3, -1},
  {4, 4, {0, 0, 7, 5}, {5, 3, 12, 9}, 1, 1},
  {4, 4, {2, 1, 5, 4}, {0, 0, 7, 5}, 0, 0},
  {4, 4, {0, 0, 7, 5}, {3, 3, 3, 3}, 2, 2},
  {4, 4, {0, 0, 7, 5}, {3, 3, 2, 3}, 0, 0},
  {4, 4, {0, 0, 7, 5}, {3, 3, 3, 2}, 0, 0},
  {1, 1, {0, 0, 7, 5}, {-1, -1, 8, 6}, -1, -1},
  {1, 1, {0, 0, 7, 5}, {0, 0, 7, 5}, 0, 0},
  {20, 20, {0, 0, 7, 5}, {-5, -5, 30, 30}, 3, 4},
  {20, 20, {1, 1, 6, 4}, {-100, -100, 100, 100}, 50, 50},
  {20, 20, {0, 0, 7, 5}, {0, 0, 7, 5}, 18, 19},
  {20, 20, {0, 0, 7, 5}, {0, 0, 7, 5}, 20, 0},
  {0, 0, {0, 0, 7, 5}, {0, 0, 7, 5}, 0, 0},
  {3, 2, {7, 5, 7, 5}, {6, 4, 9, 9}, 0, 0},
  {3, 2, {5, 0, 2, 5}, {0, 0, 7, 5}, 0, 0},
  {5, 5, {-10, -10, 100, 100}, {-2147483647, -2147483647, 2147483647, 2147483647}, -2147483647, 0},
};

class KernelClipping : public ::testing::TestWithParam<Geometry>
{
};

// In the second geometry the destination starts at (-3, -2), so target pixel (0, 0) has to show
// source pixel (3, 2). Clipping on the left must advance the source by the same amount.
TEST_P(KernelClipping, BlitTouchesExactlyTheClippedSourceArea)
{
  const Geometry g = GetParam();
  RBitmap source(g.sourceWidth, g.sourceHeight), target(8, 6);
  FillSource(source);
  for (bool copy : {false, true})
  {
    target.Fill(Sentinel);
    target.SetClipRectangle(g.clip);
    if (copy)
      target.CopyPixels(g.destination, source, g.sx, g.sy);
    else
      target.BlitArea(g.destination, source, g.sx, g.sy, RSourcePixelOp<ColorOpCopy>{255});
    // Read back from the target because setting the clip clamps it, and the geometries contain
    // clips larger than the bitmap.
    const RRectangle c = target.GetClipRectangle();
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 8; ++x)
      {
        // Computed in 64 bits for the last geometry: there py is y + 2147483647, which overflows
        // 32 bits from y = 1 on. It lies far below the 5 source rows, so nothing may be drawn.
        const int64_t px = int64_t(g.sx) + x - g.destination.x1, py = int64_t(g.sy) + y - g.destination.y1;
        const bool inside = RContains(c, x, y) && x >= g.destination.x1 && x <= g.destination.x2 &&
                            y >= g.destination.y1 && y <= g.destination.y2 && px >= 0 && py >= 0 &&
                            px < g.sourceWidth && py < g.sourceHeight;
        const RColor expected = inside ? Code(int32_t(px), int32_t(py)) : Sentinel;
        ASSERT_EQ(target.PixelAt(x, y).GetValue(), expected.GetValue()) << "at " << x << "," << y << " copy " << copy;
      }
  }
}

TEST_P(KernelClipping, TilingStaysAnchoredAtTheUnclippedCorner)
{
  const Geometry g = GetParam();
  RBitmap source(g.sourceWidth, g.sourceHeight), target(8, 6);
  FillSource(source);
  target.Fill(Sentinel);
  target.SetClipRectangle(g.clip);
  // A tile of at most 2 x 3 from the source, starting inside it.
  const RRectangle tile{0, 0, std::min(1, g.sourceWidth - 1), std::min(2, g.sourceHeight - 1)};
  const RRectangle d = g.destination;
  // The extents are subtracted in 64 bits, because x2 - x1 of the last geometry does not fit in
  // 32.
  if (int64_t(d.x2) - d.x1 > 1000 || int64_t(d.y2) - d.y1 > 1000)
    return;  // the anchor of an enormous destination lies far outside the target
  target.TileArea(d, source, tile, RSourcePixelOp<ColorOpCopy>{255}, d.x1, d.y1);
  const RRectangle c = target.GetClipRectangle();
  const int32_t tw = tile.x2 - tile.x1 + 1, th = tile.y2 - tile.y1 + 1;
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 8; ++x)
    {
      // The size test also protects the line below: with an empty source tw and th are 0, and Mod
      // would divide by zero.
      const bool inside = g.sourceWidth > 0 && g.sourceHeight > 0 && RContains(c, x, y) && RContains(d, x, y);
      const RColor expected =
        inside ? Code(int32_t(Mod(int64_t(x) - d.x1, tw)), int32_t(Mod(int64_t(y) - d.y1, th))) : Sentinel;
      ASSERT_EQ(target.PixelAt(x, y).GetValue(), expected.GetValue()) << "at " << x << "," << y;
    }
}

// Checks just the pixels that must stay untouched; the values inside are left to the tests further
// down.
TEST_P(KernelClipping, StretchesStayInsideClipAndDestination)
{
  const Geometry g = GetParam();
  RBitmap source(g.sourceWidth, g.sourceHeight), target(8, 6);
  FillSource(source);
  const RRectangle d = g.destination;
  const float sx1 = float(g.sx), sy1 = float(g.sy);
  const float sx2 = float(g.sx + g.sourceWidth), sy2 = float(g.sy + g.sourceHeight);
  for (int form = 0; form < 3; ++form)
  {
    target.Fill(Sentinel);
    target.SetClipRectangle(g.clip);
    const RSourcePixelOp<ColorOpCopy> op{255};
    // The first form samples between pixels in both directions. The second does so across and
    // takes whole rows, the third does so down and takes whole columns.
    if (form == 0)
      target.StretchArea(d, source, sx1, sy1, sx2, sy2, op);
    else if (form == 1)
      target.StretchAreaH(d, source, sx1, g.sy, sx2, g.sy + 2, op);
    else
      target.StretchAreaV(d, source, g.sx, sy1, g.sx + 2, sy2, op);
    const RRectangle c = target.GetClipRectangle();
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 8; ++x)
      {
        if (!(RContains(c, x, y) && RContains(d, x, y)))
        {
          ASSERT_EQ(target.PixelAt(x, y).GetValue(), Sentinel.GetValue()) << "form " << form << " at " << x << "," << y;
        }
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, KernelClipping, ::testing::ValuesIn(Geometries));

// The phase is counted from the origin (10, 10), not from the clip. Column 13 shows tile column 3,
// column 18 starts a new tile, and (29, 19) is 19 and 9 steps away, so it shows (3, 1).
TEST(TileArea, PhaseFollowsTheUnclippedOrigin)
{
  RBitmap source(8, 8), target(40, 30);
  FillSource(source);
  target.Fill(Sentinel);
  target.SetClipRectangle(RRectangle{13, 0, 39, 29});
  target.TileArea(RRectangle{10, 10, 29, 19}, source, RRectangle{0, 0, 7, 7}, RSourcePixelOp<ColorOpCopy>{255}, 10,
                  10);
  EXPECT_EQ(target.PixelAt(12, 10).GetValue(), Sentinel.GetValue());
  EXPECT_EQ(target.PixelAt(13, 10).GetValue(), Code(3, 0).GetValue());
  EXPECT_EQ(target.PixelAt(18, 11).GetValue(), Code(0, 1).GetValue());
  EXPECT_EQ(target.PixelAt(29, 19).GetValue(), Code(3, 1).GetValue());
}

TEST(StretchArea, MapsCornerToCorner)
{
  // A one-row source of 4 greys stretched over 7 columns: dx = 0.5.
  RBitmap source(4, 1), target(7, 1);
  const uint8_t greys[4] = {0, 100, 200, 250};
  for (int32_t x = 0; x < 4; ++x)
    source.PixelAt(x, 0) = RColor(greys[x], greys[x], greys[x], 255);
  target.Fill(Sentinel);
  target.StretchArea(RRectangle{0, 0, 6, 0}, source, 0.0f, 0.0f, 3.0f, 0.0f, RSourcePixelOp<ColorOpCopy>{255});
  // Whole positions scale by 255/256; halfway positions use weight 127.
  auto lerp = [](int a, int b, int w) { return (b * w + a * (255 - w)) >> 8; };
  // The last column sits at position 3, which has no right neighbour, so it is taken from the pair
  // 2 and 3 with full weight on the right one.
  const int expected[7] = {lerp(0, 100, 0),   lerp(0, 100, 127),   lerp(100, 200, 0), lerp(100, 200, 127),
                           lerp(200, 250, 0), lerp(200, 250, 127), lerp(200, 250, 255)};
  // The source has one row, but the vertical blend still runs and scales a second time: column 1
  // goes from 49 to 48.
  for (int32_t x = 0; x < 7; ++x)
    EXPECT_EQ(target.PixelAt(x, 0).red, lerp(expected[x], expected[x], 0)) << x;
}

TEST(StretchArea, CopyAtOneToOneLosesTwoSteps)
{
  RBitmap source(2, 2), target(2, 2);
  source.Fill(RColor(255, 255, 255, 255));
  target.StretchArea(RRectangle{0, 0, 1, 1}, source, 0.0f, 0.0f, 1.0f, 1.0f, RSourcePixelOp<ColorOpCopy>{255});
  EXPECT_EQ(target.PixelAt(0, 0).GetValue(), RColor(253, 253, 253, 253).GetValue());
}

// With x1 equal to x2 there is no distance to divide by, so no step can be derived and the column
// samples the start, 4. Its red of 14 passes two blends: 255 * 14 >> 8 = 13, then 12.
TEST(StretchArea, OnePixelWideDestinationSamplesTheFirstColumn)
{
  RBitmap source(10, 1), target(3, 3);
  FillSource(source);
  target.Fill(Sentinel);
  target.StretchArea(RRectangle{1, 0, 1, 2}, source, 4.0f, 0.0f, 9.0f, 0.0f, RSourcePixelOp<ColorOpCopy>{255});
  for (int32_t y = 0; y < 3; ++y)
    EXPECT_EQ(target.PixelAt(1, y).red, (255 * ((255 * (10 + 4)) >> 8)) >> 8) << y;
  EXPECT_EQ(target.PixelAt(0, 0).GetValue(), Sentinel.GetValue());
  EXPECT_EQ(target.PixelAt(2, 2).GetValue(), Sentinel.GetValue());
}

// Columns past the source are left undrawn instead of repeating the last source pixel. At x = 7
// the position is 3.5, beyond column 3.
TEST(StretchArea, SourcePastTheRightEdgeCutsTheDestination)
{
  RBitmap source(4, 1), target(20, 1);
  FillSource(source);
  target.Fill(Sentinel);
  // Source 0..7 over 0..14: dx = 0.5, and column 3 of the source is reached at x = 6.
  target.StretchArea(RRectangle{0, 0, 14, 0}, source, 0.0f, 0.0f, 7.0f, 0.0f, RSourcePixelOp<ColorOpCopy>{255});
  EXPECT_NE(target.PixelAt(6, 0).GetValue(), Sentinel.GetValue());
  EXPECT_EQ(target.PixelAt(7, 0).GetValue(), Sentinel.GetValue());
}

// The step is 20 / 39, which a float cannot hold exactly. A clipped stretch must start at the
// position the full stretch reaches in column 5, or rounding would make the two differ.
TEST(StretchArea, LeftClipAdvancesTheSourceByWholeSteps)
{
  RBitmap source(64, 1), plain(40, 1), clipped(40, 1);
  for (int32_t x = 0; x < 64; ++x)
    source.PixelAt(x, 0) = RColor(uint8_t(x * 4), 0, 0, 255);
  plain.StretchArea(RRectangle{0, 0, 39, 0}, source, 0.0f, 0.0f, 20.0f, 0.0f, RSourcePixelOp<ColorOpCopy>{255});
  clipped.SetClipRectangle(RRectangle{5, 0, 39, 0});
  clipped.StretchArea(RRectangle{0, 0, 39, 0}, source, 0.0f, 0.0f, 20.0f, 0.0f, RSourcePixelOp<ColorOpCopy>{255});
  for (int32_t x = 5; x < 40; ++x)
    EXPECT_EQ(clipped.PixelAt(x, 0).GetValue(), plain.PixelAt(x, 0).GetValue()) << x;
}

// Rows are taken whole and repeat after 4, counted from the destination's top. With the clip at
// row 5 the first visible row is therefore source row 1, not 0.
TEST(StretchAreaH, RepeatsRowsFromTheUnclippedTop)
{
  RBitmap source(8, 4), target(8, 10);
  FillSource(source);
  for (int32_t clipTop : {0, 5})
  {
    target.Fill(Sentinel);
    target.SetClipRectangle(RRectangle{0, clipTop, 7, 9});
    // The adding operation leaves the sentinel in the result, which is why 2 is subtracted from
    // green below. Opacity 0 does not weaken what is added.
    target.StretchAreaH(RRectangle{0, 0, 7, 9}, source, 0.0f, 0, 7.0f, 3, RSourcePixelOp<ColorOpAddAndOverflow>{0});
    const int rows[10] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1};
    for (int32_t y = clipTop; y < 10; ++y)
    {
      // Green carries the row (10 + r), scaled by the sampler, plus the sentinel's 2.
      const int sampled = target.PixelAt(0, y).green - 2;
      const int expectedGreen = (255 * ((255 * (10 + rows[y])) >> 8)) >> 8;
      EXPECT_EQ(sampled, expectedGreen) << "row " << y << " clip " << clipTop;
    }
    if (clipTop > 0)
    {
      EXPECT_EQ(target.PixelAt(0, clipTop - 1).GetValue(), Sentinel.GetValue());
    }
  }
}

// The column range -2 to 1 reaches outside the source. Sampling starts at column 0 and alternates
// between 0 and 1, up to the range's end.
TEST(StretchAreaV, NegativeStartColumnRepeatsFromColumnZero)
{
  RBitmap source(3, 8), target(7, 2);
  FillSource(source);
  target.Fill(Sentinel);
  target.StretchAreaV(RRectangle{0, 0, 6, 1}, source, -2, 0.0f, 1, 7.0f, RSourcePixelOp<ColorOpAddAndOverflow>{0});
  const int columns[7] = {0, 1, 0, 1, 0, 1, 0};
  for (int32_t x = 0; x < 7; ++x)
    EXPECT_EQ(target.PixelAt(x, 0).red - 1, (255 * ((255 * (10 + columns[x])) >> 8)) >> 8) << x;
}

TEST(SampleBilinear, ClampsAndWeights)
{
  RBitmap b(2, 2);
  b.PixelAt(0, 0) = RColor(0, 0, 0, 0);
  b.PixelAt(1, 0) = RColor(255, 255, 255, 255);
  b.PixelAt(0, 1) = RColor(0, 0, 0, 0);
  b.PixelAt(1, 1) = RColor(255, 255, 255, 255);
  // Halfway: weight 127 across, whole row down (weight 0).
  const int top = (255 * 127) >> 8;
  // Across, 255 * 127 >> 8 = 126; the vertical blend then lowers it to 125.
  EXPECT_EQ(b.SampleBilinear(0.5f, 0.0f).red, (top * 255) >> 8);
  // Before the edge the first cell is used; the weight (-765) is kept modulo 256 (3).
  EXPECT_EQ(b.SampleBilinear(-3.0f, -3.0f).alpha, (((255 * 3) >> 8) * 255) >> 8);
  RBitmap single(1, 1);
  single.PixelAt(0, 0) = RColor(255, 255, 255, 255);
  // One pixel: no neighbours, but the last blend still runs (weight 1785 mod 256 = 249).
  EXPECT_EQ(single.SampleBilinear(5.0f, 7.0f).red, 254);
  RBitmap row(3, 1);
  row.Fill(RColor(255, 255, 255, 255));
  // One row: the lower pair is the pixel itself, unblended, then the vertical blend runs.
  EXPECT_EQ(row.SampleBilinear(1.0f, 0.0f).red, (((255 * 255) >> 8) * 255) >> 8);
}
}  // namespace

namespace
{
// The stretch kernels sample exactly as SampleBilinear does, pixel for pixel.
TEST(StretchArea, MatchesTheSamplerEverywhere)
{
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round)
  {
    // Sizes start at 1, so sources without a right or lower neighbour turn up among the rounds.
    const int32_t sw = 1 + int32_t(random() % 9), sh = 1 + int32_t(random() % 9);
    RBitmap source(sw, sh), target(12, 10);
    for (int32_t y = 0; y < sh; ++y)
      for (int32_t x = 0; x < sw; ++x)
        source.PixelAt(x, y) = RColor::FromValue(uint32_t(random()));
    target.Fill(Sentinel);
    const RRectangle d{int32_t(random() % 14) - 2, int32_t(random() % 12) - 2, int32_t(random() % 14),
                       int32_t(random() % 12)};
    const float sx1 = float(random() % 100) / 10.0f - 2.0f, sy1 = float(random() % 100) / 10.0f - 2.0f;
    const float sx2 = sx1 + float(random() % 100) / 10.0f, sy2 = sy1 + float(random() % 100) / 10.0f;
    target.StretchArea(d, source, sx1, sy1, sx2, sy2, RSourcePixelOp<ColorOpCopy>{255});
    // A destination of one column or row, or a reversed one, would make the steps below divide by
    // zero or by a negative extent.
    if (d.x2 <= d.x1 || d.y2 <= d.y1)
      continue;
    const float dx = (sx2 - sx1) / float(d.x2 - d.x1), dy = (sy2 - sy1) / float(d.y2 - d.y1);
    // Inside the target and the source, without clipping, each pixel samples its own position.
    for (int32_t y = std::max(d.y1, 0); y <= std::min(d.y2, 9); ++y)
      for (int32_t x = std::max(d.x1, 0); x <= std::min(d.x2, 11); ++x)
      {
        // Clipping on the left or top and negative source starts move the first sampled position,
        // which the simple formula below does not follow.
        if (d.x1 < 0 || d.y1 < 0 || sx1 < 0 || sy1 < 0)
          continue;
        const RColor got = target.PixelAt(x, y);
        // A pixel that was not drawn lies beyond the source. It is skipped, so this test compares
        // the values of drawn pixels, not which pixels are drawn.
        if (got == Sentinel)
          continue;
        // The position is multiplied out from the start in double and rounded to float once.
        // Adding dx column by column would collect rounding errors and could change a weight.
        const float px = float(double(sx1) + double(x - d.x1) * double(dx));
        const float py = float(double(sy1) + double(y - d.y1) * double(dy));
        RColor expected = source.SampleBilinear(px, py);
        ASSERT_EQ(got.GetValue(), expected.GetValue()) << "round " << round << " at " << x << "," << y;
      }
  }
}
}  // namespace

namespace
{
// The row-wise stretch gives exactly what sampling pixel by pixel gives: random sources,
// sizes (past one column block), steps up and down, both row walks, every operation.
TEST(StretchRows, MatchesThePlainKernel)
{
  std::mt19937 random(11);
  // Gives 0 to n - 1, so n must not be 0; the callers pass at least 1.
  auto below = [&](uint32_t n) { return int32_t(random() % n); };
  for (int round = 0; round < 400; ++round)
  {
    const int32_t sw = 1 + below(round % 4 == 0 ? 3 : 40), sh = 1 + below(round % 5 == 0 ? 3 : 30);
    RBitmap source(sw, sh);
    for (int32_t y = 0; y < sh; ++y)
      for (int32_t x = 0; x < sw; ++x)
        source.PixelAt(x, y) = RColor::FromValue(uint32_t(random()));
    const int32_t tw = 1 + below(round % 7 == 0 ? 600 : 70), th = 1 + below(20);
    RBitmap fast(tw, th), plain(tw, th);
    // Both targets get the same random pixels, since blending operations read the target and a
    // different background would look like a kernel error.
    for (int32_t y = 0; y < th; ++y)
      for (int32_t x = 0; x < tw; ++x)
        fast.PixelAt(x, y) = plain.PixelAt(x, y) = RColor::FromValue(uint32_t(random()));
    // x1 is at most tw - 1, so the argument of below is at least 1 and x2 stays inside the target.
    const int64_t x1 = below(uint32_t(tw)), x2 = x1 + below(uint32_t(tw - x1));
    const float sx1 = float(below(uint32_t(sw) * 10)) / 10.0f;
    // The full step would bring column x2 exactly to the last source column; the random factor
    // from 0 to 1 shortens it. As sx1 can lie up to 0.9 past that column, the step can also be
    // negative.
    const float dx = float(x2 > x1 ? (float(sw - 1) - sx1) / float(x2 - x1) : 0.0f) * float(below(100)) / 99.0f;
    const float sy1 = float(below(uint32_t(sh) * 10)) / 10.0f, dy = float(below(300)) / 100.0f;
    const int32_t repeat = 1 + below(uint32_t(sh));
    const bool wrapping = round % 3 == 0;
    // One walk repeats whole rows, the other advances by dy and stops at the last row. The clamp
    // is needed because dy can carry the position far past the source.
    auto rowAxis = [&](int64_t j) {
      if (wrapping)
        return RSampleAxis::At(float(j % repeat), sh);
      return RSampleAxis::At(std::min(float(double(sy1) + double(j) * double(dy)), float(sh - 1)), sh);
    };
    const RColorOp op = RColorOp(1 + round % 16);
    const uint8_t opacity = round % 2 ? 255 : uint8_t(random());
    // The operation is a template argument of the kernels, so the value chosen at run time has to
    // be dispatched to a matching instance.
    RDispatchColorOp(op, [&]<RColorOp Op>() {
      RKernel::StretchRows(fast, source, x1, x2, sx1, dx, 0, th, RSourcePixelOp<Op>{opacity}, rowAxis);
      RKernel::StretchRowsPlain(plain, source, x1, x2, sx1, dx, 0, th, RSourcePixelOp<Op>{opacity}, rowAxis);
    });
    for (int32_t y = 0; y < th; ++y)
      for (int32_t x = 0; x < tw; ++x)
        ASSERT_EQ(fast.PixelAt(x, y).GetValue(), plain.PixelAt(x, y).GetValue())
          << "round " << round << " op " << int(op) << " at " << x << "," << y;
  }
}
}  // namespace

namespace
{
// Each form of the two row passes (AVX2, SSE2, scalar) gives the same bytes, so a
// processor without AVX2 draws what this one draws.
TEST(StretchRows, RowPassesAgreeAcrossInstructionSets)
{
  std::mt19937 random(3);
  for (int round = 0; round < 50; ++round)
  {
    const int64_t n = 1 + int64_t(random() % 300);
    const size_t count = static_cast<size_t>(n);
    // The extra entry gives the highest index, n - 1, a right neighbour to blend with.
    std::vector<uint32_t> line(count + 1), upper(count), lower(count);
    std::vector<int32_t> index(count);
    std::vector<uint32_t> weight(count);
    for (int64_t i = 0; i < n; ++i)
    {
      line[size_t(i)] = uint32_t(random());
      upper[size_t(i)] = uint32_t(random());
      lower[size_t(i)] = uint32_t(random());
      index[size_t(i)] = int32_t(random() % uint32_t(n));
      weight[size_t(i)] = random() % 256;
    }
    const uint32_t w = random() % 256;
    std::vector<uint32_t> scalar(count), sse2(count), avx2(count);
    for (int64_t i = 0; i < n; ++i)
      scalar[size_t(i)] = RSampling::Lerp(upper[size_t(i)], lower[size_t(i)], w);
    RSampling::BlendRowsSSE2(sse2.data(), upper.data(), lower.data(), w, n);
    EXPECT_EQ(sse2, scalar) << round;
    // Without this test the AVX2 functions would stop a processor that lacks these instructions
    // with an illegal instruction.
    if (RProcessorHasAVX2())
    {
      RSampling::BlendRowsAVX2(avx2.data(), upper.data(), lower.data(), w, n);
      EXPECT_EQ(avx2, scalar) << round;
      // Overwrites the row results in scalar, which have been compared by now; from here on it is
      // the reference for the column pass.
      RSampling::BlendColumnsScalar(scalar.data(), line.data(), index.data(), weight.data(), 0, n);
      RSampling::BlendColumnsAVX2(avx2.data(), line.data(), index.data(), weight.data(), n);
      EXPECT_EQ(avx2, scalar) << round;
    }
  }
}
}  // namespace

namespace
{
// Rows of runs that are wholly opaque, wholly clear or mixed, so that whole registers of each
// kind meet the vectorised blend as well as mixed ones and tails.
TEST(BlendRow, MatchesTheScalarRuleForEveryRunAndOpacity)
{
  std::mt19937 random(0xB1E4D);
  for (int32_t round = 0; round < 400; ++round)
  {
    // Includes 0, an empty row that must leave the target as it is.
    const int32_t n = int32_t(random() % 70);
    std::vector<uint32_t> source(size_t(n) + 1), target(size_t(n) + 1);
    // The inner loop advances i, so a run can end early at n and the next one starts where it
    // stopped.
    for (int32_t i = 0; i < n;)
    {
      const int32_t run = 1 + int32_t(random() % 20);
      const uint32_t kind = random() % 3;
      for (int32_t k = 0; k < run && i < n; ++k, ++i)
      {
        const uint32_t alpha = kind == 0 ? 255u : kind == 1 ? 0u : random() % 256;
        source[size_t(i)] = (alpha << 24) | (random() & 0xFFFFFF);
        target[size_t(i)] = random();
      }
    }
    source[size_t(n)] = target[size_t(n)] = 0x5A5A5A5Au;  // past the row: left alone
    const uint8_t opacity = random() % 2 ? 255 : uint8_t(random() % 256);
    std::vector<uint32_t> expected = target;
    const RSourcePixelOp<ColorOpAlphablend> op{opacity};
    // The reference applies the scalar operation to a copy of the target taken before the blend.
    for (int32_t i = 0; i < n; ++i)
      op.Mix(reinterpret_cast<RColor*>(expected.data())[i], reinterpret_cast<const RColor*>(source.data())[i]);
    RKernel::BlendRowSSE(target.data(), source.data(), n, opacity);
    // Runs to n inclusive, so the guard pixel after the row is compared as well.
    for (int32_t i = 0; i <= n; ++i)
      ASSERT_EQ(target[size_t(i)], expected[size_t(i)]) << "round " << round << " pixel " << i << " opacity "
                                                        << int32_t(opacity);
  }
}

// Whole blocks of rows against the scalar rule: every alpha, widths with every tail length,
// rows apart by more than their width, starts at every offset in a register, both opacities.
TEST(BlendRows, MatchTheScalarRuleForEveryAlphaWidthOffsetAndOpacity)
{
  std::mt19937 random(0x5EED);
  for (int32_t round = 0; round < 400; ++round)
  {
    const int32_t n = 1 + int32_t(random() % 40), rows = 1 + int32_t(random() % 4);
    // Eight pixels of 4 bytes fill a 32-byte register, so offsets 0 to 7 give every position in
    // it.
    const int32_t offset = int32_t(random() % 8);
    // Strides count pixels, not bytes. They are at least n + offset, so a row ends before the next
    // begins; source and target strides are drawn separately and may differ.
    const int64_t dStride = n + offset + int64_t(random() % 5), sStride = n + offset + int64_t(random() % 5);
    std::vector<uint32_t> source(size_t(sStride * rows + 8)), target(size_t(dStride * rows + 8));
    uint32_t alpha = random() % 256;
    // Alpha counts up by one per pixel and wraps at 256, so neighbouring pixels have different
    // alphas and a mix-up of lanes shows.
    for (uint32_t& v : source)
      v = ((alpha++ % 256) << 24) | (random() & 0xFFFFFF);
    for (uint32_t& v : target)
      v = random();
    const uint8_t opacity = random() % 3 ? 255 : uint8_t(random() % 256);
    std::vector<uint32_t> expected = target;
    const RSourcePixelOp<ColorOpAlphablend> op{opacity};
    for (int32_t y = 0; y < rows; ++y)
      for (int32_t i = 0; i < n; ++i)
        op.Mix(reinterpret_cast<RColor*>(expected.data())[offset + y * dStride + i],
               reinterpret_cast<const RColor*>(source.data())[offset + y * sStride + i]);
    RKernel::BlendRows(target.data() + offset, dStride, source.data() + offset, sStride, n, rows, opacity);
    // Compares the whole buffers, which also covers the pixels before the offset and the gaps
    // between rows.
    ASSERT_EQ(target, expected) << "round " << round << " width " << n << " opacity " << int32_t(opacity);
  }
}
}  // namespace

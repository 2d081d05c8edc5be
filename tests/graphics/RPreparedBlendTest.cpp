#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/bitmap/RPreparedBlend.h"
#include "graphics/raster/RPixelOps.h"

namespace
{
// A picture whose alphas run through every value from 0 to 255 from a random start, with
// random colours.
RBitmap RandomPicture(std::mt19937& random, int32_t width, int32_t height)
{
  RBitmap picture(width, height);
  uint32_t alpha = random() % 256;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      picture.PixelAt(x, y) = RColor::FromValue(((alpha++ % 256) << 24) | (random() & 0xFFFFFF));
  return picture;
}

void Load(RBitmap& target, const std::vector<uint32_t>& values)
{
  for (int32_t y = 0; y < target.GetHeight(); ++y)
    for (int32_t x = 0; x < target.GetWidth(); ++x)
      target.PixelAt(x, y) = RColor::FromValue(values[size_t(y) * size_t(target.GetWidth()) + size_t(x)]);
}

// Kernels 0 (the widest the processor has) and 1 (SSE2) against the plain rule, pixel by
// pixel: every alpha, widths with tails of every length, starts at every offset in a register,
// pictures partly off the target and clips that cut them.
TEST(RPreparedBlend, MatchesThePlainRuleForEveryAlphaWidthOffsetOpacityAndClip)
{
  std::mt19937 random(0x9E3779B9u);
  const uint8_t opacities[] = {255, 255, 255, 0, 1, 127, 128, 254};
  const auto between = [&](int32_t low, int32_t high) { return low + int32_t(random() % uint32_t(high - low + 1)); };
  for (int32_t round = 0; round < 600; ++round)
  {
    const int32_t width = 8 + int32_t(random() % 41), height = 1 + int32_t(random() % 5);
    const bool whole = round % 3 == 0;
    const int32_t x = whole ? between(0, 8) : between(-12, 30), y = whole ? between(0, 2) : between(-3, 6);
    const uint8_t opacity = round % 4 == 0 ? uint8_t(random()) : opacities[random() % std::size(opacities)];
    const RBitmap picture = RandomPicture(random, width, height);
    const int32_t targetWidth = width + 20, targetHeight = height + 5;
    const RRectangle clip = whole ? RRectangle{0, 0, targetWidth - 1, targetHeight - 1}
                                  : RRectangle{between(-2, 20), between(-2, 3), between(5, targetWidth + 2),
                                               between(0, targetHeight + 2)};
    RBitmap expected(targetWidth, targetHeight);
    std::vector<uint32_t> before(size_t(targetWidth) * size_t(targetHeight));
    for (uint32_t& v : before)
      v = random();
    Load(expected, before);
    expected.SetClipRectangle(clip);
    const RRectangle inside = expected.GetClipRectangle();
    const RSourcePixelOp<ColorOpAlphablend> op{opacity};
    for (int32_t j = 0; j < height; ++j)
      for (int32_t i = 0; i < width; ++i)
        if (RContains(inside, x + i, y + j))
          op.Mix(expected.PixelAt(x + i, y + j), picture.PixelAt(i, j));
    const int32_t insideWidth = std::min(inside.x2, x + width - 1) - std::max(inside.x1, x) + 1;
    const int32_t insideHeight = std::min(inside.y2, y + height - 1) - std::max(inside.y1, y) + 1;
    const bool nothing = insideWidth <= 0 || insideHeight <= 0;
    RPreparedBlend prepared;
    prepared.Prepare(picture, opacity);
    ASSERT_TRUE(prepared.IsPrepared());
    for (int32_t kernel : {0, 1})
    {
      RBitmap target(targetWidth, targetHeight);
      Load(target, before);
      target.SetClipRectangle(clip);
      const bool drawn = prepared.BlendOnto(target, x, y, kernel);
      ASSERT_EQ(drawn, nothing || insideWidth >= 8) << "round " << round;
      for (int32_t py = 0; py < targetHeight; ++py)
        for (int32_t px = 0; px < targetWidth; ++px)
          ASSERT_EQ(target.PixelAt(px, py).GetValue(),
                    drawn ? expected.PixelAt(px, py).GetValue() : before[size_t(py * targetWidth + px)])
            << "round " << round << " kernel " << kernel << " at " << px << "," << py << " width " << width
            << " opacity " << int32_t(opacity);
    }
  }
}

TEST(RPreparedBlend, DrawsThePartInsideTheClipWhenItIsEightPixelsWide)
{
  std::mt19937 random(7);
  RPreparedBlend narrow;
  narrow.Prepare(RandomPicture(random, 7, 3), 255);
  EXPECT_FALSE(narrow.IsPrepared());
  const RBitmap picture = RandomPicture(random, 10, 4);
  RPreparedBlend prepared;
  prepared.Prepare(picture, 255);
  ASSERT_TRUE(prepared.IsPrepared());
  const RColor sentinel(1, 2, 3, 4);
  struct Place
  {
    int32_t x, y;
    bool drawn;
  };
  // The clip is 14 pixels wide from x = 2: drawn where 8 or more of the 10 columns are inside,
  // and where none is.
  const Place places[] = {{0, 3, true}, {-1, 3, false}, {8, 3, true}, {9, 3, false}, {2, -3, true},
                          {2, 8, true}, {30, 3, true}, {-20, 0, true}};
  for (const Place& place : places)
  {
    RBitmap copy(20, 10);
    copy.Fill(sentinel);
    copy.SetClipRectangle({2, 2, 15, 8});
    EXPECT_EQ(prepared.BlendOnto(copy, place.x, place.y), place.drawn) << place.x << "," << place.y;
    for (int32_t y = 0; y < copy.GetHeight(); ++y)
      for (int32_t x = 0; x < copy.GetWidth(); ++x)
      {
        const bool inPicture = x >= place.x && x < place.x + 10 && y >= place.y && y < place.y + 4;
        if (!place.drawn || !inPicture || !RContains(copy.GetClipRectangle(), x, y))
        {
          ASSERT_EQ(copy.PixelAt(x, y).GetValue(), sentinel.GetValue()) << place.x << "," << place.y;
        }
      }
  }
  RBitmap empty;
  EXPECT_FALSE(prepared.BlendOnto(empty, 0, 0));
  prepared.Clear();
  RBitmap target(20, 10);
  EXPECT_FALSE(prepared.BlendOnto(target, 6, 3));
}
}  // namespace

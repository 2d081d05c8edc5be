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
// pixel: every alpha, widths with tails of every length, starts at every offset in a register.
TEST(RPreparedBlend, MatchesThePlainRuleForEveryAlphaWidthOffsetAndOpacity)
{
  std::mt19937 random(0x9E3779B9u);
  const uint8_t opacities[] = {255, 255, 255, 0, 1, 127, 128, 254};
  for (int32_t round = 0; round < 400; ++round)
  {
    const int32_t width = 8 + int32_t(random() % 41), height = 1 + int32_t(random() % 5);
    const int32_t x = int32_t(random() % 9), y = int32_t(random() % 3);
    const uint8_t opacity = round % 4 == 0 ? uint8_t(random()) : opacities[random() % std::size(opacities)];
    const RBitmap picture = RandomPicture(random, width, height);
    RBitmap expected(width + 20, height + 5);
    std::vector<uint32_t> before(size_t(expected.GetWidth()) * size_t(expected.GetHeight()));
    for (uint32_t& v : before)
      v = random();
    Load(expected, before);
    const RSourcePixelOp<ColorOpAlphablend> op{opacity};
    for (int32_t j = 0; j < height; ++j)
      for (int32_t i = 0; i < width; ++i)
        op.Mix(expected.PixelAt(x + i, y + j), picture.PixelAt(i, j));
    RPreparedBlend prepared;
    prepared.Prepare(picture, opacity);
    ASSERT_TRUE(prepared.IsPrepared());
    for (int32_t kernel : {0, 1})
    {
      RBitmap target(expected.GetWidth(), expected.GetHeight());
      Load(target, before);
      ASSERT_TRUE(prepared.BlendOnto(target, x, y, kernel));
      for (int32_t py = 0; py < target.GetHeight(); ++py)
        for (int32_t px = 0; px < target.GetWidth(); ++px)
          ASSERT_EQ(target.PixelAt(px, py).GetValue(), expected.PixelAt(px, py).GetValue())
            << "round " << round << " kernel " << kernel << " at " << px << "," << py << " width " << width
            << " opacity " << int32_t(opacity);
    }
  }
}

TEST(RPreparedBlend, DrawsOnlyWhereThePictureLiesWhollyInsideTargetAndClip)
{
  std::mt19937 random(7);
  RPreparedBlend narrow;
  narrow.Prepare(RandomPicture(random, 7, 3), 255);
  EXPECT_FALSE(narrow.IsPrepared());
  const RBitmap picture = RandomPicture(random, 10, 4);
  RPreparedBlend prepared;
  prepared.Prepare(picture, 255);
  ASSERT_TRUE(prepared.IsPrepared());
  RBitmap target(20, 10);
  const RColor sentinel(1, 2, 3, 4);
  target.Fill(sentinel);
  target.SetClipRectangle({2, 2, 15, 8});
  struct Place
  {
    int32_t x, y;
    bool drawn;
  };
  const Place places[] = {{1, 3, false}, {6, 3, true}, {7, 3, false}, {2, 5, true}, {2, 6, false},
                          {11, 0, false}, {-1, 2, false}, {12, 7, false}};
  for (const Place& place : places)
  {
    RBitmap copy(target.GetWidth(), target.GetHeight());
    copy.Fill(sentinel);
    copy.SetClipRectangle(target.GetClipRectangle());
    EXPECT_EQ(prepared.BlendOnto(copy, place.x, place.y), place.drawn) << place.x << "," << place.y;
    if (place.drawn)
      continue;
    for (int32_t y = 0; y < copy.GetHeight(); ++y)
      for (int32_t x = 0; x < copy.GetWidth(); ++x)
        ASSERT_EQ(copy.PixelAt(x, y).GetValue(), sentinel.GetValue());
  }
  RBitmap empty;
  EXPECT_FALSE(prepared.BlendOnto(empty, 0, 0));
  prepared.Clear();
  EXPECT_FALSE(prepared.BlendOnto(target, 6, 3));
}
}  // namespace

#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RCpuFeatures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using V = std::vector<float>;

class RArrayOperations : public ::testing::Test
{
protected:
  void SetUp() override { DetectCpuFeatures(); }
};

TEST_F(RArrayOperations, IndexOfMaxMagnitudeBreaksTiesTowardsTheMaximum)
{
  struct Case
  {
    V values;
    int32_t expected;
  };
  const Case cases[] = {{{1, -3, 3}, 2}, {{1, -4, 3}, 1}, {{-2, -2}, 0}, {{}, 0}, {{0, 7, 7}, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(IndexOfMaxMagnitude(c.values.data(), int32_t(c.values.size())), c.expected);
}

TEST_F(RArrayOperations, ResampleLinear)
{
  struct Case
  {
    V source;
    int32_t count;
    V expected;
  };
  const Case cases[] = {
      {{0, 1}, 3, {0, 0.5f, 1}},
      {{3, 1, 4, 1, 5}, 1, {3}},
      {{2}, 4, {2, 2, 2, 2}},
      {{1, 2, 3}, 3, {1, 2, 3}},
      {{0, 10, 20, 30}, 7, {0, 5, 10, 15, 20, 25, 30}},
      {{0, 10, 20, 30, 40}, 3, {0, 20, 40}},
  };
  for (const Case& c : cases)
  {
    V d(size_t(c.count), -1.0f);
    ResampleLinear(d.data(), c.count, c.source.data(), int32_t(c.source.size()));
    ASSERT_EQ(d.size(), c.expected.size());
    for (size_t i = 0; i < d.size(); ++i)
      EXPECT_NEAR(d[i], c.expected[i], 1e-5f) << i;
    // The ends are copied exactly.
    EXPECT_EQ(d.front(), c.source.front());
    EXPECT_EQ(d.back(), c.count > 1 ? c.source.back() : c.source.front());
  }
}

TEST_F(RArrayOperations, NormaliseToUnitRange)
{
  V d(3, -1.0f);
  NormaliseToUnitRange(d.data(), V{2, 2, 2}.data(), 3);
  EXPECT_EQ(d, (V{-1, -1, -1}));
  NormaliseToUnitRange(d.data(), V{2, 4, 3}.data(), 3);
  EXPECT_EQ(d, (V{0, 1, 0.5f}));
}

TEST_F(RArrayOperations, ApplyGainRamp)
{
  const V ones = {1, 1, 1};
  V d(3);
  ApplyGainRamp(d.data(), ones.data(), 3, 0.0f, 0.5f);
  EXPECT_EQ(d, (V{0, 0.5f, 1}));
  const V x = {2, -3, 4};
  ApplyGainRamp(d.data(), x.data(), 3, 1.0f, 0.0f);
  EXPECT_EQ(d, x);
  ApplyGainRamp(d.data(), x.data(), 3, 0.5f, 0.0f);
  EXPECT_EQ(d, (V{1, -1.5f, 2}));
  V same = x;
  ApplyGainRamp(same.data(), same.data(), 3, 1.0f, 0.0f);
  EXPECT_EQ(same, x);
}

TEST_F(RArrayOperations, ZeroStuffForEveryFactor)
{
  for (int32_t factor : {1, 2, 3, 4, 5})
  {
    const V source = {1, -0.5f};
    V d(size_t(2 * factor), 9.0f);
    ZeroStuff(source.data(), 2, d.data(), factor);
    for (int32_t i = 0; i < 2; ++i)
    {
      EXPECT_EQ(d[size_t(i * factor)], (source[size_t(i)] + 1e-15f) * float(factor));
      for (int32_t j = 1; j < factor; ++j)
        EXPECT_EQ(d[size_t(i * factor + j)], 1e-15f);
    }
  }
  V d(2);
  ZeroStuff(V{1}.data(), 1, d.data(), 2);
  EXPECT_EQ(d, (V{2, 1e-15f}));
}

TEST_F(RArrayOperations, Deinterleave32CopiesBitsAndIgnoresAnOddLastValue)
{
  const uint32_t source[5] = {0x7FC00001u, 2, 0xFFFFFFFFu, 4, 99};
  uint32_t left[3] = {0, 0, 7}, right[3] = {0, 0, 7};
  Deinterleave32(left, right, source, 5);
  EXPECT_EQ(left[0], 0x7FC00001u);
  EXPECT_EQ(left[1], 0xFFFFFFFFu);
  EXPECT_EQ(right[0], 2u);
  EXPECT_EQ(right[1], 4u);
  EXPECT_EQ(left[2], 7u);
  EXPECT_EQ(right[2], 7u);
}

TEST_F(RArrayOperations, MidSideAndSumDifferenceInAndOutOfPlace)
{
  const V a = {1, 4}, b = {3, -2};
  V mid(2), side(2);
  EncodeMidSide(mid.data(), side.data(), a.data(), b.data(), 2);
  EXPECT_EQ(mid, (V{2, 1}));
  EXPECT_EQ(side, (V{-1, 3}));
  V x = a, y = b;
  EncodeMidSide(x.data(), y.data(), x.data(), y.data(), 2);
  EXPECT_EQ(x, mid);
  EXPECT_EQ(y, side);
  V s(2), d(2);
  SumAndDifference(s.data(), d.data(), a.data(), b.data(), 2);
  EXPECT_EQ(s, (V{4, 2}));
  EXPECT_EQ(d, (V{-2, 6}));
  x = a, y = b;
  SumAndDifference(y.data(), x.data(), x.data(), y.data(), 2);
  EXPECT_EQ(y, s);
  EXPECT_EQ(x, d);
}

TEST_F(RArrayOperations, IntegerConversionsScale)
{
  const int16_t s16[3] = {-32768, 0, 16384};
  const int32_t s32[2] = {-65536, 3};
  V d(3);
  Int16ToFloatScaled(d.data(), s16, 3, 1.0f / 32768.0f);
  EXPECT_EQ(d, (V{-1, 0, 0.5f}));
  Int32ToFloatScaled(d.data(), s32, 2, 0.5f);
  EXPECT_EQ(d[0], -32768.0f);
  EXPECT_EQ(d[1], 1.5f);
  V c(3, 0);
  CopyFloats(c.data(), d.data(), 3);
  EXPECT_EQ(c, d);
}

} // namespace

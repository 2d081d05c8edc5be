#include "dsp/filters/RAudioFiltersDelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using RAudioFilters::Delay;
using V = std::vector<float>;

// Contents of the ring, oldest first.
V Held(const Delay<float>& d)
{
  V v(static_cast<size_t>(d.GetLength()));
  d.Peek(v.data(), d.GetLength());
  return v;
}

TEST(RAudioFiltersDelay, SetDelayClampsToOneAndReportsChanges)
{
  Delay<float> d;
  EXPECT_EQ(d.GetLength(), 0);
  // Not set up yet: silence, and no ring to read or write.
  V in = {1, 2}, out = {9, 9};
  d.Process(in.data(), out.data(), 2);
  EXPECT_EQ(out, (V{0, 0}));
  d.Write(in.data(), 2);
  d.Peek(out.data(), 2);
  EXPECT_EQ(d.GetPosition(), 0);
  EXPECT_TRUE(d.SetDelay(0));
  EXPECT_EQ(d.GetLength(), 1);
  EXPECT_FALSE(d.SetDelay(1));
  EXPECT_FALSE(d.SetDelay(-5));
  EXPECT_TRUE(d.SetDelay(10));
  EXPECT_EQ(Held(d), V(10, 0.0f));
}

TEST(RAudioFiltersDelay, NewLineOutputsZerosThenTheInput)
{
  Delay<float> d;
  d.SetDelay(10);
  V in(30), out(30, -1.0f);
  for (size_t i = 0; i < in.size(); ++i)
    in[i] = float(i + 1);
  d.Process(in.data(), out.data(), 30);
  for (size_t i = 0; i < 30; ++i)
    EXPECT_EQ(out[i], i < 10 ? 0.0f : float(i - 9)) << i;
}

class DelayBlocks : public ::testing::TestWithParam<std::tuple<int32_t, int32_t, bool>>
{
};

// Every block size through every length gives the sample-by-sample delay, in place or not.
TEST_P(DelayBlocks, MatchTheSampleDelay)
{
  const auto [length, block, inPlace] = GetParam();
  const int32_t total = 3000;
  Delay<float> d;
  d.SetDelay(length);
  V in(static_cast<size_t>(total)), out(static_cast<size_t>(total));
  for (int32_t i = 0; i < total; ++i)
    in[size_t(i)] = float(i + 1);
  for (int32_t at = 0; at < total; at += block)
  {
    const int32_t n = std::min(block, total - at);
    if (inPlace)
    {
      std::copy(in.begin() + at, in.begin() + at + n, out.begin() + at);
      d.Process(out.data() + at, out.data() + at, n);
    }
    else
      d.Process(in.data() + at, out.data() + at, n);
  }
  for (int32_t i = 0; i < total; ++i)
    ASSERT_EQ(out[size_t(i)], i < length ? 0.0f : float(i - length + 1))
        << "length " << length << " block " << block << " at " << i;
  EXPECT_LT(d.GetPosition(), length);
}

INSTANTIATE_TEST_SUITE_P(LengthsAndBlocks, DelayBlocks,
                         ::testing::Combine(::testing::Values(1, 15, 16, 128, 1000),
                                            ::testing::Values(1, 15, 16, 127, 128, 1000),
                                            ::testing::Bool()));

TEST(RAudioFiltersDelay, ChangingTheLengthStretchesTheHeldSamples)
{
  Delay<float> d;
  d.SetDelay(4);
  // Leave the ring wrapped: position 2 after six samples.
  const V in = {9, 9, 1, 2, 3, 4};
  V out(6);
  d.Process(in.data(), out.data(), 6);
  ASSERT_EQ(d.GetPosition(), 2);
  EXPECT_EQ(Held(d), (V{1, 2, 3, 4}));
  EXPECT_TRUE(d.SetDelay(7));
  EXPECT_EQ(d.GetPosition(), 0);
  EXPECT_EQ(Held(d), (V{1, 1.5f, 2, 2.5f, 3, 3.5f, 4}));
  EXPECT_TRUE(d.SetDelay(4));
  EXPECT_EQ(Held(d), (V{1, 2, 3, 4}));
}

// A ramp through a delay of 100 that becomes 150 between blocks: the output keeps rising without
// a gap, slowing down while the held samples play out, and is then the input delayed by 150.
TEST(RAudioFiltersDelay, ChangingTheDelayBetweenBlocksKeepsTheSignalContinuous)
{
  Delay<float> d;
  d.SetDelay(100);
  const int32_t block = 256, blocks = 8;
  V in(static_cast<size_t>(block * blocks)), out(in.size());
  for (size_t i = 0; i < in.size(); ++i)
    in[i] = float(i);
  for (int32_t b = 0; b < blocks; ++b)
  {
    if (b == 2)
    {
      EXPECT_TRUE(d.SetDelay(150));
    }
    d.Process(in.data() + b * block, out.data() + b * block, block);
  }
  const int32_t change = 2 * block;
  for (int32_t i = 100; i < change; ++i)
    ASSERT_EQ(out[size_t(i)], float(i - 100));
  for (int32_t i = change; i < int32_t(out.size()); ++i)
  {
    const float step = out[size_t(i)] - out[size_t(i - 1)];
    ASSERT_GE(step, 0.0f) << i;
    ASSERT_LE(step, 1.0f + 1e-4f) << i;
  }
  // The 100 held samples play over 150 outputs at 99/149 of the speed.
  EXPECT_NEAR(out[size_t(change + 75)], float(change - 100) + 75.0f * 99.0f / 149.0f, 1e-3f);
  for (int32_t i = change + 150; i < int32_t(out.size()); ++i)
    ASSERT_EQ(out[size_t(i)], float(i - 150)) << i;
}

TEST(RAudioFiltersDelay, StretchLinearInPlace)
{
  struct Case
  {
    V values;
    int32_t from, to;
    V expected;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 0, 0, 0}, 4, 7, {1, 1.5f, 2, 2.5f, 3, 3.5f, 4}},
      {{1, 1.5f, 2, 2.5f, 3, 3.5f, 4}, 7, 4, {1, 2, 3, 4, 3, 3.5f, 4}},
      {{5, 0, 0}, 1, 3, {5, 5, 5}},
      {{5, 6, 7}, 0, 3, {5, 6, 7}},
      {{5, 6, 7}, 3, 1, {5, 6, 7}},
      {{5, 6, 7}, 3, 3, {5, 6, 7}},
      {{0, 10, 0}, 2, 3, {0, 5, 10}},
  };
  for (const Case& c : cases)
  {
    V v = c.values;
    StretchLinear(v.data(), c.from, c.to);
    EXPECT_EQ(v, c.expected) << c.from << " -> " << c.to;
  }
}

TEST(RAudioFiltersDelay, ShorteningCutsTheBufferOnlyForLongLines)
{
  // Storage is rounded up to powers of two: 2,000,000 and 1,300,000 both take 2^21 elements.
  struct Case
  {
    int32_t from, to;
    int32_t count, capacity;
  };
  const Case cases[] = {{2000000, 1300000, 1300000, 1 << 21},
                        {3000000, 1300000, 1300000, 1 << 21},
                        {100000, 10, 100000, 1 << 17}};
  for (const Case& c : cases)
  {
    Delay<float> d;
    d.SetDelay(c.from);
    d.SetDelay(c.to);
    EXPECT_EQ(d.GetLength(), c.to);
    EXPECT_EQ(d.GetBuffer().GetCount(), c.count) << c.from;
    EXPECT_EQ(d.GetBuffer().GetCapacity(), c.capacity) << c.from;
  }
}

// The held samples after a change of length, as the ring itself would hold them: stretched or
// squeezed oldest first.
V Changed(V held, int32_t length)
{
  if (held.empty())
    return V(static_cast<size_t>(length), 0.0f);
  const int32_t from = int32_t(held.size());
  held.resize(static_cast<size_t>(std::max(from, length)), 0.0f);
  StretchLinear(held.data(), from, length);
  held.resize(static_cast<size_t>(length));
  return held;
}

// A line with room reserved runs through lengths up to that room, each with a block in between
// that leaves the ring wrapped: its storage never moves, and it holds and outputs what a line
// without the room does.
TEST(RAudioFiltersDelay, AReservedLineChangesLengthWithoutMovingItsStorage)
{
  Delay<float> d;
  d.Reserve(4000);
  EXPECT_EQ(d.GetReserved(), 4000);
  EXPECT_EQ(d.GetLength(), 0);
  const float* storage = d.GetBuffer().GetData();
  const int32_t capacity = d.GetBuffer().GetCapacity();
  V held;
  int64_t t = 0;
  for (const int32_t length : {10, 3999, 4000, 17, 2500, 1, 3000, 4000, 129, 3777})
  {
    d.SetDelay(length);
    held = Changed(held, length);
    ASSERT_EQ(Held(d), held) << length;
    for (const int32_t block : {333, 1, 700})
    {
      V in(static_cast<size_t>(block)), out(in.size());
      for (float& v : in)
        v = float(++t);
      d.Process(in.data(), out.data(), block);
      // The expected output: the held samples, then the input, the first block's worth.
      V all = held;
      all.insert(all.end(), in.begin(), in.end());
      ASSERT_EQ(out, V(all.begin(), all.begin() + block)) << length;
      held.assign(all.end() - length, all.end());
    }
    EXPECT_EQ(d.GetBuffer().GetData(), storage) << length;
    EXPECT_EQ(d.GetBuffer().GetCapacity(), capacity) << length;
  }
  // A smaller reserve keeps the room there is.
  d.Reserve(100);
  EXPECT_EQ(d.GetReserved(), 4000);
}

// The release of long lines' storage stops at the reserved room.
TEST(RAudioFiltersDelay, ShorteningKeepsTheReservedRoom)
{
  Delay<float> d;
  d.Reserve(2200000);
  const float* storage = d.GetBuffer().GetData();
  d.SetDelay(2100000);
  d.SetDelay(1300000);
  EXPECT_EQ(d.GetBuffer().GetData(), storage);
  EXPECT_EQ(d.GetBuffer().GetCount(), 2200000);
  EXPECT_EQ(d.GetBuffer().GetCapacity(), 1 << 22);
}

} // namespace

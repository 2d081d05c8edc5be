#include "foundation/RRandom.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/RDateTime.h"
#include "foundation/RRectangle.h"
#include "foundation/RVector2D.h"

namespace {

TEST(RRandom, SequenceFromAGivenState)
{
  RRandom::SetState(0);
  EXPECT_EQ(RRandom::Next(), 38);
  EXPECT_EQ(RRandom::GetState(), 2531011u);
  EXPECT_EQ(RRandom::Next(), 7719);

  // Against the step written out, over a long run from another state.
  uint32_t state = 12345;
  RRandom::SetState(state);
  for (int i = 0; i < 10000; ++i)
  {
    state = state * 214013u + 2531011u;
    ASSERT_EQ(RRandom::Next(), int32_t((state >> 16) & 0x7FFF));
  }
}

// The state that steps to the given one: (next - 2531011) times the inverse of 214013 modulo 2^32.
uint32_t StateBefore(uint32_t next)
{
  uint32_t inverse = 1;
  for (int i = 0; i < 5; ++i)
    inverse *= 2 - 214013u * inverse;  // Newton's iteration
  return (next - 2531011u) * inverse;
}

TEST(RRandom, UnitDrawsReachBothEnds)
{
  const struct { uint32_t next; int32_t draw; double unit; } cases[] = {
    {0x7FFF0000u, 32767, 1.0}, {0x80000000u, 0, 0.0}, {0x40000000u, 16384, 16384 * 0.00003051850947599719}};
  for (const auto& c : cases)
  {
    RRandom::SetState(StateBefore(c.next));
    EXPECT_EQ(RRandom::Next(), c.draw);
    RRandom::SetState(StateBefore(c.next));
    EXPECT_EQ(RRandom::NextUnit(), c.unit);
  }
}

TEST(RRandom, SixtyFourBitTwinAndItsSeed)
{
  RRandom::SetState64(0);
  EXPECT_EQ(RRandom::NextSeed64(), 2531011u);
  EXPECT_EQ(RRandom::NextSeed64(), 2531011ull * 214013ull + 2531011ull);
  RRandom::SetState64(~0ull);
  EXPECT_EQ(RRandom::NextSeed64(), ~0ull * 214013ull + 2531011ull);

  const uint64_t t = 63871000000000000ull;
  EXPECT_EQ(RRandom::SeedFromMicroseconds(t), (t + 1) * (t * 0xABCDEF12ull));
  EXPECT_EQ(RRandom::SeedFromMicroseconds(0), 0u);
}

TEST(RRandom, ConcurrentDrawsLoseNoStep)
{
  RRandom::SetState(1);
  constexpr int threads = 4, draws = 20000;
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i)
    workers.emplace_back([] {
      for (int k = 0; k < draws; ++k)
        RRandom::Next();
    });
  for (std::thread& w : workers)
    w.join();
  uint32_t state = 1;
  for (int i = 0; i < threads * draws; ++i)
    state = state * 214013u + 2531011u;
  EXPECT_EQ(RRandom::GetState(), state);
}

TEST(RVector2D, NormalizeDividesByTheLength)
{
  const RVector2DT<double> unit = RVector2DT<double>{3, 4}.Normalize();
  EXPECT_DOUBLE_EQ(unit.x, 0.6);
  EXPECT_DOUBLE_EQ(unit.y, 0.8);
  const RVector2DT<double> zero = RVector2DT<double>{0, 0}.Normalize();
  EXPECT_EQ(zero.x, 0.0);
  EXPECT_EQ(zero.y, 0.0);
  const RVector2DT<double> negative = RVector2DT<double>{0, -2}.Normalize();
  EXPECT_EQ(negative.y, -1.0);
}

TEST(RRectangle, ClearZeroesAllFields)
{
  RRectangle r{1, -2, 3, 4};
  r.Clear();
  EXPECT_EQ(r.x1, 0);
  EXPECT_EQ(r.y1, 0);
  EXPECT_EQ(r.x2, 0);
  EXPECT_EQ(r.y2, 0);
}

} // namespace

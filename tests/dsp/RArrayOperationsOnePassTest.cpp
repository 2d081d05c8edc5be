#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RCpuFeatures.h"
#include "dsp/vector/RVectorLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

// The vectorised routines against plain loops over random data: every result bit for bit, with
// the SSE paths on and off, over lengths and misaligning offsets that reach every head and tail.
namespace {

struct ScopedSSE
{
  explicit ScopedSSE(bool on)
  {
    DetectCpuFeatures();
    saved = CpuFeatures;
    CpuFeatures.hasSSE = on ? saved.hasSSE : 0;
  }
  ~ScopedSSE() { CpuFeatures = saved; }
  RCpuFeatureFlags saved;
};

// Random values of mixed sign; with coarse set, few distinct values so that ties occur.
std::vector<float> RandomValues(std::mt19937& random, size_t count, bool coarse)
{
  std::uniform_real_distribution<float> unit(-2.0f, 2.0f);
  std::vector<float> values(count);
  for (float& v : values)
    v = coarse ? std::round(unit(random) * 2.0f) * 0.5f : unit(random);
  return values;
}

bool SameBits(float a, float b)
{
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class OnePassTest : public ::testing::TestWithParam<bool>
{
};

const int32_t kCounts[] = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 64, 255, 1000, 4097};

TEST_P(OnePassTest, MagnitudesMatchTheLibrary)
{
  ScopedSSE sse(GetParam());
  std::mt19937 random(1);
  for (int32_t count : kCounts)
    for (int32_t offset : {0, 1, 3})
    {
      std::vector<float> pairs = RandomValues(random, size_t(2 * count + 4), false);
      std::vector<float> expected(size_t(count + 4)), actual(size_t(count + 4));
      RVectorLibrary::Magnitude(pairs.data() + offset, expected.data() + offset, count);
      MagnitudesOfPairs(actual.data() + offset, pairs.data() + offset, count);
      for (int32_t k = 0; k < count; ++k)
        ASSERT_TRUE(SameBits(expected[size_t(k + offset)], actual[size_t(k + offset)])) << count << " " << k;
      // In place, as the analyser's frames are used.
      std::vector<float> inPlace = pairs;
      MagnitudesOfPairs(inPlace.data() + offset, inPlace.data() + offset, count);
      for (int32_t k = 0; k < count; ++k)
        ASSERT_TRUE(SameBits(expected[size_t(k + offset)], inPlace[size_t(k + offset)])) << count << " " << k;
    }
}

TEST_P(OnePassTest, ReplaceBelowAndExtremesMatchTheLibrary)
{
  ScopedSSE sse(GetParam());
  std::mt19937 random(2);
  for (int32_t count : kCounts)
    for (int32_t offset : {0, 2})
    {
      std::vector<float> values = RandomValues(random, size_t(count + 4), count % 2 == 1);
      std::vector<float> expected = values, actual = values;
      RVectorLibrary::ReplaceBelow(expected.data() + offset, count, 0.25f, -7.0f);
      ReplaceBelowLevel(actual.data() + offset, count, 0.25f, -7.0f);
      for (size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(SameBits(expected[i], actual[i])) << count << " " << i;
      EXPECT_TRUE(SameBits(MaximumValue(values.data() + offset, count), RVectorLibrary::Max(values.data() + offset, count)));
      EXPECT_TRUE(SameBits(MinimumValue(values.data() + offset, count), RVectorLibrary::Min(values.data() + offset, count)));
    }
}

TEST_P(OnePassTest, PeakIndexMatchesTheTwoPassSearch)
{
  ScopedSSE sse(GetParam());
  std::mt19937 random(3);
  for (int32_t round = 0; round < 40; ++round)
    for (int32_t count : kCounts)
    {
      // Coarse values make ties between the largest and the most negative value, and repeats.
      std::vector<float> values = RandomValues(random, size_t(count), round % 2 == 0);
      ASSERT_EQ(IndexOfMaxMagnitudeOnePass(values.data(), count), IndexOfMaxMagnitude(values.data(), count))
          << "count " << count << " round " << round;
    }
  const float tie[] = {0.5f, -1.0f, 0.25f, 1.0f, -1.0f, 1.0f, 0.0f, -0.5f, 1.0f};
  EXPECT_EQ(IndexOfMaxMagnitudeOnePass(tie, 9), 3);
  const float negative[] = {0.5f, -1.0f, 0.25f, 0.75f, -1.5f, 1.0f, -1.5f, -0.5f, 1.0f};
  EXPECT_EQ(IndexOfMaxMagnitudeOnePass(negative, 9), 4);
}

TEST_P(OnePassTest, GateCopyMatchesThePlainGate)
{
  ScopedSSE sse(GetParam());
  std::mt19937 random(4);
  for (int32_t count : kCounts)
    for (bool reversed : {false, true})
      for (float level : {0.0f, 0.5f, 1.5f, 3.0f})
      {
        std::vector<float> source = RandomValues(random, size_t(count + 1), true);
        std::vector<float> expected(static_cast<size_t>(count)), actual(static_cast<size_t>(count), 9.0f);
        bool any = false;
        for (int32_t i = 0; i < count; ++i)
        {
          const float kept = std::fabs(source[size_t(i + 1)]) < level ? 0.0f : source[size_t(i + 1)];
          expected[size_t(reversed ? count - 1 - i : i)] = kept;
          any = any || kept != 0.0f;
        }
        EXPECT_EQ(GateCopy(actual.data(), source.data() + 1, count, level, reversed), any);
        EXPECT_EQ(AnyAtOrAbove(source.data() + 1, count, level), any);
        for (int32_t i = 0; i < count; ++i)
          ASSERT_TRUE(SameBits(expected[size_t(i)], actual[size_t(i)])) << count << " " << i;
        if (!reversed)
        {
          std::vector<float> inPlace(source.begin() + 1, source.end());
          EXPECT_EQ(GateCopy(inPlace.data(), inPlace.data(), count, level, false), any);
          EXPECT_EQ(inPlace, expected);
        }
      }
}

TEST_P(OnePassTest, AnyAtOrAboveFindsALateSample)
{
  ScopedSSE sse(GetParam());
  std::vector<float> values(1000, 0.001f);
  EXPECT_FALSE(AnyAtOrAbove(values.data(), 1000, 0.01f));
  values[997] = -0.01f;
  EXPECT_TRUE(AnyAtOrAbove(values.data(), 1000, 0.01f));
  std::vector<float> zeros(100, 0.0f);
  EXPECT_FALSE(AnyAtOrAbove(zeros.data(), 100, 0.0f));
  zeros[50] = 1e-30f;
  EXPECT_TRUE(AnyAtOrAbove(zeros.data(), 100, 0.0f));
}

TEST_P(OnePassTest, BiasedComplexMultiplyAndAddConstantMatchPlainLoops)
{
  ScopedSSE sse(GetParam());
  std::mt19937 random(5);
  for (int32_t count : kCounts)
  {
    const std::vector<float> a = RandomValues(random, size_t(2 * count + 2), false);
    const std::vector<float> b = RandomValues(random, size_t(2 * count + 2), false);
    std::vector<float> expected(size_t(2 * count + 2)), actual(size_t(2 * count + 2));
    const float bias = 1e-3f, scale = 1.0f / 262144.0f;
    for (int32_t k = 0; k < count; ++k)
    {
      const float ar = a[size_t(2 * k + 1)] + bias, ai = a[size_t(2 * k + 2)] + bias;
      const float br = b[size_t(2 * k + 1)] + bias, bi = b[size_t(2 * k + 2)] + bias;
      expected[size_t(2 * k + 1)] = (ar * br - ai * bi) * scale;
      expected[size_t(2 * k + 2)] = (ar * bi + ai * br) * scale;
    }
    BiasedComplexMultiply(actual.data() + 1, a.data() + 1, b.data() + 1, count, bias, scale);
    for (int32_t i = 1; i <= 2 * count; ++i)
      ASSERT_TRUE(SameBits(expected[size_t(i)], actual[size_t(i)])) << count << " " << i;
    std::vector<float> inPlace = b;
    BiasedComplexMultiply(inPlace.data() + 1, a.data() + 1, inPlace.data() + 1, count, bias, scale);
    for (int32_t i = 1; i <= 2 * count; ++i)
      ASSERT_TRUE(SameBits(expected[size_t(i)], inPlace[size_t(i)])) << count << " " << i;

    std::vector<float> added = b, plainAdded = b;
    AddFloats(added.data() + 1, a.data() + 1, 2 * count);
    RVectorLibrary::AddInPlace(a.data() + 1, plainAdded.data() + 1, 2 * count);
    for (size_t i = 0; i < added.size(); ++i)
      ASSERT_TRUE(SameBits(added[i], plainAdded[i])) << count << " " << i;

    std::vector<float> sums(size_t(2 * count + 2));
    AddConstantCopy(sums.data() + 1, a.data() + 1, 2 * count, 1e-15f);
    for (int32_t i = 1; i <= 2 * count; ++i)
      ASSERT_TRUE(SameBits(sums[size_t(i)], a[size_t(i)] + 1e-15f)) << count << " " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, OnePassTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "SSE" : "Scalar"; });

} // namespace

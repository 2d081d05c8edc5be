// The fused passes against the plain operations they replace, over random data at every
// alignment, with the vector paths on and off.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RCpuFeatures.h"
#include "dsp/vector/RFusedPasses.h"

namespace {

class FusedPassesTest : public ::testing::TestWithParam<bool>
{
protected:
  void SetUp() override
  {
    DetectCpuFeatures();
    saved = CpuFeatures;
    CpuFeatures.hasSSE = GetParam() ? saved.hasSSE : 0;
  }
  void TearDown() override { CpuFeatures = saved; }

  RCpuFeatureFlags saved{};
};

std::vector<int32_t> Counts()
{
  std::vector<int32_t> counts;
  for (int32_t n = 0; n <= 40; ++n)
    counts.push_back(n);
  for (int32_t n : {63, 64, 65, 212, 300, 511, 512, 1000})
    counts.push_back(n);
  return counts;
}

TEST_P(FusedPassesTest, SumOfTwoTimesIsCopyAddMultiply)
{
  std::mt19937 random(21);
  std::normal_distribution<float> gauss(0.0f, 1.0f);
  for (int32_t n : Counts())
    for (int32_t offset = 0; offset < 8; ++offset)
    {
      std::vector<float> a(size_t(n + 16)), b(a.size()), f(a.size()), fused(a.size(), 7.0f), plain(a.size(), 7.0f);
      for (size_t i = 0; i < a.size(); ++i)
      {
        a[i] = gauss(random);
        b[i] = gauss(random) * 1e-3f;
        f[i] = gauss(random);
      }
      const int32_t other = (offset * 3) % 8;
      CopyFloats(plain.data() + offset, a.data() + other, n);
      AddFloats(plain.data() + offset, b.data() + offset, n);
      MultiplyElementwise(plain.data() + offset, plain.data() + offset, f.data() + other, n);
      SumOfTwoTimes(fused.data() + offset, a.data() + other, b.data() + offset, f.data() + other, n);
      ASSERT_EQ(0, std::memcmp(fused.data(), plain.data(), fused.size() * sizeof(float))) << n << " at " << offset;
      // In place over its first source.
      std::vector<float> inPlace(a);
      SumOfTwoTimes(inPlace.data() + offset, inPlace.data() + offset, b.data() + other, f.data(), n);
      for (int32_t i = 0; i < n; ++i)
        ASSERT_EQ(inPlace[size_t(offset + i)], (a[size_t(offset + i)] + b[size_t(other + i)]) * f[size_t(i)]) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(VectorPaths, FusedPassesTest, ::testing::Bool());

} // namespace

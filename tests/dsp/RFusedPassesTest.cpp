// The fused passes against the plain operations they replace, over random data at every
// alignment, with the vector paths on and off.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RCpuFeatures.h"
#include "dsp/vector/RFusedPasses.h"

namespace {

// Runs each test once per parameter: false clears hasSSE so that the scalar loops run, true keeps
// what the machine was found to have. The flags are global and are therefore put back in TearDown,
// which GoogleTest calls even after a failed ASSERT has ended the test body. Without SSE both runs
// take the scalar path.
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
  // Each count from 0 to 40 leaves every possible remainder after groups of 4, 8 or 16 floats, and
  // 0 must write nothing. The larger counts add long runs and both sides of 64.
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
      // Offsets reach 7 at most, so at least 9 of the 16 spare floats lie beyond the range. Both
      // outputs start as 7 throughout and are compared in full, so a write before or after the
      // range is caught too.
      std::vector<float> a(size_t(n + 16)), b(a.size()), f(a.size()), fused(a.size(), 7.0f), plain(a.size(), 7.0f);
      for (size_t i = 0; i < a.size(); ++i)
      {
        a[i] = gauss(random);
        // b is about a thousand times smaller than a, so adding them rounds away low bits of b. A
        // pass that computed a * f + b * f instead of (a + b) * f would round differently and
        // fail.
        b[i] = gauss(random) * 1e-3f;
        f[i] = gauss(random);
      }
      // Multiplying by 3 modulo 8 visits all eight offsets in another order: 1 gives 3, 2 gives 6,
      // 3 gives 1. Only at 0 and 4 do the two offsets agree.
      const int32_t other = (offset * 3) % 8;
      CopyFloats(plain.data() + offset, a.data() + other, n);
      AddFloats(plain.data() + offset, b.data() + offset, n);
      MultiplyElementwise(plain.data() + offset, plain.data() + offset, f.data() + other, n);
      SumOfTwoTimes(fused.data() + offset, a.data() + other, b.data() + offset, f.data() + other, n);
      ASSERT_EQ(0, std::memcmp(fused.data(), plain.data(), fused.size() * sizeof(float))) << n << " at " << offset;
      // In place over its first source.
      std::vector<float> inPlace(a);
      // The expected values come from a, which stays unchanged, because inPlace is overwritten
      // while it is being read.
      SumOfTwoTimes(inPlace.data() + offset, inPlace.data() + offset, b.data() + other, f.data(), n);
      for (int32_t i = 0; i < n; ++i)
        ASSERT_EQ(inPlace[size_t(offset + i)], (a[size_t(offset + i)] + b[size_t(other + i)]) * f[size_t(i)]) << n;
    }
}

// The two-source passes against their plain forms: destination, sources a and b, a start offset
// and a count (a and b are filled with random values, the rest with 7).
struct TwoSourcePass
{
  const char* name;
  // Both forms take the start of each array and add the offsets themselves: d and b begin at
  // offset, a at other. The sources are not const because the scaled sum writes to them.
  void (*fused)(float* d, float* a, float* b, int32_t offset, int32_t other, int32_t n);
  void (*plain)(float* d, float* a, float* b, int32_t offset, int32_t other, int32_t n);
};

const TwoSourcePass kTwoSourcePasses[] = {
    {"sum",
     [](float* d, float* a, float* b, int32_t offset, int32_t other, int32_t n) { SumOfTwo(d + offset, a + other, b + offset, n); },
     [](float* d, float* a, float* b, int32_t offset, int32_t other, int32_t n) {
       CopyFloats(d + offset, a + other, n);
       AddFloats(d + offset, b + offset, n);
     }},
    {"product",
     [](float* d, float* a, float* b, int32_t offset, int32_t other, int32_t n) { ProductOfTwo(d + offset, a + other, b + offset, n); },
     [](float* d, float* a, float* b, int32_t offset, int32_t other, int32_t n) {
       MultiplyElementwise(d + offset, a + other, b + offset, n);
     }},
    {"scaled sum",
     [](float* d, float* a, float* b, int32_t offset, int32_t other, int32_t n) { ScaleBothAndSum(a + other, b + offset, d + offset, -1.0f, n); },
     [](float* d, float* a, float* b, int32_t offset, int32_t other, int32_t n) {
       // The scaled sum leaves its sources scaled, so the plain form negates both in place before
       // adding them.
       MultiplyByConstantInPlace(a + other, n, -1.0f);
       MultiplyByConstantInPlace(b + offset, n, -1.0f);
       CopyFloats(d + offset, a + other, n);
       AddFloats(d + offset, b + offset, n);
     }},
};

TEST_P(FusedPassesTest, TwoSourcePassesAreThePlainOnes)
{
  std::mt19937 random(22);
  std::normal_distribution<float> gauss(0.0f, 1.0f);
  for (const TwoSourcePass& pass : kTwoSourcePasses)
    for (int32_t n : Counts())
      for (int32_t offset = 0; offset < 8; ++offset)
      {
        std::vector<float> a(size_t(n + 16)), b(a.size());
        for (size_t i = 0; i < a.size(); ++i)
        {
          a[i] = gauss(random);
          b[i] = gauss(random) * 1e-3f;
        }
        // A signed zero and a NaN, whose sign a multiplication by -1 keeps.
        a[size_t(offset)] = -0.0f;
        // b is read from offset, so the NaN is its second element and takes part from n = 2 on.
        b[size_t(offset) + 1] = std::nanf("");
        // Each form gets its own copies of the sources, as the scaled sum changes them and the
        // second call would otherwise start from altered input.
        std::vector<float> fusedA(a), fusedB(b), plainA(a), plainB(b), fused(a.size(), 7.0f), plain(a.size(), 7.0f);
        const int32_t other = (offset * 3) % 8;
        pass.fused(fused.data(), fusedA.data(), fusedB.data(), offset, other, n);
        pass.plain(plain.data(), plainA.data(), plainB.data(), offset, other, n);
        // Bytes are compared because == fails for two identical NaNs and treats 0 and -0 as equal.
        ASSERT_EQ(0, std::memcmp(fused.data(), plain.data(), fused.size() * sizeof(float))) << pass.name << " " << n << " at " << offset;
        // For the sum and the product this shows that the sources were left alone; for the scaled
        // sum, that they were changed just as the plain form changes them.
        ASSERT_EQ(0, std::memcmp(fusedA.data(), plainA.data(), a.size() * sizeof(float))) << pass.name << " " << n;
        ASSERT_EQ(0, std::memcmp(fusedB.data(), plainB.data(), b.size() * sizeof(float))) << pass.name << " " << n;
      }
}

// Both sources copied (or negated) to their outputs and summed, against copies, multiplications
// by -1 and an add, bit for bit, over every alignment of the five arrays; nothing outside the
// outputs' ranges is written.
TEST_P(FusedPassesTest, CopyBothAndSumIsCopiesAndAnAdd)
{
  std::mt19937 random(23);
  std::normal_distribution<float> gauss(0.0f, 1.0f);
  for (bool negate : {false, true})
    for (int32_t n : Counts())
      for (int32_t offset = 0; offset < 8; ++offset)
      {
        const size_t size = size_t(n + 16);
        std::vector<float> a(size), b(size);
        for (size_t i = 0; i < size; ++i)
        {
          a[i] = gauss(random);
          b[i] = gauss(random) * 1e-3f;
        }
        a[size_t(offset)] = -0.0f;
        b[size_t(offset) + 1] = std::nanf("");
        a[size_t(offset) + 2] = -std::nanf("");
        // Three offsets spread the arrays over different alignments: offset 1 gives 3 and 5,
        // offset 2 gives 6 and 2.
        const int32_t other = (offset * 3) % 8, third = (offset * 5) % 8;
        std::vector<float> outA(size, 7.0f), outB(size, 7.0f), sum(size, 7.0f);
        CopyBothAndSum(outA.data() + offset, outB.data() + other, sum.data() + third, a.data() + other, b.data() + third,
                       n, negate ? -1.0f : 1.0f);
        std::vector<float> plainA(size, 7.0f), plainB(size, 7.0f), plainSum(size, 7.0f);
        CopyFloats(plainA.data() + offset, a.data() + other, n);
        CopyFloats(plainB.data() + other, b.data() + third, n);
        if (negate)
        {
          MultiplyByConstantInPlace(plainA.data() + offset, n, -1.0f);
          MultiplyByConstantInPlace(plainB.data() + other, n, -1.0f);
        }
        // The sum is built from the copies after they are negated, not negated afterwards. For 1
        // and -1 that gives -1 + 1 = 0, where negating the finished sum would give -0, and the
        // byte comparison tells these apart.
        CopyFloats(plainSum.data() + third, plainA.data() + offset, n);
        AddFloats(plainSum.data() + third, plainB.data() + other, n);
        const size_t bytes = size * sizeof(float);
        ASSERT_EQ(0, std::memcmp(outA.data(), plainA.data(), bytes)) << negate << " " << n << " at " << offset;
        ASSERT_EQ(0, std::memcmp(outB.data(), plainB.data(), bytes)) << negate << " " << n << " at " << offset;
        ASSERT_EQ(0, std::memcmp(sum.data(), plainSum.data(), bytes)) << negate << " " << n << " at " << offset;
      }
}

INSTANTIATE_TEST_SUITE_P(VectorPaths, FusedPassesTest, ::testing::Bool());

} // namespace

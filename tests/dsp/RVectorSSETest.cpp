#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RCpuFeatures.h"
#include "dsp/vector/RVectorLibrary.h"
#include "dsp/vector/RVectorSSE.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs the body with the SSE paths switched on or off, restoring the detected flags afterwards.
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

// Three float arrays with room for a misaligning offset; deterministic values of mixed sign.
struct Arrays
{
  Arrays(int32_t count, int32_t offset)
  {
    const size_t total = size_t(count) + 8;
    for (auto* v : {&a, &b, &d})
      v->resize(total);
    for (size_t i = 0; i < total; ++i)
    {
      a[i] = float(std::sin(0.37 * double(i)) * 3.0);
      b[i] = float(std::cos(0.11 * double(i)) * 2.0 - 0.5);
      d[i] = float(0.25 * double(i % 7) - 0.6);
    }
    pa = a.data() + offset;
    pb = b.data() + offset + (offset % 2);
    pd = d.data() + offset;
  }
  std::vector<float> a, b, d;
  float *pa, *pb, *pd;
};

struct Case
{
  const char* name;
  // Runs the operation on the arrays; returns a scalar result (0 for array results).
  std::function<float(Arrays&, int32_t)> run;
  // Sums may differ by rounding; element-wise results must be identical.
  bool reduction;
  int32_t minimumCount;
};

const Case kCases[] = {
    {"SumFloats", [](Arrays& x, int32_t n) { return SumFloats(x.pa, n); }, true, 0},
    {"ClipToRange",
     [](Arrays& x, int32_t n) {
       ClipToRange(x.pa, n, -1.25f, 2.0f);
       return 0.0f;
     },
     false, 0},
    {"MultiplyByConstantInPlace",
     [](Arrays& x, int32_t n) {
       MultiplyByConstantInPlace(x.pa, n, -0.7f);
       return 0.0f;
     },
     false, 0},
    {"MultiplyByConstant",
     [](Arrays& x, int32_t n) {
       MultiplyByConstant(x.pd, x.pb, n, 1.3f);
       return 0.0f;
     },
     false, 0},
    {"AddProductOfConstant",
     [](Arrays& x, int32_t n) {
       AddProductOfConstant(x.pd, x.pa, n, 0.45f);
       return 0.0f;
     },
     false, 0},
    {"MultiplyElementwise",
     [](Arrays& x, int32_t n) {
       MultiplyElementwise(x.pd, x.pa, x.pb, n);
       return 0.0f;
     },
     false, 0},
    {"WeightedSumOfTwo",
     [](Arrays& x, int32_t n) {
       WeightedSumOfTwo(x.pd, x.pa, 0.3f, x.pb, -1.7f, n);
       return 0.0f;
     },
     false, 0},
    {"WeightedSumOfTwoInPlace",
     [](Arrays& x, int32_t n) {
       WeightedSumOfTwo(x.pa, x.pa, 0.3f, x.pb, -1.7f, n);
       return 0.0f;
     },
     false, 0},
    {"MaxMagnitude", [](Arrays& x, int32_t n) { return MaxMagnitude(x.pa, n); }, false, 0},
};

// Scalar references for the routines without a wrapper.
float ScalarDot(const float* a, const float* b, int32_t n)
{
  double s = 0;
  for (int32_t i = 0; i < n; ++i)
    s += double(a[i]) * b[i];
  return float(s);
}

class SSEAgainstScalar : public ::testing::TestWithParam<std::tuple<int32_t, int32_t>>
{
};

TEST_P(SSEAgainstScalar, EveryWrapperGivesTheScalarResult)
{
  const auto [count, offset] = GetParam();
  for (const Case& c : kCases)
  {
    if (count < c.minimumCount)
      continue;
    Arrays sse(count, offset), scalar(count, offset);
    float rs, rc;
    {
      ScopedSSE on(true);
      ASSERT_TRUE(CpuFeatures.hasSSE);
      rs = c.run(sse, count);
    }
    {
      ScopedSSE off(false);
      rc = c.run(scalar, count);
    }
    if (c.reduction)
      EXPECT_NEAR(rs, rc, 1e-5f * (1.0f + float(count))) << c.name;
    else
      EXPECT_EQ(rs, rc) << c.name;
    EXPECT_EQ(sse.a, scalar.a) << c.name;
    EXPECT_EQ(sse.d, scalar.d) << c.name;
  }
}

TEST_P(SSEAgainstScalar, ReductionsAndComplexProductMatchPlainLoops)
{
  const auto [count, offset] = GetParam();
  Arrays x(count, offset);
  float dot = -1;
  VectorDot(x.pa, x.pb, count, &dot);
  EXPECT_NEAR(dot, ScalarDot(x.pa, x.pb, count), 1e-5f * (1.0f + float(count)));
  if (count >= 4)
  {
    float lo = 0, hi = 0, lo2 = 0, hi2 = 0;
    VectorMin(x.pa, count, &lo);
    VectorMax(x.pa, count, &hi);
    VectorMinMax(x.pa, count, &lo2, &hi2);
    float rlo = x.pa[0], rhi = x.pa[0];
    for (int32_t i = 0; i < count; ++i)
    {
      rlo = std::min(rlo, x.pa[i]);
      rhi = std::max(rhi, x.pa[i]);
    }
    EXPECT_EQ(lo, rlo);
    EXPECT_EQ(hi, rhi);
    EXPECT_EQ(lo2, rlo);
    EXPECT_EQ(hi2, rhi);
  }
  // Complex values: count / 2 pairs of the arrays.
  const int32_t pairs = count / 2;
  std::vector<float> expected(size_t(2 * pairs));
  for (int32_t k = 0; k < pairs; ++k)
  {
    const float ar = x.pa[2 * k], ai = x.pa[2 * k + 1], br = x.pb[2 * k], bi = x.pb[2 * k + 1];
    expected[size_t(2 * k)] = ar * br - ai * bi;
    expected[size_t(2 * k + 1)] = ai * br + ar * bi;
  }
  ComplexMultiply(x.pd, x.pa, x.pb, pairs);
  EXPECT_EQ(std::vector<float>(x.pd, x.pd + 2 * pairs), expected);
  ComplexMultiply(x.pa, x.pa, x.pb, pairs);
  EXPECT_EQ(std::vector<float>(x.pa, x.pa + 2 * pairs), expected);
}

INSTANTIATE_TEST_SUITE_P(CountsAndOffsets, SSEAgainstScalar,
                         ::testing::Combine(::testing::Values(0, 1, 3, 4, 5, 17, 1000),
                                            ::testing::Values(0, 1, 2, 3)),
                         [](const auto& info) {
                           return "count" + std::to_string(std::get<0>(info.param)) + "_offset" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(RVectorSSE, CountZeroChangesNothingAndSumsToZero)
{
  for (bool on : {true, false})
  {
    ScopedSSE mode(on);
    float v[4] = {1, 2, 3, 4};
    const float copy[4] = {1, 2, 3, 4};
    EXPECT_EQ(SumFloats(v, 0), 0.0f);
    ClipToRange(v, 0, 0, 0);
    MultiplyByConstantInPlace(v, 0, 0);
    MultiplyByConstant(v, copy, 0, 0);
    AddProductOfConstant(v, copy, 0, 5);
    MultiplyElementwise(v, copy, copy, 0);
    WeightedSumOfTwo(v, copy, 2, copy, 3, 0);
    EXPECT_EQ(MaxMagnitude(v, 0), 0.0f);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(v[i], copy[i]);
  }
}

TEST(RVectorSSE, MaxMagnitudeAndClipEdgeCases)
{
  for (bool on : {true, false})
  {
    ScopedSSE mode(on);
    const float four[] = {-5, 1, 2, 3};
    EXPECT_EQ(MaxMagnitude(four, 4), 5.0f);
    EXPECT_EQ(MaxMagnitude(four, 2), 5.0f);
    float clip[] = {-2, 0.5f, 2};
    ClipToRange(clip, 3, -1, 1);
    EXPECT_EQ(clip[0], -1.0f);
    EXPECT_EQ(clip[1], 0.5f);
    EXPECT_EQ(clip[2], 1.0f);
  }
}

TEST(RVectorSSE, SegmentEvaluatorsAdvanceXByRepeatedAddition)
{
  const double c[5] = {0.5, -1.25, 2.0, 0.75, -0.3};
  const double a[3] = {0.2, 1.5, -0.4};
  const double b[4] = {0.1, 3.0, -2.0, 0.7};
  struct Curve
  {
    const char* name;
    std::function<double(double)> f;
    std::function<void(double*, float*, const double*, const double*, int32_t)> run;
  };
  const Curve curves[] = {
      {"Cubic", [&](double x) { return ((c[2] * x + c[3]) + c[0] * x * x * x) + c[1] * x * x; },
       [&](double* d, float* f, const double* x, const double* s, int32_t n) {
         CubicSegmentSSE(c, d, x, s, n);
         CubicSegmentSSEFloat(c, f, x, s, n);
       }},
      {"Quadratic", [&](double x) { return (c[1] * x + c[2]) + c[0] * x * x; },
       [&](double* d, float* f, const double* x, const double* s, int32_t n) {
         QuadraticSegmentSSE(c, d, x, s, n);
         QuadraticSegmentSSEFloat(c, f, x, s, n);
       }},
      {"Sqrt",
       [&](double x) {
         const double s = std::sqrt(std::max(0.0, b[2] * x + b[1])) * b[3] + b[0];
         return (a[1] * s + a[2]) + a[0] * s * s;
       },
       [&](double* d, float* f, const double* x, const double* s, int32_t n) {
         SqrtSegmentSSE(a, b, d, x, s, n);
         SqrtSegmentSSEFloat(a, b, f, x, s, n);
       }},
      {"FourthOrder",
       [&](double x) {
         return (((c[3] * x + c[4]) + c[2] * x * x) + c[0] * x * x * x * x) + c[1] * x * x * x;
       },
       [&](double* d, float* f, const double* x, const double* s, int32_t n) {
         FourthOrderSegmentSSE(c, d, x, s, n);
         FourthOrderSegmentSSEFloat(c, f, x, s, n);
       }},
  };
  for (const Curve& curve : curves)
  {
    for (double step : {0.0, 0.1})
    {
      const double start = -0.35;
      double out[33];
      float outFloat[33];
      out[32] = 99.0;
      outFloat[32] = 99.0f;
      curve.run(out, outFloat, &start, &step, 32);
      double x = start;
      for (int i = 0; i < 32; ++i, x += step)
      {
        EXPECT_NEAR(out[i], curve.f(x), 1e-12) << curve.name << " " << i;
        EXPECT_EQ(outFloat[i], float(out[i])) << curve.name << " " << i;
        if (step == 0.0)
        {
          EXPECT_EQ(out[i], out[0]) << curve.name;
        }
      }
      EXPECT_EQ(out[32], 99.0) << curve.name;
      EXPECT_EQ(outFloat[32], 99.0f) << curve.name;
    }
  }
}

TEST(RVectorSSE, BiquadStepsFilterAndKeepTheirHistory)
{
  const float in[] = {1.0f, -0.5f, 0.25f, 2.0f};
  // Identity section: x + 1e-15, history left at the last two samples.
  {
    const float k[5] = {1, 0, 0, 0, 0};
    float h[4] = {0, 0, 0, 0};
    float out[4];
    BiquadStepFloat(k, h, in, out, 4);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(out[i], in[i] + 1e-15f);
    EXPECT_EQ(h[0], in[2]);
    EXPECT_EQ(h[1], out[2]);
    EXPECT_EQ(h[2], in[3]);
    EXPECT_EQ(h[3], out[3]);
  }
  // A general section in two blocks equals the direct form in one.
  const double b0 = 0.2, b1 = 0.3, b2 = -0.1, a1 = -0.5, a2 = 0.25;
  const double kd[5] = {b0, b2, -a2, b1, -a1};
  const float kf[5] = {float(b0), float(b2), float(-a2), float(b1), float(-a1)};
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double ref[4];
  for (int i = 0; i < 4; ++i)
  {
    const double y = b0 * in[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2 + 1e-15;
    x2 = x1, x1 = in[i], y2 = y1, y1 = y;
    ref[i] = y;
  }
  double hd[4] = {0, 0, 0, 0}, hio[4] = {0, 0, 0, 0};
  float hf[4] = {0, 0, 0, 0};
  float outd[4], outf[4];
  double inio[4], outio[4];
  for (int i = 0; i < 4; ++i)
    inio[i] = in[i];
  BiquadStepDouble(kd, hd, in, outd, 2);
  BiquadStepDouble(kd, hd, in + 2, outd + 2, 2);
  BiquadStepFloat(kf, hf, in, outf, 4);
  BiquadStepDoubleIO(kd, hio, inio, outio, 4);
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_NEAR(outd[i], ref[i], 1e-6);
    EXPECT_NEAR(outf[i], ref[i], 1e-5);
    EXPECT_NEAR(outio[i], ref[i], 1e-14);
  }
}

TEST(RCpuFeatures, DetectionReadsTheLeafOneBits)
{
  DetectCpuFeatures();
  const uint32_t ecx = CpuidFeaturesEcx(), edx = CpuidFeaturesEdx();
  EXPECT_EQ(CpuFeatures.hasSSE, (edx >> 25) & 1);
  EXPECT_EQ(CpuFeatures.hasSSE2, (edx >> 26) & 1);
  EXPECT_EQ(CpuFeatures.hasSSE3, ecx & 1);
  EXPECT_EQ(CpuFeatures.hasSSSE3, (ecx >> 9) & 1);
  EXPECT_EQ(CpuFeatures.hasSSE41, (ecx >> 19) & 1);
  EXPECT_EQ(CpuFeatures.hasSSE42, (ecx >> 20) & 1);
  // Every x86-64 processor has SSE and SSE2.
  EXPECT_EQ(CpuFeatures.hasSSE, 1);
  EXPECT_EQ(CpuFeatures.hasSSE2, 1);
}

// The one-pass and fused routines against plain loops over random data: every result bit for
// bit, with the SSE paths on and off, over lengths and offsets that reach every head and tail.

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

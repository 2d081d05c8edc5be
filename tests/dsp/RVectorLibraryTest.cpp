#include "dsp/vector/RCpuFeatures.h"
#include "dsp/vector/RVectorLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using V = std::vector<float>;

TEST(RVectorLibrary, ArgumentOrderOfTheTwoArrayOperations)
{
  DetectCpuFeatures();
  struct Case
  {
    const char* name;
    void (*run)(const float*, const float*, float*, int32_t);
    V expected;
  };
  const V a = {5, -2, 9}, b = {2, 4, 3};
  const Case cases[] = {
      {"Add", RVectorLibrary::Add, {7, 2, 12}},
      // The array subtracted comes first: Subtract(b, a, destination) = a - b.
      {"Subtract", RVectorLibrary::Subtract, {-3, 6, -6}},
      {"Divide", RVectorLibrary::Divide, {2.5f, -0.5f, 3}},
  };
  for (const Case& c : cases)
  {
    V d(3, 0.0f);
    c.run(a.data(), b.data(), d.data(), 3);
    EXPECT_EQ(d, c.expected) << c.name;
  }
  V d = {1};
  RVectorLibrary::Subtract(V{2}.data(), V{5}.data(), d.data(), 1);
  EXPECT_EQ(d[0], 3.0f);
}

TEST(RVectorLibrary, InPlaceOperations)
{
  V x = {1, 2, 3};
  RVectorLibrary::AddInPlace(V{1, 1, 1}.data(), x.data(), 3);
  EXPECT_EQ(x, (V{2, 3, 4}));
  RVectorLibrary::SubtractInPlace(V{2, 2, 2}.data(), x.data(), 3);
  EXPECT_EQ(x, (V{0, 1, 2}));
  RVectorLibrary::AddProduct(V{1, 2, 3}.data(), V{2, 2, 2}.data(), x.data(), 3);
  EXPECT_EQ(x, (V{2, 5, 8}));
  RVectorLibrary::AddConstantInPlace(0.5f, x.data(), 3);
  EXPECT_EQ(x, (V{2.5f, 5.5f, 8.5f}));
  RVectorLibrary::MultiplyConstantInPlace(2.0f, x.data(), 3);
  EXPECT_EQ(x, (V{5, 11, 17}));
  RVectorLibrary::Square(x.data(), 2);
  EXPECT_EQ(x, (V{25, 121, 17}));
  RVectorLibrary::Sqrt(x.data(), x.data(), 3);
  EXPECT_FLOAT_EQ(x[2], std::sqrt(17.0f));
  RVectorLibrary::Power(V{2, 9}.data(), 0.5f, x.data(), 2);
  EXPECT_FLOAT_EQ(x[0], std::sqrt(2.0f));
  EXPECT_FLOAT_EQ(x[1], 3.0f);
  RVectorLibrary::MultiplyConstantInPlace(0.0f, x.data(), 3);
  EXPECT_EQ(x, (V{0, 0, 0}));
  // Lengths below 1 change nothing.
  x = {1, 2, 3};
  RVectorLibrary::AddConstantInPlace(1.0f, x.data(), 0);
  RVectorLibrary::Fill(7.0f, x.data(), -1);
  RVectorLibrary::Reverse(x.data(), 0);
  EXPECT_EQ(x, (V{1, 2, 3}));
  RVectorLibrary::Reverse(x.data(), 3);
  EXPECT_EQ(x, (V{3, 2, 1}));
  RVectorLibrary::Move(x.data(), x.data() + 1, 2);
  EXPECT_EQ(x, (V{3, 3, 2}));
}

TEST(RVectorLibrary, SearchesGiveTheFirstIndex)
{
  const V v = {1, 4, -3, 4, -3};
  float value = 0;
  int32_t index = -1;
  RVectorLibrary::MaxIndex(v.data(), 5, &value, &index);
  EXPECT_EQ(value, 4.0f);
  EXPECT_EQ(index, 1);
  RVectorLibrary::MinIndex(v.data(), 5, &value, &index);
  EXPECT_EQ(value, -3.0f);
  EXPECT_EQ(index, 2);
  float lo = 0, hi = 0;
  RVectorLibrary::MinMax(v.data(), 5, &lo, &hi);
  EXPECT_EQ(lo, -3.0f);
  EXPECT_EQ(hi, 4.0f);
  EXPECT_EQ(RVectorLibrary::Max(v.data(), 5), 4.0f);
  EXPECT_EQ(RVectorLibrary::Min(v.data(), 5), -3.0f);
  EXPECT_EQ(RVectorLibrary::Dot(v.data(), v.data(), 5), 51.0f);
}

TEST(RVectorLibrary, ReplaceBelowComparesTheValueItself)
{
  V x = {-1, 0, 2};
  RVectorLibrary::ReplaceBelow(x.data(), 3, 1e-10f, 1e-10f);
  EXPECT_EQ(x, (V{1e-10f, 1e-10f, 2}));
}

TEST(RVectorLibrary, ComplexOperations)
{
  for (uint8_t sse : {0, 1})
  {
    DetectCpuFeatures();
    CpuFeatures.hasSSE &= sse;
    V a = {1, 2, 0, 1}, b = {3, 4, 0, 1}, d(4);
    RVectorLibrary::ComplexMultiply(a.data(), b.data(), d.data(), 2);
    EXPECT_EQ(d, (V{-5, 10, -1, 0}));
    RVectorLibrary::ComplexMultiply(a.data(), b.data(), a.data(), 2);
    EXPECT_EQ(a, d);
  }
  DetectCpuFeatures();
  V m(2), p(2);
  RVectorLibrary::Magnitude(V{3, 4, 0, -2}.data(), m.data(), 2);
  EXPECT_EQ(m, (V{5, 2}));
  RVectorLibrary::Phase(V{0, 1, -1, 0}.data(), p.data(), 2);
  EXPECT_FLOAT_EQ(p[0], float(std::numbers::pi / 2));
  EXPECT_FLOAT_EQ(p[1], float(std::numbers::pi));
  V s(2), c(2);
  RVectorLibrary::SinCos(V{0, float(std::numbers::pi / 2)}.data(), s.data(), c.data(), 2);
  EXPECT_NEAR(s[0], 0, 1e-7);
  EXPECT_NEAR(s[1], 1, 1e-7);
  EXPECT_NEAR(c[0], 1, 1e-7);
  EXPECT_NEAR(c[1], 0, 1e-7);
}

TEST(RVectorLibrary, StandardWindowsMultiplyIntoTheArray)
{
  struct Case
  {
    void (*window)(float*, int32_t);
    V five;
  };
  const Case cases[] = {
      {RVectorLibrary::WindowHann, {0, 0.5f, 1, 0.5f, 0}},
      {RVectorLibrary::WindowBartlett, {0, 0.5f, 1, 0.5f, 0}},
      {RVectorLibrary::WindowBlackman, {0, 0.34f, 1, 0.34f, 0}},
  };
  for (const Case& c : cases)
  {
    V x(5, 2.0f);
    c.window(x.data(), 5);
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(x[size_t(i)], 2.0f * c.five[size_t(i)], 1e-6f) << i;
    V three(3, 1.0f);
    c.window(three.data(), 3);
    EXPECT_EQ(three, (V{0, 1, 0}));
    V two(2, 1.0f);
    c.window(two.data(), 2);
    EXPECT_EQ(two, (V{1, 1}));
  }
}

} // namespace

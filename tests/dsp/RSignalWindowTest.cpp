#include "dsp/analysis/RSignalWindow.h"
#include "dsp/vector/RCpuFeatures.h"
#include "foundation/RException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

std::vector<float> Table(const RSignalWindow& w)
{
  return std::vector<float>(w.GetValues(), w.GetValues() + w.count);
}

TEST(RSignalWindow, HannOfFiveAndItsSums)
{
  DetectCpuFeatures();
  RSignalWindow w;
  w.Set(5, RSignalWindow::Hann, false);
  EXPECT_EQ(Table(w), (std::vector<float>{0, 0.5f, 1, 0.5f, 0}));
  EXPECT_EQ(w.sum, 2.0f);
  EXPECT_EQ(w.energy, 1.5f);
  EXPECT_EQ(w.type, RSignalWindow::Hann);
  EXPECT_EQ(w.count, 5);
}

TEST(RSignalWindow, ComplementReplacesTheFirstHalf)
{
  RSignalWindow w;
  w.Set(4, RSignalWindow::Rectangular, true);
  EXPECT_EQ(Table(w), (std::vector<float>{0, 0, 1, 1}));
  EXPECT_EQ(w.sum, 2.0f);
}

TEST(RSignalWindow, EveryShapeFollowsItsFormula)
{
  constexpr double pi = std::numbers::pi;
  const int32_t n = 9;
  const double last = n - 1;
  const double kaiserA = 60.0, beta = 0.1102 * (kaiserA - 8.7);
  auto i0 = [](double x) { return BesselI0(&x); };
  auto formula = [&](int32_t type, int32_t i) -> double {
    switch (type)
    {
    case RSignalWindow::Rectangular: return 1.0;
    case RSignalWindow::Hamming: return 0.53836 - 0.46164 * std::cos(2 * pi * i / last);
    case RSignalWindow::Hann: return 0.5 - 0.5 * std::cos(2 * pi * i / last);
    case RSignalWindow::Blackman:
      return 0.42 - 0.5 * std::cos(2 * pi * i / last) + 0.08 * std::cos(4 * pi * i / last);
    case RSignalWindow::Cosine: return std::sin(pi * i / last);
    case RSignalWindow::Lanczos:
    {
      const double x = 2.0 * i / last - 1.0;
      return x == 0 ? 1.0 : std::sin(x) / x;
    }
    case RSignalWindow::Bartlett: return 1.0 - std::fabs(2.0 * i / last - 1.0);
    case RSignalWindow::Gauss:
    {
      const double c = last / 2;
      return std::exp(-0.5 * std::pow((i - c) / (0.4 * c), 2));
    }
    case RSignalWindow::Kaiser:
    {
      const double d = i - n / 2.0;
      return i0(beta * std::sqrt(1.0 - 4.0 * d * d / (n * n))) / i0(beta);
    }
    }
    return 0;
  };
  for (int32_t type = 0; type < RSignalWindow::TypeCount; ++type)
  {
    RSignalWindow w;
    w.kaiserAttenuation = kaiserA;
    w.Set(n, type, false);
    double sum = 0, energy = 0;
    for (int32_t i = 0; i < n; ++i)
    {
      const double want = formula(type, i);
      EXPECT_NEAR(w.values[i], want, 1e-6) << RSignalWindow::GetTypeName(type) << " " << i;
      sum += want;
      energy += want * want;
    }
    EXPECT_NEAR(w.sum, sum, 1e-5) << type;
    EXPECT_NEAR(w.energy, energy, 1e-5) << type;
  }
  // Below 20 dB the Kaiser shape is rectangular.
  RSignalWindow k;
  k.kaiserAttenuation = 10.0;
  k.Set(6, RSignalWindow::Kaiser, false);
  EXPECT_EQ(Table(k), std::vector<float>(6, 1.0f));
}

TEST(RSignalWindow, UnknownTypeThrowsAndTinyLengthsStayFinite)
{
  RSignalWindow w;
  for (int32_t type : {9, -1, 100})
  {
    try
    {
      w.Set(8, type, false);
      ADD_FAILURE() << type;
    }
    catch (const RException& e)
    {
      EXPECT_EQ(e.GetMessage(), "Unknown signal window type.");
    }
  }
  for (int32_t type = 0; type < RSignalWindow::TypeCount; ++type)
  {
    w.Set(1, type, false);
    EXPECT_EQ(w.values[0], 1.0f) << type;
    w.Set(0, type, false);
    EXPECT_EQ(w.sum, 0.0f);
  }
  EXPECT_STREQ(RSignalWindow::GetTypeName(RSignalWindow::Gauss), "Gauss");
}

TEST(RSignalWindow, BesselI0)
{
  const double zero = 0.0;
  EXPECT_EQ(BesselI0(&zero), 1.0);
  // Reference values of I0.
  const double cases[][2] = {{1.0, 1.2660658777520082}, {5.0, 27.239871823604442},
                             {-2.0, 2.2795853023360673}};
  for (const auto& c : cases)
    EXPECT_NEAR(BesselI0(&c[0]), c[1], c[1] * 1e-7) << c[0];
}

} // namespace

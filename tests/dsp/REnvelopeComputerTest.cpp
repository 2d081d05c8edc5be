#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/envelope/REnvelope.h"
#include "dsp/envelope/REnvelopeComputer.h"
#include "dsp/envelope/REnvelopeComputerItems.h"
#include "dsp/vector/RCpuFeatures.h"
#include "foundation/RException.h"

namespace {

REnvelopePoint Point(double x, double y, int32_t type = 1, double c = 0.0, double cx = 0.0)
{
  REnvelopePoint p(x, y, c);
  p.type = type;
  p.cx = cx;
  return p;
}

REnvelope TwoPoints(int32_t type, double c, double cx, double y0 = 0.0, double y1 = 1.0)
{
  REnvelope e;
  e.AddPoint(Point(0.0, y0, type, c, cx));
  e.AddPoint(Point(1.0, y1));
  return e;
}

// Runs a body with the SSE variants off and on.
template <class F>
void ForBothPaths(F body)
{
  const uint8_t saved = CpuFeatures.hasSSE2;
  DetectCpuFeatures();
  const uint8_t available = CpuFeatures.hasSSE2;
  for (uint8_t sse : {uint8_t(0), available})
  {
    CpuFeatures.hasSSE2 = sse;
    body(sse != 0);
  }
  CpuFeatures.hasSSE2 = saved;
}

struct CurveCase
{
  const char* name;
  int32_t type;
  double c;
  double cx;
  double x;
  double expected;
};

const double E3 = std::exp(1.0);

const CurveCase CurveCases[] = {
  {"linear when flat", 1, 0.0, 0.0, 0.5, 0.5},
  {"quadratic", 0, 0.5, 0.0, 0.5, 0.375},
  {"fourth order up", 1, 0.5, 0.0, 0.5, 0.28125},
  {"fourth order down", 1, -0.5, 0.0, 0.5, 0.71875},
  {"exponential", 2, 1.0 / 3.0, 0.0, 0.5, 1 - std::pow(1 - std::pow(0.5, E3), 1 / E3)},
  {"bezier linear", 3, 0.5, 0.0, 0.5, 0.625},
  {"bezier root", 3, 0.5, 1.0, 0.75, 0.625},
  {"double", 4, 0.5, 0.0, 0.25, 0.140625},
  {"double middle", 4, 0.5, 0.0, 0.5, 0.5},
  {"stairs middle", 7, 0.5, 0.0, 0.5, 0.5},
  {"stairs first", 7, 0.5, 0.0, 0.03, 0.0},
  {"stairs last", 7, 0.5, 0.0, 0.99, 15.0 / 16.0},
  {"stairs one", 7, 0.1, 0.0, 0.7, 0.0},
  {"pulses start at end value", 8, 0.5, 0.0, 0.01, 1.0},
  {"pulses second half", 8, 0.5, 0.0, 0.04, 0.0},
  {"pulses flat start", 8, 0.0, 0.0, 0.01, 0.0},
  {"saw", 9, 0.25, 0.0, 0.3, 0.2},
  {"saw reversed", 9, -0.25, 0.0, 0.3, 0.8},
  {"triangles peak", 10, 0.25, 0.0, 1.0 / 7.0, 1.0},
  {"triangles start", 10, 0.25, 0.0, 0.0, 0.0},
  {"sines peak", 11, 0.25, 0.0, 1.0 / 7.0, 1.0},
  {"sines start", 11, 0.25, 0.0, 0.0, 0.0},
  {"after the last point", 1, 0.5, 0.0, 3.0, 1.0},
  {"before the first point", 1, 0.5, 0.0, -2.0, 0.0},
};

class CurveTypeTest : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(CurveTypeTest, EvaluatesAtPointsAndBetween)
{
  const CurveCase& k = GetParam();
  ForBothPaths([&](bool sse) {
    const REnvelope e = TwoPoints(k.type, k.c, k.cx);
    REnvelopeComputer computer(e);
    REnvelopeComputer between(e);
    EXPECT_NEAR(between.GetValue(k.x), k.expected, 1e-9) << k.name << " sse " << sse;
    EXPECT_NEAR(between.GetValue(1.0), 1.0, 1e-12) << k.name;
    // A one-sample render gives the same value.
    REnvelopeComputer renderer(e);
    double d = 0.0;
    float f = 0.0f;
    renderer.Render(&d, k.x, 0.001, 1);
    EXPECT_NEAR(d, k.expected, 1e-9) << k.name << " sse " << sse;
    renderer.Seek(k.x);
    renderer.RenderFloat(&f, k.x, 0.001, 1);
    EXPECT_NEAR(f, k.expected, 1e-6) << k.name << " sse " << sse;
  });
}

INSTANTIATE_TEST_SUITE_P(Types, CurveTypeTest, ::testing::ValuesIn(CurveCases));

TEST(REnvelopeComputer, RepeatCountRoundsCurvatureSquared)
{
  const struct
  {
    double c;
    int32_t n;
  } cases[] = {{0.0, 1}, {0.1, 1}, {0.5, 16}, {1.0, 64}, {-0.5, 16}, {0.2, 3}};
  for (const auto& k : cases)
    EXPECT_EQ(EnvelopeRepeatCount(k.c), k.n) << k.c;
}

TEST(REnvelopeComputer, DegenerateEnvelopes)
{
  REnvelope empty;
  empty.MinY = -1.0;
  empty.MaxY = 3.0;
  REnvelopeComputer a(empty);
  for (double x : {-5.0, 0.0, 0.3, 100.0})
    EXPECT_DOUBLE_EQ(a.GetValue(x), 1.0);
  EXPECT_EQ(a.GetItemCount(), 1);

  REnvelope one;
  one.AddPoint(Point(0.4, 0.7));
  REnvelopeComputer b(one);
  for (double x : {-5.0, 0.4, 100.0})
    EXPECT_DOUBLE_EQ(b.GetValue(x), 0.7);

  // Equal x gives a jump: constant at the first y up to x, then the next segment.
  REnvelope jump;
  jump.AddPoint(Point(0.0, 0.0));
  jump.AddPoint(Point(0.5, 0.2));
  jump.AddPoint(Point(0.5 + 1e-9, 0.9));
  jump.AddPoint(Point(1.0, 0.9));
  REnvelopeComputer c(jump);
  EXPECT_NEAR(c.GetValue(0.25), 0.1, 1e-12);
  EXPECT_NEAR(c.GetValue(0.49999), 0.2, 1e-4);
  EXPECT_NEAR(c.GetValue(0.6), 0.9, 1e-12);
}

TEST(REnvelopeComputer, UnknownTypeThrows)
{
  for (int32_t type : {12, -1, 99})
  {
    REnvelope e = TwoPoints(type, 0.3, 0.0);
    try
    {
      REnvelopeComputer computer(e);
      FAIL() << "no exception for type " << type;
    }
    catch (const RException& error)
    {
      EXPECT_EQ(error.GetMessage(), RString("Invalid control point type."));
    }
  }
}

TEST(REnvelopeComputer, SmoothTypesPassThroughPointsWithMatchingSlopes)
{
  ForBothPaths([](bool) {
    for (int32_t type : {5, 6})
    {
      REnvelope e;
      e.AddPoint(Point(0.0, 0.0, 1, 0.0));
      e.AddPoint(Point(0.3, 0.6, type));
      e.AddPoint(Point(0.6, 0.9, type));
      e.AddPoint(Point(1.0, 0.2, 1, 0.0));
      REnvelopeComputer computer(e);
      for (int32_t i = 0; i < e.GetPointCount(); ++i)
        EXPECT_NEAR(computer.GetValue(e.GetPoint(i).x), e.GetPoint(i).y, 1e-9) << type << " point " << i;
      // The curve is continuous and its slope joins the linear segment before it (type 5).
      REnvelopeComputer probe(e);
      const double before = probe.GetValue(0.3 - 1e-6);
      const double after = probe.GetValue(0.3 + 1e-6);
      EXPECT_NEAR(before, after, 1e-5) << type;
      if (type == 5)
      {
        REnvelopeComputer slope(e);
        const double left = (slope.GetValue(0.3 - 1e-7) - slope.GetValue(0.3 - 2e-7)) * 1e7;
        const double right = (slope.GetValue(0.3 + 2e-7) - slope.GetValue(0.3 + 1e-7)) * 1e7;
        EXPECT_NEAR(left, 2.0, 1e-3);
        EXPECT_NEAR(right, 2.0, 1e-3);
      }
    }
  });
}

TEST(REnvelopeComputer, CornerSmoothing)
{
  for (int32_t smoothingType : {0, 1})
  {
    REnvelope e;
    e.AddPoint(Point(0.0, 0.0, 1, 0.0));
    REnvelopePoint corner = Point(0.5, 1.0, 1, 0.0);
    corner.smoothingType = smoothingType;
    e.AddPoint(corner);
    e.AddPoint(Point(1.0, 0.0, 1, 0.0));
    const int32_t plainCount = REnvelopeComputer(e).GetItemCount();

    e.GetPoint(1).SmoothX1 = 1.0;
    REnvelopeComputer smooth(e);
    EXPECT_EQ(smooth.GetItemCount(), plainCount + 1) << smoothingType;
    // Smoothing from half way to each neighbour: the ends are unchanged, the corner drops.
    REnvelopeComputer probe(e);
    EXPECT_NEAR(probe.GetValue(0.2), 0.4, 1e-12);
    EXPECT_LT(probe.GetValue(0.5), 0.95);
    EXPECT_NEAR(probe.GetValue(0.8), 0.4, 1e-12);
  }
}

TEST(REnvelopeComputer, SilenceStart)
{
  REnvelope e;
  e.AddPoint(Point(0.0, 0.0));
  e.AddPoint(Point(0.3, 1.0));
  e.AddPoint(Point(0.6, 0.0));
  e.AddPoint(Point(1.0, 0.0));
  EXPECT_DOUBLE_EQ(REnvelopeComputer(e).GetSilenceStart(), 0.6);
  e.GetPoint(3).y = 0.1;
  EXPECT_DOUBLE_EQ(REnvelopeComputer(e).GetSilenceStart(), 1.7e308);
}

TEST(REnvelopeComputer, ForwardOnlyUntilSeek)
{
  const REnvelope e = TwoPoints(1, 0.0, 0.0);
  REnvelope three = e;
  three.GetPoint(1).x = 0.5;
  three.AddPoint(Point(1.0, 0.0));
  REnvelopeComputer computer(three);
  EXPECT_NEAR(computer.GetValue(0.75), 0.5, 1e-12);
  // Going back without Seek keeps the later segment (extrapolated).
  EXPECT_NEAR(computer.GetValue(0.25), 1.5, 1e-12);
  computer.GetValue(0.75);
  computer.Seek(0.25);
  EXPECT_NEAR(computer.GetValue(0.25), 0.5, 1e-12);
  EXPECT_EQ(computer.GetCurrentItem(), 1);
}

// Envelope using every curve type with smoothing between.
REnvelope Mixed()
{
  REnvelope e;
  const int32_t types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 3, 1};
  const int32_t count = sizeof(types) / sizeof(types[0]);
  for (int32_t i = 0; i < count; ++i)
  {
    REnvelopePoint p = Point(i / double(count - 1), 0.5 + 0.4 * std::sin(i * 1.7), types[i], 0.6 - 0.09 * i,
                             i == 12 ? 0.7 : 0.0);
    p.SmoothX1 = (i % 3 == 1) ? 0.4 : 0.0;
    p.smoothingType = i % 2;
    e.AddPoint(p);
  }
  return e;
}

TEST(REnvelopeComputer, RenderMatchesGetValueAndPathsAgree)
{
  const REnvelope e = Mixed();
  const int32_t n = 2000;
  const double start = -0.05;
  const double step = 1.1 / n;
  std::vector<double> reference(n);
  {
    REnvelopeComputer scalar(e);
    double x = start;
    for (int32_t i = 0; i < n; ++i, x += step)
      reference[i] = scalar.GetValue(x);
  }
  ForBothPaths([&](bool sse) {
    REnvelopeComputer computer(e);
    std::vector<double> d(n);
    computer.Render(d.data(), start, step, n);
    REnvelopeComputer floats(e);
    std::vector<float> f(n);
    floats.RenderFloat(f.data(), start, step, 700);
    floats.RenderFloat(f.data() + 700, start + 700 * step, step, n - 700);
    int32_t far = 0;
    for (int32_t i = 0; i < n; ++i)
    {
      // Stair and pulse edges may fall one sample apart.
      if (std::fabs(d[i] - reference[i]) > 1e-6)
        ++far;
      EXPECT_NEAR(f[i], d[i], 2e-5) << i << " sse " << sse;
    }
    EXPECT_LE(far, 4) << "sse " << sse;
  });
}

TEST(REnvelopeComputer, SseItemsEqualScalarItems)
{
  DetectCpuFeatures();
  if (!CpuFeatures.hasSSE2)
    GTEST_SKIP();
  using C = REnvelopeComputer;
  const C::ItemQuadratic q(0.1, 0.2, 0.9, 0.7, 0.4);
  const C::ItemQuadraticSSE qs(0.1, 0.2, 0.9, 0.7, 0.4);
  const C::ItemFourthOrder f(0.1, 0.2, 0.9, 0.7, -0.6);
  const C::ItemFourthOrderSSE fs(0.1, 0.2, 0.9, 0.7, -0.6);
  const C::ItemBezier b(0.1, 0.2, 0.9, 0.7, 0.6, -0.3);
  const C::ItemBezierSSE bs(0.1, 0.2, 0.9, 0.7, 0.6, -0.3);
  const C::ItemBezier bl(0.1, 0.2, 0.9, 0.7, 0.0, -0.3);
  const C::ItemBezierSSE bls(0.1, 0.2, 0.9, 0.7, 0.0, -0.3);
  const C::ItemCubic c(0.1, 0.2, 1.5, 0.9, 0.7, -2.0);
  const C::ItemCubicSSE cs(0.1, 0.2, 1.5, 0.9, 0.7, -2.0);
  EXPECT_EQ(bl.linear, 1);
  EXPECT_EQ(b.linear, 0);
  const C::Item* pairs[][2] = {{&q, &qs}, {&f, &fs}, {&b, &bs}, {&bl, &bls}, {&c, &cs}};
  for (int32_t count : {1, 3, 4, 7, 513})
    for (const auto& pair : pairs)
    {
      std::vector<double> d0(count), d1(count);
      std::vector<float> f0(count), f1(count);
      const double step = 0.8 / count;
      pair[0]->RenderDouble(d0.data(), 0.1, step, count);
      pair[1]->RenderDouble(d1.data(), 0.1, step, count);
      pair[0]->RenderFloat(f0.data(), 0.1, step, count);
      pair[1]->RenderFloat(f1.data(), 0.1, step, count);
      for (int32_t i = 0; i < count; ++i)
      {
        EXPECT_NEAR(d0[i], d1[i], 1e-9);
        EXPECT_NEAR(f0[i], f1[i], 1e-6);
        EXPECT_NEAR(pair[0]->GetValue(0.1 + i * step), pair[1]->GetValue(0.1 + i * step), 1e-12);
      }
    }
}

TEST(REnvelopeComputer, CopyGivesSameValues)
{
  const REnvelope e = Mixed();
  REnvelopeComputer a(e);
  REnvelopeComputer b(a);
  for (double x = 0.0; x < 1.0; x += 0.013)
    EXPECT_DOUBLE_EQ(a.GetValue(x), b.GetValue(x));
}

}  // namespace

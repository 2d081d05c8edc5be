#include "dsp/filters/RBiquadCascade.h"
#include "foundation/RException.h"
#include "support/RStringPrint.h"
#include "support/SineFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFs = 48000.0;

double ToDb(double v)
{
  return 20.0 * std::log10(v);
}

// Steady-state gain of a cascade for a sine: least-squares fit of sine and cosine to the output
// after the transient has died away.
double MeasureGain(const RBiquadSection* sections, int32_t count, double frequency,
                   double fs = kFs)
{
  const int32_t settle = 24000, measure = 24000, total = settle + measure;
  std::vector<float> x(total), y(total);
  const double w = 2.0 * kPi * frequency / fs;
  for (int32_t i = 0; i < total; ++i)
    x[size_t(i)] = float(std::sin(w * i));
  RBiquadCascadeStates<10> states;
  // Two blocks, so that the state carries over.
  ProcessBiquadSections(sections, count, states.GetData(), x.data(), y.data(), settle);
  ProcessBiquadSections(sections, count, states.GetData(), x.data() + settle,
                        y.data() + settle, measure);
  return SineAmplitude(y.data(), settle, total, w);
}

// Magnitude at frequency f from the design formulas, evaluated independently of the filter.
double AnalyticGain(int32_t type, double gainDb, double f0, double q, double f, double fs = kFs)
{
  const double w0 = 2.0 * kPi * f0 / fs;
  double b[3], a[3];
  if (type == 5 || type == 6 || type == 10)
  {
    const double p = std::exp(-w0);
    const double r = (1.0 + p) * 0.5;
    const double bs[3][2] = {{1.0 - p, 0.0}, {r, -r}, {p, -1.0}};
    const int32_t k = type == 5 ? 0 : type == 6 ? 1 : 2;
    b[0] = bs[k][0];
    b[1] = bs[k][1];
    b[2] = 0.0;
    a[0] = 1.0;
    a[1] = -p;
    a[2] = 0.0;
  }
  else
  {
    const double A = std::pow(10.0, gainDb / 40.0), c = std::cos(w0);
    const double al = std::sin(w0) / (2.0 * q), s = 2.0 * std::sqrt(A) * al;
    const double table[10][6] = {
        {1 + al * A, -2 * c, 1 - al * A, 1 + al / A, -2 * c, 1 - al / A},
        {A * ((A + 1) - (A - 1) * c + s), 2 * A * ((A - 1) - (A + 1) * c),
         A * ((A + 1) - (A - 1) * c - s), (A + 1) + (A - 1) * c + s,
         -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - s},
        {A * ((A + 1) + (A - 1) * c + s), -2 * A * ((A - 1) + (A + 1) * c),
         A * ((A + 1) + (A - 1) * c - s), (A + 1) - (A - 1) * c + s,
         2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - s},
        {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al},
        {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al},
        {},
        {},
        {al, 0, -al, 1 + al, -2 * c, 1 - al},
        {1, -2 * c, 1, 1 + al, -2 * c, 1 - al},
        {1 - al, -2 * c, 1 + al, 1 + al, -2 * c, 1 - al},
    };
    for (int32_t i = 0; i < 3; ++i)
    {
      b[i] = table[type][i];
      a[i] = table[type][3 + i];
    }
  }
  const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / fs), z2 = z1 * z1;
  return std::abs(b[0] + b[1] * z1 + b[2] * z2) / std::abs(a[0] + a[1] * z1 + a[2] * z2);
}

struct Design
{
  int32_t type;
  double gain, frequency, q;
};

const Design kDesigns[] = {
    {RBiquadSection::Peak, 9.0, 1000.0, 2.0},      {RBiquadSection::Peak, -12.0, 3000.0, 0.7},
    {RBiquadSection::LowShelf, 6.0, 500.0, 0.707}, {RBiquadSection::HighShelf, -8.0, 4000.0, 0.9},
    {RBiquadSection::LowPass, 0.0, 1000.0, 0.707}, {RBiquadSection::HighPass, 0.0, 2000.0, 1.5},
    {RBiquadSection::LowPass6, 0.0, 1000.0, 1.0},  {RBiquadSection::HighPass6, 0.0, 800.0, 1.0},
    {RBiquadSection::BandPass, 0.0, 1200.0, 3.0},  {RBiquadSection::Notch, 0.0, 2500.0, 2.0},
    {RBiquadSection::AllPass, 0.0, 1500.0, 0.8},   {RBiquadSection::AllPass6, 0.0, 600.0, 1.0},
};

class BiquadResponse : public ::testing::TestWithParam<Design>
{
};

// Every type at frequencies across the band: measured gain equals the formulas' to 0.01 dB.
TEST_P(BiquadResponse, MatchesTheDesignFormulas)
{
  const Design d = GetParam();
  RBiquadSection section;
  section.Design(d.type, d.gain, d.frequency, kFs, d.q);
  for (const double f : {60.0, 300.0, 1000.0, 2200.0, 5000.0, 12000.0, 19000.0})
  {
    const double expected = AnalyticGain(d.type, d.gain, d.frequency, d.q, f);
    if (expected < 1e-3)
      continue; // too deep in a stopband to measure in single precision
    EXPECT_NEAR(ToDb(MeasureGain(&section, 1, f)), ToDb(expected), 0.01)
        << RBiquadSection::GetTypeIdentifier(d.type) << " at " << f << " Hz";
  }
}

INSTANTIATE_TEST_SUITE_P(Types, BiquadResponse, ::testing::ValuesIn(kDesigns));

// Landmarks that follow from the filter kinds themselves, not from the formulas.
TEST(RBiquadSection, LandmarkGains)
{
  struct Case
  {
    Design design;
    double frequency, expectedDb;
  };
  const Case cases[] = {
      {{RBiquadSection::Peak, 9.0, 1000.0, 2.0}, 1000.0, 9.0},
      {{RBiquadSection::Peak, -12.0, 3000.0, 0.7}, 3000.0, -12.0},
      {{RBiquadSection::LowShelf, 6.0, 500.0, 0.707}, 5.0, 6.0},
      {{RBiquadSection::LowShelf, 6.0, 500.0, 0.707}, 20000.0, 0.0},
      {{RBiquadSection::HighShelf, -8.0, 1000.0, 0.9}, 23000.0, -8.0},
      {{RBiquadSection::HighShelf, -8.0, 1000.0, 0.9}, 5.0, 0.0},
      {{RBiquadSection::LowPass, 0.0, 1000.0, 2.0}, 1000.0, ToDb(2.0)},
      {{RBiquadSection::HighPass, 0.0, 2000.0, 0.5}, 2000.0, ToDb(0.5)},
      {{RBiquadSection::BandPass, 0.0, 1200.0, 3.0}, 1200.0, 0.0},
      {{RBiquadSection::AllPass, 0.0, 1500.0, 0.8}, 7000.0, 0.0},
      {{RBiquadSection::AllPass6, 0.0, 600.0, 1.0}, 300.0, 0.0},
      {{RBiquadSection::LowPass6, 0.0, 1000.0, 1.0}, 10.0, 0.0},
      {{RBiquadSection::HighPass6, 0.0, 1000.0, 1.0}, 23990.0, 0.0},
  };
  for (const Case& c : cases)
  {
    RBiquadSection section;
    section.Design(c.design.type, c.design.gain, c.design.frequency, kFs, c.design.q);
    EXPECT_NEAR(ToDb(MeasureGain(&section, 1, c.frequency)), c.expectedDb, 0.02)
        << RBiquadSection::GetTypeName(c.design.type) << " at " << c.frequency << " Hz";
  }
  // The notch's centre is far down.
  RBiquadSection notch;
  notch.Design(RBiquadSection::Notch, 0.0, 2500.0, kFs, 2.0);
  EXPECT_LT(ToDb(MeasureGain(&notch, 1, 2500.0)), -60.0);
}

TEST(RBiquadSection, QuarterRateLowPassCoefficients)
{
  RBiquadSection s;
  s.Design(RBiquadSection::LowPass, 0.0, kFs / 4.0, kFs, 0.707107);
  const double bias = double(1e-15f);
  EXPECT_NEAR(s.cosW0, 0.0, 1e-15);
  EXPECT_NEAR(s.alpha, 0.707107, 1e-6);
  EXPECT_NEAR(s.b0, 0.292893 + bias, 1e-6);
  EXPECT_NEAR(s.b2, 0.292893 + bias, 1e-6);
  EXPECT_NEAR(s.b1, 0.585786 + bias, 1e-6);
  EXPECT_NEAR(s.c1, 0.0, 1e-14);
  EXPECT_NEAR(s.c2, -0.171573, 1e-6);
}

// A flat peak (0 dB) passes the signal unchanged and has b = a.
TEST(RBiquadSection, FlatPeakIsTransparent)
{
  RBiquadSection s;
  s.Design(RBiquadSection::Peak, 0.0, 1000.0, kFs, 1.0);
  const double bias = double(1e-15f);
  EXPECT_DOUBLE_EQ(s.b0, 1.0 + bias);
  EXPECT_NEAR(s.b1, -s.c1 + 2.0 * bias, 1e-15);
  EXPECT_NEAR(s.b2, -s.c2 + 2.0 * bias, 1e-15);
  std::vector<float> x(500), y(500);
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = float(std::sin(0.37 * double(i)) * 0.8);
  RBiquadCascadeStates<2> states;
  ProcessBiquadSections(&s, 1, states.GetData(), x.data(), y.data(), 500);
  for (size_t i = 0; i < x.size(); ++i)
    ASSERT_NEAR(y[i], x[i], 1e-6f) << i;
}

TEST(RBiquadSection, EveryDesignRaisesTheVersionByOne)
{
  RBiquadSection s;
  for (int32_t type = 0; type < RBiquadSection::TypeCount; ++type)
  {
    const int32_t before = s.version;
    s.Design(type, 3.0, 1000.0, kFs, 0.9);
    EXPECT_EQ(s.version, before + 1) << type;
    EXPECT_EQ(s.type, type);
  }
}

TEST(RBiquadSection, UnknownTypesThrow)
{
  const auto expectInvalid = [](auto&& call, const char* what) {
    try
    {
      call();
      ADD_FAILURE() << what << " did not throw";
    }
    catch (const RException& e)
    {
      EXPECT_EQ(e.GetMessage(), RString("Invalid filter type.")) << what;
      EXPECT_EQ(e.GetCode(), 2) << what;
    }
  };
  for (const int32_t type : {11, 12, -1})
  {
    RBiquadSection s;
    expectInvalid([&] { s.Design(type, 0.0, 1000.0, kFs, 1.0); }, "Design");
  }
  // The first-order types have no table row.
  for (const int32_t type : {5, 6, 10})
  {
    RBiquadSection s;
    s.type = type;
    const int32_t before = s.version;
    expectInvalid([&] { s.ComputeCoefficients(1.0); }, "ComputeCoefficients");
    EXPECT_EQ(s.version, before);
  }
}

TEST(RBiquadSection, TypeNames)
{
  EXPECT_STREQ(RBiquadSection::GetTypeIdentifier(10), "AllPass");
  EXPECT_STREQ(RBiquadSection::GetTypeName(2), "High-shelf");
  EXPECT_STREQ(RBiquadSection::GetTypeKey(5), "lowpass");
  EXPECT_STREQ(RBiquadSection::GetTypeKey(11), "");
}

TEST(RBiquadCascade, ButterworthQTable)
{
  for (int32_t n = 1; n <= 10; ++n)
  {
    const double* row = GetButterworthQ(n);
    ASSERT_NE(row, nullptr);
    for (int32_t i = 0; i < n; ++i)
    {
      const int32_t k = n - i;
      const double q = 1.0 / (2.0 * std::cos((2 * k - 1) * kPi / (4.0 * n)));
      EXPECT_NEAR(row[i], q, 5.1e-11) << n << "/" << i;
    }
  }
  EXPECT_EQ(GetButterworthQ(0), nullptr);
  EXPECT_EQ(GetButterworthQ(11), nullptr);

  RBiquadCascade cascade;
  cascade.DesignButterworth(RBiquadSection::LowPass, 1000.0, kFs, 2);
  EXPECT_EQ(cascade.sectionCount, 2);
  EXPECT_EQ(cascade.sections[0].q, 1.3065629649);
  EXPECT_EQ(cascade.sections[1].q, 0.5411961001);
  EXPECT_EQ(cascade.sections[0].gain, 0.0);
}

TEST(RBiquadCascade, ButterworthOrderOutsideTheCascadeThrows)
{
  RBiquadCascadeT<2> small;
  RBiquadCascade large;
  EXPECT_THROW(small.DesignButterworth(RBiquadSection::LowPass, 1000.0, kFs, 3), RException);
  EXPECT_THROW(large.DesignButterworth(RBiquadSection::LowPass, 1000.0, kFs, 0), RException);
  EXPECT_THROW(large.DesignButterworth(RBiquadSection::LowPass, 1000.0, kFs, 11), RException);
  EXPECT_EQ(small.sectionCount, 2);
}

// Every order, low-pass and high-pass: -3.01 dB at the cut-off, flat in the pass band.
TEST(RBiquadCascade, ButterworthIsThreeDecibelsDownAtTheCutoff)
{
  const double halfPower = 10.0 * std::log10(0.5);
  for (const int32_t type : {int32_t(RBiquadSection::LowPass), int32_t(RBiquadSection::HighPass)})
    for (int32_t n = 1; n <= 10; ++n)
    {
      RBiquadCascade cascade;
      const double fc = 3000.0;
      cascade.DesignButterworth(type, fc, kFs, n);
      EXPECT_NEAR(ToDb(MeasureGain(cascade.sections, n, fc)), halfPower, 0.01)
          << "type " << type << " n " << n;
      const double pass = type == RBiquadSection::LowPass ? 300.0 : 15000.0;
      EXPECT_NEAR(ToDb(MeasureGain(cascade.sections, n, pass)), 0.0, 0.01)
          << "type " << type << " n " << n;
    }
}

TEST(RBiquadCascade, ZeroSectionsWriteNothing)
{
  RBiquadCascade cascade;
  cascade.sectionCount = 0;
  RBiquadCascadeStates<10> states;
  const float in[3] = {1, 2, 3};
  float out[3] = {7, 7, 7};
  cascade.Process(states.GetData(), in, out, 3);
  EXPECT_EQ(out[0], 7.0f);
  EXPECT_EQ(out[2], 7.0f);
  EXPECT_EQ(states[0].GetFilter(), nullptr);
}

TEST(RBiquadState, LifeCycle)
{
  RBiquadState state;
  for (int32_t i = 0; i < RBiquadState::SlotCount; ++i)
  {
    EXPECT_EQ(state.versions[i], -1);
    EXPECT_EQ(state.filters[i], nullptr);
  }
  for (const double h : state.history)
    EXPECT_EQ(h, 0.0);

  RBiquadSection s;
  s.Design(RBiquadSection::LowPass, 0.0, 1000.0, kFs, 0.707);
  state.Update(s);
  RVectorBiquadState* filter = state.GetFilter();
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(state.versions[RBiquadState::FloatDoubleSlot], s.version);
  EXPECT_EQ(state.filters[RBiquadState::FloatSlot], nullptr);
  EXPECT_EQ(state.filters[RBiquadState::DoubleSlot], nullptr);

  // Same version: nothing changes, not even coefficients edited behind the version's back.
  const double b0 = filter->taps[0];
  s.b0 = 5.0;
  state.Update(s);
  EXPECT_EQ(state.GetFilter(), filter);
  EXPECT_EQ(filter->taps[0], b0);

  s.Design(RBiquadSection::LowPass, 0.0, 2000.0, kFs, 0.707);
  state.Update(s);
  EXPECT_EQ(state.GetFilter(), filter);
  EXPECT_NE(filter->taps[0], b0);
  EXPECT_EQ(state.versions[RBiquadState::FloatDoubleSlot], s.version);

  const int32_t version = state.versions[RBiquadState::FloatDoubleSlot];
  state.Release();
  EXPECT_EQ(state.GetFilter(), nullptr);
  EXPECT_EQ(state.versions[RBiquadState::FloatDoubleSlot], version);
  state.Release();
}

// A redesign retunes without clearing the memory: a settled low-pass carrying DC keeps carrying
// it, where a fresh state starts from silence.
TEST(RBiquadState, RetuningKeepsTheHistory)
{
  RBiquadCascadeT<2> cascade;
  cascade.DesignButterworth(RBiquadSection::LowPass, 500.0, kFs, 2);
  RBiquadCascadeStates<2> states;
  std::vector<float> ones(4000, 1.0f), out(4000);
  cascade.Process(states.GetData(), ones.data(), out.data(), 4000);
  EXPECT_NEAR(out.back(), 1.0f, 1e-5f);

  cascade.DesignButterworth(RBiquadSection::LowPass, 800.0, kFs, 2);
  cascade.Process(states.GetData(), ones.data(), out.data(), 4);
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_NEAR(out[size_t(i)], 1.0f, 1e-3f) << i;

  RBiquadCascadeStates<2> fresh;
  cascade.Process(fresh.GetData(), ones.data(), out.data(), 4);
  EXPECT_LT(out[0], 0.01f);

  ReleaseBiquadStatePair(states.GetData());
  EXPECT_EQ(states[0].GetFilter(), nullptr);
  EXPECT_EQ(states[1].GetFilter(), nullptr);
}

} // namespace

#include "dsp/oversampling/ROversampler.h"
#include "support/SineFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

std::vector<float> Sine(int32_t count, double frequency, double rate, double amplitude = 0.5)
{
  std::vector<float> v(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    v[size_t(i)] = float(amplitude * std::sin(2.0 * kPi * frequency / rate * i));
  return v;
}

// Up, a copy at the high rate, and Down, in blocks of 512 frames.
std::vector<float> RoundTrip(ROversampler& o, const std::vector<float>& input)
{
  const int32_t block = 512;
  std::vector<float> output(input.size());
  for (size_t at = 0; at + block <= input.size(); at += block)
  {
    o.Up(input.data() + at, block);
    std::copy(o.GetUpBuffer(), o.GetUpBuffer() + block * o.factor, o.GetOutputBuffer());
    o.Down(output.data() + at, block, false);
  }
  return output;
}

TEST(RWindowedSincFilter, DesignLengthsAndTaps)
{
  struct Case
  {
    int32_t requested;
    double transition;
    int32_t full, effective;
  };
  // 180 / ((2000 / 88200) x 14.357...) = 552.9 -> 553 is not below 513; 4000 Hz -> 276 -> 277.
  const Case cases[] = {
      {513, -1.0, 513, 513}, {512, -1.0, 513, 513}, {300, -1.0, 301, 301},
      {900, -1.0, 513, 513}, {513, 2000.0, 513, 513}, {513, 4000.0, 513, 277},
  };
  for (const Case& c : cases)
  {
    RWindowedSincFilter<513> f;
    f.Design(21609.0, 88200.0, c.requested, c.transition, false);
    EXPECT_EQ(f.fullLength, c.full) << c.requested << " " << c.transition;
    EXPECT_EQ(f.effectiveLength, c.effective) << c.requested << " " << c.transition;
    const int32_t m = c.full / 2;
    EXPECT_FLOAT_EQ(f.taps[m], float(2.0 * 21609.0 / 88200.0));
    const double w = 2.0 * 21609.0 / 88200.0;
    EXPECT_FLOAT_EQ(f.taps[m + 3], float(std::sin(3 * kPi * w) / (3 * kPi)));
    EXPECT_EQ(f.taps[m - 3], f.taps[m + 3]);
    const int32_t half = c.effective / 2;
    EXPECT_NE(f.taps[m + half], 0.0f);
    if (half < m)
    {
      EXPECT_EQ(f.taps[m + half + 1], 0.0f);
      EXPECT_EQ(f.taps[m - half - 1], 0.0f);
    }
    for (int32_t t = c.full; t < 513; ++t)
      ASSERT_EQ(f.taps[t], 0.0f);
  }
}

TEST(RWindowedSincFilter, KaiserWindowedTaps)
{
  RWindowedSincFilter<513> f;
  EXPECT_EQ(f.window.kaiserAttenuation, 170.0);
  f.Design(21609.0, 88200.0, 513, -1.0, true);
  EXPECT_EQ(f.window.count, 513);
  EXPECT_EQ(f.window.type, RSignalWindow::Kaiser);
  RSignalWindow reference;
  reference.kaiserAttenuation = 170.0;
  reference.Set(513, RSignalWindow::Kaiser, false);
  RWindowedSincFilter<513> plain;
  plain.Design(21609.0, 88200.0, 513, -1.0, false);
  double sum = 0;
  for (int32_t n = 0; n < 513; ++n)
  {
    ASSERT_EQ(f.taps[n], plain.taps[n] * reference.GetValues()[n]) << n;
    sum += f.taps[n];
  }
  // Unit gain at DC, to well within 0.001 dB.
  EXPECT_NEAR(sum, 1.0, 1e-4);
}

// The convolver's output is the filter's impulse response delayed by B, for any call sizes,
// in place or not.
TEST(RFFTConvolver, ImpulseResponseIsTheTapsDelayedByOneBlock)
{
  RWindowedSincFilter<513> filter;
  filter.Design(10000.0, 48000.0, 513, -1.0, true);
  filter.PrepareKernelSpectrum();
  for (const int32_t call : {100, 512, 1000, 37})
    for (const bool inPlace : {false, true})
    {
      RFFTConvolver<512> conv;
      const int32_t total = 512 * 5;
      std::vector<float> x(total, 0.0f), y(total, 0.0f);
      x[3] = 1.0f;
      for (int32_t at = 0; at < total; at += call)
      {
        const int32_t n = std::min(call, total - at);
        if (inPlace)
        {
          std::copy(x.begin() + at, x.begin() + at + n, y.begin() + at);
          conv.Process(filter, y.data() + at, y.data() + at, n);
        }
        else
          conv.Process(filter, x.data() + at, y.data() + at, n);
        ASSERT_EQ(conv.inputQueue.GetLength() + conv.outputQueue.GetLength(), 512);
      }
      for (int32_t i = 0; i < total; ++i)
      {
        const int32_t k = i - 3 - 512;
        const float expected = k >= 0 && k < 513 ? filter.taps[k] : 0.0f;
        ASSERT_NEAR(y[size_t(i)], expected, 2e-7f) << "call " << call << " at " << i;
      }
    }
}

TEST(RFFTConvolver, ShortCallsWaitForAWholeBlock)
{
  RWindowedSincFilter<513> filter;
  filter.Design(10000.0, 48000.0, 513, -1.0, true);
  filter.PrepareKernelSpectrum();
  RFFTConvolver<512> conv;
  std::vector<float> x(100, 1.0f), y(100, 9.0f);
  for (int32_t call = 1; call <= 5; ++call)
  {
    conv.Process(filter, x.data(), y.data(), 100);
    EXPECT_EQ(y, std::vector<float>(100, 0.0f)) << call;
    EXPECT_EQ(conv.inputQueue.GetLength(), 100 * call);
  }
  conv.Process(filter, x.data(), y.data(), 100);
  EXPECT_EQ(conv.inputQueue.GetLength(), 88);
  EXPECT_EQ(conv.outputQueue.GetLength(), 424);
  conv.Reset();
  EXPECT_EQ(conv.inputQueue.GetLength(), 0);
  EXPECT_EQ(conv.outputQueue.GetLength(), 512);
  for (const float v : conv.overlap)
    ASSERT_EQ(v, 0.0f);
}

struct Setting
{
  int32_t factor;
  double rate;
  bool highRate;
  int32_t latency;
};

const Setting kSettings[] = {
    {2, 44100.0, false, 768}, {4, 44100.0, false, 384}, {2, 96000.0, false, 768},
    {4, 96000.0, true, 1536}, {3, 48000.0, false, 512}, {8, 44100.0, true, 768},
};

class OversamplerRoundTrip : public ::testing::TestWithParam<Setting>
{
};

// A sine below a quarter of the base rate comes back delayed by the latency, with less than
// -80 dB of error.
TEST_P(OversamplerRoundTrip, ReturnsTheSineWithTheLatency)
{
  const Setting s = GetParam();
  ROversampler o;
  o.factor = s.factor;
  o.baseSampleRate = s.rate;
  o.Configure();
  EXPECT_EQ(o.highRate, s.highRate);
  ASSERT_EQ(o.GetLatency(), s.latency);
  for (const double frequency : {440.0, 0.2 * s.rate, 0.249 * s.rate})
  {
    const std::vector<float> input = Sine(512 * 40, frequency, s.rate);
    const std::vector<float> output = RoundTrip(o, input);
    double error = 0, signal = 0;
    for (size_t i = 6144; i < output.size(); ++i)
    {
      const double d = output[i] - input[i - size_t(s.latency)];
      error += d * d;
      signal += double(input[i]) * input[i];
    }
    EXPECT_LT(10.0 * std::log10(error / signal), -80.0) << frequency << " Hz";
  }
}

// Zero-stuffing leaves images at multiples of the base rate around the tone; the way up
// removes them, and the way down removes what lies above the base rate's Nyquist frequency.
TEST_P(OversamplerRoundTrip, RejectsTheStopband)
{
  const Setting s = GetParam();
  ROversampler o;
  o.factor = s.factor;
  o.baseSampleRate = s.rate;
  o.Configure();
  const int32_t block = 512, blocks = 40, n = block * s.factor;
  const double f = 0.1 * s.rate, high = s.factor * s.rate;
  const std::vector<float> input = Sine(block * blocks, f, s.rate);
  std::vector<float> up(size_t(n * blocks));
  for (int32_t b = 0; b < blocks; ++b)
  {
    o.Up(input.data() + b * block, block);
    std::copy(o.GetUpBuffer(), o.GetUpBuffer() + n, up.data() + b * n);
  }
  // Every tone here is a multiple of 0.1 of the base rate: whole cycles over the segment keep
  // the strong ones from leaking into the fit of the weak ones.
  const int32_t first = 8192 * s.factor, period = 10 * s.factor;
  const int32_t last = first + (n * blocks - first) / period * period;
  const double wanted = SineAmplitude(up.data(), first, last, 2 * kPi * f / high);
  EXPECT_NEAR(wanted, 0.5, 1e-4);
  const double image = SineAmplitude(up.data(), first, last, 2 * kPi * (s.rate - f) / high);
  EXPECT_LT(20.0 * std::log10(image / wanted), -120.0);

  // A tone at 0.6 of the base rate, made at the high rate, would alias to 0.4 of it.
  ROversampler d;
  d.factor = s.factor;
  d.baseSampleRate = s.rate;
  d.Configure();
  const std::vector<float> tone = Sine(n * blocks, 0.6 * s.rate, high);
  std::vector<float> down(size_t(block * blocks));
  for (int32_t b = 0; b < blocks; ++b)
  {
    d.Up(input.data(), block);
    std::copy(tone.data() + b * n, tone.data() + (b + 1) * n, d.GetOutputBuffer());
    d.Down(down.data() + b * block, block, false);
  }
  const double alias = SineAmplitude(down.data(), 8192, 8192 + (block * blocks - 8192) / 10 * 10,
                                 2 * kPi * 0.4);
  EXPECT_LT(20.0 * std::log10(alias / 0.5), -120.0);
}

INSTANTIATE_TEST_SUITE_P(Settings, OversamplerRoundTrip, ::testing::ValuesIn(kSettings));

// The Butterworth path: no latency, the level kept, images far down.
TEST(ROversampler, ButterworthPath)
{
  ROversampler o;
  o.factor = 2;
  o.baseSampleRate = 44100.0;
  o.linearPhase = false;
  o.Configure();
  EXPECT_EQ(o.GetLatency(), 0);
  EXPECT_EQ(o.iirCascade.sectionCount, 10);
  EXPECT_NEAR(o.iirCascade.sections[0].frequency, 20000.0, 1e-9);
  EXPECT_EQ(o.iirCascade.sections[0].sampleRate, 88200.0);
  const double f = 4410.0;
  const std::vector<float> input = Sine(512 * 40, f, 44100.0);
  const std::vector<float> output = RoundTrip(o, input);
  EXPECT_NEAR(SineAmplitude(output.data(), 8192, 20480, 2 * kPi * f / 44100.0), 0.5, 0.5 * 1e-3);

  ROversampler u;
  u.factor = 2;
  u.baseSampleRate = 44100.0;
  u.linearPhase = false;
  u.Configure();
  std::vector<float> up(size_t(1024 * 40));
  for (int32_t b = 0; b < 40; ++b)
  {
    u.Up(input.data() + b * 512, 512);
    std::copy(u.GetUpBuffer(), u.GetUpBuffer() + 1024, up.data() + b * 1024);
  }
  // Whole cycles of both tones (periods of 20 samples and 20 / 9).
  const double image = SineAmplitude(up.data(), 16384, 40944, 2 * kPi * (44100.0 - f) / 88200.0);
  EXPECT_LT(20.0 * std::log10(image / 0.5), -120.0);
}

TEST(ROversampler, ConstantComesBackAtUnitLevel)
{
  ROversampler o;
  o.factor = 2;
  o.Configure();
  const std::vector<float> ones(512 * 8, 1.0f);
  const std::vector<float> output = RoundTrip(o, ones);
  for (size_t i = 0; i < output.size(); ++i)
  {
    // The filters ring for 256 samples either side of the step at the latency.
    if (i < 500)
    {
      ASSERT_NEAR(output[i], 0.0f, 1e-6f) << i;
    }
    else if (i > 1100)
    {
      ASSERT_NEAR(output[i], 1.0f, 1e-4f) << i;
    }
  }
}

TEST(ROversampler, DownAddsWhenAsked)
{
  ROversampler o;
  o.factor = 2;
  o.linearPhase = false;
  o.iirEnabled = false;
  o.Configure();
  const float input[4] = {0.25f, -0.5f, 1.0f, 0.0f};
  o.Up(input, 4);
  EXPECT_EQ(o.GetOutputBuffer()[7], 0.0f);
  for (int32_t i = 0; i < 8; ++i)
    o.GetOutputBuffer()[i] = float(i);
  float out[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  o.Down(out, 4, true);
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_EQ(out[1], 2.5f);
  EXPECT_EQ(out[3], 6.5f);
  o.Down(out, 4, false);
  EXPECT_EQ(out[3], 6.0f);
}

TEST(ROversampler, FactorOneConfiguresNothing)
{
  ROversampler o;
  EXPECT_EQ(o.factor, 1);
  EXPECT_EQ(o.baseSampleRate, 44100.0);
  EXPECT_TRUE(o.linearPhase);
  EXPECT_TRUE(o.iirEnabled);
  o.Configure();
  EXPECT_EQ(o.shortFilter.fullLength, 0);
  EXPECT_EQ(o.GetLatency(), 0);
  // Without a filter the signal passes.
  const float input[3] = {0.5f, -1.0f, 0.25f};
  float output[3] = {};
  o.Up(input, 3);
  std::copy(o.GetUpBuffer(), o.GetUpBuffer() + 3, o.GetOutputBuffer());
  o.Down(output, 3, false);
  EXPECT_FLOAT_EQ(output[1], -1.0f);
}

} // namespace

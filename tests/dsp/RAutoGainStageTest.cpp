#include "dsp/loudness/RAutoGainStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 512;

double FromDb(double db)
{
  return std::pow(10.0, db / 20.0);
}

// Stereo test signal: sines of different frequencies and levels on the two channels.
struct Stereo
{
  explicit Stereo(int32_t count, double level = 0.3) : left(size_t(count)), right(size_t(count))
  {
    for (int32_t i = 0; i < count; ++i)
    {
      left[size_t(i)] = float(level * std::sin(2 * kPi * 1000.0 / kRate * i));
      right[size_t(i)] = float(0.5 * level * std::sin(2 * kPi * 3100.0 / kRate * i));
    }
  }
  std::vector<float> left, right;
};

// Runs blocks of input through "processing" that scales by factor and delays by delay samples,
// then through the stage. Returns the gain after every block; the processed output is kept.
std::vector<double> RunBlocks(RAutoGainStage& stage, const Stereo& in, double factor, int32_t delay,
                        Stereo* out, bool measureInput = true)
{
  std::vector<double> gains;
  const int32_t total = int32_t(in.left.size());
  for (int32_t at = 0; at + kBlock <= total; at += kBlock)
  {
    const float* inputs[2] = {in.left.data() + at, in.right.data() + at};
    if (measureInput)
      stage.MeasureInput(inputs, kBlock, 2);
    float* outputs[2] = {out->left.data() + at, out->right.data() + at};
    for (int32_t i = 0; i < kBlock; ++i)
    {
      const int32_t j = at + i - delay;
      out->left[size_t(at + i)] = j >= 0 ? float(in.left[size_t(j)] * factor) : 0.0f;
      out->right[size_t(at + i)] = j >= 0 ? float(in.right[size_t(j)] * factor) : 0.0f;
    }
    stage.MeasureOutputAndApply(outputs, kBlock, 2);
    gains.push_back(stage.GetCurrentGain());
  }
  return gains;
}

TEST(RRunningSumWindow, SetupLength)
{
  const std::pair<double, int32_t> cases[] = {{0.5, 1}, {-3.0, 1}, {3.9, 3}, {17640.0, 17640}};
  for (const auto& [length, expected] : cases)
  {
    RRunningSumWindow w;
    w.Setup(100.0);
    const float v[2] = {1, 2};
    w.Push(v, 2);
    w.Setup(length);
    EXPECT_EQ(w.GetLength(), expected) << length;
    EXPECT_EQ(w.sum, 0.0);
    EXPECT_EQ(w.position, 0);
    EXPECT_DOUBLE_EQ(w.norm, 1.0 / expected);
    for (const float x : w.values)
      ASSERT_EQ(x, 0.0f);
  }
}

// Whatever the push sizes, including pushes longer than the window, the sum is that of the
// last L values.
TEST(RRunningSumWindow, SumsTheLastValues)
{
  const std::vector<std::vector<int32_t>> pushes = {
      {5, 3, 7, 1}, {32768}, {10, 32768, 2}, {17639, 1, 17640, 17641, 300}};
  for (const auto& sizes : pushes)
  {
    RRunningSumWindow w;
    w.Setup(0.4 * kRate);
    const int32_t l = w.GetLength();
    std::vector<float> all;
    for (const int32_t n : sizes)
    {
      std::vector<float> block(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i)
        block[size_t(i)] = float((all.size() + size_t(i)) % 97) * 0.01f;
      w.Push(block.data(), n);
      all.insert(all.end(), block.begin(), block.end());
      double expected = 0;
      for (size_t i = all.size() > size_t(l) ? all.size() - size_t(l) : 0; i < all.size(); ++i)
        expected += all[i];
      // A long push re-adds the window in single precision.
      ASSERT_NEAR(w.sum, expected, 1e-5 * std::max(1.0, expected)) << n;
      ASSERT_NEAR(w.GetMean(), w.sum / l, 1e-12);
    }
  }
}

// The two sections at 48 kHz come out as the published K-weighting coefficients.
TEST(RAutoGainStage, KWeightingCoefficients)
{
  RAutoGainStage stage;
  stage.SetupKWeighting(48000.0);
  const RBiquadSection& shelf = stage.kWeighting.sections[0];
  const RBiquadSection& highPass = stage.kWeighting.sections[1];
  EXPECT_EQ(stage.kWeighting.sectionCount, 2);
  EXPECT_EQ(shelf.type, RBiquadSection::HighShelf);
  EXPECT_EQ(highPass.type, RBiquadSection::HighPass);
  const double tolerance = 5e-4;
  EXPECT_NEAR(shelf.b0, 1.53512485958697, tolerance);
  EXPECT_NEAR(shelf.b1, -2.69169618940638, tolerance);
  EXPECT_NEAR(shelf.b2, 1.19839281085285, tolerance);
  EXPECT_NEAR(shelf.c1, 1.69065929318241, tolerance);
  EXPECT_NEAR(shelf.c2, -0.73248077421585, tolerance);
  EXPECT_NEAR(highPass.b0, 1.0, tolerance);
  EXPECT_NEAR(highPass.b1, -2.0, tolerance);
  EXPECT_NEAR(highPass.b2, 1.0, tolerance);
  EXPECT_NEAR(highPass.c1, 1.99004745483398, tolerance);
  EXPECT_NEAR(highPass.c2, -0.99007225036621, tolerance);
}

TEST(RAutoGainStage, SetupState)
{
  RAutoGainStage stage;
  EXPECT_EQ(stage.windowLength, 0.4);
  EXPECT_TRUE(stage.kWeightingOn);
  EXPECT_EQ(stage.inputWindow.GetLength(), 1);
  stage.SetLatency(64);
  stage.Setup(kRate, 2);
  EXPECT_EQ(stage.inputWindow.GetLength(), 17640);
  EXPECT_EQ(stage.outputWindow.GetLength(), 17640);
  EXPECT_EQ(stage.warmUp, 88200);
  EXPECT_EQ(stage.GetCurrentGain(), 0.0);
  EXPECT_EQ(stage.inputDelays[1].GetLength(), 64);
  EXPECT_EQ(stage.inputDelays[2].GetLength(), 0);
  // The filter states are ready before the first block.
  EXPECT_NE(stage.inputStates[1][1].GetFilter(), nullptr);
  EXPECT_EQ(stage.inputStates[2][0].GetFilter(), nullptr);
}

struct Level
{
  double outputDb;
  double settledGain;
  double warmUpGain;
};

class AutoGainLevels : public ::testing::TestWithParam<Level>
{
};

// The gain settles at the ratio of input to output loudness, limited to +-40 dB; during the
// two seconds of warm-up it never amplifies.
TEST_P(AutoGainLevels, SettlesAtTheInputLevel)
{
  const Level level = GetParam();
  RAutoGainStage stage;
  stage.Setup(kRate, 2);
  const Stereo in(int32_t(3.5 * kRate));
  Stereo out(int32_t(in.left.size()));
  const std::vector<double> gains = RunBlocks(stage, in, FromDb(level.outputDb), 0, &out);

  const size_t warmUpBlocks = size_t(2 * kRate) / kBlock;
  const size_t windowFull = size_t(0.45 * kRate) / kBlock;
  for (size_t b = 0; b < warmUpBlocks; ++b)
  {
    ASSERT_LE(gains[b], 1.0) << b;
    if (b > windowFull)
    {
      ASSERT_NEAR(gains[b], level.warmUpGain, 1e-3 * level.warmUpGain) << b;
    }
  }
  EXPECT_NEAR(gains.back(), level.settledGain, 1e-3 * level.settledGain);

  // The last block leaves at the input level, less what the limit withholds.
  const double withheld = level.settledGain * FromDb(level.outputDb);
  const size_t last = gains.size() * kBlock - 1;
  for (size_t i = last - 100; i <= last; ++i)
    ASSERT_NEAR(out.left[i], in.left[i] * withheld, 1e-4) << i;
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoGainLevels,
                         ::testing::Values(Level{-20.0, 10.0, 1.0}, Level{-50.0, 100.0, 1.0},
                                           Level{6.0, FromDb(-6.0), FromDb(-6.0)},
                                           Level{0.0, 1.0, 1.0}, Level{-3.0, FromDb(3.0), 1.0}));

// Current gain 0 after set-up: the first block fades in from silence.
TEST(RAutoGainStage, FirstBlockFadesIn)
{
  RAutoGainStage stage;
  stage.Setup(kRate, 1);
  std::vector<float> block(kBlock, 0.5f);
  const float* inputs[1] = {block.data()};
  stage.MeasureInput(inputs, kBlock, 1);
  float* outputs[1] = {block.data()};
  stage.MeasureOutputAndApply(outputs, kBlock, 1);
  EXPECT_EQ(block[0], 0.0f);
  for (int32_t i = 1; i < kBlock; ++i)
    ASSERT_GT(block[size_t(i)], block[size_t(i - 1)]) << i;
  EXPECT_NEAR(block.back(), 0.5f * (kBlock - 1) / kBlock, 1e-4f);
  EXPECT_EQ(stage.GetCurrentGain(), 1.0);
}

// Silent output: the gain goes to 1 however loud the input is.
TEST(RAutoGainStage, SilentOutputUsesUnitGain)
{
  RAutoGainStage stage;
  stage.Setup(kRate, 2);
  const Stereo in(int32_t(3 * kRate));
  Stereo out(int32_t(in.left.size()));
  const std::vector<double> gains = RunBlocks(stage, in, 0.0, 0, &out);
  for (const double g : gains)
    ASSERT_EQ(g, 1.0);
}

// Without input groups the output is driven to a K-weighted mean square of 0.05.
TEST(RAutoGainStage, WithoutInputsMatchesAFixedLevel)
{
  RAutoGainStage stage;
  stage.Setup(kRate, 2);
  const Stereo in(int32_t(4 * kRate), 0.05);
  Stereo out(int32_t(in.left.size()));
  std::vector<double> gains;
  RAutoGainStage meter;
  meter.Setup(kRate, 2);
  for (int32_t at = 0; at + kBlock <= int32_t(in.left.size()); at += kBlock)
  {
    stage.inputWindow.sum = 0.05;
    stage.inputWindow.norm = 1.0;
    std::copy(in.left.begin() + at, in.left.begin() + at + kBlock, out.left.begin() + at);
    std::copy(in.right.begin() + at, in.right.begin() + at + kBlock, out.right.begin() + at);
    float* outputs[2] = {out.left.data() + at, out.right.data() + at};
    stage.MeasureOutputAndApply(outputs, kBlock, 2);
    // A second stage measures the result.
    std::vector<float> l(out.left.begin() + at, out.left.begin() + at + kBlock);
    std::vector<float> r(out.right.begin() + at, out.right.begin() + at + kBlock);
    float* copies[2] = {l.data(), r.data()};
    meter.MeasureOutputAndApply(copies, kBlock, 2);
  }
  EXPECT_GT(stage.GetCurrentGain(), 1.0);
  EXPECT_NEAR(meter.outputWindow.GetMean(), 0.05, 0.05 * 1e-3);
}

// With a latency the input is measured as late as the output it produced, so a signal that
// starts late in the output does not move the gain.
TEST(RAutoGainStage, LatencyAlignsTheMeasurements)
{
  const int32_t latency = 500;
  Stereo in(int32_t(4 * kRate));
  // Silence, then the signal from 2.5 s on.
  for (size_t i = 0; i < size_t(2.5 * kRate); ++i)
    in.left[i] = in.right[i] = 0.0f;
  double deviation[2];
  for (const int32_t set : {0, 1})
  {
    RAutoGainStage stage;
    stage.SetLatency(set ? latency : 0);
    stage.Setup(kRate, 2);
    Stereo out(int32_t(in.left.size()));
    const std::vector<double> gains = RunBlocks(stage, in, 1.0, latency, &out);
    deviation[set] = 0.0;
    for (size_t b = size_t(2.1 * kRate) / kBlock; b < gains.size(); ++b)
      deviation[set] = std::max(deviation[set], std::abs(gains[b] - 1.0));
  }
  EXPECT_LT(deviation[1], 1e-3);
  EXPECT_GT(deviation[0], 0.1);
}

TEST(RAutoGainStage, DegenerateCallsChangeNothing)
{
  RAutoGainStage stage;
  stage.Setup(kRate, 2);
  float data[4] = {1, 1, 1, 1};
  float* channels[1] = {data};
  stage.MeasureOutputAndApply(channels, 4, 0);
  stage.MeasureOutputAndApply(channels, 0, 1);
  stage.MeasureInput(channels, 4, 0);
  EXPECT_EQ(data[3], 1.0f);
  EXPECT_EQ(stage.GetCurrentGain(), 0.0);
  EXPECT_EQ(stage.inputWindow.sum, 0.0);
}

} // namespace

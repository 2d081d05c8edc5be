#include "dsp/analysis/RPitchDetectorFFT.h"
#include "dsp/vector/RCpuFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// Sum of harmonics with the given amplitudes (index 0 = fundamental).
std::vector<float> Tone(double frequency, double rate, int32_t count,
                        const std::vector<double>& harmonics = {1.0})
{
  std::vector<float> v(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
  {
    double s = 0;
    for (size_t h = 0; h < harmonics.size(); ++h)
      s += harmonics[h] * std::sin(2 * kPi * frequency * double(h + 1) * i / rate + 0.3 * h);
    v[size_t(i)] = float(0.5 * s);
  }
  return v;
}

struct CountingReader : RAudioFFTReader
{
  void ProcessSpectrum(int32_t frameSize, float* data) override
  {
    ++frames;
    lastSize = frameSize;
    first = data[0];
  }
  int32_t frames = 0;
  int32_t lastSize = 0;
  float first = 0;
};

TEST(RAudioFFTReader, FramesCompleteAtSizeThenEveryHop)
{
  DetectCpuFeatures();
  auto reader = std::make_unique<CountingReader>();
  EXPECT_EQ(reader->size, 4096);
  EXPECT_EQ(reader->kept, 0);
  EXPECT_EQ(reader->window.count, 4096);
  EXPECT_EQ(reader->window.kaiserAttenuation, 170.0);
  reader->overlapRatio = 0.5;
  reader->UpdateSettings();
  EXPECT_EQ(reader->kept, 2048);
  EXPECT_EQ(reader->overlapFraction, 0.5);

  const std::vector<float> ones(10000, 1.0f);
  reader->Feed(ones.data(), 4095);
  EXPECT_EQ(reader->frames, 0);
  reader->Feed(ones.data(), 1);
  EXPECT_EQ(reader->frames, 1);
  EXPECT_EQ(reader->lastSize, 4096);
  // A constant frame: bin 0 holds the window's sum.
  EXPECT_NEAR(reader->first, reader->window.sum, reader->window.sum * 1e-5f);
  reader->Feed(ones.data(), 2047);
  EXPECT_EQ(reader->frames, 1);
  reader->Feed(ones.data(), 2048 * 3 + 1);
  EXPECT_EQ(reader->frames, 5);
  EXPECT_EQ(reader->fill, 2048);

  // The overlap is limited to size - 1 and the fill to the new size.
  reader->overlapRatio = 2.0;
  reader->size = 1024;
  reader->UpdateSettings();
  EXPECT_EQ(reader->kept, 1023);
  EXPECT_EQ(reader->fill, 1024);
  EXPECT_EQ(reader->window.count, 1024);
}

class RPitchDetector : public ::testing::Test
{
protected:
  void SetUp() override
  {
    DetectCpuFeatures();
    detector = std::make_unique<RPitchDetectorFFT>();
  }
  std::unique_ptr<RPitchDetectorFFT> detector;
};

TEST_F(RPitchDetector, DerivedSettings)
{
  RPitchDetectorFFT& d = *detector;
  EXPECT_EQ(d.kept, 2048);
  EXPECT_EQ(d.levelThreshold, -1.0);
  EXPECT_EQ(d.minimumFrequency, 50.0);
  EXPECT_EQ(d.maximumFrequency, 2000.0);
  d.holdTime = 0.2;
  d.smoothing = 0.5;
  d.SetSampleRate(44100);
  EXPECT_EQ(d.oversampling, 2.0);
  EXPECT_DOUBLE_EQ(d.phaseStep, kPi);
  EXPECT_DOUBLE_EQ(d.binWidth, 44100.0 / 4096);
  EXPECT_EQ(d.lowBin, 4);    // 4096 * 50 / 44100 = 4.64
  EXPECT_EQ(d.highBin, 185); // 4096 * 2000 / 44100 = 185.8
  EXPECT_EQ(d.framesRequired, 4); // 44100 / 2048 * 0.2 = 4.31
  EXPECT_TRUE(d.smoothingOn);
  EXPECT_DOUBLE_EQ(d.maximumStep, 2048.0 / 44100 * (20 * 0.0625 + 0.01) * 4);
  d.smoothing = 1.0;
  d.SetSampleRate(4000);
  EXPECT_FALSE(d.smoothingOn);
  EXPECT_EQ(d.highBin, 2047); // limited to size / 2 - 1
}

TEST_F(RPitchDetector, FindsThePitchOfTones)
{
  struct Case
  {
    double rate, frequency;
    std::vector<double> harmonics;
  };
  const Case cases[] = {
      {44100, 440.0, {1.0}},
      {44100, 82.41, {1.0}},
      {48000, 1318.5, {1.0}},
      {48000, 196.0, {1.0, 0.6, 0.4, 0.3}},
      // A weak fundamental under strong harmonics.
      {44100, 110.0, {0.3, 1.0, 0.8, 0.5}},
      {96000, 261.63, {1.0, 0.5}},
  };
  for (const Case& c : cases)
  {
    detector->SetSampleRate(c.rate);
    const std::vector<float> tone = Tone(c.frequency, c.rate, 4096 * 6, c.harmonics);
    detector->Feed(tone.data(), int32_t(tone.size()));
    // The phase-vocoder estimate is exact for a steady tone to well within a hundredth of a bin.
    EXPECT_NEAR(detector->outputFrequency, c.frequency, 0.01 * detector->binWidth)
        << c.frequency << " Hz at " << c.rate;
  }
}

TEST_F(RPitchDetector, SilenceAndOutOfRangeFramesChangeNothing)
{
  detector->SetSampleRate(44100);
  const std::vector<float> silence(4096 * 4, 0.0f);
  detector->Feed(silence.data(), int32_t(silence.size()));
  EXPECT_EQ(detector->outputFrequency, 0.0);

  detector->maximumFrequency = 300;
  detector->holdTime = 0.1;
  detector->SetSampleRate(44100);
  const std::vector<float> tone = Tone(440, 44100, 4096 * 4);
  detector->Feed(tone.data(), int32_t(tone.size()));
  EXPECT_EQ(detector->outputFrequency, 0.0);
  EXPECT_EQ(detector->candidate, 0.0);

  // A level threshold above the tone's level ignores it.
  detector->maximumFrequency = 2000;
  detector->holdTime = 0;
  detector->levelThreshold = 10.0;
  detector->SetSampleRate(44100);
  detector->Feed(tone.data(), int32_t(tone.size()));
  EXPECT_EQ(detector->outputFrequency, 0.0);
  detector->levelThreshold = 0.01;
  detector->SetSampleRate(44100);
  detector->Feed(tone.data(), int32_t(tone.size()));
  EXPECT_NEAR(detector->outputFrequency, 440.0, 0.5);
}

TEST_F(RPitchDetector, HoldTimeDelaysAndSmoothingLimitsTheOutput)
{
  detector->holdTime = 0.2; // four frames of 2048 samples at 44100
  detector->SetSampleRate(44100);
  ASSERT_EQ(detector->framesRequired, 4);
  const std::vector<float> tone = Tone(440, 44100, 2048);
  std::vector<double> outputs;
  for (int i = 0; i < 12; ++i)
  {
    detector->Feed(tone.data(), 2048);
    outputs.push_back(detector->outputFrequency);
  }
  // Frame 1 completes with the second block; the candidate is confirmed four frames later.
  int32_t firstOutput = -1;
  for (size_t i = 0; i < outputs.size(); ++i)
    if (outputs[i] > 0 && firstOutput < 0)
      firstOutput = int32_t(i);
  EXPECT_EQ(firstOutput, 5);

  // With smoothing, a jump from 440 to 880 Hz moves by at most the maximum step per frame.
  detector->holdTime = 0;
  detector->smoothing = 0.3;
  detector->SetSampleRate(44100);
  ASSERT_TRUE(detector->smoothingOn);
  const std::vector<float> low = Tone(440, 44100, 4096 * 3), high = Tone(880, 44100, 2048 * 50);
  detector->Feed(low.data(), int32_t(low.size()));
  double previous = detector->outputFrequency;
  ASSERT_NEAR(previous, 440.0, 1.0);
  double afterTen = 0;
  for (int32_t block = 0; block < 50; ++block)
  {
    detector->Feed(high.data() + 2048 * block, 2048);
    const double step = std::log10(detector->outputFrequency) - std::log10(previous);
    EXPECT_LE(std::fabs(step), detector->maximumStep + 1e-12) << block;
    if (block == 10)
      afterTen = detector->outputFrequency;
    previous = detector->outputFrequency;
  }
  // 440 to 880 Hz is log10(2) / step = 37.7 full steps away.
  EXPECT_LT(afterTen, 440.0 * std::pow(10.0, 11 * detector->maximumStep) + 1e-9);
  EXPECT_NEAR(detector->outputFrequency, 880.0, 0.5);
}

TEST_F(RPitchDetector, PeakIsolationKeepsOnlyThePeaks)
{
  RPitchDetectorFFT& d = *detector;
  std::fill(std::begin(d.magnitudes), std::end(d.magnitudes), 0.0f);
  const float start[] = {0, 2, 5, 2, 0, 0};
  std::copy(std::begin(start), std::end(start), d.magnitudes);
  d.lowBin = 1;
  d.highBin = 6;
  EXPECT_EQ(d.FindPeakBin(RPitchDetectorFFT::MaxBins), 2);
  const float isolated[] = {0, 0, 5, 0, 0, 0};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(d.work[i], isolated[i]) << i;
  // Below 1 there is no peak.
  std::fill(std::begin(d.magnitudes), std::end(d.magnitudes), 0.5f);
  EXPECT_EQ(d.FindPeakBin(RPitchDetectorFFT::MaxBins), -1);
  EXPECT_EQ(d.FindPeakBin(0), -1);
}

} // namespace

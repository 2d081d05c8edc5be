#include <algorithm>
#include <cmath>
#include <memory>

#include "dsp/analysis/RPitchDetectorFFT.h"
#include "dsp/filters/RAudioFiltersDelay.h"
#include "dsp/generator/RSignalGenerator.h"
#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RVectorLibrary.h"
#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RRandom.h"
#include "foundation/RTranslate.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double IntervalWeights[12] = {1.0, 0.1, 0.6, 0.3, 0.3, 0.5, 0.15, 0.8, 0.15, 0.4, 0.45, 0.2};

// The seeded generator of the harmonic spectrum.
struct RSeededRandom
{
  explicit RSeededRandom(int64_t seed)
  {
    const uint64_t s = static_cast<uint64_t>(seed);
    state = (s + 1) * s * 0xABCDEF12ull;
  }
  // [0, 1)
  double Unit()
  {
    state = state * 214013ull + 2531011ull;
    return static_cast<double>(state) / 18446744073709551616.0;
  }
  // [-1, 1)
  double Signed()
  {
    state = state * 214013ull + 2531011ull;
    return static_cast<double>(state) / 9223372036854775808.0 - 1;
  }
  uint64_t state;
};

double HarmonicityFactor(double h, int32_t n)
{
  const double c = 12 * std::log2(static_cast<double>(n));
  const double k = std::floor(c + 0.5);
  const double d = 2 * (c - k);
  const double w = std::max(0.0, IntervalWeights[static_cast<int64_t>(k) % 12] - d * d);
  if (h >= 0.5)
    return std::pow(w, (h - 0.5) * 8 + 1);
  if (h >= 0)
    return (1 - 2 * h) + w * 2 * h;
  if (h > -0.5)
    return 1 - w * (-2 * h);
  return std::pow(1 - w, (-h - 0.5) * 8 + 1);
}

double Draw() { return RRandom::Next(); }

double Step(double value, double amount, double low, double high)
{
  return std::clamp(value + (Draw() - 16383) / 16384 * amount, low, high);
}

}  // namespace

void RSignalGenerator::SetCustomSample(const RAudioSample& sample)
{
  if (sample.frames < 1)
    throw RException(Translate(RString("Specified sample is empty")));
  const float* source = sample.data[0];
  for (int32_t i = 0; i < SignalTableSize; ++i)
    customSample[i] = source[(static_cast<int64_t>(i) * sample.frames) / SignalTableSize];
  const float peak = MaxMagnitude(customSample, SignalTableSize);
  if (peak > 1e-8f)
    MultiplyByConstantInPlace(customSample, SignalTableSize, 1.0f / peak);
  customSampleEnabled = 1;
}

void RSignalGenerator::AnalyseCustomSample()
{
  const int32_t v = loadedSample.channels >= 1 && loadedSample.data[0] ? loadedSample.frames : 0;
  double u = 1.0;
  if (v < SignalTableSize)
    status = Translate(RString("Sample not loaded or too short."));
  else
  {
    const float* x = loadedSample.data[0];
    const double rate = loadedSample.sampleRate;
    // Short samples start at 0 so that every read stays inside them.
    const int32_t a = std::max<int64_t>(0, std::min<int64_t>(v - 16384, static_cast<int64_t>(SamplePosition * v)));
    auto detector = std::make_unique<RPitchDetectorFFT>();
    detector->SetSampleRate(rate);
    detector->minimumFrequency = 20.0;
    const int32_t R = static_cast<int32_t>(std::floor(rate + 0.5));
    detector->Feed(x + a, std::max(std::min(R, v - a), SignalTableSize));
    const double p = detector->outputFrequency;
    if (p <= 10)
      status = Translate(RString("Unable to detect sample pitch."));
    else
    {
      const int32_t searchEnd = std::min(a + SignalTableSize, v);
      int32_t s = a + SignalTableSize;
      for (int32_t i = a + 1; i < searchEnd; ++i)
        if (x[i - 1] < 0 && x[i] >= 0)
        {
          s = i;
          break;
        }
      if (s >= v)
        s = a;
      int32_t e = SignalTableSize;
      const int32_t jEnd = std::min(SignalTableSize, v - s);
      for (int32_t j = std::max(1, std::min(static_cast<int32_t>(rate / p), SignalTableSize) - 2); j < jEnd; ++j)
        if (x[s + j - 1] < 0 && x[s + j] >= 0)
        {
          e = j + 1;
          break;
        }
      e = std::max(1, std::min(e, v - s));
      float* period = work1;
      CopyFloats(period, x + s, e);
      StretchLinear(period, e, SignalTableSize);
      if (periodSample.channels != 1 || std::fabs(periodSample.sampleRate - rate) >= 1e-50 ||
          periodSample.frames != SignalTableSize || periodSample.externalData)
      {
        periodSample.Clear();
        periodSample.sampleRate = rate;
        periodSample.reallocate = true;
        periodSample.Allocate(1, SignalTableSize);
      }
      CopyFloats(periodSample.data[0], period, SignalTableSize);
      SetHarmonicsFromPeriod(periodSample.data[0]);
      status = RFormatter(Translate(
                            RString("Sample analyzed successfuly.\nDetected pitch {0}Hz, length of a period {1} samples")))
                 .ArgReal(p)
                 .ArgInteger(e)
                 .GetResult();
      u = 1 - SampleRatio;
    }
  }

  RSeededRandom random(Seed);
  if (std::fabs(u) >= 1e-50)
  {
    const double M = 1 - u;
    float mag[SignalMaxHarmonics];
    mag[0] = static_cast<float>(FundamentalMinimum + random.Unit() * (1 - FundamentalMinimum));
    Phases[0] = static_cast<float>(M * Phases[0]);
    const double z = std::pow(1 - Fullness, 10.0);
    for (int32_t i = 1; i < SignalMaxHarmonics; ++i)
    {
      Phases[i] = static_cast<float>(random.Unit() * u + M * Phases[i]);
      const double exponent = 10 * Slope * Slope;
      const double A = Slope >= 0 ? std::pow(i / 256.0, exponent) : std::pow(1 - i / 256.0, exponent);
      const double r = random.Unit();
      const double Q = std::clamp((1 - r) * (-1000 * z) + r * (200 * z + 1), 0.0, 1.0);
      mag[i] = static_cast<float>(A * Q * HarmonicityFactor(Harmonicity, i + 1));
    }
    if (std::fabs(u - 1) < 1e-50)
      CopyFloats(Magnitudes, mag, SignalMaxHarmonics);
    else
    {
      MultiplyByConstantInPlace(Magnitudes, SignalMaxHarmonics, static_cast<float>(M));
      AddProductOfConstant(Magnitudes, mag, SignalMaxHarmonics, static_cast<float>(u));
    }
  }

  const float m = RVectorLibrary::Max(Magnitudes, SignalMaxHarmonics);
  if (m > 1e-10f)
    MultiplyByConstantInPlace(Magnitudes, SignalMaxHarmonics, 1.0f / m);

  bool processed = false;
  if (std::fabs(Sharpen) >= 1e-50)
  {
    RVectorLibrary::Power(Magnitudes, static_cast<float>(std::pow(4.0, Sharpen)), Magnitudes, SignalMaxHarmonics);
    processed = true;
  }
  if (Noise > 0.00001)
  {
    for (int32_t i = 1; i < SignalMaxHarmonics; ++i)
      Magnitudes[i] = static_cast<float>(std::clamp(Noise * random.Signed() + Magnitudes[i], 0.0, 1.0));
    processed = true;
  }
  if (Clean > 0.00001)
  {
    const float clean = static_cast<float>(Clean);
    const float t = static_cast<float>(0.9 * Clean);
    const float factor = clean / (clean - t);
    for (float& value : Magnitudes)
      if (value < t)
        value = 0.0f;
      else if (value <= clean)
        value = factor * (value - t);
    processed = true;
  }
  if (Compress > 0.00001)
  {
    const double k = 0.5 - 0.499 * Compress;
    const double mm = 1 - k;
    for (float& value : Magnitudes)
      value = static_cast<float>(value < k ? (mm / k) * value : mm + (k / mm) * (value - k));
    processed = true;
  }
  if (Harmonize > 0.00001)
  {
    for (int32_t h = 128; h >= 1; --h)
    {
      double L = Magnitudes[h - 1];
      for (int32_t n = 2 * h; n <= SignalMaxHarmonics && L >= 0.00001; n *= 2)
      {
        L = Harmonize * L;
        Magnitudes[n - 1] = static_cast<float>(Magnitudes[n - 1] + L);
      }
    }
    processed = true;
  }
  if (processed)
    ClipToRange(Magnitudes, SignalMaxHarmonics, 0.0f, 1.0f);
}

void RSignalGenerator::SetHarmonicsFromPeriod(const float* period)
{
  float* spectrum = work1;
  if (period != spectrum)
    CopyFloats(spectrum, period, SignalTableSize);
  harmonicsFFT.SetSize(SignalTableSize);
  harmonicsFFT.Forward(spectrum);
  RVectorLibrary::AddConstantInPlace(1e-15f, spectrum, SignalTableSize);
  RVectorLibrary::Magnitude(spectrum + 2, work2, SignalMaxHarmonics);
  RVectorLibrary::Phase(spectrum + 2, work3, SignalMaxHarmonics);
  RVectorLibrary::Sqrt(work2, work2, SignalMaxHarmonics);
  CopyFloats(Magnitudes, work2, SignalMaxHarmonics);
  NormaliseToUnitRange(Magnitudes, work2, SignalMaxHarmonics);
  for (int32_t i = 0; i < SignalMaxHarmonics; ++i)
  {
    if (Magnitudes[i] <= 0.001f)
    {
      Phases[i] = 0.0f;
      continue;
    }
    const double q = std::fmod(2 * Pi + work3[i] + Pi / 2, 2 * Pi) / (2 * Pi);
    Phases[i] = q >= 0.99999 ? 0.0f : static_cast<float>(q);
  }
  mode = 1;
  SignalGeneratorCompute();
}

void RSignalGenerator::RandomizeHarmonics(double amount)
{
  if (amount < 1)
  {
    Harmonicity = Step(Harmonicity, amount, -1, 1);
    Slope = Step(Slope, amount, -1, 1);
    Fullness = Step(Fullness, amount, 0, 1);
    FundamentalMinimum = Step(FundamentalMinimum, amount, 0, 1);
    Sharpen = Step(Sharpen, amount, -1, 1);
    Noise = Step(Noise, amount, 0, 1);
    Clean = Step(Clean, amount, 0, 1);
    Compress = Step(Compress, amount, 0, 1);
    Harmonize = Step(Harmonize, amount, 0, 1);
    SampleRatio = Step(SampleRatio, amount, 0, 1);
    return;
  }
  Harmonicity = std::pow(Draw() / 32767, 0.5) * 2 - 1;
  const double slope = Draw() / 32767;
  Slope = slope * slope * 2 - 1;
  Fullness = Draw() / 32767;
  FundamentalMinimum = std::pow(Draw() / 32767, 0.5);
  Seed = static_cast<int64_t>(RRandom::NextSeed64());
  Sharpen = Draw() / 32767 <= 0.5 ? 2 * Draw() / 32767 - 1 : -1.0;
  double* values[5] = {&Noise, &Clean, &Compress, &Harmonize, &SampleRatio};
  for (double* value : values)
    *value = Draw() / 32767 <= 0.5 ? Draw() / 32767 : 0.0;
}

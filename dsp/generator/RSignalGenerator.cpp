#include "dsp/generator/RSignalGenerator.h"

#include <cmath>
#include <cstring>

#include "foundation/REnumerations.h"
#include "foundation/RRandom.h"
#include "io/RXmlItem.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

const char* const ShapeNames[SignalShapeCount] = {
  "Exponencial", "Triangle", "Sine power 8", "Sine power 4", "Sine square", "Sine",
  "Harmonics", "More harmonics", "Disharmonics", "Sine square root", "Sine 4-root", "Rectangle",
  "Saw", "Full saw", "Noise", "Mess",
};

const char* const StepTypeNames[SignalStepTypeCount] = {
  "Default", "Linear up", "Linear down", "Sqr up", "Sqr down", "4th up", "4th down",
  "SqrRoot up", "SqrRoot down", "1/4th up", "1/4th down", "Sine up", "Sine down",
  "Step left smooth", "Step right smooth", "Step left", "Step right", "Saw", "Saw down",
  "Sine saw", "Sine saw down", "Wobble 1", "Wobble 2", "Wobble 3", "Wobble 4", "Wobble 1",
  "Wobble 2", "Wobble 3", "Wobble 4", "Wobble 1 mirror", "Wobble 2 mirror", "Wobble 3 mirror",
  "Wobble 4 mirror", "Wobble 1 mirror", "Wobble 2 mirror", "Wobble 3 mirror", "Wobble 4 mirror",
};

struct RBuiltInTables
{
  float shapes[SignalShapeCount][SignalTableSize];
  float steps[SignalStepTypeCount][SignalStepTypeSize];

  RBuiltInTables()
  {
    BuildShapes();
    BuildSteps();
  }

  template <class Q>
  void QuarterWave(float* t, Q q)
  {
    for (int32_t i = 0; i <= 2048; ++i)
      t[i] = t[4096 - i] = static_cast<float>(q(i / 2048.0));
    for (int32_t i = 1; i <= 2048; ++i)
      t[4096 + i] = t[8192 - i] = static_cast<float>(-q(i / 2048.0));
  }

  void BuildShapes()
  {
    auto s = [](double u) { return std::sin(u * Pi / 2); };
    QuarterWave(shapes[0], [](double u) { return u * u * u * u; });
    QuarterWave(shapes[1], [](double u) { return u; });
    QuarterWave(shapes[2], [&](double u) { return std::pow(s(u), 8.0); });
    QuarterWave(shapes[3], [&](double u) { return std::pow(s(u), 4.0); });
    QuarterWave(shapes[4], [&](double u) { return std::pow(s(u), 2.0); });
    QuarterWave(shapes[5], [&](double u) { return s(u); });
    for (int32_t i = 0; i < SignalTableSize; ++i)
    {
      const double th = 2 * Pi * i / 8192.0;
      const double h = 0.5 * std::sin(th) + 0.3 * std::sin(2 * th) + 0.1 * std::sin(4 * th);
      shapes[6][i] = static_cast<float>(h);
      shapes[7][i] = static_cast<float>(h + 0.05 * std::sin(8 * th) + 0.02 * std::sin(16 * th));
      shapes[8][i] = static_cast<float>(0.3 * std::sin(th) + 0.2 * std::sin(1.1 * th) + 0.2 * std::sin(1.2 * th) +
                                        0.2 * std::sin(1.3 * th) + 0.1 * std::sin(1.4 * th));
    }
    for (int32_t k = 0; k < 1024; ++k)
    {
      const float f = static_cast<float>(k / 1023.0);
      shapes[8][k] *= f;
      shapes[8][8191 - k] *= f;
    }
    QuarterWave(shapes[9], [&](double u) { return std::pow(s(u), 0.5); });
    QuarterWave(shapes[10], [&](double u) { return std::pow(s(u), 0.2); });
    float* rect = shapes[11];
    for (int32_t i = 0; i < SignalTableSize; ++i)
      rect[i] = i < 4096 ? 1.0f : -1.0f;
    for (int32_t k = 0; k <= 15; ++k)
    {
      rect[k] = rect[4095 - k] = static_cast<float>(k / 15.0);
      rect[4096 + k] = rect[8191 - k] = static_cast<float>(-k / 15.0);
    }
    uint32_t x = 0;
    for (int32_t i = 0; i < SignalTableSize; ++i)
    {
      shapes[12][i] = static_cast<float>(1 - i / 8192.0);
      shapes[13][i] = static_cast<float>(1 - i / 4096.0);
      x = x * 214013u + 2531011u;
      shapes[14][i] = static_cast<float>(((x >> 16) & 0x7FFF) * 2 / 32767.0 - 1);
      const uint32_t a = static_cast<uint32_t>(i) * 1111917978u;
      shapes[15][i] = static_cast<float>(((a ^ 0xCCDD1122u) % 1000000u) * 0.000002 - 1);
    }
  }

  void Mirror(int32_t target, int32_t source)
  {
    for (int32_t k = 0; k < SignalStepTypeSize; ++k)
      steps[target][k] = steps[source][1023 - k];
  }

  void BuildSteps()
  {
    for (int32_t k = 0; k < SignalStepTypeSize; ++k)
    {
      const double v = k / 1023.0;
      steps[0][k] = 1.0f;
      steps[1][k] = static_cast<float>(v);
      steps[3][k] = static_cast<float>(v * v);
      steps[5][k] = static_cast<float>(v * v * v * v);
      steps[7][k] = static_cast<float>(std::pow(v, 0.5));
      steps[9][k] = static_cast<float>(std::pow(v, 0.25));
      steps[11][k] = static_cast<float>(0.5 + 0.5 * std::sin(Pi * v - Pi / 2));
      steps[13][k] = static_cast<float>(std::pow(0.5 + 0.5 * std::cos(Pi * v - Pi / 2), 8.0));
      steps[15][k] = k < 512 ? 0.0f : 1.0f;
      steps[17][k] = static_cast<float>(1 - std::fabs(2 * v - 1));
      steps[18][k] = static_cast<float>(std::fabs(2 * v - 1));
      const double sineSaw = 0.5 + 0.5 * std::sin(2 * Pi * v - Pi / 2);
      steps[19][k] = static_cast<float>(sineSaw);
      steps[20][k] = static_cast<float>(1 - sineSaw);
      steps[21][k] = static_cast<float>(std::pow(v, 1.6));
      steps[25][k] = static_cast<float>(std::pow(v, 0.625));
      for (int32_t m = 2; m <= 4; ++m)
      {
        const double w = std::fmod(m * v, 1.0);
        steps[20 + m][k] = static_cast<float>(std::pow(w, 1.6) * (0.8 + 0.2 * v));
        steps[24 + m][k] = static_cast<float>(std::pow(w, 0.625) * (0.8 + 0.2 * v));
      }
    }
    for (int32_t n = 1; n <= 15; n += 2)
      Mirror(n + 1, n);
    for (int32_t n = 0; n < 4; ++n)
    {
      Mirror(29 + n, 21 + n);
      Mirror(33 + n, 25 + n);
    }
  }
};

const RBuiltInTables& BuiltInTables()
{
  static const RBuiltInTables* tables = new RBuiltInTables();
  return *tables;
}

}  // namespace

const float* SignalGeneratorShapeTable(int32_t index)
{
  return BuiltInTables().shapes[index];
}

const float* SignalGeneratorStepTypeTable(int32_t index)
{
  return BuiltInTables().steps[index];
}

RString SignalGeneratorShapeName(int32_t index)
{
  return index >= 0 && index < SignalShapeCount ? RString(ShapeNames[index]) : RString();
}

RString SignalGeneratorStepTypeName(int32_t index)
{
  return index >= 0 && index < SignalStepTypeCount ? RString(StepTypeNames[index]) : RString();
}

RString SignalGeneratorModeNameOf(int32_t mode)
{
  if (mode < 0 || mode >= SignalGeneratorModeCount)
    return RString();
  return SignalGeneratorModeName(static_cast<RSignalGeneratorMode>(mode));
}

void SignalGeneratorShapeSplit(double position, int32_t& index, double& fraction)
{
  if (position >= 15)
  {
    index = 14;
    fraction = 1.0;
    return;
  }
  if (position < 0)
    position = 0;
  index = static_cast<int32_t>(position);
  fraction = position - index;
}

void RSignalGeneratorPresets::ExchangeCurrentPresetIndex(RXmlItem* item, bool storing)
{
  const RString key("CurrentPresetIndex");
  if (storing)
    item->SetAttributeInt(key, currentPresetIndex);
  else if (item->HasAttribute(key))
    currentPresetIndex = static_cast<int32_t>(RString::ToInteger(item->GetCachedAttribute()));
}

RSignalGenerator::RSignalGenerator() : lockInUse(&lock), harmonicsFFT(true)
{
  BuiltInTables();
  std::memset(table, 0, sizeof(table));
  std::memset(work1, 0, sizeof(work1));
  std::memset(work2, 0, sizeof(work2));
  std::memset(work3, 0, sizeof(work3));
  std::memset(customSample, 0, sizeof(customSample));
  harmonicsFFT.scale = 1.0f;
  smoothing.fft.scale = 1.0f;
  for (int32_t k = 0; k < SignalMaxSteps; ++k)
  {
    stepValues[k] = (k & 1) ? -1.0f : 1.0f;
    stepTypes[k] = 0;
  }
  envelope.MinX = 0.0;
  envelope.MaxX = 1.0;
  envelope.MinY = -1.0;
  envelope.MaxY = 1.0;
  const double points[4][3] = {{0, 0, 0x0F}, {0.25, 1, 0x0C}, {0.75, -1, 0x0C}, {1, 0, 0x0F}};
  for (const auto& p : points)
  {
    REnvelopePoint point(p[0], p[1]);
    point.flags = static_cast<uint8_t>(p[2]);
    envelope.AddPoint(point);
  }
  Transform.AddEndPoints(0.0, 1.0);
  AmplitudeTransform.MinX = AmplitudeTransform.MinY = -1.0;
  AmplitudeTransform.AddEndPoints(-1.0, 1.0);
  smoothing.SmoothingKernelSetup(1.0);
  Reset();
}

void RSignalGenerator::Reset()
{
  EnvelopeDepth = 0.0;
  StepDepth = 0.0;
  customSampleDepth = 0.0;
  Smoothness = 0.0;
  mode = SignalGeneratorModeNormal;
  StepBaseLowest = 1;
  customSampleEnabled = 0;
  Count = 32;
  for (int32_t i = 0; i < SignalMaxHarmonics; ++i)
  {
    Magnitudes[i] = i == 0 ? 1.0f : 0.0f;
    Phases[i] = 0.0f;
  }
  Harmonicity = 0.5;
  Slope = -0.5;
  Fullness = 0.5;
  FundamentalMinimum = 0.75;
  Seed = static_cast<int64_t>(RRandom::NextSeed64());
  SampleRatio = 1.0;
  SamplePosition = 0.2;
  Sharpen = Noise = Clean = Compress = Harmonize = 0.0;
  Phase = Skew = FullSkew = Halve = 0.0;
  for (int32_t n = 0; n < 7; ++n)
    Harmonic[n] = HarmonicPhase[n] = 0.0;
  TransformEnable = 0;
  AmplitudeTransformEnable = 0;
  SignalGeneratorCompute();
}

RSignalGenerator& RSignalGenerator::operator=(const RSignalGenerator& other)
{
  if (this == &other)
    return *this;
  derivedRate = other.derivedRate;
  derivedTableRate = other.derivedTableRate;
  shapeFraction = other.shapeFraction;
  std::memcpy(table, other.table, sizeof(table));
  std::memcpy(work1, other.work1, sizeof(work1));
  std::memcpy(work2, other.work2, sizeof(work2));
  std::memcpy(work3, other.work3, sizeof(work3));
  mode = other.mode;
  shapePosition = other.shapePosition;
  r1 = other.r1;
  r2 = other.r2;
  envelope = other.envelope;
  EnvelopeDepth = other.EnvelopeDepth;
  customSampleEnabled = other.customSampleEnabled;
  std::memcpy(customSample, other.customSample, sizeof(customSample));
  customSampleDepth = other.customSampleDepth;
  Smoothness = other.Smoothness;
  smoothing.halfWidth = other.smoothing.halfWidth;
  smoothing.kernel = other.smoothing.kernel;
  smoothing.preparedSize = other.smoothing.preparedSize;
  smoothing.kernelSpectrum = other.smoothing.kernelSpectrum;
  smoothing.total = other.smoothing.total;
  if (other.smoothing.fft.GetSize() > 0)
    smoothing.fft.SetSize(other.smoothing.fft.GetSize());
  changed = other.changed;
  lockInUse = other.lockInUse;
  std::memcpy(stepValues, other.stepValues, sizeof(stepValues));
  StepItemCount = other.StepItemCount;
  std::memcpy(stepTypes, other.stepTypes, sizeof(stepTypes));
  StepBaseLowest = other.StepBaseLowest;
  StepDepth = other.StepDepth;
  Phase = other.Phase;
  Skew = other.Skew;
  FullSkew = other.FullSkew;
  Halve = other.Halve;
  for (int32_t n = 0; n < 7; ++n)
  {
    Harmonic[n] = other.Harmonic[n];
    HarmonicPhase[n] = other.HarmonicPhase[n];
  }
  TransformEnable = other.TransformEnable;
  AmplitudeTransformEnable = other.AmplitudeTransformEnable;
  Transform = other.Transform;
  AmplitudeTransform = other.AmplitudeTransform;
  Count = other.Count;
  std::memcpy(Magnitudes, other.Magnitudes, sizeof(Magnitudes));
  std::memcpy(Phases, other.Phases, sizeof(Phases));
  if (other.harmonicsFFT.GetSize() > 0)
    harmonicsFFT.SetSize(other.harmonicsFFT.GetSize());
  Harmonicity = other.Harmonicity;
  Slope = other.Slope;
  Fullness = other.Fullness;
  FundamentalMinimum = other.FundamentalMinimum;
  Seed = other.Seed;
  SampleRatio = other.SampleRatio;
  SamplePosition = other.SamplePosition;
  SampleFilePath = other.SampleFilePath;
  loadedSample.CopyFrom(other.loadedSample);
  periodSample.CopyFrom(other.periodSample);
  status = other.status;
  Sharpen = other.Sharpen;
  Noise = other.Noise;
  Clean = other.Clean;
  Compress = other.Compress;
  Harmonize = other.Harmonize;
  return *this;
}

float RSignalGenerator::GetTableValue(double x) const
{
  const double p = x * 8192.0;
  const int64_t j = static_cast<int64_t>(p);
  const int32_t index = static_cast<int32_t>(((j % 8192) + 8192) % 8192);
  const float f = static_cast<float>(p) - static_cast<float>(j);
  return table[index] * (1 - f) + table[index + 1] * f;
}

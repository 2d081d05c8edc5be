#pragma once

#include <cstdint>

#include "dsp/RAudioSample.h"
#include "dsp/envelope/REnvelope.h"
#include "dsp/fft/RFFT.h"
#include "foundation/RLock.h"
#include "foundation/RList.h"
#include "foundation/RString.h"

class RXmlItem;

// Gaussian circular smoothing of a table, direct or by FFT convolution.
struct RSignalSmoothingFilter
{
  RSignalSmoothingFilter() : fft(true) {}

  // Kernel for width w; kept when ceil(w) equals the current half-width.
  void SmoothingKernelSetup(double w);
  // Circular convolution of count values; out may be in.
  void SmoothingFilterApply(float* out, const float* in, int32_t count, bool allowFFT);

  int32_t halfWidth = -1;
  RList<float> kernel;
  RList<float> work;
  int32_t preparedSize = 0;
  RFFT fft;
  RList<float> kernelSpectrum;
  double total = 0.0;
};

// The preset family of a generator: only its name and current index live here.
struct RSignalGeneratorPresets
{
  RString name{"RSignalGenerator"};
  int32_t currentPresetIndex = 0;
  // Stores or loads "CurrentPresetIndex"; a missing attribute leaves the index.
  void ExchangeCurrentPresetIndex(RXmlItem* item, bool storing);
};

constexpr int32_t SignalTableSize = 8192;
constexpr int32_t SignalShapeCount = 16;
constexpr int32_t SignalStepTypeCount = 37;
constexpr int32_t SignalStepTypeSize = 1024;
constexpr int32_t SignalMaxSteps = 32;
constexpr int32_t SignalMaxHarmonics = 256;

// Built-in tables, built once by the first generator.
const float* SignalGeneratorShapeTable(int32_t index);
const float* SignalGeneratorStepTypeTable(int32_t index);
RString SignalGeneratorShapeName(int32_t index);
RString SignalGeneratorStepTypeName(int32_t index);
RString SignalGeneratorModeNameOf(int32_t mode);
// Index and fraction of a shape position.
void SignalGeneratorShapeSplit(double position, int32_t& index, double& fraction);

// One period of a periodic waveform, rendered into an 8192-entry table (plus a guard entry).
// All settings and tables are read and written under the lock in use; the operations below run
// on the GUI thread (editors, parameters, preset loading) unless marked otherwise.
class RSignalGenerator
{
public:
  RSignalGenerator();
  ~RSignalGenerator() = default;
  RSignalGenerator(const RSignalGenerator&) = delete;
  // Copies settings and tables; the copy uses the other's lock and must not outlive it.
  RSignalGenerator& operator=(const RSignalGenerator& other);

  void Reset();
  // Renders the waveform table from the settings; takes the lock itself and allocates.
  void SignalGeneratorCompute();
  void RenderSteps(float* output, double depth) const;
  // [audio thread] Linearly interpolated table value at a phase (whole periods wrap).
  float GetTableValue(double x) const;

  bool Store(RXmlItem* item);
  void Load(RXmlItem* item);

  // Throws "Specified sample is empty" for a sample without frames.
  void SetCustomSample(const RAudioSample& sample);
  void AnalyseCustomSample();
  void SetHarmonicsFromPeriod(const float* period);
  void RandomizeHarmonics(double amount);

  RLock& GetLock() { return *lockInUse; }

  double derivedRate = 1.0;
  double derivedTableRate = 8192.0;
  double shapeFraction = 0.0;
  float table[SignalTableSize + 1];
  float work1[SignalTableSize];
  float work2[SignalTableSize];
  float work3[SignalTableSize];
  int32_t mode = 0;
  double shapePosition = 5.0;
  double r1 = 1.0;
  double r2 = 1.0;
  REnvelope envelope;
  double EnvelopeDepth = 0.0;
  uint8_t customSampleEnabled = 0;
  float customSample[SignalTableSize];
  double customSampleDepth = 0.0;
  double Smoothness = 0.0;
  RSignalSmoothingFilter smoothing;
  uint8_t changed = 0;
  RLock lock;
  RLock* lockInUse;
  RSignalGeneratorPresets presets;
  // Editors and viewers given this generator work on the source; while the source is the
  // generator itself they work on a private generator, a copy of it when copyFlag is set.
  // Neither is copied by operator=.
  RSignalGenerator* source = this;
  uint8_t copyFlag = 0;

  float stepValues[SignalMaxSteps];
  int32_t StepItemCount = 8;
  uint8_t stepTypes[SignalMaxSteps];
  uint8_t StepBaseLowest = 1;
  double StepDepth = 0.0;

  double Phase = 0.0;
  double Skew = 0.0;
  double FullSkew = 0.0;
  double Halve = 0.0;
  // Index 0 is harmonic 2.
  double Harmonic[7] = {};
  double HarmonicPhase[7] = {};
  uint8_t TransformEnable = 0;
  uint8_t AmplitudeTransformEnable = 0;
  REnvelope Transform;
  REnvelope AmplitudeTransform;

  int32_t Count = 32;
  float Magnitudes[SignalMaxHarmonics];
  float Phases[SignalMaxHarmonics];
  RFFT harmonicsFFT;
  double Harmonicity = 0.5;
  double Slope = -0.5;
  double Fullness = 0.5;
  double FundamentalMinimum = 0.75;
  int64_t Seed = 0;
  double SampleRatio = 1.0;
  double SamplePosition = 0.2;
  RString SampleFilePath;
  RAudioSample loadedSample;
  RAudioSample periodSample;
  RString status;
  double Sharpen = 0.0;
  double Noise = 0.0;
  double Clean = 0.0;
  double Compress = 0.0;
  double Harmonize = 0.0;

private:
  void ComputeHarmonics();
  void ComputeNormal();
  void ApplyOperations();
  void GenerateHarmonics(double u);
  void PostProcessHarmonics();
};

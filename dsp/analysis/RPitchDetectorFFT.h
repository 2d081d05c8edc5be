#pragma once

#include <cstdint>

#include "dsp/analysis/RAudioFFTReader.h"

// Estimates the fundamental frequency of a signal from each spectrum of the reader:
// phase-vocoder frequency, peak isolation, harmonic product, octave check, confirmation over
// several frames and smoothing. Frames of 4096 samples with half overlap.
class RPitchDetectorFFT : public RAudioFFTReader
{
public:
  static constexpr int32_t MaxBins = 2048;

  RPitchDetectorFFT();

  void UpdateSettings() override;
  void ProcessSpectrum(int32_t size, float* spectrum) override;

  // Stores the rate and derives everything that depends on it; resets the detection state.
  // Call again after changing the settings below.
  void SetSampleRate(double rate);

  // The peak bin of the first n magnitudes, or -1.
  int32_t FindPeakBin(int32_t n);

  // Analysis state.
  double oversampling;
  int32_t lowBin;
  int32_t highBin;
  float magnitudes[MaxBins];
  float phases[MaxBins];
  float work[MaxBins];
  double trueFrequency[MaxBins];
  double previousPhase[MaxBins];
  double phaseStep;
  double binWidth;

  // Settings and detection state.
  double sampleRate;
  // The detected pitch in Hz; 0 while none.
  double outputFrequency;
  // Per-bin level below which frames are ignored; <= 0 switches the test off.
  double levelThreshold;
  double minimumFrequency;
  double maximumFrequency;
  double candidate;
  // Seconds a new pitch must persist before it is output.
  double holdTime;
  // 0 ... 1; values >= 1 - 1e-50 switch smoothing off.
  double smoothing;
  // Largest change of the output per frame, in decades.
  double maximumStep;
  bool smoothingOn;
  int32_t framesRequired;
  int32_t framesRemaining;

private:
  void Output(double frequency);
};

#pragma once

#include <cstdint>

#include "dsp/filters/RAudioFiltersDelay.h"
#include "dsp/filters/RBiquadCascade.h"
#include "foundation/RList.h"

// A moving sum over the last L values; the mean is sum x norm. [audio thread after Setup]
class RRunningSumWindow
{
public:
  RRunningSumWindow();

  // L = length truncated, at least 1; all values zero.
  void Setup(double length);
  // Appends values; a push of at least L values replaces the window's contents.
  void Push(const float* values, int32_t count);
  double GetMean() const { return sum * norm; }
  int32_t GetLength() const { return values.GetCount(); }

  int32_t position;
  double sum;
  double norm;
  RList<float> values;
};

// Keeps the loudness of the output equal to that of the input: the mean square of the
// K-weighted signal over a running window, averaged over the channels, measured before and
// after processing, and a gain ramp on the output. Setup runs off the audio path; the
// measurements on the audio thread only.
class RAutoGainStage
{
public:
  static constexpr int32_t MaxChannels = 8;

  RAutoGainStage();

  void Setup(double sampleRate, int32_t channels);
  // [audio thread] Measures n input channels (delayed by the latency when it is set).
  void MeasureInput(const float* const* inputs, int32_t count, int32_t n);
  // [audio thread] Measures n output channels and applies the gain ramp to them in place.
  void MeasureOutputAndApply(float* const* outputs, int32_t count, int32_t n);
  // The high shelf and the high-pass of the K-weighting for a sample rate.
  void SetupKWeighting(double sampleRate);

  // Samples by which the input measurement is delayed; set before Setup.
  void SetLatency(int32_t samples) { latency = samples; }
  int32_t GetLatency() const { return latency; }
  // The linear gain applied at the end of the last block.
  double GetCurrentGain() const { return currentGain; }
  RRunningSumWindow& GetInputWindow() { return inputWindow; }
  RRunningSumWindow& GetOutputWindow() { return outputWindow; }

  RRunningSumWindow inputWindow;
  RRunningSumWindow outputWindow;
  RBiquadCascadeT<2> kWeighting;
  RBiquadCascadeStates<2> inputStates[MaxChannels];
  RBiquadCascadeStates<2> outputStates[MaxChannels];
  RList<float> scratchA;
  RList<float> scratchB;
  RAudioFilters::Delay<float> inputDelays[MaxChannels];
  int32_t warmUp;
  double sampleRate;
  int32_t channelCount;
  double currentGain;
  int32_t latency;
  // Seconds.
  double windowLength;
  bool kWeightingOn;

private:
  void GrowScratch(int32_t count);
  // Mean square over the channels of the K-weighted signals into scratch A.
  void MeasureInto(RRunningSumWindow& window, const float* const* channels, int32_t count,
                   int32_t n, RBiquadCascadeStates<2>* states, bool delayed);
};

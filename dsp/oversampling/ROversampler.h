#pragma once

#include <cstdint>

#include "dsp/filters/RBiquadCascade.h"
#include "dsp/oversampling/RFFTConvolver.h"
#include "dsp/oversampling/RWindowedSincFilter.h"
#include "foundation/RList.h"

// Runs one channel at factor times the base sample rate: Up zero-stuffs a block and low-passes
// it into the up buffer, the caller processes it into the output buffer, and Down low-passes
// that and keeps every factor-th sample. The low-pass is a windowed-sinc FIR filter run as an
// FFT convolution (linear phase) or a 20th-order Butterworth cascade.
// Configure runs off the audio path; Up and Down on the audio thread.
class ROversampler
{
public:
  ROversampler();

  // Redesigns the active filter from the factor, base rate and flags and clears its history;
  // nothing below factor 2.
  void Configure();
  // [audio thread] Fills the up buffer with count x factor filtered samples and zeroes the
  // output buffer.
  void Up(const float* input, int32_t count);
  // [audio thread] Filters the output buffer and writes every factor-th sample into output, or
  // adds it when add is set.
  void Down(float* output, int32_t count, bool add);

  // Latency at the base rate: 1536 / factor with the short filter, 6144 / factor with the long
  // one; 0 for the IIR filter and below factor 2.
  int32_t GetLatency() const;

  float* GetUpBuffer() { return upBuffer.GetData(); }
  float* GetOutputBuffer() { return outputBuffer.GetData(); }

  double baseSampleRate;
  int32_t factor;
  RList<float> upBuffer;
  RList<float> outputBuffer;
  RWindowedSincFilter<513> shortFilter;
  RFFTConvolver<512> shortUp;
  RFFTConvolver<512> shortDown;
  RWindowedSincFilter<2049> longFilter;
  RFFTConvolver<2048> longUp;
  RFFTConvolver<2048> longDown;
  RBiquadCascade iirCascade;
  RBiquadCascadeStates<10> iirUp;
  RBiquadCascadeStates<10> iirDown;
  // factor x base rate above 200000: the long filter is active.
  bool highRate;
  bool iirEnabled;
  bool linearPhase;

private:
  void Grow(int32_t n);
};

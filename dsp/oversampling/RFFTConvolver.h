#pragma once

#include <cstdint>

#include "dsp/oversampling/RWindowedSincFilter.h"
#include "foundation/RArrayQueue.h"

// Overlap-add FFT convolution in blocks of B samples (N = 2B points) with the kernel spectrum of
// a windowed-sinc filter. The input and output queues always hold B samples together between
// calls, so the output lags the input by B samples plus the filter's own delay.
// One owner, one thread at a time.
template <int32_t B>
class RFFTConvolver
{
public:
  static constexpr int32_t BlockLength = B;
  static constexpr int32_t TransformLength = 2 * B;

  RFFTConvolver();

  // [audio thread] Filters count samples; input and output may be the same array. Allocates
  // only while the queues grow to a new block length.
  void Process(RWindowedSincFilter<B + 1>& filter, const float* input, float* output,
               int32_t count);
  // Clears the history: overlap zero, input queue empty, output queue B zeros.
  void Reset();

  RArrayQueue<float> inputQueue;
  RArrayQueue<float> outputQueue;
  float overlap[B];
};

extern template class RFFTConvolver<512>;
extern template class RFFTConvolver<2048>;

#pragma once

#include <cstdint>

#include "dsp/analysis/RSignalWindow.h"
#include "dsp/fft/RFFT.h"

// A Kaiser-windowed sinc low-pass of at most M taps (M = 513 or 2049) with the packed spectrum
// of its taps zero-padded to 2 (M - 1) points, for the block convolution of RFFTConvolver.
// Designed off the audio path; read by the convolvers on the audio thread.
template <int32_t M>
class RWindowedSincFilter
{
  static_assert(M == 513 || M == 2049);

public:
  static constexpr int32_t MaxLength = M;
  static constexpr int32_t SpectrumLength = 2 * (M - 1);

  RWindowedSincFilter();

  // Taps of a low-pass at cutoff for the sample rate: length made odd and at most M; a positive
  // transition width (Hz) shortens the sinc that is used, the rest of the taps being zero.
  void Design(double cutoff, double sampleRate, int32_t length, double transition,
              bool applyWindow);
  // Transforms the taps into the kernel spectrum.
  void PrepareKernelSpectrum();

  float taps[M];
  int32_t fullLength;
  int32_t effectiveLength;
  RSignalWindow window;
  float kernelSpectrum[SpectrumLength];
  RFFT transform;
};

extern template class RWindowedSincFilter<513>;
extern template class RWindowedSincFilter<2049>;

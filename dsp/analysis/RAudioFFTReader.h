#pragma once

#include <cstdint>

#include "dsp/analysis/RSignalWindow.h"
#include "dsp/fft/RFFT.h"
#include "foundation/RObject.h"

// Collects a sample stream into overlapping frames, windows (Hann) and transforms each frame and
// hands the packed spectrum to ProcessSpectrum. Buffers are inline; one thread at a time.
class RAudioFFTReader : public RObject
{
public:
  static constexpr int32_t MaxSize = 32768;

  RAudioFFTReader();
  ~RAudioFFTReader() override;

  // Re-derives the window and the overlap after size or overlapRatio changed.
  virtual void UpdateSettings();
  // Called once per completed frame with size packed spectrum values.
  virtual void ProcessSpectrum(int32_t size, float* spectrum);

  // Appends samples and processes every frame they complete.
  void Feed(const float* samples, int32_t count);

  // Samples collected for the next frame.
  alignas(32) float input[MaxSize];
  // The windowed frame, transformed in place.
  alignas(32) float spectrum[MaxSize];
  int32_t fill;
  // Frame and FFT length, a power of two <= MaxSize.
  int32_t size;
  // Requested fraction of a frame kept for the next one.
  double overlapRatio;
  // kept / size as used.
  double overlapFraction;
  // Samples carried from one frame to the next.
  int32_t kept;
  RSignalWindow window;
  RFFT fft;

private:
  void UpdateReaderSettings();
};

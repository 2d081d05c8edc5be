#pragma once

#include <cstdint>

struct RFFTWHalfPlan;

// Real FFT of a power-of-two size N, in place, in the packed layout
// [Re X(0), Re X(N/2), Re X(1), Im X(1), ..., Re X(N/2-1), Im X(N/2-1)].
// The forward transform is unscaled; the inverse divides by N when normalise is set and then
// multiplies by scale unless it is 1. Done as a complex FFTW transform of N/2 points straight
// between the caller's array and the work buffer, and one pass that turns its result into the
// packed layout (or back, with the 1/N). One owner, one thread at a time.
class RFFT
{
public:
  explicit RFFT(bool normalise = true);
  RFFT(const RFFT& other);
  RFFT& operator=(const RFFT& other);
  ~RFFT();

  // [audio thread] Rebuilds the tables and work buffer for n (a power of two); nothing when n is
  // the current size, so owners call it before every transform. Another n is rounded down to a
  // power of two.
  // The first use of a size in the process plans it (estimated, in milliseconds); later calls
  // cost no planning and take up the measured plan once the plan cache has made it.
  void SetSize(int32_t n);
  // [audio thread] In-place forward transform of size floats into the packed layout.
  void Forward(float* data);
  // [audio thread] In-place inverse transform of size floats from the packed layout.
  void Inverse(float* data);
  // Frees the tables and the work buffer; harmless when already released.
  void Release();

  int32_t GetSize() const { return size; }
  int32_t GetOrder() const { return order; }

  // Chosen by the owner before SetSize.
  uint8_t normalise;
  // Applied after the inverse transform.
  float scale;

private:
  int32_t size;
  int32_t order;
  // The shared plans and twiddle factors for this size; null for sizes 0 and 1.
  const RFFTWHalfPlan* plan;
  // size floats of half-size complex spectrum, then (aligned) size floats staging unaligned arrays.
  float* work;
};

// Copies a 513-tap kernel to the front of spectrum (1024 floats), zero-pads it, sizes fft to 1024,
// transforms it forward in place and adds 1e-15 to every value.
void PrepareKernelSpectrum513(const float* kernel, float* spectrum, RFFT& fft);
// The same for 2049 taps padded to 4096.
void PrepareKernelSpectrum2049(const float* kernel, float* spectrum, RFFT& fft);

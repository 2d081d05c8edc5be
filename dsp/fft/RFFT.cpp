#include "dsp/fft/RFFT.h"

#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RVectorLibrary.h"
#include "platform/fft/RFFTWPlanCache.h"

#include <cmath>

#include <immintrin.h>

namespace {

// The staging area follows the complex spectrum at a 32-byte boundary.
size_t StagingOffset(int32_t n)
{
  return (size_t(n) + 2 + 7) / 8 * 8;
}

// Static initialisers may run before the processor model is known: initialise it first.
const bool kHasAVX = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));

// destination[i] = source[i] * factor, eight values a step.
__attribute__((target("avx"))) void ScaleAVX(float* destination, const float* source, int32_t count,
                                             float factor)
{
  const __m256 f = _mm256_set1_ps(factor);
  int32_t i = 0;
  for (; i + 16 <= count; i += 16)
  {
    _mm256_storeu_ps(destination + i, _mm256_mul_ps(_mm256_loadu_ps(source + i), f));
    _mm256_storeu_ps(destination + i + 8, _mm256_mul_ps(_mm256_loadu_ps(source + i + 8), f));
  }
  for (; i < count; ++i)
    destination[i] = source[i] * factor;
}

// The packed layout as the half spectrum FFTW's inverse reads, each value times factor, in
// one pass: Re X(N/2) moves to the end and both imaginary parts of 0 are written.
void UnpackScaled(const float* packed, float* spectrum, int32_t n, float factor)
{
  spectrum[0] = packed[0] * factor;
  spectrum[1] = 0.0f;
  spectrum[n] = packed[1] * factor;
  spectrum[n + 1] = 0.0f;
  if (factor == 1.0f)
    RVectorLibrary::Copy(packed + 2, spectrum + 2, n - 2);
  else if (kHasAVX)
    ScaleAVX(spectrum + 2, packed + 2, n - 2, factor);
  else
    MultiplyByConstant(spectrum + 2, packed + 2, n - 2, factor);
}

} // namespace

RFFT::RFFT(bool normalise)
    : normalise(normalise ? 1 : 0), scale(1.0f), size(0), order(0), plan(nullptr), work(nullptr)
{
}

RFFT::RFFT(const RFFT& other)
    : normalise(other.normalise), scale(other.scale), size(0), order(0), plan(nullptr),
      work(nullptr)
{
  if (other.size > 0)
    SetSize(other.size);
}

RFFT& RFFT::operator=(const RFFT& other)
{
  if (this != &other)
  {
    Release();
    normalise = other.normalise;
    scale = other.scale;
    if (other.size > 0)
      SetSize(other.size);
  }
  return *this;
}

RFFT::~RFFT()
{
  Release();
}

void RFFT::SetSize(int32_t n)
{
  if (n == size)
    return;
  Release();
  int32_t bits = 0;
  for (int32_t v = n; v > 1; v >>= 1)
    ++bits;
  const RFFTWPlan* shared = RFFTWPlanCache::Get(bits);
  if (shared == nullptr)
    return;
  work = RFFTWPlanCache::Allocate(StagingOffset(shared->size) + size_t(shared->size));
  plan = shared;
  order = bits;
  size = shared->size;
}

void RFFT::Forward(float* data)
{
  const int32_t n = size;
  if (n <= 0)
    return;
  float* spectrum = work;
  if (RFFTWPlanCache::IsAligned(data))
    RFFTWPlanCache::ExecuteForward(plan, data, spectrum);
  else
  {
    float* staging = work + StagingOffset(n);
    RVectorLibrary::Copy(data, staging, n);
    RFFTWPlanCache::ExecuteForward(plan, staging, spectrum);
  }
  data[0] = spectrum[0];
  if (n >= 2)
  {
    data[1] = spectrum[n];
    RVectorLibrary::Copy(spectrum + 2, data + 2, n - 2);
  }
}

void RFFT::Inverse(float* data)
{
  const int32_t n = size;
  if (n <= 0)
    return;
  float* spectrum = work;
  if (n >= 2)
    UnpackScaled(data, spectrum, n, normalise ? 1.0f / float(n) : 1.0f);
  else
  {
    spectrum[0] = data[0];
    spectrum[1] = 0.0f;
  }
  if (RFFTWPlanCache::IsAligned(data))
    RFFTWPlanCache::ExecuteInverse(plan, spectrum, data);
  else
  {
    float* staging = work + StagingOffset(n);
    RFFTWPlanCache::ExecuteInverse(plan, spectrum, staging);
    RVectorLibrary::Copy(staging, data, n);
  }
  if (!(std::fabs(scale - 1.0f) < 1e-20f))
    MultiplyByConstantInPlace(data, n, scale);
}

void RFFT::Release()
{
  RFFTWPlanCache::Free(work);
  work = nullptr;
  plan = nullptr;
  size = 0;
  order = 0;
}

namespace {

void PrepareKernelSpectrum(const float* kernel, int32_t taps, float* spectrum, int32_t n, RFFT& fft)
{
  CopyFloats(spectrum, kernel, taps);
  RVectorLibrary::Zero(spectrum + taps, n - taps);
  fft.SetSize(n);
  fft.Forward(spectrum);
  RVectorLibrary::AddConstantInPlace(1e-15f, spectrum, n);
}

} // namespace

void PrepareKernelSpectrum513(const float* kernel, float* spectrum, RFFT& fft)
{
  PrepareKernelSpectrum(kernel, 513, spectrum, 1024, fft);
}

void PrepareKernelSpectrum2049(const float* kernel, float* spectrum, RFFT& fft)
{
  PrepareKernelSpectrum(kernel, 2049, spectrum, 4096, fft);
}

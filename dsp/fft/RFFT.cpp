#include "dsp/fft/RFFT.h"

#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RVectorLibrary.h"
#include "platform/fft/RFFTWPlanCache.h"

#include <cmath>

namespace {

// The staging area follows the complex spectrum at a 32-byte boundary.
size_t StagingOffset(int32_t n)
{
  return (size_t(n) + 2 + 7) / 8 * 8;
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
  const float s = normalise ? 1.0f / float(n) : 1.0f;
  if (n >= 2)
  {
    spectrum[0] = data[0] * s;
    spectrum[n] = data[1] * s;
    if (s == 1.0f)
      RVectorLibrary::Copy(data + 2, spectrum + 2, n - 2);
    else
      MultiplyByConstant(spectrum + 2, data + 2, n - 2, s);
  }
  else
    spectrum[0] = data[0];
  spectrum[1] = 0.0f;
  spectrum[n + 1] = 0.0f;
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

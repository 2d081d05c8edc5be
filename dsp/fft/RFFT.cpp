#include "dsp/fft/RFFT.h"

#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RCpuFeatures.h"
#include "dsp/vector/RVectorLibrary.h"
#include "foundation/RProcessorExtensions.h"
#include "platform/fft/RFFTWPlanCache.h"

#include <cmath>

#include <immintrin.h>

namespace {

// The staging area follows the half spectrum at a 32-byte boundary.
size_t StagingOffset(int32_t n)
{
  return (size_t(n) + 7) / 8 * 8;
}

// The pass between the half-size complex transform and the packed real spectrum, the same in
// both directions. For each pair of bins k and j = n/2 - k (0 < k < n/4), with a = in(k),
// b = in(j) as complex numbers, e = a + conj(b), q = a - conj(b) and t = U(k)·q (conj(U(k))·q
// when sign is -1):
//   out(k) = factor·(e + t),  out(j) = conj(factor·(e - t)).
// Forward (factor 1/2) this gives X(k) from the complex spectrum Z of the even/odd samples;
// backward (factor 1/N or 1) it gives 2·factor·Z(k) from X. Bins 0 and n/4 are the callers'.
// Eight floats (four bins from each end) a step with AVX; the scalar loop does the same
// operations in the same order, so both give the same bits.
void CombineBinPairsScalar(const float* in, float* out, int32_t n, const float* twiddles, float sign,
                           float factor, int32_t k)
{
  for (; k < n / 4; ++k)
  {
    const int32_t j = n / 2 - k;
    const float ar = in[2 * k], ai = in[2 * k + 1], br = in[2 * j], bi = in[2 * j + 1];
    const float er = ar + br, ei = ai - bi, qr = ar - br, qi = ai + bi;
    const float ur = twiddles[2 * k], ui = twiddles[2 * k + 1] * sign;
    const float tr = ur * qr - ui * qi, ti = ur * qi + ui * qr;
    out[2 * k] = factor * (er + tr);
    out[2 * k + 1] = factor * (ei + ti);
    out[2 * j] = factor * (er - tr);
    out[2 * j + 1] = -(factor * (ei - ti));
  }
}

// Four complex values in the opposite order.
__attribute__((target("avx"))) inline __m256 ReverseBins(__m256 v)
{
  const __m256 halves = _mm256_permute2f128_ps(v, v, 1);
  return _mm256_shuffle_ps(halves, halves, _MM_SHUFFLE(1, 0, 3, 2));
}

__attribute__((target("avx"))) void CombineBinPairsAVX(const float* in, float* out, int32_t n,
                                                       const float* twiddles, float sign, float factor)
{
  const __m256 f = _mm256_set1_ps(factor);
  const __m256 s = _mm256_set1_ps(sign);
  const __m256 imaginarySigns = _mm256_castsi256_ps(_mm256_set1_epi64x(int64_t(0x8000000000000000ull)));
  int32_t k = 1;
  for (; k + 4 <= n / 4; k += 4)
  {
    const int32_t j = n / 2 - k - 3;  // the lowest of the four partner bins
    const __m256 a = _mm256_loadu_ps(in + 2 * k);
    const __m256 b = ReverseBins(_mm256_loadu_ps(in + 2 * j));
    const __m256 sum = _mm256_add_ps(a, b), difference = _mm256_sub_ps(a, b);
    const __m256 e = _mm256_blend_ps(sum, difference, 0xAA);
    const __m256 q = _mm256_blend_ps(difference, sum, 0xAA);
    const __m256 u = _mm256_loadu_ps(twiddles + 2 * k);
    const __m256 ur = _mm256_moveldup_ps(u), ui = _mm256_mul_ps(_mm256_movehdup_ps(u), s);
    const __m256 t = _mm256_addsub_ps(_mm256_mul_ps(ur, q),
                                      _mm256_mul_ps(ui, _mm256_permute_ps(q, _MM_SHUFFLE(2, 3, 0, 1))));
    _mm256_storeu_ps(out + 2 * k, _mm256_mul_ps(f, _mm256_add_ps(e, t)));
    const __m256 partner = _mm256_xor_ps(_mm256_mul_ps(f, _mm256_sub_ps(e, t)), imaginarySigns);
    _mm256_storeu_ps(out + 2 * j, ReverseBins(partner));
  }
  CombineBinPairsScalar(in, out, n, twiddles, sign, factor, k);
}

// in and out are distinct arrays of n floats.
void CombineBinPairs(const float* in, float* out, int32_t n, const float* twiddles, float sign, float factor)
{
  if (RProcessorHasAVX() && CpuFeatures.hasSSE)
    CombineBinPairsAVX(in, out, n, twiddles, sign, factor);
  else
    CombineBinPairsScalar(in, out, n, twiddles, sign, factor, 1);
}

// The complex spectrum Z of n/2 points (the even samples real, the odd imaginary) -> the packed
// real spectrum of n points. n >= 2.
void SplitHalfSpectrum(const float* half, float* packed, int32_t n, const float* twiddles)
{
  CombineBinPairs(half, packed, n, twiddles, 1.0f, 0.5f);
  packed[0] = half[0] + half[1];
  packed[1] = half[0] - half[1];
  if (n >= 4)
  {
    packed[n / 2] = half[n / 2];
    packed[n / 2 + 1] = -half[n / 2 + 1];
  }
}

// The packed real spectrum of n points -> 2·factor·Z, whose unscaled backward transform of n/2
// points gives factor·N times the samples, even ones real, odd ones imaginary. n >= 2.
void MergeHalfSpectrum(const float* packed, float* half, int32_t n, const float* twiddles, float factor)
{
  CombineBinPairs(packed, half, n, twiddles, -1.0f, factor);
  half[0] = factor * (packed[0] + packed[1]);
  half[1] = factor * (packed[0] - packed[1]);
  if (n >= 4)
  {
    const float twice = 2.0f * factor;
    half[n / 2] = twice * packed[n / 2];
    half[n / 2 + 1] = -(twice * packed[n / 2 + 1]);
  }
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
  {
    // A measured plan may have replaced the estimated one since.
    if (plan)
      plan = RFFTWPlanCache::FindHalf(order);
    return;
  }
  Release();
  int32_t bits = 0;
  for (int32_t v = n; v > 1; v >>= 1)
    ++bits;
  if (bits > RFFTWPlanCache::MaxOrder)
    return;
  // One point is its own transform: no plan, no buffer.
  if (bits > 0)
  {
    plan = RFFTWPlanCache::GetHalf(bits);
    work = RFFTWPlanCache::Allocate(StagingOffset(plan->size) + size_t(plan->size));
  }
  order = bits;
  size = int32_t(1) << bits;
}

void RFFT::Forward(float* data)
{
  const int32_t n = size;
  if (n < 2)
    return;
  float* half = work;
  float* input = data;
  if (!RFFTWPlanCache::IsAligned(data))
  {
    input = work + StagingOffset(n);
    RVectorLibrary::Copy(data, input, n);
  }
  RFFTWPlanCache::ExecuteHalf(plan->forward, input, half);
  SplitHalfSpectrum(half, data, n, plan->twiddles);
}

void RFFT::Inverse(float* data)
{
  const int32_t n = size;
  if (n <= 0)
    return;
  if (n >= 2)
  {
    float* half = work;
    MergeHalfSpectrum(data, half, n, plan->twiddles, normalise ? 1.0f / float(n) : 1.0f);
    if (RFFTWPlanCache::IsAligned(data))
      RFFTWPlanCache::ExecuteHalf(plan->backward, half, data);
    else
    {
      float* staging = work + StagingOffset(n);
      RFFTWPlanCache::ExecuteHalf(plan->backward, half, staging);
      RVectorLibrary::Copy(staging, data, n);
    }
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

#include "dsp/vector/RFusedPasses.h"

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "dsp/vector/RCpuFeatures.h"

namespace {

// Static initialisers may run before the processor model is known: initialise it first.
const bool kHasAVX = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));

// Elements before p + i reaches a boundary of the given number of bytes, at most n.
inline int32_t HeadCount(const float* p, int32_t n, uintptr_t boundary)
{
  const uintptr_t misalignment = reinterpret_cast<uintptr_t>(p) & (boundary - 1);
  if (misalignment == 0 || (misalignment & 3) != 0)
    return 0;
  const int32_t head = int32_t((boundary - misalignment) / sizeof(float));
  return head < n ? head : n;
}

inline void SumOfTwoTimesScalar(float* d, const float* a, const float* b, const float* f, int32_t i, int32_t n)
{
  for (; i < n; ++i)
    d[i] = (a[i] + b[i]) * f[i];
}

inline void CopyToTwoScalar(const float* s, float* a, float* b, int32_t i, int32_t n)
{
  if (i < n)
  {
    std::memcpy(a + i, s + i, size_t(n - i) * sizeof(float));
    std::memcpy(b + i, s + i, size_t(n - i) * sizeof(float));
  }
}

// The vector loops start where the destination (the first one) is aligned, so that no store
// crosses a cache line there; they return how far they came.
int32_t SumOfTwoTimesSse(float* d, const float* a, const float* b, const float* f, int32_t n)
{
  int32_t i = HeadCount(d, n, 16);
  SumOfTwoTimesScalar(d, a, b, f, 0, i);
  for (; i + 8 <= n; i += 8)
  {
    const __m128 x0 = _mm_add_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i));
    const __m128 x1 = _mm_add_ps(_mm_loadu_ps(a + i + 4), _mm_loadu_ps(b + i + 4));
    _mm_storeu_ps(d + i, _mm_mul_ps(x0, _mm_loadu_ps(f + i)));
    _mm_storeu_ps(d + i + 4, _mm_mul_ps(x1, _mm_loadu_ps(f + i + 4)));
  }
  for (; i + 4 <= n; i += 4)
    _mm_storeu_ps(d + i, _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)), _mm_loadu_ps(f + i)));
  return i;
}

__attribute__((target("avx"))) int32_t SumOfTwoTimesAvx(float* d, const float* a, const float* b, const float* f,
                                                        int32_t n)
{
  int32_t i = HeadCount(d, n, 32);
  SumOfTwoTimesScalar(d, a, b, f, 0, i);
  for (; i + 16 <= n; i += 16)
  {
    const __m256 x0 = _mm256_add_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i));
    const __m256 x1 = _mm256_add_ps(_mm256_loadu_ps(a + i + 8), _mm256_loadu_ps(b + i + 8));
    _mm256_storeu_ps(d + i, _mm256_mul_ps(x0, _mm256_loadu_ps(f + i)));
    _mm256_storeu_ps(d + i + 8, _mm256_mul_ps(x1, _mm256_loadu_ps(f + i + 8)));
  }
  for (; i + 8 <= n; i += 8)
    _mm256_storeu_ps(d + i, _mm256_mul_ps(_mm256_add_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i)),
                                          _mm256_loadu_ps(f + i)));
  _mm256_zeroupper();
  return i;
}

int32_t CopyToTwoSse(const float* s, float* a, float* b, int32_t n)
{
  int32_t i = HeadCount(a, n, 16);
  CopyToTwoScalar(s, a, b, 0, i);
  for (; i + 8 <= n; i += 8)
  {
    const __m128 x0 = _mm_loadu_ps(s + i), x1 = _mm_loadu_ps(s + i + 4);
    _mm_storeu_ps(a + i, x0);
    _mm_storeu_ps(a + i + 4, x1);
    _mm_storeu_ps(b + i, x0);
    _mm_storeu_ps(b + i + 4, x1);
  }
  for (; i + 4 <= n; i += 4)
  {
    const __m128 x = _mm_loadu_ps(s + i);
    _mm_storeu_ps(a + i, x);
    _mm_storeu_ps(b + i, x);
  }
  return i;
}

__attribute__((target("avx"))) int32_t CopyToTwoAvx(const float* s, float* a, float* b, int32_t n)
{
  int32_t i = HeadCount(a, n, 32);
  CopyToTwoScalar(s, a, b, 0, i);
  for (; i + 16 <= n; i += 16)
  {
    const __m256 x0 = _mm256_loadu_ps(s + i), x1 = _mm256_loadu_ps(s + i + 8);
    _mm256_storeu_ps(a + i, x0);
    _mm256_storeu_ps(a + i + 8, x1);
    _mm256_storeu_ps(b + i, x0);
    _mm256_storeu_ps(b + i + 8, x1);
  }
  for (; i + 8 <= n; i += 8)
  {
    const __m256 x = _mm256_loadu_ps(s + i);
    _mm256_storeu_ps(a + i, x);
    _mm256_storeu_ps(b + i, x);
  }
  _mm256_zeroupper();
  return i;
}

} // namespace

void SumOfTwoTimes(float* destination, const float* a, const float* b, const float* factors, int32_t count)
{
  int32_t i = 0;
  if (CpuFeatures.hasSSE && count > 0)
    i = kHasAVX ? SumOfTwoTimesAvx(destination, a, b, factors, count) : SumOfTwoTimesSse(destination, a, b, factors, count);
  SumOfTwoTimesScalar(destination, a, b, factors, i, count);
}

void CopyToTwo(const float* source, float* first, float* second, int32_t count)
{
  int32_t i = 0;
  if (CpuFeatures.hasSSE && count > 0)
    i = kHasAVX ? CopyToTwoAvx(source, first, second, count) : CopyToTwoSse(source, first, second, count);
  CopyToTwoScalar(source, first, second, i, count);
}

#include "dsp/vector/RFusedPasses.h"

#include <immintrin.h>

#include <cstdint>

#include "dsp/vector/RCpuFeatures.h"
#include "foundation/RProcessorExtensions.h"

namespace {

// Four floats a register with SSE.
struct RSse
{
  using V = __m128;
  static constexpr int32_t Width = 4;
  static V Load(const float* p) { return _mm_loadu_ps(p); }
  static void Store(float* p, V v) { _mm_storeu_ps(p, v); }
  static V Add(V a, V b) { return _mm_add_ps(a, b); }
  static V Mul(V a, V b) { return _mm_mul_ps(a, b); }
  static V Fill(float x) { return _mm_set1_ps(x); }
};

// Eight with AVX, for processors that have it.
struct RAvx
{
  using V = __m256;
  static constexpr int32_t Width = 8;
  __attribute__((target("avx"))) static V Load(const float* p) { return _mm256_loadu_ps(p); }
  __attribute__((target("avx"))) static void Store(float* p, V v) { _mm256_storeu_ps(p, v); }
  __attribute__((target("avx"))) static V Add(V a, V b) { return _mm256_add_ps(a, b); }
  __attribute__((target("avx"))) static V Mul(V a, V b) { return _mm256_mul_ps(a, b); }
  __attribute__((target("avx"))) static V Fill(float x) { return _mm256_set1_ps(x); }
};

// Elements before p reaches a boundary of one register's size, at most n; 0 when p is not even
// float-aligned.
template <class T>
int32_t HeadCount(const float* p, int32_t n)
{
  constexpr uintptr_t bytes = T::Width * sizeof(float);
  const uintptr_t misalignment = reinterpret_cast<uintptr_t>(p) & (bytes - 1);
  if (misalignment == 0 || (misalignment & 3) != 0)
    return 0;
  const int32_t head = int32_t((bytes - misalignment) / sizeof(float));
  return head < n ? head : n;
}

inline void SumOfTwoTimesScalar(float* d, const float* a, const float* b, const float* f, int32_t i, int32_t n)
{
  for (; i < n; ++i)
    d[i] = (a[i] + b[i]) * f[i];
}

// The operations of the two-source passes, on one float and on one register of T at i. Here and
// in the vector loops below the AVX instances run only inlined into their AVX callers, so the
// note on passing AVX vectors between functions does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
struct RSumOperation
{
  static float Scalar(float x, float y) { return x + y; }
  template <class T>
  static void Vector(float* d, const float* a, const float* b, int32_t i)
  {
    T::Store(d + i, T::Add(T::Load(a + i), T::Load(b + i)));
  }
};

struct RProductOperation
{
  static float Scalar(float x, float y) { return x * y; }
  template <class T>
  static void Vector(float* d, const float* a, const float* b, int32_t i)
  {
    T::Store(d + i, T::Mul(T::Load(a + i), T::Load(b + i)));
  }
};

template <class Operation>
void TwoSourceScalar(float* d, const float* a, const float* b, int32_t i, int32_t n)
{
  for (; i < n; ++i)
    d[i] = Operation::Scalar(a[i], b[i]);
}

inline void ScaleBothAndSumScalar(float* a, float* b, float* sum, float factor, int32_t i, int32_t n)
{
  for (; i < n; ++i)
  {
    a[i] *= factor;
    b[i] *= factor;
    sum[i] = a[i] + b[i];
  }
}

// CopyBothAndSum's step, with the sources as they are or multiplied by a factor.
template <bool scaled>
struct RCopyBothAndSumOperation
{
  static float Scalar(float x, float factor) { return scaled ? x * factor : x; }
  template <class T>
  static void Vector(float* outA, float* outB, float* sum, const float* a, const float* b, typename T::V factor,
                     int32_t i)
  {
    typename T::V x = T::Load(a + i), y = T::Load(b + i);
    if (scaled)
    {
      x = T::Mul(x, factor);
      y = T::Mul(y, factor);
    }
    T::Store(outA + i, x);
    T::Store(outB + i, y);
    T::Store(sum + i, T::Add(x, y));
  }
};

template <class Operation>
void CopyBothAndSumScalar(float* outA, float* outB, float* sum, const float* a, const float* b, float factor, int32_t i,
                          int32_t n)
{
  for (; i < n; ++i)
  {
    const float x = Operation::Scalar(a[i], factor), y = Operation::Scalar(b[i], factor);
    outA[i] = x;
    outB[i] = y;
    sum[i] = x + y;
  }
}

// The vector loops start where the destination is aligned, so that none of its stores crosses
// a cache line; they return how far they came.
template <class T>
int32_t SumOfTwoTimesVector(float* d, const float* a, const float* b, const float* f, int32_t n)
{
  constexpr int32_t w = T::Width;
  int32_t i = HeadCount<T>(d, n);
  SumOfTwoTimesScalar(d, a, b, f, 0, i);
  for (; i + w <= n; i += w)
    T::Store(d + i, T::Mul(T::Add(T::Load(a + i), T::Load(b + i)), T::Load(f + i)));
  return i;
}

template <class T, class Operation>
int32_t TwoSourceVector(float* d, const float* a, const float* b, int32_t n)
{
  constexpr int32_t w = T::Width;
  int32_t i = HeadCount<T>(d, n);
  TwoSourceScalar<Operation>(d, a, b, 0, i);
  for (; i + w <= n; i += w)
    Operation::template Vector<T>(d, a, b, i);
  return i;
}

template <class T>
int32_t ScaleBothAndSumVector(float* a, float* b, float* sum, float factor, int32_t n)
{
  constexpr int32_t w = T::Width;
  const typename T::V f = T::Fill(factor);
  int32_t i = HeadCount<T>(sum, n);
  ScaleBothAndSumScalar(a, b, sum, factor, 0, i);
  for (; i + w <= n; i += w)
  {
    const typename T::V x = T::Mul(T::Load(a + i), f);
    const typename T::V y = T::Mul(T::Load(b + i), f);
    T::Store(a + i, x);
    T::Store(b + i, y);
    T::Store(sum + i, T::Add(x, y));
  }
  return i;
}

// The outputs take unaligned stores from the first element on (their pieces start anywhere), and
// the last register overlaps the one before: it stores the same values again.
template <class T, class Operation>
int32_t CopyBothAndSumVector(float* outA, float* outB, float* sum, const float* a, const float* b, float factor, int32_t n)
{
  constexpr int32_t w = T::Width;
  if (n < w)
    return 0;
  const typename T::V f = T::Fill(factor);
  // One register from the start, then on from where the first output is aligned.
  Operation::template Vector<T>(outA, outB, sum, a, b, f, 0);
  int32_t i = HeadCount<T>(outA, n);
  if (i == 0)
    i = w;
  for (; i + w <= n; i += w)
    Operation::template Vector<T>(outA, outB, sum, a, b, f, i);
  if (i < n)
    Operation::template Vector<T>(outA, outB, sum, a, b, f, n - w);
  return n;
}

template <class Operation>
__attribute__((target("avx"), flatten)) int32_t CopyBothAndSumAvx(float* outA, float* outB, float* sum, const float* a,
                                                                  const float* b, float factor, int32_t n)
{
  const int32_t i = CopyBothAndSumVector<RAvx, Operation>(outA, outB, sum, a, b, factor, n);
  _mm256_zeroupper();
  return i;
}

template <class Operation>
void CopyBothAndSumWith(float* outA, float* outB, float* sum, const float* a, const float* b, float factor, int32_t n)
{
  int32_t i = 0;
  if (CpuFeatures.hasSSE && n > 0)
    i = RProcessorHasAVX() ? CopyBothAndSumAvx<Operation>(outA, outB, sum, a, b, factor, n)
                           : CopyBothAndSumVector<RSse, Operation>(outA, outB, sum, a, b, factor, n);
  CopyBothAndSumScalar<Operation>(outA, outB, sum, a, b, factor, i, n);
}

__attribute__((target("avx"), flatten)) int32_t SumOfTwoTimesAvx(float* d, const float* a, const float* b,
                                                                 const float* f, int32_t n)
{
  const int32_t i = SumOfTwoTimesVector<RAvx>(d, a, b, f, n);
  _mm256_zeroupper();
  return i;
}

template <class Operation>
__attribute__((target("avx"), flatten)) int32_t TwoSourceAvx(float* d, const float* a, const float* b, int32_t n)
{
  const int32_t i = TwoSourceVector<RAvx, Operation>(d, a, b, n);
  _mm256_zeroupper();
  return i;
}

template <class Operation>
void TwoSource(float* d, const float* a, const float* b, int32_t n)
{
  int32_t i = 0;
  if (CpuFeatures.hasSSE && n > 0)
    i = RProcessorHasAVX() ? TwoSourceAvx<Operation>(d, a, b, n) : TwoSourceVector<RSse, Operation>(d, a, b, n);
  TwoSourceScalar<Operation>(d, a, b, i, n);
}

__attribute__((target("avx"), flatten)) int32_t ScaleBothAndSumAvx(float* a, float* b, float* sum, float factor, int32_t n)
{
  const int32_t i = ScaleBothAndSumVector<RAvx>(a, b, sum, factor, n);
  _mm256_zeroupper();
  return i;
}

} // namespace

void SumOfTwoTimes(float* destination, const float* a, const float* b, const float* factors, int32_t count)
{
  int32_t i = 0;
  if (CpuFeatures.hasSSE && count > 0)
    i = RProcessorHasAVX() ? SumOfTwoTimesAvx(destination, a, b, factors, count)
                           : SumOfTwoTimesVector<RSse>(destination, a, b, factors, count);
  SumOfTwoTimesScalar(destination, a, b, factors, i, count);
}

void SumOfTwo(float* destination, const float* a, const float* b, int32_t count)
{
  TwoSource<RSumOperation>(destination, a, b, count);
}

void ProductOfTwo(float* destination, const float* a, const float* b, int32_t count)
{
  TwoSource<RProductOperation>(destination, a, b, count);
}

void ScaleBothAndSum(float* a, float* b, float* sum, float factor, int32_t count)
{
  int32_t i = 0;
  if (CpuFeatures.hasSSE && count > 0)
    i = RProcessorHasAVX() ? ScaleBothAndSumAvx(a, b, sum, factor, count)
                           : ScaleBothAndSumVector<RSse>(a, b, sum, factor, count);
  ScaleBothAndSumScalar(a, b, sum, factor, i, count);
}

void CopyBothAndSum(float* outA, float* outB, float* sum, const float* a, const float* b, int32_t count, float factor)
{
  if (factor == 1.0f)
    CopyBothAndSumWith<RCopyBothAndSumOperation<false>>(outA, outB, sum, a, b, factor, count);
  else
    CopyBothAndSumWith<RCopyBothAndSumOperation<true>>(outA, outB, sum, a, b, factor, count);
}

#pragma GCC diagnostic pop

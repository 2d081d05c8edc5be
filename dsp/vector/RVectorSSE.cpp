#include "dsp/vector/RVectorSSE.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#include <xmmintrin.h>

namespace {

alignas(16) const uint32_t kAbsMask[4] = {0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu};
const float kDenormalBiasFloat = 1e-15f;
const double kDenormalBiasDouble = 1e-15;

inline bool Aligned16(const void* p)
{
  return (reinterpret_cast<uintptr_t>(p) & 15u) == 0;
}

inline __m128 AbsMask()
{
  return _mm_load_ps(reinterpret_cast<const float*>(kAbsMask));
}

// Combines the four lanes as (lane 0 with lane 2) with (lane 1 with lane 3).
template <class Combine>
inline float Reduce(__m128 v, Combine combine)
{
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, v);
  return combine(combine(lanes[0], lanes[2]), combine(lanes[1], lanes[3]));
}

// Element-wise in place over one array: head, blocks of 16, blocks of 4, tail.
template <class Scalar, class Vector>
inline void InPlace(float* v, int32_t n, Scalar scalar, Vector vector)
{
  int32_t i = 0;
  for (; i < n && !Aligned16(v + i); ++i)
    v[i] = scalar(v[i]);
  for (; i + 16 <= n; i += 16)
  {
    __m128 r0 = _mm_load_ps(v + i), r1 = _mm_load_ps(v + i + 4);
    __m128 r2 = _mm_load_ps(v + i + 8), r3 = _mm_load_ps(v + i + 12);
    _mm_store_ps(v + i, vector(r0));
    _mm_store_ps(v + i + 4, vector(r1));
    _mm_store_ps(v + i + 8, vector(r2));
    _mm_store_ps(v + i + 12, vector(r3));
  }
  for (; i + 4 <= n; i += 4)
    _mm_store_ps(v + i, vector(_mm_load_ps(v + i)));
  for (; i < n; ++i)
    v[i] = scalar(v[i]);
}

// Main loop over a destination and one or two further arrays, blocks of 16.
template <bool AlignedSources, class Vector>
inline int32_t Main16(float* d, const float* a, const float* b, int32_t i, int32_t n, Vector vector)
{
  auto load = [](const float* p) { return AlignedSources ? _mm_load_ps(p) : _mm_loadu_ps(p); };
  for (; i + 16 <= n; i += 16)
  {
    for (int32_t j = 0; j < 16; j += 4)
    {
      const __m128 x = load(a + i + j);
      const __m128 y = a == b ? x : load(b + i + j);
      _mm_store_ps(d + i + j, vector(_mm_load_ps(d + i + j), x, y));
    }
  }
  return i;
}

// Element-wise over a destination and sources a and b (b == a for one source): head, blocks of 16, tail.
// The vector functor receives (destination, a, b) registers.
template <class Scalar, class Vector>
inline void Elementwise(float* d, const float* a, const float* b, int32_t n, Scalar scalar,
                        Vector vector)
{
  int32_t i = 0;
  for (; i < n && !Aligned16(d + i); ++i)
    d[i] = scalar(d[i], a[i], b[i]);
  const bool aligned = Aligned16(a + i) && Aligned16(b + i);
  i = aligned ? Main16<true>(d, a, b, i, n, vector) : Main16<false>(d, a, b, i, n, vector);
  for (; i < n; ++i)
    d[i] = scalar(d[i], a[i], b[i]);
}

// Four-lane reduction over one array, seeded with seed; head and tail fold into a scalar.
template <class Scalar, class Vector>
inline void Reduction(const float* v, int32_t n, __m128& lanes, float& rest, Scalar scalar,
                      Vector vector)
{
  int32_t i = 0;
  for (; i < n && !Aligned16(v + i); ++i)
    rest = scalar(rest, v[i]);
  __m128 r0 = lanes, r1 = lanes, r2 = lanes, r3 = lanes;
  for (; i + 16 <= n; i += 16)
  {
    r0 = vector(r0, _mm_load_ps(v + i));
    r1 = vector(r1, _mm_load_ps(v + i + 4));
    r2 = vector(r2, _mm_load_ps(v + i + 8));
    r3 = vector(r3, _mm_load_ps(v + i + 12));
  }
  lanes = vector(vector(r0, r2), vector(r1, r3));
  for (; i + 4 <= n; i += 4)
    lanes = vector(lanes, _mm_load_ps(v + i));
  for (; i < n; ++i)
    rest = scalar(rest, v[i]);
}

} // namespace

void VectorMaxAbs(const float* values, int32_t count, float* peak)
{
  const __m128 mask = AbsMask();
  __m128 lanes = _mm_and_ps(_mm_loadu_ps(values), mask);
  float rest = std::fabs(values[0]);
  Reduction(
      values, count, lanes, rest, [](float m, float x) { return std::max(m, std::fabs(x)); },
      [mask](__m128 m, __m128 x) { return _mm_max_ps(m, _mm_and_ps(x, mask)); });
  auto maxOf = [](float a, float b) { return std::max(a, b); };
  *peak = std::max(Reduce(lanes, maxOf), rest);
}

void VectorSum(const float* values, int32_t count, float* sum)
{
  __m128 lanes = _mm_setzero_ps();
  float rest = 0.0f;
  Reduction(
      values, count, lanes, rest, [](float s, float x) { return s + x; },
      [](__m128 s, __m128 x) { return _mm_add_ps(s, x); });
  *sum = Reduce(lanes, [](float a, float b) { return a + b; }) + rest;
}

void VectorMax(const float* values, int32_t count, float* maximum)
{
  __m128 lanes = _mm_loadu_ps(values);
  float rest = values[0];
  Reduction(
      values, count, lanes, rest, [](float m, float x) { return std::max(m, x); },
      [](__m128 m, __m128 x) { return _mm_max_ps(m, x); });
  *maximum = std::max(Reduce(lanes, [](float a, float b) { return std::max(a, b); }), rest);
}

void VectorMin(const float* values, int32_t count, float* minimum)
{
  __m128 lanes = _mm_loadu_ps(values);
  float rest = values[0];
  Reduction(
      values, count, lanes, rest, [](float m, float x) { return std::min(m, x); },
      [](__m128 m, __m128 x) { return _mm_min_ps(m, x); });
  *minimum = std::min(Reduce(lanes, [](float a, float b) { return std::min(a, b); }), rest);
}

void VectorMinMax(const float* values, int32_t count, float* minimum, float* maximum)
{
  int32_t i = 0;
  __m128 low = _mm_loadu_ps(values), high = low;
  float restLow = values[0], restHigh = values[0];
  for (; i < count && !Aligned16(values + i); ++i)
  {
    restLow = std::min(restLow, values[i]);
    restHigh = std::max(restHigh, values[i]);
  }
  for (; i + 4 <= count; i += 4)
  {
    const __m128 x = _mm_load_ps(values + i);
    low = _mm_min_ps(low, x);
    high = _mm_max_ps(high, x);
  }
  for (; i < count; ++i)
  {
    restLow = std::min(restLow, values[i]);
    restHigh = std::max(restHigh, values[i]);
  }
  *minimum = std::min(Reduce(low, [](float a, float b) { return std::min(a, b); }), restLow);
  *maximum = std::max(Reduce(high, [](float a, float b) { return std::max(a, b); }), restHigh);
}

void VectorClip(float* values, int32_t count, float low, float high)
{
  const __m128 lo = _mm_set1_ps(low), hi = _mm_set1_ps(high);
  InPlace(
      values, count, [=](float x) { return std::min(std::max(x, low), high); },
      [=](__m128 x) { return _mm_min_ps(_mm_max_ps(x, lo), hi); });
}

void VectorScaleInPlace(float* values, int32_t count, float factor)
{
  const __m128 f = _mm_set1_ps(factor);
  InPlace(
      values, count, [=](float x) { return x * factor; },
      [=](__m128 x) { return _mm_mul_ps(x, f); });
}

void VectorScale(float* destination, const float* source, int32_t count, float factor)
{
  const __m128 f = _mm_set1_ps(factor);
  Elementwise(
      destination, source, source, count, [=](float, float x, float) { return x * factor; },
      [=](__m128, __m128 x, __m128) { return _mm_mul_ps(x, f); });
}

void VectorMultiplyAdd(float* destination, const float* source, int32_t count, float factor)
{
  const __m128 f = _mm_set1_ps(factor);
  Elementwise(
      destination, source, source, count,
      [=](float d, float x, float) { return d + x * factor; },
      [=](__m128 d, __m128 x, __m128) { return _mm_add_ps(d, _mm_mul_ps(x, f)); });
}

void VectorMix2(float* destination, const float* a, float weightA, const float* b, float weightB,
                int32_t count)
{
  const __m128 wa = _mm_set1_ps(weightA), wb = _mm_set1_ps(weightB);
  Elementwise(
      destination, a, b, count, [=](float, float x, float y) { return x * weightA + y * weightB; },
      [=](__m128, __m128 x, __m128 y) { return _mm_add_ps(_mm_mul_ps(x, wa), _mm_mul_ps(y, wb)); });
}

void VectorMultiply(float* destination, const float* a, const float* b, int32_t count)
{
  Elementwise(
      destination, a, b, count, [](float, float x, float y) { return x * y; },
      [](__m128, __m128 x, __m128 y) { return _mm_mul_ps(x, y); });
}

void VectorDot(const float* a, const float* b, int32_t count, float* dot)
{
  int32_t i = 0;
  float rest = 0.0f;
  for (; i < count && !Aligned16(b + i); ++i)
    rest += a[i] * b[i];
  __m128 r0 = _mm_setzero_ps(), r1 = r0, r2 = r0, r3 = r0;
  auto main = [&](auto loadA) {
    for (; i + 16 <= count; i += 16)
    {
      r0 = _mm_add_ps(r0, _mm_mul_ps(loadA(a + i), _mm_load_ps(b + i)));
      r1 = _mm_add_ps(r1, _mm_mul_ps(loadA(a + i + 4), _mm_load_ps(b + i + 4)));
      r2 = _mm_add_ps(r2, _mm_mul_ps(loadA(a + i + 8), _mm_load_ps(b + i + 8)));
      r3 = _mm_add_ps(r3, _mm_mul_ps(loadA(a + i + 12), _mm_load_ps(b + i + 12)));
    }
  };
  if (Aligned16(a + i))
    main([](const float* p) { return _mm_load_ps(p); });
  else
    main([](const float* p) { return _mm_loadu_ps(p); });
  for (; i < count; ++i)
    rest += a[i] * b[i];
  const __m128 lanes = _mm_add_ps(_mm_add_ps(r0, r2), _mm_add_ps(r1, r3));
  *dot = Reduce(lanes, [](float x, float y) { return x + y; }) + rest;
}

void ComplexMultiply(float* destination, const float* a, const float* b, int32_t count)
{
  int32_t k = 0;
  for (; k < count && ((count - k) & 3) != 0; ++k)
  {
    const float ar = a[2 * k], ai = a[2 * k + 1], br = b[2 * k], bi = b[2 * k + 1];
    destination[2 * k] = ar * br - ai * bi;
    destination[2 * k + 1] = ai * br + ar * bi;
  }
  const bool alignedStore = Aligned16(destination + 2 * k);
  for (; k < count; k += 4)
  {
    const __m128 a0 = _mm_loadu_ps(a + 2 * k), a1 = _mm_loadu_ps(a + 2 * k + 4);
    const __m128 b0 = _mm_loadu_ps(b + 2 * k), b1 = _mm_loadu_ps(b + 2 * k + 4);
    const __m128 ar = _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 ai = _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 br = _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 bi = _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 re = _mm_sub_ps(_mm_mul_ps(ar, br), _mm_mul_ps(ai, bi));
    const __m128 im = _mm_add_ps(_mm_mul_ps(ai, br), _mm_mul_ps(ar, bi));
    const __m128 lo = _mm_unpacklo_ps(re, im), hi = _mm_unpackhi_ps(re, im);
    if (alignedStore)
    {
      _mm_store_ps(destination + 2 * k, lo);
      _mm_store_ps(destination + 2 * k + 4, hi);
    }
    else
    {
      _mm_storeu_ps(destination + 2 * k, lo);
      _mm_storeu_ps(destination + 2 * k + 4, hi);
    }
  }
}

int32_t VectorIndexOfMaxMagnitude(const float* values, int32_t count)
{
  float maximum = values[0], minimum = values[0];
  int32_t maxIndex = 0, minIndex = 0;
  int32_t i = 1;
  if (count >= 8)
  {
    // Per lane the first index of its largest and of its smallest value.
    __m128 high = _mm_loadu_ps(values), low = high;
    __m128i highAt = _mm_setr_epi32(0, 1, 2, 3), lowAt = highAt;
    __m128i at = highAt;
    const __m128i four = _mm_set1_epi32(4);
    for (i = 4; i + 4 <= count; i += 4)
    {
      at = _mm_add_epi32(at, four);
      const __m128 x = _mm_loadu_ps(values + i);
      const __m128 above = _mm_cmpgt_ps(x, high), below = _mm_cmplt_ps(x, low);
      high = _mm_or_ps(_mm_and_ps(above, x), _mm_andnot_ps(above, high));
      low = _mm_or_ps(_mm_and_ps(below, x), _mm_andnot_ps(below, low));
      const __m128i a = _mm_castps_si128(above), b = _mm_castps_si128(below);
      highAt = _mm_or_si128(_mm_and_si128(a, at), _mm_andnot_si128(a, highAt));
      lowAt = _mm_or_si128(_mm_and_si128(b, at), _mm_andnot_si128(b, lowAt));
    }
    alignas(16) float h[4], l[4];
    alignas(16) int32_t hi[4], li[4];
    _mm_store_ps(h, high);
    _mm_store_ps(l, low);
    _mm_store_si128(reinterpret_cast<__m128i*>(hi), highAt);
    _mm_store_si128(reinterpret_cast<__m128i*>(li), lowAt);
    maximum = h[0];
    minimum = l[0];
    maxIndex = hi[0];
    minIndex = li[0];
    for (int32_t lane = 1; lane < 4; ++lane)
    {
      if (h[lane] > maximum || (h[lane] == maximum && hi[lane] < maxIndex))
      {
        maximum = h[lane];
        maxIndex = hi[lane];
      }
      if (l[lane] < minimum || (l[lane] == minimum && li[lane] < minIndex))
      {
        minimum = l[lane];
        minIndex = li[lane];
      }
    }
  }
  for (; i < count; ++i)
  {
    if (values[i] > maximum)
    {
      maximum = values[i];
      maxIndex = i;
    }
    if (values[i] < minimum)
    {
      minimum = values[i];
      minIndex = i;
    }
  }
  return std::fabs(minimum) > std::fabs(maximum) ? minIndex : maxIndex;
}

bool VectorGateCopy(float* destination, const float* source, int32_t count, float level, bool reversed)
{
  const __m128 mask = AbsMask(), l = _mm_set1_ps(level), zero = _mm_setzero_ps();
  __m128 any = zero;
  int32_t i = 0;
  for (; i + 4 <= count; i += 4)
  {
    const __m128 x = _mm_loadu_ps(source + i);
    const __m128 kept = _mm_andnot_ps(_mm_cmplt_ps(_mm_and_ps(x, mask), l), x);
    any = _mm_or_ps(any, _mm_cmpneq_ps(kept, zero));
    if (reversed)
      _mm_storeu_ps(destination + count - 4 - i, _mm_shuffle_ps(kept, kept, _MM_SHUFFLE(0, 1, 2, 3)));
    else
      _mm_storeu_ps(destination + i, kept);
  }
  bool found = _mm_movemask_ps(any) != 0;
  for (; i < count; ++i)
  {
    const float kept = std::fabs(source[i]) < level ? 0.0f : source[i];
    found = found || kept != 0.0f;
    destination[reversed ? count - 1 - i : i] = kept;
  }
  return found;
}

bool VectorAnyAtOrAbove(const float* values, int32_t count, float level)
{
  const __m128 mask = AbsMask(), l = _mm_set1_ps(level), zero = _mm_setzero_ps();
  int32_t i = 0;
  for (; i + 16 <= count; i += 16)
  {
    __m128 any = zero;
    for (int32_t j = 0; j < 16; j += 4)
    {
      const __m128 x = _mm_loadu_ps(values + i + j);
      any = _mm_or_ps(any, _mm_and_ps(_mm_cmpge_ps(_mm_and_ps(x, mask), l), _mm_cmpneq_ps(x, zero)));
    }
    if (_mm_movemask_ps(any) != 0)
      return true;
  }
  for (; i < count; ++i)
    if (values[i] != 0.0f && std::fabs(values[i]) >= level)
      return true;
  return false;
}

void VectorBiasedComplexMultiply(float* destination, const float* a, const float* b, int32_t count,
                                 float bias, float scale)
{
  const __m128 e = _mm_set1_ps(bias), s = _mm_set1_ps(scale);
  // Negates the real lanes of the second product: re = ar br - ai bi, im = ar bi + ai br.
  const __m128 realSign = _mm_castsi128_ps(_mm_setr_epi32(int32_t(0x80000000u), 0, int32_t(0x80000000u), 0));
  int32_t k = 0;
  for (; k + 2 <= count; k += 2)
  {
    const __m128 x = _mm_add_ps(_mm_loadu_ps(a + 2 * k), e);
    const __m128 y = _mm_add_ps(_mm_loadu_ps(b + 2 * k), e);
    const __m128 re = _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128 im = _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 3, 1, 1));
    const __m128 swapped = _mm_shuffle_ps(y, y, _MM_SHUFFLE(2, 3, 0, 1));
    const __m128 sum = _mm_add_ps(_mm_mul_ps(re, y), _mm_xor_ps(_mm_mul_ps(im, swapped), realSign));
    _mm_storeu_ps(destination + 2 * k, _mm_mul_ps(sum, s));
  }
  for (; k < count; ++k)
  {
    const float ar = a[2 * k] + bias, ai = a[2 * k + 1] + bias;
    const float br = b[2 * k] + bias, bi = b[2 * k + 1] + bias;
    destination[2 * k] = (ar * br - ai * bi) * scale;
    destination[2 * k + 1] = (ar * bi + ai * br) * scale;
  }
}

void VectorAdd(float* destination, const float* source, int32_t count)
{
  Elementwise(
      destination, source, source, count, [](float d, float x, float) { return d + x; },
      [](__m128 d, __m128 x, __m128) { return _mm_add_ps(d, x); });
}

void VectorAddConstant(float* destination, const float* source, int32_t count, float value)
{
  const __m128 v = _mm_set1_ps(value);
  Elementwise(
      destination, source, source, count, [=](float, float x, float) { return x + value; },
      [=](__m128, __m128 x, __m128) { return _mm_add_ps(x, v); });
}

namespace {

template <class T, class F>
inline void Segment(T* destination, const double* startX, const double* step, int32_t count, F f)
{
  double x = *startX;
  const double dx = *step;
  for (int32_t i = 0; i < count; ++i)
  {
    destination[i] = T(f(x));
    x += dx;
  }
}

inline double Cubic(const double* c, double x)
{
  return ((c[2] * x + c[3]) + c[0] * (x * x * x)) + c[1] * (x * x);
}

inline double Quadratic(const double* c, double x)
{
  return (c[1] * x + c[2]) + c[0] * (x * x);
}

inline double SqrtCurve(const double* a, const double* b, double x)
{
  const double s = std::sqrt(std::max(0.0, b[2] * x + b[1])) * b[3] + b[0];
  return (a[1] * s + a[2]) + a[0] * (s * s);
}

inline double Fourth(const double* c, double x)
{
  const double x2 = x * x;
  return (((c[3] * x + c[4]) + c[2] * x2) + c[0] * (x2 * x2)) + c[1] * (x2 * x);
}

template <class K, class In, class Out>
inline void Biquad(const K* k, K* history, const In* input, Out* output, int32_t count)
{
  K x2 = history[0], y2 = history[1], x1 = history[2], y1 = history[3];
  const K bias = sizeof(K) == sizeof(float) ? K(kDenormalBiasFloat) : K(kDenormalBiasDouble);
  for (int32_t i = 0; i < count; ++i)
  {
    const K x = K(input[i]);
    const K y = (((k[1] * x2 + k[3] * x1) + (k[2] * y2 + k[4] * y1)) + k[0] * x) + bias;
    x2 = x1;
    y2 = y1;
    x1 = x;
    y1 = y;
    output[i] = Out(y);
  }
  history[0] = x2;
  history[1] = y2;
  history[2] = x1;
  history[3] = y1;
}

} // namespace

void CubicSegmentSSE(const double* c, double* destination, const double* startX, const double* step,
                     int32_t count)
{
  Segment(destination, startX, step, count, [c](double x) { return Cubic(c, x); });
}

void CubicSegmentSSEFloat(const double* c, float* destination, const double* startX,
                          const double* step, int32_t count)
{
  Segment(destination, startX, step, count, [c](double x) { return Cubic(c, x); });
}

void QuadraticSegmentSSE(const double* c, double* destination, const double* startX,
                         const double* step, int32_t count)
{
  Segment(destination, startX, step, count, [c](double x) { return Quadratic(c, x); });
}

void QuadraticSegmentSSEFloat(const double* c, float* destination, const double* startX,
                              const double* step, int32_t count)
{
  Segment(destination, startX, step, count, [c](double x) { return Quadratic(c, x); });
}

void SqrtSegmentSSE(const double* a, const double* b, double* destination, const double* startX,
                    const double* step, int32_t count)
{
  Segment(destination, startX, step, count, [a, b](double x) { return SqrtCurve(a, b, x); });
}

void SqrtSegmentSSEFloat(const double* a, const double* b, float* destination, const double* startX,
                         const double* step, int32_t count)
{
  Segment(destination, startX, step, count, [a, b](double x) { return SqrtCurve(a, b, x); });
}

void FourthOrderSegmentSSE(const double* c, double* destination, const double* startX,
                           const double* step, int32_t count)
{
  Segment(destination, startX, step, count, [c](double x) { return Fourth(c, x); });
}

void FourthOrderSegmentSSEFloat(const double* c, float* destination, const double* startX,
                                const double* step, int32_t count)
{
  Segment(destination, startX, step, count, [c](double x) { return Fourth(c, x); });
}

void BiquadStepFloat(const float* k, float* history, const float* input, float* output,
                     int32_t count)
{
  Biquad(k, history, input, output, count);
}

void BiquadStepDouble(const double* k, double* history, const float* input, float* output,
                      int32_t count)
{
  Biquad(k, history, input, output, count);
}

void BiquadStepDoubleIO(const double* k, double* history, const double* input, double* output,
                        int32_t count)
{
  Biquad(k, history, input, output, count);
}

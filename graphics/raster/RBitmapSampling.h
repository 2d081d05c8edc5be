#pragma once

#include <emmintrin.h>
#include <immintrin.h>

#include <cstdint>

#include "graphics/bitmap/RBitmap.h"

namespace RSampling
{
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w)
{
  // Four bytes at once in two lanes of 16-bit products.
  const uint32_t iw = 255 - w;
  const uint32_t rb = (((b & 0x00FF00FFu) * w + (a & 0x00FF00FFu) * iw) >> 8) & 0x00FF00FFu;
  const uint32_t ga = ((((b >> 8) & 0x00FF00FFu) * w + ((a >> 8) & 0x00FF00FFu) * iw) >> 8) & 0x00FF00FFu;
  return rb | (ga << 8);
}

// Truncation toward zero of a position kept far inside the int32 range.
inline int32_t Trunc(float v)
{
  if (!(v > -16777216.0f))
    return -16777216;
  if (v > 16777216.0f)
    return 16777216;
  return int32_t(v);
}
}  // namespace RSampling

// Bilinear sample of a 32-bit bitmap with pixels: the pixel at the truncated position and
// its right, lower and lower-right neighbours, weights 0..255, each blend (near x (255 - w)
// + far x w) >> 8, alpha included.
inline RColor RSampleBilinear(const RBitmap& bitmap, float x, float y)
{
  const int32_t w = bitmap.GetWidth();
  const int32_t h = bitmap.GetHeight();
  int32_t ix = RSampling::Trunc(x);
  int32_t iy = RSampling::Trunc(y);
  if (ix < 0)
    ix = 0;
  if (iy < 0)
    iy = 0;
  if (w > 1 && ix >= w - 1)
    ix = w - 2;
  else if (w <= 1)
    ix = 0;
  if (h > 1 && iy >= h - 1)
    iy = h - 2;
  else if (h <= 1)
    iy = 0;
  const uint32_t wx = uint32_t(RSampling::Trunc((x - float(ix)) * 255.0f)) & 255u;
  const uint32_t wy = uint32_t(RSampling::Trunc((y - float(iy)) * 255.0f)) & 255u;
  const uint32_t* row = reinterpret_cast<const uint32_t*>(&bitmap.PixelAt(ix, iy));
  const uint32_t p00 = row[0];
  const uint32_t top = w > 1 ? RSampling::Lerp(p00, row[1], wx) : p00;
  uint32_t bottom = p00;
  if (h > 1)
  {
    const uint32_t* below = row + w;
    bottom = w > 1 ? RSampling::Lerp(below[0], below[1], wx) : below[0];
  }
  return RColor::FromValue(RSampling::Lerp(top, bottom, wy));
}

// One axis of the bilinear sample: the cell index and weight for a position, clamped as
// RSampleBilinear clamps them.
struct RSampleAxis
{
  int32_t index;
  uint32_t weight;

  static RSampleAxis At(float p, int32_t size)
  {
    int32_t i = RSampling::Trunc(p);
    if (i < 0)
      i = 0;
    if (size > 1 && i >= size - 1)
      i = size - 2;
    else if (size <= 1)
      i = 0;
    return RSampleAxis{i, uint32_t(RSampling::Trunc((p - float(i)) * 255.0f)) & 255u};
  }
};

// RSampleBilinear with both axes already resolved.
inline RColor RSampleBilinearAt(const RBitmap& bitmap, RSampleAxis x, RSampleAxis y)
{
  const int32_t w = bitmap.GetWidth();
  const uint32_t* row = reinterpret_cast<const uint32_t*>(&bitmap.PixelAt(x.index, y.index));
  const uint32_t p00 = row[0];
  const uint32_t top = w > 1 ? RSampling::Lerp(p00, row[1], x.weight) : p00;
  uint32_t bottom = p00;
  if (bitmap.GetHeight() > 1)
  {
    const uint32_t* below = row + w;
    bottom = w > 1 ? RSampling::Lerp(below[0], below[1], x.weight) : below[0];
  }
  return RColor::FromValue(RSampling::Lerp(top, bottom, y.weight));
}

// Row passes of the bilinear sample, for sources of at least 2 x 2 pixels. The sample is
// the vertical blend of two horizontal blends, each rounded down to bytes, so a
// horizontally blended source row serves every target row that samples it.
namespace RSampling
{
// out[i] = Lerp(line[index[i]], line[index[i] + 1], weight[i]).
inline void BlendColumnsScalar(uint32_t* out, const uint32_t* line, const int32_t* index, const uint32_t* weight,
                               int64_t begin, int64_t n)
{
  for (int64_t i = begin; i < n; ++i)
    out[i] = Lerp(line[index[i]], line[index[i] + 1], weight[i]);
}

// Per-channel (far x w + near x (255 - w)) >> 8 of eight pixels; w repeated in each
// pixel's four bytes.
__attribute__((target("avx2"))) inline __m256i Lerp8(__m256i near, __m256i far, __m256i w)
{
  const __m256i zero = _mm256_setzero_si256();
  const __m256i c255 = _mm256_set1_epi16(255);
  const __m256i wlo = _mm256_unpacklo_epi8(w, zero);
  const __m256i whi = _mm256_unpackhi_epi8(w, zero);
  const __m256i lo =
    _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(far, zero), wlo),
                     _mm256_mullo_epi16(_mm256_unpacklo_epi8(near, zero), _mm256_sub_epi16(c255, wlo)));
  const __m256i hi =
    _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(far, zero), whi),
                     _mm256_mullo_epi16(_mm256_unpackhi_epi8(near, zero), _mm256_sub_epi16(c255, whi)));
  return _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
}

__attribute__((target("avx2"))) inline void BlendColumnsAVX2(uint32_t* out, const uint32_t* line,
                                                             const int32_t* index, const uint32_t* weight, int64_t n)
{
  const int* base = reinterpret_cast<const int*>(line);
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i spread = _mm256_set1_epi32(0x01010101);
  int64_t i = 0;
  for (; i + 8 <= n; i += 8)
  {
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index + i));
    const __m256i near = _mm256_i32gather_epi32(base, at, 4);
    const __m256i far = _mm256_i32gather_epi32(base, _mm256_add_epi32(at, one), 4);
    const __m256i w = _mm256_mullo_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + i)), spread);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Lerp8(near, far, w));
  }
  BlendColumnsScalar(out, line, index, weight, i, n);
}

// out[i] = Lerp(upper[i], lower[i], w) over a row.
__attribute__((target("avx2"))) inline void BlendRowsAVX2(uint32_t* out, const uint32_t* upper, const uint32_t* lower,
                                                          uint32_t w, int64_t n)
{
  const __m256i weight = _mm256_set1_epi32(int32_t(w * 0x01010101u));
  int64_t i = 0;
  for (; i + 8 <= n; i += 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        Lerp8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + i)),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + i)), weight));
  for (; i < n; ++i)
    out[i] = Lerp(upper[i], lower[i], w);
}

inline void BlendRowsSSE2(uint32_t* out, const uint32_t* upper, const uint32_t* lower, uint32_t w, int64_t n)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i far = _mm_set1_epi16(int16_t(w));
  const __m128i near = _mm_set1_epi16(int16_t(255 - w));
  int64_t i = 0;
  for (; i + 4 <= n; i += 4)
  {
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(l, zero), far),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(u, zero), near));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(l, zero), far),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(u, zero), near));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
  }
  for (; i < n; ++i)
    out[i] = Lerp(upper[i], lower[i], w);
}
}  // namespace RSampling

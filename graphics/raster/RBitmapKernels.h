#pragma once

// Member kernels of RBitmap over a per-pixel operator (RPixelOps.h). Each clips to the
// target's clip rectangle; a source counts from (0, 0) to its size, whatever its clip.
// The target is a 32-bit bitmap; an indexed source is drawn through its palette.

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "foundation/RProcessorExtensions.h"

#include "graphics/bitmap/RBitmap.h"
#include "graphics/raster/RBitmapSampling.h"
#include "graphics/raster/RPixelOps.h"

namespace RKernel
{
template <class Op>
constexpr bool IsSourceAlphablend = std::is_same_v<Op, RSourcePixelOp<ColorOpAlphablend>>;
template <class Op>
constexpr bool IsColorAlphablend = std::is_same_v<Op, RColorPixelOp<ColorOpAlphablend>>;

// Alphablend of four source pixels onto four target pixels; the target keeps its alpha.
template <bool FullOpacity>
inline __m128i Blend4(__m128i sv, __m128i dv, __m128i o)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i c255 = _mm_set1_epi16(255);
  const __m128i alphaMask = _mm_set1_epi32(int32_t(0xFF000000u));
  // Weight per pixel in the low byte of each 32-bit lane, then copied to every byte.
  __m128i a = _mm_srli_epi32(sv, 24);
  if constexpr (!FullOpacity)
    a = _mm_srli_epi32(_mm_mullo_epi16(_mm_add_epi32(a, _mm_set1_epi32(1)), o), 8);
  a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
  a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
  const __m128i alo = _mm_unpacklo_epi8(a, zero);
  const __m128i ahi = _mm_unpackhi_epi8(a, zero);
  const __m128i rlo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), alo),
                                                   _mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), _mm_sub_epi16(c255, alo))),
                                     8);
  const __m128i rhi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), ahi),
                                                   _mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), _mm_sub_epi16(c255, ahi))),
                                     8);
  const __m128i packed = _mm_packus_epi16(rlo, rhi);
  return _mm_or_si128(_mm_andnot_si128(alphaMask, packed), _mm_and_si128(alphaMask, dv));
}

template <bool FullOpacity>
inline void BlendRowSSEFor(uint32_t* d, const uint32_t* s, int32_t n, uint8_t opacity)
{
  const __m128i o = _mm_set1_epi32(opacity);
  int32_t i = 0;
  for (; i + 8 <= n; i += 8)
  {
    const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4));
    const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), Blend4<FullOpacity>(s0, d0, o));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), Blend4<FullOpacity>(s1, d1, o));
  }
  for (; i + 4 <= n; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     Blend4<FullOpacity>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)), o));
  const RSourcePixelOp<ColorOpAlphablend> op{opacity};
  for (; i < n; ++i)
    op.Mix(reinterpret_cast<RColor*>(d)[i], reinterpret_cast<const RColor*>(s)[i]);
}

// (s x w + d x v) >> 8 on each channel of eight pixels, the weights given for the low and
// high four pixels as 16-bit words.
__attribute__((target("avx2"))) inline __m256i Mix8(__m256i sv, __m256i dv, __m256i wlo, __m256i whi, __m256i vlo,
                                                    __m256i vhi)
{
  const __m256i zero = _mm256_setzero_si256();
  const __m256i rlo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, zero), wlo),
                                                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), vlo)),
                                        8);
  const __m256i rhi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, zero), whi),
                                                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), vhi)),
                                        8);
  return _mm256_packus_epi16(rlo, rhi);
}

// The same eight pixels at a time where the processor has AVX2.
template <bool FullOpacity>
__attribute__((target("avx2"))) inline void BlendRowAVX2For(uint32_t* d, const uint32_t* s, int32_t n,
                                                            uint8_t opacity)
{
  const __m256i zero = _mm256_setzero_si256();
  const __m256i c255 = _mm256_set1_epi16(255);
  const __m256i alphaMask = _mm256_set1_epi32(int32_t(0xFF000000u));
  const __m256i o = _mm256_set1_epi32(opacity);
  int32_t i = 0;
  for (; i + 8 <= n; i += 8)
  {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    __m256i a = _mm256_srli_epi32(sv, 24);
    if constexpr (!FullOpacity)
      a = _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_add_epi32(a, _mm256_set1_epi32(1)), o), 8);
    a = _mm256_or_si256(a, _mm256_slli_epi32(a, 8));
    a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    const __m256i alo = _mm256_unpacklo_epi8(a, zero);
    const __m256i ahi = _mm256_unpackhi_epi8(a, zero);
    const __m256i packed = Mix8(sv, dv, alo, ahi, _mm256_sub_epi16(c255, alo), _mm256_sub_epi16(c255, ahi));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                        _mm256_or_si256(_mm256_andnot_si256(alphaMask, packed), _mm256_and_si256(alphaMask, dv)));
  }
  BlendRowSSEFor<FullOpacity>(d + i, s + i, n - i, opacity);
}

// Eight pixels at full opacity: (s x a + d x (255 - a)) >> 8 on the colours with the source
// alpha a, and weight 0 against 256 on the alpha, which keeps the target's.
__attribute__((target("avx2"))) inline __m256i BlendOpaque8(__m256i sv, __m256i dv)
{
  // The source alpha widened to the three colour words of each pixel, 0 on its alpha word.
  const __m256i spreadLo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, -1, -1, 7, -1, 7, -1, 7, -1, -1, -1, 3, -1, 3, -1, 3,
                                            -1, -1, -1, 7, -1, 7, -1, 7, -1, -1, -1);
  const __m256i spreadHi = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, -1, -1, 15, -1, 15, -1, 15, -1, -1, -1, 11, -1, 11,
                                            -1, 11, -1, -1, -1, 15, -1, 15, -1, 15, -1, -1, -1);
  const __m256i full = _mm256_setr_epi16(255, 255, 255, 256, 255, 255, 255, 256, 255, 255, 255, 256, 255, 255, 255, 256);
  const __m256i alo = _mm256_shuffle_epi8(sv, spreadLo);
  const __m256i ahi = _mm256_shuffle_epi8(sv, spreadHi);
  return Mix8(sv, dv, alo, ahi, _mm256_sub_epi16(full, alo), _mm256_sub_epi16(full, ahi));
}

// A whole row at full opacity, the last up to seven pixels through masked loads and stores.
__attribute__((target("avx2"))) inline void BlendRowOpaqueAVX2(uint32_t* d, const uint32_t* s, int32_t n)
{
  int32_t i = 0;
  for (; i + 8 <= n; i += 8)
  {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), BlendOpaque8(sv, dv));
  }
  if (i < n)
  {
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), mask);
    const __m256i dv = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), mask);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, BlendOpaque8(sv, dv));
  }
}

// Rows of n pixels at full opacity, rows dStride and sStride pixels apart in target and
// source, which do not overlap. The last eight pixels of a row are read before the row is
// written and stored last, so a row's tail needs no masked store.
__attribute__((target("avx2"))) inline void BlendRowsOpaqueAVX2(uint32_t* d, int64_t dStride, const uint32_t* s,
                                                               int64_t sStride, int32_t n, int32_t rows)
{
  if (n < 8)
  {
    for (int32_t y = 0; y < rows; ++y)
      BlendRowOpaqueAVX2(d + y * dStride, s + y * sStride, n);
    return;
  }
  for (int32_t y = 0; y < rows; ++y, d += dStride, s += sStride)
  {
    const __m256i tailS = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 8));
    const __m256i tailD = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + n - 8));
    for (int32_t i = 0; i + 8 <= n; i += 8)
    {
      const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), BlendOpaque8(sv, dv));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 8), BlendOpaque8(tailS, tailD));
  }
}

// Alphablend of a row of source pixels at an opacity; at opacity 255 the weight is the
// source alpha itself.
inline void BlendRowSSE(uint32_t* d, const uint32_t* s, int32_t n, uint8_t opacity)
{
  if (RProcessorHasAVX2())
  {
    if (opacity == 255)
      BlendRowOpaqueAVX2(d, s, n);
    else
      BlendRowAVX2For<false>(d, s, n, opacity);
  }
  else if (opacity == 255)
    BlendRowSSEFor<true>(d, s, n, opacity);
  else
    BlendRowSSEFor<false>(d, s, n, opacity);
}

// BlendRowSSE over rows of n pixels, dStride and sStride pixels apart in target and source,
// which do not overlap.
inline void BlendRows(uint32_t* d, int64_t dStride, const uint32_t* s, int64_t sStride, int32_t n, int32_t rows,
                      uint8_t opacity)
{
  if (opacity == 255 && RProcessorHasAVX2())
  {
    BlendRowsOpaqueAVX2(d, dStride, s, sStride, n, rows);
    return;
  }
  for (int32_t y = 0; y < rows; ++y)
    BlendRowSSE(d + y * dStride, s + y * sStride, n, opacity);
}

__attribute__((target("avx2"))) inline void FillRowAVX2(uint32_t* d, int64_t n, uint32_t value)
{
  const __m256i v = _mm256_set1_epi32(int32_t(value));
  int64_t i = 0;
  while (i < n && (reinterpret_cast<uintptr_t>(d + i) & 31) != 0)
    d[i++] = value;
  for (; i + 32 <= n; i += 32)
  {
    _mm256_store_si256(reinterpret_cast<__m256i*>(d + i), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(d + i + 8), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(d + i + 16), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(d + i + 24), v);
  }
  for (; i < n; ++i)
    d[i] = value;
}

// Stores one value over a run of pixels.
inline void FillRow(uint32_t* d, int64_t n, uint32_t value)
{
  if (RProcessorHasAVX2())
  {
    FillRowAVX2(d, n, value);
    return;
  }
  const __m128i v = _mm_set1_epi32(int32_t(value));
  int64_t i = 0;
  while (i < n && (reinterpret_cast<uintptr_t>(d + i) & 15) != 0)
    d[i++] = value;
  for (; i + 16 <= n; i += 16)
  {
    _mm_store_si128(reinterpret_cast<__m128i*>(d + i), v);
    _mm_store_si128(reinterpret_cast<__m128i*>(d + i + 4), v);
    _mm_store_si128(reinterpret_cast<__m128i*>(d + i + 8), v);
    _mm_store_si128(reinterpret_cast<__m128i*>(d + i + 12), v);
  }
  for (; i < n; ++i)
    d[i] = value;
}

__attribute__((target("avx2"))) inline int32_t BlendColorRowAVX2(uint32_t* d, int32_t n, RColor color, int32_t a)
{
  const __m256i zero = _mm256_setzero_si256();
  const __m256i inv = _mm256_set1_epi16(int16_t(255 - a));
  const __m256i c = _mm256_unpacklo_epi8(_mm256_set1_epi32(int32_t(color.GetValue())), zero);
  const __m256i ca = _mm256_mullo_epi16(c, _mm256_set1_epi16(int16_t(a)));
  const __m256i alphaMask = _mm256_set1_epi32(int32_t(0xFF000000u));
  int32_t i = 0;
  for (; i + 8 <= n; i += 8)
  {
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i rlo =
      _mm256_srli_epi16(_mm256_add_epi16(ca, _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), inv)), 8);
    const __m256i rhi =
      _mm256_srli_epi16(_mm256_add_epi16(ca, _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), inv)), 8);
    const __m256i packed = _mm256_packus_epi16(rlo, rhi);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                        _mm256_or_si256(_mm256_andnot_si256(alphaMask, packed), _mm256_and_si256(alphaMask, dv)));
  }
  return i;
}

// Alphablend of one colour at weight a over a row, four pixels per step.
inline void BlendColorRowSSE(uint32_t* d, int32_t n, RColor color, int32_t a)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i inv = _mm_set1_epi16(int16_t(255 - a));
  const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(color.GetValue())), zero);
  const __m128i ca = _mm_mullo_epi16(c, _mm_set1_epi16(int16_t(a)));
  const __m128i alphaMask = _mm_set1_epi32(int32_t(0xFF000000u));
  int32_t i = RProcessorHasAVX2() ? BlendColorRowAVX2(d, n, color, a) : 0;
  for (; i + 4 <= n; i += 4)
  {
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i rlo = _mm_srli_epi16(_mm_add_epi16(ca, _mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), inv)), 8);
    const __m128i rhi = _mm_srli_epi16(_mm_add_epi16(ca, _mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), inv)), 8);
    const __m128i packed = _mm_packus_epi16(rlo, rhi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(_mm_andnot_si128(alphaMask, packed), _mm_and_si128(alphaMask, dv)));
  }
  for (; i < n; ++i)
    RPixelRule<ColorOpAlphablend>::Combine(reinterpret_cast<RColor*>(d)[i], color, a);
}

// For an indexed source, runs draw with its palette expansion (when it has pixels) and
// answers true; a 32-bit source is left to the caller.
template <class Draw>
bool WithColorForm(const RBitmap& source, Draw&& draw)
{
  if (!source.IsIndexed())
    return false;
  RBitmap scratch;
  const RBitmap& colors = source.ColorForm(scratch);
  if (&colors != &source)
    draw(colors);
  return true;
}

// Float to int32 truncation toward zero, saturated.
inline int64_t Trunc(double v)
{
  if (!(v > -2147483648.0))
    return -2147483648LL;
  if (v > 2147483647.0)
    return 2147483647LL;
  return int64_t(v);
}

// Euclidean remainder for tile phases.
inline int64_t Mod(int64_t a, int64_t b)
{
  const int64_t r = a % b;
  return r < 0 ? r + b : r;
}
}  // namespace RKernel

// "Alphablend" of one colour at effective alpha a over n pixels, vectorised; the pixels
// keep their alpha.
inline void RBlendColorRun(RColor* d, int32_t n, RColor color, int32_t a)
{
  RKernel::BlendColorRowSSE(reinterpret_cast<uint32_t*>(d), n, color, a);
}

// n pixels at full coverage.
template <class Op>
inline void RMixRun(RColor* d, int32_t n, const Op& op)
{
  if constexpr (RKernel::IsColorAlphablend<Op>)
    RBlendColorRun(d, n, op.color, op.color.alpha);
  else
    for (int32_t i = 0; i < n; ++i)
      op.Mix(d[i], 255);
}

namespace RKernel
{
constexpr int64_t StretchBlock = 256;

// Rows y1 .. y1 + rows - 1 of a stretch whose columns x1 .. x2 sample at sx1 + i x dx; the
// row position comes from rowAxis(j). Pixel by pixel: the reference for StretchRows.
template <class Op, class RowAxis>
void StretchRowsPlain(RBitmap& target, const RBitmap& source, int64_t x1, int64_t x2, float sx1, float dx,
                      int64_t y1, int64_t rows, const Op& op, RowAxis&& rowAxis)
{
  const int32_t W = source.GetWidth();
  for (int64_t j = 0; j < rows; ++j)
  {
    const RSampleAxis row = rowAxis(j);
    RColor* d = &target.PixelAt(0, int32_t(y1 + j));
    for (int64_t x = x1; x <= x2; ++x)
      op.Mix(d[x], RSampleBilinearAt(source, RSampleAxis::At(float(double(sx1) + double(x - x1) * double(dx)), W),
                                     row));
  }
}

// Hands a row of samples to the operator; "Alphablend" blends them vectorised.
template <class Op>
inline void MixSampleRow(RColor* d, const uint32_t* samples, int64_t n, const Op& op)
{
  if constexpr (IsSourceAlphablend<Op>)
    BlendRowSSE(reinterpret_cast<uint32_t*>(d), samples, int32_t(n), op.opacity);
  else
    for (int64_t i = 0; i < n; ++i)
      op.Mix(d[i], RColor::FromValue(samples[i]));
}

// StretchRowsPlain with the same results, by rows: each block of columns is resolved
// once, each source row it needs is blended horizontally once and kept while the target
// rows use it, and each target row is the vertical blend of two such rows, eight pixels a
// register. A source smaller than 2 x 2, or one that is the target, goes pixel by pixel.
template <class Op, class RowAxis>
void StretchRows(RBitmap& target, const RBitmap& source, int64_t x1, int64_t x2, float sx1, float dx, int64_t y1,
                 int64_t rows, const Op& op, RowAxis&& rowAxis)
{
  const int32_t W = source.GetWidth(), H = source.GetHeight();
  if (W < 2 || H < 2 || &source == &target)
  {
    StretchRowsPlain(target, source, x1, x2, sx1, dx, y1, rows, op, rowAxis);
    return;
  }
  const bool avx2 = RProcessorHasAVX2();
  alignas(32) int32_t index[StretchBlock];
  alignas(32) uint32_t weight[StretchBlock];
  alignas(32) uint32_t blended[2][StretchBlock];
  alignas(32) uint32_t samples[StretchBlock];
  for (int64_t b = 0; x1 + b <= x2; b += StretchBlock)
  {
    const int64_t n = std::min<int64_t>(StretchBlock, x2 - x1 - b + 1);
    for (int64_t i = 0; i < n; ++i)
    {
      const RSampleAxis column = RSampleAxis::At(float(double(sx1) + double(b + i) * double(dx)), W);
      index[i] = column.index;
      weight[i] = column.weight;
    }
    // Which source row each buffer holds blended; -1 for none.
    int32_t held[2] = {-1, -1};
    auto blendedRow = [&](int32_t sourceRow, int32_t keep) -> const uint32_t* {
      for (int32_t k = 0; k < 2; ++k)
        if (held[k] == sourceRow)
          return blended[k];
      const int32_t k = held[0] == keep ? 1 : 0;
      const uint32_t* line = reinterpret_cast<const uint32_t*>(&source.PixelAt(0, sourceRow));
      if (avx2)
        RSampling::BlendColumnsAVX2(blended[k], line, index, weight, n);
      else
        RSampling::BlendColumnsScalar(blended[k], line, index, weight, 0, n);
      held[k] = sourceRow;
      return blended[k];
    };
    for (int64_t j = 0; j < rows; ++j)
    {
      const RSampleAxis row = rowAxis(j);
      const uint32_t* upper = blendedRow(row.index, row.index + 1);
      const uint32_t* lower = blendedRow(row.index + 1, row.index);
      RColor* d = &target.PixelAt(0, int32_t(y1 + j)) + x1 + b;
      // "Copy" at full opacity sets alpha to (255 x (S_a + 1)) >> 8 = S_a: the sample
      // itself, written straight into the target.
      uint32_t* out = samples;
      if constexpr (std::is_same_v<Op, RSourcePixelOp<ColorOpCopy>>)
        if (op.opacity == 255)
          out = reinterpret_cast<uint32_t*>(d);
      if (avx2)
        RSampling::BlendRowsAVX2(out, upper, lower, row.weight, n);
      else
        RSampling::BlendRowsSSE2(out, upper, lower, row.weight, n);
      if (out == samples)
        MixSampleRow(d, samples, n, op);
    }
  }
}
}  // namespace RKernel

template <class Op>
void RBitmap::BlitArea(RRectangle r, const RBitmap& source, int32_t sx, int32_t sy, const Op& op)
{
  if (RKernel::WithColorForm(source, [&](const RBitmap& colors) { BlitArea(r, colors, sx, sy, op); }))
    return;
  if (!IsDrawable() || !source.IsDrawable() || ClipBlit(r, source, sx, sy))
    return;
  const int32_t n = r.x2 - r.x1 + 1;
  if constexpr (RKernel::IsSourceAlphablend<Op>)
    if (&source != this)  // pixel order matters only when the two overlap
    {
      RKernel::BlendRows(reinterpret_cast<uint32_t*>(&PixelAt(r.x1, r.y1)), width,
                         reinterpret_cast<const uint32_t*>(&source.PixelAt(sx, sy)), source.GetWidth(), n,
                         r.y2 - r.y1 + 1, op.opacity);
      return;
    }
  for (int32_t y = r.y1; y <= r.y2; ++y)
  {
    RColor* d = &PixelAt(r.x1, y);
    const RColor* s = &source.PixelAt(sx, sy + (y - r.y1));
    for (int32_t i = 0; i < n; ++i)
      op.Mix(d[i], s[i]);
  }
}

template <class Op>
void RBitmap::TileArea(const RRectangle& r, const RBitmap& source, const RRectangle& sourceRect, const Op& op,
                       int32_t originX, int32_t originY)
{
  if (RKernel::WithColorForm(source,
                             [&](const RBitmap& colors) { TileArea(r, colors, sourceRect, op, originX, originY); }))
    return;
  if (!IsDrawable() || !source.IsDrawable())
    return;
  // A source rectangle reaching outside the source is cut to it.
  const int32_t sx1 = std::max(sourceRect.x1, 0);
  const int32_t sy1 = std::max(sourceRect.y1, 0);
  const int32_t sx2 = std::min(sourceRect.x2, source.GetWidth() - 1);
  const int32_t sy2 = std::min(sourceRect.y2, source.GetHeight() - 1);
  const int64_t tw = int64_t(sx2) - sx1 + 1;
  const int64_t th = int64_t(sy2) - sy1 + 1;
  if (tw <= 0 || th <= 0)
    return;
  const int32_t x1 = std::max(r.x1, clip.x1);
  const int32_t y1 = std::max(r.y1, clip.y1);
  const int32_t x2 = std::min(r.x2, clip.x2);
  const int32_t y2 = std::min(r.y2, clip.y2);
  if (y2 < y1 || x2 < x1)
    return;
  const int32_t phaseX = int32_t(sx1 + RKernel::Mod(int64_t(x1) - originX, tw));
  int32_t row = int32_t(sy1 + RKernel::Mod(int64_t(y1) - originY, th));
  for (int32_t y = y1; y <= y2; ++y)
  {
    RColor* d = &PixelAt(0, y);
    const RColor* s = &source.PixelAt(0, row);
    int32_t x = x1;
    int32_t c = phaseX;
    while (x <= x2)
    {
      // Whole stretches of one tile row at a time.
      const int32_t n = std::min(x2 - x + 1, sx2 - c + 1);
      bool done = false;
      if constexpr (RKernel::IsSourceAlphablend<Op>)
        if (&source != this)
        {
          RKernel::BlendRowSSE(reinterpret_cast<uint32_t*>(d + x), reinterpret_cast<const uint32_t*>(s + c), n,
                               op.opacity);
          done = true;
        }
      if (!done)
        for (int32_t i = 0; i < n; ++i)
          op.Mix(d[x + i], s[c + i]);
      x += n;
      c = sx1;
    }
    row = row == sy2 ? sy1 : row + 1;
  }
}

template <class Op>
void RBitmap::StretchArea(const RRectangle& r, const RBitmap& source, float sx1, float sy1, float sx2, float sy2,
                          const Op& op)
{
  if (RKernel::WithColorForm(source,
                             [&](const RBitmap& colors) { StretchArea(r, colors, sx1, sy1, sx2, sy2, op); }))
    return;
  if (!IsDrawable() || !source.IsDrawable())
    return;
  if (r.x1 > r.x2 || r.y1 > r.y2 || sx2 < sx1 || sy2 < sy1)
    return;
  int64_t x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2;
  const int32_t W = source.GetWidth(), H = source.GetHeight();
  const float dx = x2 == x1 ? 0.0f : (sx2 - sx1) / float(x2 - x1);
  const float dy = y2 == y1 ? 0.0f : (sy2 - sy1) / float(y2 - y1);
  const float ix = dx == 0.0f ? 0.0f : 1.0f / dx;
  const float iy = dy == 0.0f ? 0.0f : 1.0f / dy;
  if (x1 < clip.x1)
  {
    sx1 += float(clip.x1 - x1) * dx;
    x1 = clip.x1;
  }
  if (y1 < clip.y1)
  {
    sy1 += float(clip.y1 - y1) * dy;
    y1 = clip.y1;
  }
  if (sx1 < 0.0f)
  {
    x1 -= RKernel::Trunc(sx1 * ix);
    sx1 = 0.0f;
  }
  if (sy1 < 0.0f)
  {
    y1 -= RKernel::Trunc(sy1 * iy);
    sy1 = 0.0f;
  }
  if (x2 > clip.x2)
  {
    sx2 -= float(x2 - clip.x2) * dx;
    x2 = clip.x2;
  }
  if (y2 > clip.y2)
  {
    sy2 -= float(y2 - clip.y2) * dy;
    y2 = clip.y2;
  }
  if (sx2 >= float(W))
    x2 = std::min(x2, x1 + RKernel::Trunc((float(W - 1) - sx1) * ix));
  if (sy2 >= float(H))
    y2 = std::min(y2, y1 + RKernel::Trunc((float(H - 1) - sy1) * iy));
  if (x2 < x1 || y2 < y1)
    return;
  RKernel::StretchRows(*this, source, x1, x2, sx1, dx, y1, y2 - y1 + 1, op, [&](int64_t j) {
    return RSampleAxis::At(float(double(sy1) + double(j) * double(dy)), H);
  });
}

template <class Op>
void RBitmap::StretchAreaH(const RRectangle& r, const RBitmap& source, float sx1, int32_t sy1, float sx2,
                           int32_t sy2, const Op& op)
{
  if (RKernel::WithColorForm(source,
                             [&](const RBitmap& colors) { StretchAreaH(r, colors, sx1, sy1, sx2, sy2, op); }))
    return;
  if (!IsDrawable() || !source.IsDrawable())
    return;
  if (r.x1 > r.x2 || r.y1 > r.y2 || sx2 < sx1 || sy1 > sy2)
    return;
  int64_t x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2;
  const int64_t oy = y1;
  const int32_t W = source.GetWidth(), H = source.GetHeight();
  const float dx = x2 == x1 ? 0.0f : (sx2 - sx1) / float(x2 - x1);
  const float ix = dx == 0.0f ? 0.0f : 1.0f / dx;
  if (x1 < clip.x1)
  {
    sx1 += float(clip.x1 - x1) * dx;
    x1 = clip.x1;
  }
  y1 = std::max<int64_t>(y1, clip.y1);
  if (sx1 < 0.0f)
  {
    x1 -= RKernel::Trunc(sx1 * ix);
    sx1 = 0.0f;
  }
  if (sy1 < 0)
    sy1 = 0;
  if (x2 > clip.x2)
  {
    sx2 -= float(x2 - clip.x2) * dx;
    x2 = clip.x2;
  }
  y2 = std::min<int64_t>(y2, clip.y2);
  if (sx2 >= float(W))
    x2 = std::min(x2, x1 + RKernel::Trunc((float(W - 1) - sx1) * ix));
  if (sy2 >= H)
    sy2 = H - 1;
  if (x2 < x1 || y2 < y1)
    return;
  const int64_t th = int64_t(sy2) - sy1 + 1;
  if (th <= 0)
    return;
  RKernel::StretchRows(*this, source, x1, x2, sx1, dx, y1, y2 - y1 + 1, op, [&](int64_t j) {
    return RSampleAxis::At(float(sy1 + RKernel::Mod(y1 + j - oy, th)), H);
  });
}

template <class Op>
void RBitmap::StretchAreaV(const RRectangle& r, const RBitmap& source, int32_t sx1, float sy1, int32_t sx2,
                           float sy2, const Op& op)
{
  if (RKernel::WithColorForm(source,
                             [&](const RBitmap& colors) { StretchAreaV(r, colors, sx1, sy1, sx2, sy2, op); }))
    return;
  if (!IsDrawable() || !source.IsDrawable())
    return;
  if (r.x1 > r.x2 || r.y1 > r.y2 || sx1 > sx2 || sy2 < sy1)
    return;
  int64_t x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2;
  const int64_t ox = x1;
  const int32_t W = source.GetWidth(), H = source.GetHeight();
  const float dy = y2 == y1 ? 0.0f : (sy2 - sy1) / float(y2 - y1);
  const float iy = dy == 0.0f ? 0.0f : 1.0f / dy;
  if (y1 < clip.y1)
  {
    sy1 += float(clip.y1 - y1) * dy;
    y1 = clip.y1;
  }
  x1 = std::max<int64_t>(x1, clip.x1);
  if (sy1 < 0.0f)
  {
    y1 -= RKernel::Trunc(sy1 * iy);
    sy1 = 0.0f;
  }
  if (sx1 < 0)
    sx1 = 0;
  if (y2 > clip.y2)
  {
    sy2 -= float(y2 - clip.y2) * dy;
    y2 = clip.y2;
  }
  x2 = std::min<int64_t>(x2, clip.x2);
  if (sy2 >= float(H))
    y2 = std::min(y2, y1 + RKernel::Trunc((float(H - 1) - sy1) * iy));
  if (sx2 >= W)
    sx2 = W - 1;
  if (x2 < x1 || y2 < y1)
    return;
  const int64_t tw = int64_t(sx2) - sx1 + 1;
  if (tw <= 0)
    return;
  for (int64_t j = 0; y1 + j <= y2; ++j)
  {
    const float sy = float(double(sy1) + double(j) * double(dy));
    RColor* d = &PixelAt(0, int32_t(y1 + j));
    for (int64_t x = x1; x <= x2; ++x)
    {
      const float column = float(sx1 + RKernel::Mod(x - ox, tw));
      op.Mix(d[x], RSampleBilinear(source, column, sy));
    }
  }
}

template <class Op>
void RBitmap::FillArea(const RRectangle& r, const Op& op)
{
  if (!IsDrawable())
    return;
  const int32_t x1 = std::max(r.x1, clip.x1);
  const int32_t y1 = std::max(r.y1, clip.y1);
  const int32_t x2 = std::min(r.x2, clip.x2);
  const int32_t y2 = std::min(r.y2, clip.y2);
  if (x2 < x1 || y2 < y1)
    return;
  const int32_t n = x2 - x1 + 1;
  for (int32_t y = y1; y <= y2; ++y)
    RMixRun(&PixelAt(x1, y), n, op);
}

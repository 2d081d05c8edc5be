#pragma once
// Row kernels of the window server's AlphaBlend over 32-bit BGRA pixels, four or eight
// pixels per step. Each gives exactly the result of its one-pixel form.

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "foundation/RProcessorExtensions.h"

namespace RWin32GdiKernels {

// x / 255 rounded, for x up to 255 x 255.
inline uint32_t Div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Premultiplied source over the destination: D = S x c + D x (1 - Sa x c), every channel.
inline uint32_t OverPixel(uint32_t sv, uint32_t dv, uint32_t constant) {
  const uint32_t sa = Div255(((sv >> 24) & 0xFF) * constant);
  uint32_t out = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    const uint32_t sc = Div255(((sv >> shift) & 0xFF) * constant);
    const uint32_t dc = Div255(((dv >> shift) & 0xFF) * (255 - sa));
    out |= std::min<uint32_t>(255, sc + dc) << shift;
  }
  return out;
}

// Source at a constant weight over the destination, every channel.
inline uint32_t MixPixel(uint32_t sv, uint32_t dv, uint32_t constant) {
  uint32_t out = 0;
  for (int32_t shift = 0; shift < 32; shift += 8)
    out |= Div255(((sv >> shift) & 0xFF) * constant + ((dv >> shift) & 0xFF) * (255 - constant)) << shift;
  return out;
}

inline __m128i Div255x8(__m128i x) {
  const __m128i r = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(r, _mm_srli_epi16(r, 8)), 8);
}

// Two pixels widened to 16 bits per channel.
inline __m128i Over2(__m128i s, __m128i d, __m128i c, bool scale) {
  if (scale) s = Div255x8(_mm_mullo_epi16(s, c));
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  return _mm_add_epi16(s, Div255x8(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), a))));
}

inline void OverRowSSE2(uint32_t* d, const uint32_t* s, int32_t n, uint32_t constant) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i c = _mm_set1_epi16(static_cast<int16_t>(constant));
  const bool scale = constant != 255;
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sv, zero)) == 0xFFFF) continue;  // clear: D stays
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i lo = Over2(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), c, scale);
    const __m128i hi = Over2(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), c, scale);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
  }
  for (; i < n; ++i) d[i] = OverPixel(s[i], d[i], constant);
}

// (r + (r >> 8)) >> 8 of r = x + 128 is the high word of r x 257.
__attribute__((target("avx2"))) inline __m256i Div255x16(__m256i x) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// Eight pixels, the even and the odd channels of each apart in 16-bit words (blue and red,
// green and alpha), so that no shuffles are needed; the sums saturate as OverPixel's do.
__attribute__((target("avx2"))) inline __m256i Over8(__m256i sv, __m256i dv, __m256i c, bool scale) {
  const __m256i even = _mm256_set1_epi32(0x00FF00FF);
  __m256i source = sv;
  __m256i a;  // the source alpha in both words of each pixel
  if (scale) {
    const __m256i rb = Div255x16(_mm256_mullo_epi16(_mm256_and_si256(sv, even), c));
    const __m256i ga = Div255x16(_mm256_mullo_epi16(_mm256_srli_epi16(sv, 8), c));
    source = _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8));
    a = _mm256_srli_epi32(ga, 16);
    a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
  } else {
    a = _mm256_shuffle_epi8(sv, _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3,
                                                 -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1));
  }
  const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
  const __m256i rb = Div255x16(_mm256_mullo_epi16(_mm256_and_si256(dv, even), inverse));
  const __m256i ga = Div255x16(_mm256_mullo_epi16(_mm256_srli_epi16(dv, 8), inverse));
  return _mm256_adds_epu8(source, _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8)));
}

// Whole row, the last up to seven pixels through masked loads and stores.
__attribute__((target("avx2"))) inline void OverRowAVX2(uint32_t* d, const uint32_t* s, int32_t n,
                                                       uint32_t constant) {
  const __m256i alpha = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m256i c = _mm256_set1_epi16(static_cast<int16_t>(constant));
  const bool scale = constant != 255;
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    if (_mm256_testz_si256(sv, sv)) continue;  // clear: D stays
    if (!scale && _mm256_testc_si256(sv, alpha)) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), sv);  // opaque: D = S
      continue;
    }
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), Over8(sv, dv, c, scale));
  }
  if (i < n) {
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), mask);
    const __m256i dv = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), mask);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, Over8(sv, dv, c, scale));
  }
}

// Rows of n pixels, dStride and sStride pixels apart (negative for bottom-up rows), in
// destination and source, which do not overlap. Without tests for clear or opaque pixels,
// which Over8 gives as they are: the patterns of textures make such branches guess wrong. The
// last eight pixels of a row are read before the row is written and stored last, so a row's
// tail needs no masked store.
__attribute__((target("avx2"))) inline void OverRowsAVX2(uint32_t* d, ptrdiff_t dStride, const uint32_t* s,
                                                        ptrdiff_t sStride, int32_t n, int32_t rows,
                                                        uint32_t constant) {
  if (n < 8) {
    for (int32_t y = 0; y < rows; ++y) OverRowAVX2(d + y * dStride, s + y * sStride, n, constant);
    return;
  }
  const __m256i c = _mm256_set1_epi16(static_cast<int16_t>(constant));
  const bool scale = constant != 255;
  for (int32_t y = 0; y < rows; ++y, d += dStride, s += sStride) {
    const __m256i tailS = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 8));
    const __m256i tailD = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + n - 8));
    for (int32_t i = 0; i + 8 <= n; i += 8) {
      const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), Over8(sv, dv, c, scale));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 8), Over8(tailS, tailD, c, scale));
  }
}

// OverRow over rows of n pixels, dStride and sStride pixels apart, in destination and source,
// which do not overlap.
inline void OverRows(uint32_t* d, ptrdiff_t dStride, const uint32_t* s, ptrdiff_t sStride, int32_t n, int32_t rows,
                     uint32_t constant) {
  if (RProcessorHasAVX2()) {
    OverRowsAVX2(d, dStride, s, sStride, n, rows, constant);
    return;
  }
  for (int32_t y = 0; y < rows; ++y) OverRowSSE2(d + y * dStride, s + y * sStride, n, constant);
}

// Premultiplied source over n destination pixels at a constant opacity.
inline void OverRow(uint32_t* d, const uint32_t* s, int32_t n, uint32_t constant) {
  if (RProcessorHasAVX2()) OverRowAVX2(d, s, n, constant);
  else OverRowSSE2(d, s, n, constant);
}

inline void MixRowSSE2(uint32_t* d, const uint32_t* s, int32_t n, uint32_t constant) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i c = _mm_set1_epi16(static_cast<int16_t>(constant));
  const __m128i inv = _mm_set1_epi16(static_cast<int16_t>(255 - constant));
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i lo = Div255x8(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), c),
                                              _mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), inv)));
    const __m128i hi = Div255x8(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), c),
                                              _mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), inv)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
  }
  for (; i < n; ++i) d[i] = MixPixel(s[i], d[i], constant);
}

// Source at a constant weight over n destination pixels.
inline void MixRow(uint32_t* d, const uint32_t* s, int32_t n, uint32_t constant) { MixRowSSE2(d, s, n, constant); }

}  // namespace RWin32GdiKernels

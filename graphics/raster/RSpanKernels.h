#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/raster/RPixelOps.h"

// One-pixel spans and rectangle outlines at full coverage, one instance per colour
// operation. Op is a colour-form operator (Mix(pixel, coverage)). [GUI thread]

// "Alphablend" of one colour at effective alpha a over n pixels, four at a time; the
// pixels keep their alpha.
inline void RBlendColorRun(RColor* d, int32_t n, RColor color, int32_t a)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i source = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(int32_t(color.GetValue())), zero),
                                         _mm_set1_epi16(int16_t(a)));
  const __m128i inverse = _mm_set1_epi16(int16_t(255 - a));
  const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
  int32_t i = 0;
  for (; i + 4 <= n; i += 4)
  {
    __m128i* at = reinterpret_cast<__m128i*>(d + i);
    const __m128i p = _mm_loadu_si128(at);
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(source, _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), inverse)), 8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(source, _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), inverse)), 8);
    const __m128i r = _mm_packus_epi16(lo, hi);
    _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(alpha, r), _mm_and_si128(alpha, p)));
  }
  for (; i < n; ++i)
    RPixelRule<ColorOpAlphablend>::Combine(d[i], color, a);
}

// n pixels at full coverage.
template <class Op>
inline void RMixRun(RColor* d, int32_t n, const Op& op)
{
  if constexpr (std::is_same_v<Op, RColorPixelOp<ColorOpAlphablend>>)
    RBlendColorRun(d, n, op.color, op.color.alpha);
  else
    for (int32_t i = 0; i < n; ++i)
      op.Mix(d[i], 255);
}

// Row y from xa to xb (either order), clipped.
template <class Op>
void HLineKernel(RBitmap& target, int32_t xa, int32_t y, int32_t xb, const Op& op)
{
  const RRectangle& c = target.GetClipRectangle();
  if (!target.IsDrawable() || y < c.y1 || y > c.y2)
    return;
  if (xb < xa)
    std::swap(xa, xb);
  const int32_t x1 = std::max(xa, c.x1);
  const int32_t x2 = std::min(xb, c.x2);
  if (x2 < x1)
    return;
  RMixRun(&target.PixelAt(x1, y), x2 - x1 + 1, op);
}

// Column x from ya to yb (either order), clipped.
template <class Op>
void VLineKernel(RBitmap& target, int32_t x, int32_t ya, int32_t yb, const Op& op)
{
  const RRectangle& c = target.GetClipRectangle();
  if (!target.IsDrawable() || x < c.x1 || x > c.x2)
    return;
  if (yb < ya)
    std::swap(ya, yb);
  const int32_t y1 = std::max(ya, c.y1);
  const int32_t y2 = std::min(yb, c.y2);
  for (int32_t y = y1; y <= y2; ++y)
    op.Mix(target.PixelAt(x, y), 255);
}

// Outline: rows y1 and y2, then columns x1 and x2 over the rows strictly between
// (none when the rectangle is under three rows tall, so nothing leaves the rectangle).
template <class Op>
void RectangleKernel(RBitmap& target, const RRectangle& r, const Op& op)
{
  HLineKernel(target, r.x1, r.y1, r.x2, op);
  HLineKernel(target, r.x1, r.y2, r.x2, op);
  if (r.y2 - r.y1 < 2)
    return;
  VLineKernel(target, r.x1, r.y1 + 1, r.y2 - 1, op);
  VLineKernel(target, r.x2, r.y1 + 1, r.y2 - 1, op);
}

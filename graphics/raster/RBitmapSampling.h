#pragma once

#include <emmintrin.h>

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

// The weight pair of one axis in 16-bit lanes: 255 - w for the near pixel (lanes 0-3),
// w for the far one (lanes 4-7).
inline __m128i RSampleWeights(uint32_t w)
{
  return _mm_set_epi16(int16_t(w), int16_t(w), int16_t(w), int16_t(w), int16_t(255 - w), int16_t(255 - w),
                       int16_t(255 - w), int16_t(255 - w));
}

// RSampleBilinearAt for a bitmap of at least 2 x 2 pixels, all four bytes in one register.
inline uint32_t RSampleBilinear2x2(const uint32_t* row, int32_t stride, __m128i wx, __m128i wy)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i t = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row)), zero), wx);
  const __m128i b =
    _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + stride)), zero), wx);
  const __m128i top = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_si128(t, 8)), 8);
  const __m128i bottom = _mm_srli_epi16(_mm_add_epi16(b, _mm_srli_si128(b, 8)), 8);
  const __m128i v = _mm_mullo_epi16(_mm_unpacklo_epi64(top, bottom), wy);
  const __m128i r = _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_si128(v, 8)), 8);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(r, zero)));
}

#pragma once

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

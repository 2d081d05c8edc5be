#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// Four int32 corner coordinates, both corners inside.
struct RRectangle
{
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;

  void Clear() { x1 = y1 = x2 = y2 = 0; }
};

// Clamps a 64-bit intermediate back into the 32-bit range of coordinates and sizes.
inline int32_t RClampToInt32(int64_t value)
{
  return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

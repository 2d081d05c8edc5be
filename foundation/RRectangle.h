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

// A rectangle from 64-bit corners, each clamped into 32 bits.
inline RRectangle RClampedRectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
  return RRectangle{RClampToInt32(x1), RClampToInt32(y1), RClampToInt32(x2), RClampToInt32(y2)};
}

// The extents of an inclusive rectangle in 64 bits: the whole 32-bit span is 2^32 wide.
inline int64_t RRectangleWidth(const RRectangle& r)
{
  return int64_t(r.x2) - r.x1 + 1;
}

inline int64_t RRectangleHeight(const RRectangle& r)
{
  return int64_t(r.y2) - r.y1 + 1;
}

// The middle of a rectangle, rounded toward zero like (x1 + x2) / 2, without overflowing.
inline int32_t RRectangleMiddleX(const RRectangle& r)
{
  return int32_t((int64_t(r.x1) + r.x2) / 2);
}

inline int32_t RRectangleMiddleY(const RRectangle& r)
{
  return int32_t((int64_t(r.y1) + r.y2) / 2);
}

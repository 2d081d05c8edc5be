#pragma once

#include <cstdint>

// Four int32 corner coordinates, both corners inside.
struct RRectangle
{
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;

  void Clear() { x1 = y1 = x2 = y2 = 0; }
};

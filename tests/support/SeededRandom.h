#pragma once

#include <cstddef>
#include <cstdint>

// A small generator for bounded random tests: the same seed gives the same run everywhere.
class SeededRandom
{
public:
  explicit SeededRandom(uint32_t seed) : state(seed) {}

  uint32_t Next()
  {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  size_t Below(size_t n) { return n == 0 ? 0 : Next() % n; }

private:
  uint32_t state;
};

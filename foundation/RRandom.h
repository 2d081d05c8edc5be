#pragma once

#include <cstdint>

// The process-wide random generators: a 15-bit linear congruential generator over a 32-bit
// state (state x 214013 + 2531011) and its 64-bit twin. Both are seeded when the library
// loads. Each step is atomic; the order of draws across threads is not defined. [any thread]
class RRandom
{
public:
  // 0 ... 32767: bits 16 to 30 of the new state.
  static int32_t Next();
  // 0 ... 65535: the upper 16 bits of the new state of the same generator.
  static int32_t NextWord();
  // Next() / 32767: 0 and 1 both occur.
  static double NextUnit();
  // The new 64-bit state.
  static uint64_t NextSeed64();

  static uint32_t GetState();
  static void SetState(uint32_t state);
  static uint64_t GetState64();
  static void SetState64(uint64_t state);

  // The 64-bit seed made from a time in microseconds since 0001-01-01.
  static uint64_t SeedFromMicroseconds(uint64_t microseconds);
};

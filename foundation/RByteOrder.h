#pragma once

#include <cstdint>

// Unaligned little- and big-endian loads and stores of bytes. [any thread]

inline uint32_t RGetLE32(const uint8_t* p)
{
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint32_t RGetBE32(const uint8_t* p)
{
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline uint16_t RGetLE16(const uint8_t* p)
{
  return uint16_t(p[0] | (p[1] << 8));
}
inline uint16_t RGetBE16(const uint8_t* p)
{
  return uint16_t((p[0] << 8) | p[1]);
}
inline void RPutLE32(uint8_t* p, uint32_t value)
{
  p[0] = uint8_t(value);
  p[1] = uint8_t(value >> 8);
  p[2] = uint8_t(value >> 16);
  p[3] = uint8_t(value >> 24);
}

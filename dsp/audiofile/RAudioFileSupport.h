#pragma once

#include <cstdint>

#include "foundation/RString.h"

class RStream;

// "Invalid file contents. " followed by the reason, both translated; code 256.
[[noreturn]] void RThrowInvalidFileContents(const char* reason);
// Moves forward by count bytes, stopping at the end of the stream (never backwards).
void RSkipForward(RStream& stream, int64_t count);
// Bytes between the position and the end.
int64_t RRemainingBytes(RStream& stream);
// Reads exactly size bytes or throws "Could not read required data from stream.".
void RReadExact(RStream& stream, void* buffer, int32_t size);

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

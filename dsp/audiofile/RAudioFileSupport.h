#pragma once

#include <cstdint>

#include "foundation/RByteOrder.h"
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

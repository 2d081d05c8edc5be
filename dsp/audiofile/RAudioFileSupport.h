#pragma once

#include <cstdint>

#include "foundation/RByteOrder.h"
#include "foundation/RException.h"
#include "foundation/RString.h"

class RAudioSample;
class RStream;

// A file whose samples need more memory than the sample's load limit; the dispatch passes it
// on instead of trying the next reader.
class RAudioLoadLimitError : public RException
{
public:
  explicit RAudioLoadLimitError(int64_t limit);
};

// Throws RAudioLoadLimitError when frames x channels float samples exceed the sample's limit.
void RCheckLoadLimit(const RAudioSample& sample, int64_t frames, int32_t channels);

// "Invalid file contents. " followed by the reason, both translated; code 256.
[[noreturn]] void RThrowInvalidFileContents(const char* reason);
// Moves forward by count bytes, stopping at the end of the stream (never backwards).
void RSkipForward(RStream& stream, int64_t count);
// Bytes between the position and the end.
int64_t RRemainingBytes(RStream& stream);
// Reads exactly size bytes or throws "Could not read required data from stream.".
void RReadExact(RStream& stream, void* buffer, int32_t size);

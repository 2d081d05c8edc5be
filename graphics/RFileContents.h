#pragma once

#include <cstdint>

#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "io/RStream.h"

// Shared checks of the image, mask and font file readers. [GUI thread]

// "Invalid file contents. " and the reason, both translated, as a data error.
[[noreturn]] inline void RThrowInvalidContents(const char* reason)
{
  throw RException(Translate("Invalid file contents. ") + Translate(reason), RException::DataError);
}

// Reads exactly size bytes, or throws the stream's read error.
inline void RReadExact(RStream& stream, void* buffer, int32_t size)
{
  if (size > 0 && stream.Read(buffer, size) < size)
    RStream::ThrowReadError();
}

// Bytes left in the stream, or -1 when the stream cannot tell.
inline int64_t RRemainingBytes(RStream& stream)
{
  try
  {
    return stream.GetSize() - stream.GetPosition();
  }
  catch (const RException&)
  {
    return -1;
  }
}

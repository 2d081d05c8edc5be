#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "io/RMemoryStream.h"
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

// Copies up to count bytes into the memory stream as they arrive; false when the stream ends
// first. For streams that cannot tell their size: the copy grows only with the data that is
// really there, and the reader then checks sizes against it before making storage.
inline bool RCopyBytes(RStream& from, RMemoryStream& to, int64_t count)
{
  uint8_t buffer[16384];
  while (count > 0)
  {
    const int32_t size = int32_t(std::min<int64_t>(count, int64_t(sizeof(buffer))));
    const int32_t got = from.Read(buffer, size);
    if (got > 0)
      to.Write(buffer, got);
    if (got < size)
      return false;
    count -= size;
  }
  return true;
}

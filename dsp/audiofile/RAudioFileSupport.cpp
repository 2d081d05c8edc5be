#include "dsp/audiofile/RAudioFileSupport.h"

#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "io/RStream.h"

void RThrowInvalidFileContents(const char* reason)
{
  throw RException(RString(), Translate("Invalid file contents. ") + Translate(reason),
                   RException::DataError);
}

void RSkipForward(RStream& stream, int64_t count)
{
  if (count <= 0)
    return;
  const int64_t position = stream.GetPosition();
  const int64_t size = stream.GetSize();
  int64_t target = position + count;
  if (target > size || target < position)
    target = size > position ? size : position;
  stream.Seek(target, RStream::kFromStart);
}

int64_t RRemainingBytes(RStream& stream)
{
  const int64_t left = stream.GetSize() - stream.GetPosition();
  return left > 0 ? left : 0;
}

void RReadExact(RStream& stream, void* buffer, int32_t size)
{
  if (stream.Read(buffer, size) < size)
    RStream::ThrowReadError();
}

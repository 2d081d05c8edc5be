#include "dsp/audiofile/RAudioFileSupport.h"

#include "dsp/RAudioSample.h"
#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"
#include "io/RStream.h"

namespace {

RString LoadLimitMessage(int64_t limit)
{
  const int64_t megabyte = int64_t(1) << 20;
  if (limit > 0 && limit % megabyte == 0)
    return RFormatter(Translate("The audio file needs more memory than the load limit of {0} MB."))
        .ArgInteger(limit / megabyte)
        .GetResult();
  return RFormatter(Translate("The audio file needs more memory than the load limit of {0} bytes."))
      .ArgInteger(limit)
      .GetResult();
}

} // namespace

RAudioLoadLimitError::RAudioLoadLimitError(int64_t limit)
  : RException(RString(), LoadLimitMessage(limit), RException::DataError)
{
}

void RCheckLoadLimit(const RAudioSample& sample, int64_t frames, int32_t channels)
{
  // Frames and channels come from file headers: a product that would overflow is over any limit.
  const int64_t perFrame = int64_t(channels) * int64_t(sizeof(float));
  if (frames < 0 || perFrame <= 0 || frames > sample.loadLimit / perFrame)
    throw RAudioLoadLimitError(sample.loadLimit);
}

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

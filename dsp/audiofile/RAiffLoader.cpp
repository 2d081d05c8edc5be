#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/RAudioSample.h"
#include "dsp/audiofile/RAudioFileSupport.h"
#include "foundation/RException.h"
#include "io/RStream.h"

namespace {

const double kScale8 = 0.007874015718698502;

[[noreturn]] void ThrowNotAiff()
{
  RThrowInvalidFileContents("The stream is not an AIFF standard file.");
}

[[noreturn]] void ThrowBadCommon()
{
  RThrowInvalidFileContents("Invalid AIFF common chunk contents.");
}

[[noreturn]] void ThrowLoadError()
{
  RThrowInvalidFileContents("Could not load AIFF samples.");
}

} // namespace

void RAudioSample::LoadAiff(RStream& stream)
{
  Clear();
  uint8_t bytes[18];
  RReadExact(stream, bytes, 4);
  if (std::memcmp(bytes, "FORM", 4) != 0)
    ThrowNotAiff();
  RReadExact(stream, bytes, 8);
  if (std::memcmp(bytes + 4, "AIFF", 4) != 0)
    ThrowNotAiff();
  uint8_t id[4];
  RReadExact(stream, id, 4);

  int32_t channelCount = 0;
  int32_t bits = 0;
  for (;;)
  {
    // A file that ends before its sound data.
    RReadExact(stream, bytes, 4);
    const int64_t size = int64_t(RGetBE32(bytes));
    if (std::memcmp(id, "COMM", 4) == 0)
    {
      RReadExact(stream, bytes, 18);
      if (size < 18)
        ThrowBadCommon();
      channelCount = RGetBE16(bytes);
      bits = RGetBE16(bytes + 6);
      const double rate = std::floor(ExtendedToDouble(bytes + 8) + 0.5);
      if (channelCount < 1 || channelCount > MaxChannels || !(rate >= 1.0 && rate <= 2147483647.0))
        ThrowBadCommon();
      sampleRate = rate;
      floatData = false;
      RSkipForward(stream, size - 18 + (size & 1));
    }
    else if (std::memcmp(id, "SSND", 4) == 0)
    {
      RReadExact(stream, bytes, 8);
      const int64_t offset = int64_t(RGetBE32(bytes));
      // No common chunk before the sound data leaves the width unknown.
      if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        throw RException(RString(), "Invalid source bitrate.", RException::General);
      const int64_t count = size - offset - 8;
      RSkipForward(stream, offset);
      if (count < 0 || count > RRemainingBytes(stream) || count > INT32_MAX)
        ThrowLoadError();
      RCheckLoadLimit(*this, count / (int64_t(channelCount) * (bits / 8)), channelCount);
      std::vector<uint8_t> data(size_t(count) + 1);
      const int32_t byteCount = int32_t(count);
      if (stream.Read(data.data(), byteCount) < byteCount)
        ThrowLoadError();
      if (bits == 8)
      {
        // AIFF stores 8-bit samples signed: zero stays zero.
        Allocate(channelCount, byteCount / channelCount);
        const int8_t* p = reinterpret_cast<const int8_t*>(data.data());
        for (int32_t f = 0; f < frames; ++f)
          for (int32_t c = 0; c < channelCount; ++c)
            this->data[c][f] = float(*p++ * kScale8);
      }
      else
      {
        SwapBytesBySampleWidth(data.data(), byteCount, bits / 8);
        LoadPCM(data.data(), byteCount, bits, channelCount, false);
      }
      bitsPerSample = bits;
      floatData = false;
      return;
    }
    else
      RSkipForward(stream, size + (size & 1));
    RReadExact(stream, id, 4);
  }
}

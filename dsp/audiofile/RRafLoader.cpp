#include <cstring>
#include <vector>

#include "dsp/RAudioSample.h"
#include "dsp/audiofile/RAudioFileSupport.h"
#include "io/RStream.h"

namespace {

const int32_t kBlockValues = 16384;

} // namespace

void RAudioSample::LoadRaf(RStream& stream)
{
  Clear();
  uint8_t header[60];
  if (stream.Read(header, 60) < 60)
    RThrowInvalidFileContents("No RAF header found.");
  const int32_t rate = int32_t(RGetLE32(header + 36));
  const int32_t channelCount = int32_t(RGetLE32(header + 40));
  const int32_t frameCount = int32_t(RGetLE32(header + 44));
  float scale;
  std::memcpy(&scale, header + 48, 4);
  if (std::memcmp(header, "RAF1", 4) != 0 || channelCount <= 0 || channelCount > MaxChannels ||
      frameCount <= 0 || rate <= 0)
    RThrowInvalidFileContents("Invalid RAF header.");
  // Samples the stream does not hold would end in a short read: refuse before allocating.
  if (int64_t(4) * channelCount * frameCount > RRemainingBytes(stream))
    RThrowInvalidFileContents("Could not load samples.");
  RCheckLoadLimit(*this, frameCount, channelCount);

  sampleRate = rate;
  bitsPerSample = 32;
  sourceScale = scale;
  const double factor = double(scale) / 2147483647.0;
  Allocate(channelCount, frameCount);
  std::vector<uint8_t> block(size_t(kBlockValues) * 4);
  for (int32_t c = 0; c < channelCount; ++c)
    for (int32_t done = 0; done < frameCount;)
    {
      const int32_t count = frameCount - done < kBlockValues ? frameCount - done : kBlockValues;
      if (stream.Read(block.data(), count * 4) < count * 4)
        RThrowInvalidFileContents("Could not load samples.");
      const uint8_t* p = block.data();
      float* out = data[c] + done;
      for (int32_t i = 0; i < count; ++i, p += 4)
        out[i] = float(int32_t(RGetLE32(p)) * factor);
      done += count;
    }
}

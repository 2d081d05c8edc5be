#include "dsp/audiofile/RWaveReader.h"

#include <cstring>

#include "dsp/RAudioSample.h"
#include "dsp/audiofile/RAudioFileSupport.h"
#include "dsp/vector/RArrayOperations.h"
#include "foundation/RException.h"
#include "io/RStream.h"

namespace {

const int32_t kStereoBlockFrames = 512;

bool IsId(const uint8_t* bytes, const char* id)
{
  return std::memcmp(bytes, id, 4) == 0;
}

[[noreturn]] void ThrowLoadError()
{
  RThrowInvalidFileContents("Could not load WAV samples.");
}

} // namespace

void RWaveReader::ReadHeader(RStream& source)
{
  stream = &source;
  uint8_t header[20];
  if (source.Read(header, 12) < 12)
    RThrowInvalidFileContents("No WAVe header found.");
  if (!IsId(header, "RIFF"))
    RThrowInvalidFileContents("The stream is not a RIFF standard file.");
  if (!IsId(header + 8, "WAVE"))
    RThrowInvalidFileContents("Note a WAVe file.");

  for (;;)
  {
    uint8_t id[4];
    if (source.Read(id, 4) < 4)
      RThrowInvalidFileContents("No chunk identifier found.");
    if (IsId(id, "fmt "))
    {
      if (source.Read(header, 20) < 20)
        RThrowInvalidFileContents("No format chunk found.");
      const uint32_t size = RGetLE32(header);
      // A chunk shorter than its fields would have its tail read as the next chunk.
      if (size < 16)
        RThrowInvalidFileContents("No format chunk found.");
      const uint16_t tag = RGetLE16(header + 4);
      if (tag == 1)
        format = kIntegerPCM;
      else if (tag == 3)
        format = kFloatPCM;
      else
        RThrowInvalidFileContents("Invalid WAVe file format tag contents.");
      isFloat = format == kFloatPCM;
      channels = RGetLE16(header + 6);
      sampleRate = int32_t(RGetLE32(header + 8));
      bitsPerSample = RGetLE16(header + 18);
      RSkipForward(source, int64_t(size) - 16);
    }
    else if (IsId(id, "data"))
    {
      uint8_t length[4];
      if (source.Read(length, 4) < 4)
        RThrowInvalidFileContents("No data chunk length found.");
      dataLength = int32_t(RGetLE32(length));
      if (dataLength <= 0)
        RThrowInvalidFileContents("Invalid data chunk length.");
      remaining = dataLength;
      return;
    }
    else
    {
      uint8_t length[4];
      if (source.Read(length, 4) < 4)
        RThrowInvalidFileContents("No unknown chunk length found.");
      // Unsigned, so that no length moves backwards.
      const int64_t size = int64_t(RGetLE32(length));
      RSkipForward(source, size + (size & 1));
    }
  }
}

void RWaveReader::ReadSamples(RAudioSample& sample)
{
  if (remaining == 0)
  {
    sample.Clear();
    return;
  }
  const int32_t width = bitsPerSample / 8;
  int64_t wanted = int64_t(sample.frames) * channels * width;
  const int32_t n = int32_t(wanted < remaining ? wanted : remaining);

  if (isFloat && bitsPerSample == 32 && channels == 1)
  {
    if (stream->Read(sample.data[0], n) < n)
      ThrowLoadError();
  }
  else if (isFloat && bitsPerSample == 32 && channels == 2 && sample.channels == 2)
  {
    uint8_t block[kStereoBlockFrames * 8];
    int32_t done = 0;
    const int32_t frameTotal = n / 8;
    while (done < frameTotal)
    {
      const int32_t count = frameTotal - done < kStereoBlockFrames ? frameTotal - done : kStereoBlockFrames;
      if (stream->Read(block, count * 8) < count * 8)
        ThrowLoadError();
      Deinterleave32(sample.data[0] + done, sample.data[1] + done, block, 2 * count);
      done += count;
    }
  }
  else
  {
    buffer.resize(size_t(n));
    if (stream->Read(buffer.data(), n) < n)
      ThrowLoadError();
    sample.LoadPCM(buffer.data(), n, bitsPerSample, channels, isFloat);
  }
  remaining -= n;
}

void RAudioSample::LoadWav(RStream& stream)
{
  Clear();
  RWaveReader reader;
  reader.ReadHeader(stream);
  // Without channels or whole bytes there is no frame count.
  if (reader.channels < 1 || reader.channels > MaxChannels || reader.bitsPerSample < 8 ||
      reader.sampleRate <= 0)
    RThrowInvalidFileContents("Invalid WAVe format chunk contents.");
  const int32_t bits = reader.bitsPerSample;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    throw RException(RString(), "Invalid source bitrate.", RException::General);
  bitsPerSample = bits;
  floatData = reader.isFloat;
  const int32_t frameBytes = bits / 8 * reader.channels;
  const int32_t frameCount = reader.dataLength / frameBytes;
  // Data the stream does not hold would end in a short read: refuse before allocating.
  if (int64_t(frameCount) * frameBytes > RRemainingBytes(stream))
    ThrowLoadError();
  RCheckLoadLimit(*this, frameCount, reader.channels);
  SetFormat(reader.channels, double(reader.sampleRate), frameCount, false);
  reader.ReadSamples(*this);
  bitsPerSample = bits;
  floatData = reader.isFloat;
}

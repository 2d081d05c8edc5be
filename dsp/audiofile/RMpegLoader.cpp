#include <mpg123.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "dsp/RAudioSample.h"
#include "dsp/audiofile/RAudioFileSupport.h"
#include "foundation/RException.h"
#include "io/RMemoryStream.h"

namespace {

// A byte range of the file that holds the MPEG audio frames. [the loading thread]
struct MpegSource
{
  RStream* stream = nullptr;
  int64_t start = 0;
  int64_t end = 0;
};

// First-frame facts the loader needs.
struct FrameHeader
{
  int32_t layer = 0;    // 1 ... 3
  int32_t version = 0;  // 0 MPEG-1, 1 MPEG-2, 2 MPEG-2.5
  int32_t sampleRate = 0;
  bool stereo = false;
  int32_t bitRate = 0;  // bits per second
  int32_t frameLength = 0;
};

const int32_t kBitRates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2 layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2 layers II, III
};
const int32_t kSampleRates[3] = {44100, 48000, 32000};
const int32_t kSyncSearchLimit = 1024;
const int32_t kProgramAudioStream = 0xC0;
const int64_t kMaxReservation = 64 << 20;

[[noreturn]] void ThrowRiffError()
{
  RThrowInvalidFileContents("Invalid MPEG header in WAVe file.");
}

// Reads up to count bytes and moves back again; returns the count read.
int32_t Peek(RStream& stream, void* buffer, int32_t count)
{
  const int32_t read = stream.Read(buffer, count);
  if (read > 0)
    stream.Seek(-int64_t(read), RStream::kFromCurrent);
  return read;
}

bool IsFrameSync(const uint8_t* bytes)
{
  return RGetBE16(bytes) > 0xFFEF;
}

// Decodes a 4-byte frame header; free-format and reserved values are refused.
bool ParseHeader(const uint8_t* b, FrameHeader& header)
{
  if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
    return false;
  const int32_t versionBits = (b[1] >> 3) & 3;
  const int32_t layerBits = (b[1] >> 1) & 3;
  const int32_t rateIndex = b[2] >> 4;
  const int32_t frequencyIndex = (b[2] >> 2) & 3;
  if (versionBits == 1 || layerBits == 0 || rateIndex == 0 || rateIndex == 15 || frequencyIndex == 3)
    return false;
  header.version = versionBits == 3 ? 0 : versionBits == 2 ? 1 : 2;
  header.layer = 4 - layerBits;
  header.sampleRate = kSampleRates[frequencyIndex] >> header.version;
  header.stereo = (b[3] >> 6) != 3;
  const int32_t table = header.version == 0 ? header.layer - 1 : header.layer == 1 ? 3 : 4;
  header.bitRate = kBitRates[table][rateIndex] * 1000;
  const int32_t padding = (b[2] >> 1) & 1;
  if (header.layer == 1)
    header.frameLength = (12 * header.bitRate / header.sampleRate + padding) * 4;
  else if (header.layer == 3 && header.version != 0)
    header.frameLength = 72 * header.bitRate / header.sampleRate + padding;
  else
    header.frameLength = 144 * header.bitRate / header.sampleRate + padding;
  return header.frameLength >= 4;
}

// Reads the header at the source's start; for layer III the bit rate is the mean of the
// first 8 frames. The position is kept.
bool ProbeHeader(const MpegSource& source, FrameHeader& header)
{
  RStream& stream = *source.stream;
  uint8_t bytes[4];
  stream.Seek(source.start, RStream::kFromStart);
  if (source.end - source.start < 4 || Peek(stream, bytes, 4) < 4 || !ParseHeader(bytes, header))
    return false;
  if (header.layer == 3)
  {
    int64_t sum = 0;
    int32_t count = 0;
    int64_t position = source.start;
    FrameHeader next;
    while (count < 8 && position + 4 <= source.end)
    {
      stream.Seek(position, RStream::kFromStart);
      if (stream.Read(bytes, 4) < 4 || !ParseHeader(bytes, next))
        break;
      sum += next.bitRate;
      ++count;
      position += next.frameLength;
    }
    header.bitRate = int32_t(sum / count);
    stream.Seek(source.start, RStream::kFromStart);
  }
  return true;
}

// The window from the position to the end, short of an ID3v1 tag in the last 128 bytes.
MpegSource WithoutTrailingTag(RStream& stream)
{
  MpegSource source{&stream, stream.GetPosition(), stream.GetSize()};
  if (source.end >= 128 && source.end - 128 >= source.start)
  {
    uint8_t tag[3];
    stream.Seek(source.end - 128, RStream::kFromStart);
    if (stream.Read(tag, 3) == 3 && std::memcmp(tag, "TAG", 3) == 0)
      source.end -= 128;
    stream.Seek(source.start, RStream::kFromStart);
  }
  return source;
}

// Collects the payload of audio stream 0xC0 from an MPEG-1 or MPEG-2 program stream.
bool DemultiplexProgramStream(RStream& stream, std::vector<uint8_t>& audio)
{
  std::vector<uint8_t> packet;
  uint8_t b[14];
  for (;;)
  {
    const int32_t got = stream.Read(b, 4);
    if (got == 0)
      break;
    if (got < 4 || b[0] != 0 || b[1] != 0 || b[2] != 1)
      return false;
    const int32_t code = b[3];
    if (code == 0xB9)
      break;
    if (code == 0xBA)
    {
      if (stream.Read(b + 4, 1) < 1)
        return false;
      if ((b[4] & 0xC0) == 0x40)
      {
        if (stream.Read(b + 5, 9) < 9)
          return false;
        RSkipForward(stream, b[13] & 7);
      }
      else if ((b[4] & 0xF0) == 0x20)
      {
        if (stream.Read(b + 5, 7) < 7)
          return false;
      }
      else
        return false;
      continue;
    }
    if (code < 0xBB)
      return false;
    if (stream.Read(b, 2) < 2)
      return false;
    const int32_t length = RGetBE16(b);
    if (code != kProgramAudioStream)
    {
      RSkipForward(stream, length);
      continue;
    }
    packet.resize(size_t(length));
    if (stream.Read(packet.data(), length) < length)
      return false;
    int32_t i = 0;
    if (length > 2 && (packet[0] & 0xC0) == 0x80)
      i = 3 + packet[2];
    else
    {
      while (i < length && packet[i] == 0xFF)
        ++i;
      if (i < length && (packet[i] & 0xC0) == 0x40)
        i += 2;
      if (i < length && (packet[i] & 0xF0) == 0x20)
        i += 5;
      else if (i < length && (packet[i] & 0xF0) == 0x30)
        i += 10;
      else if (i < length && packet[i] == 0x0F)
        i += 1;
    }
    if (i < length)
      audio.insert(audio.end(), packet.begin() + i, packet.end());
  }
  return !audio.empty();
}

// Finds the byte range of the frames behind the container.
MpegSource LocateFrames(RStream& stream, RMemoryStream& demultiplexed, std::vector<uint8_t>& programAudio)
{
  uint8_t first[4] = {0, 0, 0, 0};
  Peek(stream, first, 4);
  const uint8_t packHeader[4] = {0, 0, 1, 0xBA};
  if (std::memcmp(first, packHeader, 4) == 0)
  {
    if (!DemultiplexProgramStream(stream, programAudio) || programAudio.size() > size_t(INT32_MAX))
      RThrowInvalidFileContents("MPEG stream header error.");
    demultiplexed.Attach(programAudio.data(), int32_t(programAudio.size()));
    return MpegSource{&demultiplexed, 0, int64_t(programAudio.size())};
  }
  if (std::memcmp(first, "RIFF", 4) == 0)
  {
    RSkipForward(stream, 12);
    for (;;)
    {
      uint8_t chunk[8];
      if (stream.Read(chunk, 8) < 8)
        ThrowRiffError();
      const int32_t size = int32_t(RGetLE32(chunk + 4));
      if (size < 0)
        ThrowRiffError();
      if (std::memcmp(chunk, "data", 4) == 0)
      {
        const int64_t start = stream.GetPosition();
        const int64_t end = start + size < stream.GetSize() ? start + size : stream.GetSize();
        return MpegSource{&stream, start, end};
      }
      RSkipForward(stream, size);
    }
  }
  if (std::memcmp(first, "INFO", 4) == 0)
  {
    uint8_t size[4];
    RSkipForward(stream, 4);
    if (stream.Read(size, 4) < 4 || int32_t(RGetBE32(size)) < 0)
      ThrowRiffError();
    RSkipForward(stream, int32_t(RGetBE32(size)));
    return WithoutTrailingTag(stream);
  }
  if (std::memcmp(first, "ID3", 3) == 0)
  {
    uint8_t tag[10];
    if (stream.Read(tag, 10) == 10)
      RSkipForward(stream, (int64_t(tag[6]) << 21) + (int64_t(tag[7]) << 14) + (int64_t(tag[8]) << 7) + tag[9]);
    return MpegSource{&stream, stream.GetPosition(), stream.GetSize()};
  }
  if (IsFrameSync(first))
    return MpegSource{&stream, stream.GetPosition(), stream.GetSize()};
  uint8_t pair[2];
  for (int32_t skipped = 0; skipped < kSyncSearchLimit; ++skipped)
  {
    if (Peek(stream, pair, 2) < 2 || (IsFrameSync(pair) && RGetBE16(pair) != 0xFFFF))
      break;
    RSkipForward(stream, 1);
  }
  return WithoutTrailingTag(stream);
}

// Owns the decoder handle.
struct DecoderHolder
{
  mpg123_handle* handle = nullptr;
  ~DecoderHolder()
  {
    if (handle)
    {
      mpg123_close(handle);
      mpg123_delete(handle);
    }
  }
};

mpg123_handle* OpenDecoder()
{
  static const int initialised = mpg123_init();
  if (initialised != MPG123_OK)
    return nullptr;
  int error = MPG123_OK;
  mpg123_handle* handle = mpg123_new(nullptr, &error);
  if (!handle)
    return nullptr;
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  bool ok = mpg123_format_none(handle) == MPG123_OK;
  for (size_t i = 0; ok && i < rateCount; ++i)
    ok = mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK;
  if (!ok || mpg123_open_feed(handle) != MPG123_OK)
  {
    mpg123_delete(handle);
    return nullptr;
  }
  return handle;
}

} // namespace

void RAudioSample::LoadMpeg(RStream& stream)
{
  // Program-stream audio is collected and decoded from memory.
  std::vector<uint8_t> programAudio;
  RMemoryStream demultiplexed;

  const MpegSource source = LocateFrames(stream, demultiplexed, programAudio);

  FrameHeader header;
  if (!ProbeHeader(source, header))
    RThrowInvalidFileContents("Error initializing MPEG decoder.");

  DecoderHolder decoder;
  decoder.handle = OpenDecoder();
  if (!decoder.handle)
    RThrowInvalidFileContents("Error decompressing MPEG stream.");

  int32_t channelCount = header.stereo ? 2 : 1;
  int32_t rate = header.sampleRate;
  // Room for the length the bit rate promises (bounded, as the header may lie); every
  // decoded frame is kept, also beyond it.
  std::vector<uint8_t> pcm;
  const int64_t seconds = stream.GetSize() * 8 / header.bitRate + 1;
  const int64_t expected = seconds * 2 * channelCount * rate;
  // 16-bit samples become floats of twice the size.
  const int64_t pcmLimit = loadLimit / 2 > 0 ? loadLimit / 2 : 0;
  pcm.reserve(size_t(std::min(expected, std::min(kMaxReservation, pcmLimit))));
  std::vector<uint8_t> input(2048);
  uint8_t output[16384];
  RStream& in = *source.stream;
  in.Seek(source.start, RStream::kFromStart);
  int64_t left = source.end - source.start;
  bool finished = false;
  while (!finished)
  {
    const int32_t wanted = int32_t(left < int64_t(input.size()) ? left : int64_t(input.size()));
    const int32_t got = wanted > 0 ? in.Read(input.data(), wanted) : 0;
    left -= got;
    if (got > 0 && mpg123_feed(decoder.handle, input.data(), size_t(got)) != MPG123_OK)
      break;
    for (;;)
    {
      size_t done = 0;
      const int result = mpg123_read(decoder.handle, output, sizeof output, &done);
      if (done > 0)
      {
        if (int64_t(pcm.size() + done) > pcmLimit)
          throw RAudioLoadLimitError(loadLimit);
        if (pcm.size() + done > size_t(INT32_MAX))
        {
          finished = true;
          break;
        }
        pcm.insert(pcm.end(), output, output + done);
      }
      if (result == MPG123_NEW_FORMAT)
      {
        long newRate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(decoder.handle, &newRate, &channels, &encoding) == MPG123_OK && pcm.empty())
        {
          channelCount = channels == 2 ? 2 : 1;
          rate = int32_t(newRate);
        }
        continue;
      }
      if (result == MPG123_OK)
        continue;
      if (result != MPG123_NEED_MORE)
        finished = true;
      break;
    }
    if (got == 0)
      finished = true;
  }

  Clear();
  sampleRate = rate;
  bitsPerSample = 16;
  LoadPCM(pcm.data(), int32_t(pcm.size()), 16, channelCount, false);
}

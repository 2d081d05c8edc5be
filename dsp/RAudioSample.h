#pragma once

#include <cstdint>

#include "foundation/RString.h"
#include "foundation/RTagTable.h"

class RStream;

// A piece of audio in memory: up to eight float channels at a sample rate. Each channel is
// one block of frames + 2 floats with a zero guard value on either side, so data[c][-1] and
// data[c][frames] read 0. Plain value holder; one thread at a time.
class RAudioSample
{
public:
  static constexpr int32_t MaxChannels = 8;
  // Bytes of decoded samples (frames x channels x 4) a load may make unless the caller sets
  // another limit.
  static constexpr int64_t DefaultLoadLimit = int64_t(256) << 20;

  RAudioSample();
  ~RAudioSample();
  RAudioSample(const RAudioSample&) = delete;
  RAudioSample& operator=(const RAudioSample&) = delete;

  // Frees the channels (unless external); keeps the rate and the channel count.
  void Clear();
  // Reallocates unless channels and frames are unchanged and reallocate is clear; the new
  // samples are not initialised. Channels outside 1 ... 8 throw "Invalid channel count.".
  void Allocate(int32_t channelCount, int32_t frameCount);
  void SetFormat(int32_t channelCount, double rate, int32_t frameCount, bool clearSamples);
  void CopyFrom(const RAudioSample& other);
  // Replaces the contents with interleaved little-endian PCM of 8, 16, 24 or 32 bits (32 as
  // float when floatSamples is set); an incomplete last frame is ignored. Any other width
  // throws "Invalid source bitrate." before the sample changes.
  void LoadPCM(const void* bytes, int32_t byteCount, int32_t bits, int32_t channelCount,
               bool floatSamples);

  // Reads an audio file, choosing the reader by the extension (every reader when unknown);
  // a result without frames throws "Empty audio file.". The loaders below clear or reformat
  // the sample and throw RException on bad data, and on a file whose samples would need more
  // than loadLimit bytes (before decoding them where the file announces its length).
  // [GUI thread or a worker; nothing shared]
  void LoadFile(const RString& path);
  void LoadWavFile(const RString& path);
  void LoadAiffFile(const RString& path);
  void LoadRafFile(const RString& path);
  void LoadFlacFile(const RString& path);
  void LoadMpegFile(const RString& path);
  void LoadWav(RStream& stream);
  void LoadAiff(RStream& stream);
  void LoadRaf(RStream& stream);
  void LoadFlac(RStream& stream);
  void LoadMpeg(RStream& stream);

  float* data[MaxChannels];
  float* blocks[MaxChannels];
  int32_t frames;
  double sampleRate;
  int32_t channels;
  float sourceScale;
  int32_t allocatedFrames;
  int32_t bitsPerSample;
  bool floatData;
  bool reallocate;
  RString name;
  // The channel arrays belong to somebody else: Clear does not free them.
  bool externalData;
  RTagTable<8> tags;
  // Bytes of samples the loaders may decode; kept by Clear and CopyFrom.
  int64_t loadLimit;
};

void SwapBytes16(void* values, int32_t count);
void SwapBytes32(void* values, int32_t count);
// Reverses each sample of 2, 3 or 4 bytes in place; other widths change nothing.
void SwapBytesBySampleWidth(void* bytes, int32_t byteCount, int32_t bytesPerSample);
// An 80-bit IEEE extended number stored big-endian (AIFF sample rates).
double ExtendedToDouble(const uint8_t* bytes);

#pragma once

#include <cstdint>
#include <vector>

class RAudioSample;
class RStream;

// Reads a RIFF/WAVE stream of integer or IEEE float PCM. One load, one thread.
class RWaveReader
{
public:
  enum { kIntegerPCM = 0, kFloatPCM = 1 };

  RWaveReader() = default;
  RWaveReader(const RWaveReader&) = delete;
  RWaveReader& operator=(const RWaveReader&) = delete;

  // Walks the chunks up to "data"; the stream is left at the first data byte.
  void ReadHeader(RStream& source);
  // Reads the data chunk into the sample, whose format is already set.
  void ReadSamples(RAudioSample& sample);

  int32_t format = kIntegerPCM;
  RStream* stream = nullptr;
  int32_t channels = 0;
  int32_t bitsPerSample = 0;
  int32_t dataLength = 0;
  int32_t remaining = 0;
  int32_t sampleRate = 0;
  std::vector<uint8_t> buffer;
  bool isFloat = false;
};

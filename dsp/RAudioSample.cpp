#include "dsp/RAudioSample.h"

#include <cmath>
#include <cstring>
#include <new>

#include "dsp/vector/RArrayOperations.h"
#include "foundation/RByteOrder.h"
#include "foundation/RException.h"

namespace {

// Scale factors of the PCM widths (single-precision reciprocals widened to double).
const double kScale8 = 0.007874015718698502;
const double kScale16 = 3.0518509447574615e-05;
const double kScale24 = 1.1920930376163597e-07;
const float kScale32Mono = 4.6566134e-10f;
const double kScale32 = 4.656613150633165e-10;

inline int32_t Read16(const uint8_t* p)
{
  return int16_t(RGetLE16(p));
}

inline int32_t Read24(const uint8_t* p)
{
  const uint32_t u = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
  return int32_t(u << 8) >> 8;
}

inline int32_t Read32(const uint8_t* p)
{
  uint32_t u;
  std::memcpy(&u, p, 4);
  return int32_t(u);
}

inline bool IsAligned(const void* p, size_t alignment)
{
  return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}

} // namespace

RAudioSample::RAudioSample()
  : frames(0), sampleRate(44100.0), channels(1), sourceScale(0.0f), allocatedFrames(0),
    bitsPerSample(16), floatData(true), reallocate(false), externalData(false),
    loadLimit(DefaultLoadLimit)
{
  for (int32_t c = 0; c < MaxChannels; ++c)
  {
    data[c] = nullptr;
    blocks[c] = nullptr;
  }
}

RAudioSample::~RAudioSample()
{
  Clear();
}

void RAudioSample::Clear()
{
  for (int32_t c = 0; c < MaxChannels; ++c)
  {
    if (!externalData)
      delete[] blocks[c];
    blocks[c] = nullptr;
    data[c] = nullptr;
  }
  frames = 0;
  allocatedFrames = 0;
  reallocate = false;
  externalData = false;
}

void RAudioSample::Allocate(int32_t channelCount, int32_t frameCount)
{
  if (channelCount < 1 || channelCount > MaxChannels || frameCount < 0)
    throw RException(RString(), "Invalid channel count.", RException::General);
  if (channelCount == channels && frameCount == frames && !reallocate)
    return;
  Clear();
  channels = channelCount;
  reallocate = false;
  const size_t size = size_t(frameCount) + 2;
  for (int32_t c = 0; c < channelCount; ++c)
  {
    float* block = new float[size];
    block[0] = 0.0f;
    block[size - 1] = 0.0f;
    blocks[c] = block;
    data[c] = block + 1;
  }
  frames = frameCount;
  allocatedFrames = frameCount;
}

void RAudioSample::SetFormat(int32_t channelCount, double rate, int32_t frameCount, bool clearSamples)
{
  if (channelCount != channels || std::fabs(rate - sampleRate) >= 1e-50 || frameCount != frames ||
      reallocate)
  {
    Clear();
    sampleRate = rate;
    // Clear keeps the channel count, so force the allocation.
    reallocate = true;
    Allocate(channelCount, frameCount);
  }
  if (clearSamples)
    for (int32_t c = 0; c < channels; ++c)
      if (data[c])
        std::memset(data[c], 0, sizeof(float) * size_t(frames));
}

void RAudioSample::CopyFrom(const RAudioSample& other)
{
  if (&other == this)
    return;
  Clear();
  sampleRate = other.sampleRate;
  sourceScale = other.sourceScale;
  bitsPerSample = other.bitsPerSample;
  floatData = other.floatData;
  for (int32_t c = 0; c < MaxChannels; ++c)
    data[c] = nullptr;
  externalData = false;
  reallocate = true;
  Allocate(other.channels, other.frames);
  for (int32_t c = 0; c < channels; ++c)
    if (other.data[c])
      std::memcpy(data[c], other.data[c], sizeof(float) * size_t(frames));
    else
      std::memset(data[c], 0, sizeof(float) * size_t(frames));
}

void RAudioSample::LoadPCM(const void* bytes, int32_t byteCount, int32_t bits, int32_t channelCount,
                           bool floatSamples)
{
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    throw RException(RString(), "Invalid source bitrate.", RException::General);
  if (channelCount < 1 || channelCount > MaxChannels)
    throw RException(RString(), "Invalid channel count.", RException::General);
  const int32_t width = bits / 8;
  const int32_t frameCount = byteCount > 0 ? byteCount / (channelCount * width) : 0;
  Allocate(channelCount, frameCount);
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  const int32_t n = channelCount;

  switch (bits)
  {
  case 8:
    for (int32_t f = 0; f < frameCount; ++f)
      for (int32_t c = 0; c < n; ++c)
        data[c][f] = float((int32_t(*p++) - 127) * kScale8);
    break;
  case 16:
    if (n == 1 && IsAligned(p, 2))
      Int16ToFloatScaled(data[0], reinterpret_cast<const int16_t*>(p), frameCount, float(kScale16));
    else if (n == 2)
    {
      float* left = data[0];
      float* right = data[1];
      for (int32_t f = 0; f < frameCount; ++f, p += 4)
      {
        left[f] = float(Read16(p) * kScale16);
        right[f] = float(Read16(p + 2) * kScale16);
      }
    }
    else
      for (int32_t f = 0; f < frameCount; ++f)
        for (int32_t c = 0; c < n; ++c, p += 2)
          data[c][f] = float(Read16(p) * kScale16);
    break;
  case 24:
    for (int32_t f = 0; f < frameCount; ++f)
      for (int32_t c = 0; c < n; ++c, p += 3)
        data[c][f] = float(Read24(p) * kScale24);
    break;
  default:
    if (floatSamples)
    {
      if (n == 1)
        std::memcpy(data[0], p, 4 * size_t(frameCount));
      else if (n == 2)
        Deinterleave32(data[0], data[1], p, 2 * frameCount);
      else
        for (int32_t f = 0; f < frameCount; ++f)
          for (int32_t c = 0; c < n; ++c, p += 4)
            std::memcpy(&data[c][f], p, 4);
    }
    else if (n == 1 && IsAligned(p, 4))
      Int32ToFloatScaled(data[0], reinterpret_cast<const int32_t*>(p), frameCount, kScale32Mono);
    else if (n == 1)
      for (int32_t f = 0; f < frameCount; ++f, p += 4)
        data[0][f] = float(Read32(p)) * kScale32Mono;
    else
      for (int32_t f = 0; f < frameCount; ++f)
        for (int32_t c = 0; c < n; ++c, p += 4)
          data[c][f] = float(Read32(p) * kScale32);
    break;
  }
}

void SwapBytes16(void* values, int32_t count)
{
  uint8_t* p = static_cast<uint8_t*>(values);
  for (int32_t i = 0; i < count; ++i, p += 2)
  {
    const uint8_t t = p[0];
    p[0] = p[1];
    p[1] = t;
  }
}

void SwapBytes32(void* values, int32_t count)
{
  uint8_t* p = static_cast<uint8_t*>(values);
  for (int32_t i = 0; i < count; ++i, p += 4)
  {
    uint32_t v;
    std::memcpy(&v, p, 4);
    v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
  }
}

void SwapBytesBySampleWidth(void* bytes, int32_t byteCount, int32_t bytesPerSample)
{
  if (byteCount <= 0)
    return;
  switch (bytesPerSample)
  {
  case 2:
    SwapBytes16(bytes, byteCount / 2);
    break;
  case 3:
  {
    uint8_t* p = static_cast<uint8_t*>(bytes);
    for (int32_t i = 0; i + 3 <= byteCount; i += 3)
    {
      const uint8_t t = p[i];
      p[i] = p[i + 2];
      p[i + 2] = t;
    }
    break;
  }
  case 4:
    SwapBytes32(bytes, byteCount / 4);
    break;
  default:
    break;
  }
}

double ExtendedToDouble(const uint8_t* bytes)
{
  const bool negative = (bytes[0] & 0x80) != 0;
  const int32_t exponent = ((bytes[0] & 0x7F) << 8) | bytes[1];
  const uint32_t hi = RGetBE32(bytes + 2);
  const uint32_t lo = RGetBE32(bytes + 6);
  double value;
  if (exponent == 0 && hi == 0 && lo == 0)
    value = 0.0;
  else if (exponent == 0x7FFF)
    value = HUGE_VAL;
  else
    value = std::ldexp(double(hi), exponent - 16414) + std::ldexp(double(lo), exponent - 16446);
  return negative ? -value : value;
}

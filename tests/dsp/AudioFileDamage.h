#pragma once
// Small audio files of every format, loads from blocks of their exact size under a load
// limit, and a count of the heap they hold. It replaces operator new, so only one source
// file of a test executable includes it.

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "dsp/RAudioSample.h"
#include "foundation/RException.h"
#include "io/RMemoryStream.h"
#include "support/AudioFileTestSupport.h"
#include "support/SeededRandom.h"

// Every operator new of this program is counted, so that a load's peak heap use can be bounded.
namespace {

std::atomic<int64_t> gLiveBytes{0};
std::atomic<int64_t> gPeakBytes{0};

void* CountedAllocate(size_t size, bool nothrow)
{
  void* block = std::malloc(size ? size : 1);
  if (!block)
  {
    if (nothrow)
      return nullptr;
    throw std::bad_alloc();
  }
  const int64_t live = gLiveBytes.fetch_add(int64_t(malloc_usable_size(block))) + int64_t(malloc_usable_size(block));
  int64_t peak = gPeakBytes.load();
  while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live))
  {
  }
  return block;
}

void CountedFree(void* block) noexcept
{
  if (!block)
    return;
  gLiveBytes.fetch_sub(int64_t(malloc_usable_size(block)));
  std::free(block);
}

} // namespace

void* operator new(size_t size) { return CountedAllocate(size, false); }
void* operator new[](size_t size) { return CountedAllocate(size, false); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size, true); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size, true); }
void operator delete(void* block) noexcept { CountedFree(block); }
void operator delete[](void* block) noexcept { CountedFree(block); }
void operator delete(void* block, size_t) noexcept { CountedFree(block); }
void operator delete[](void* block, size_t) noexcept { CountedFree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { CountedFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { CountedFree(block); }

namespace {

const char* const kNoException = "(no exception)";

// Every fuzzed load runs with this load limit and must stay below the heap ceiling (the
// decoders' own buffers come on top, from malloc).
const int64_t kFuzzLoadLimit = int64_t(4) << 20;
const int64_t kFuzzHeapCeiling = int64_t(16) << 20;

// Heap bytes the action held at most beyond what was held before it.
template <class Action>
int64_t PeakHeapDuring(Action action)
{
  const int64_t before = gLiveBytes.load();
  gPeakBytes.store(before);
  action();
  return gPeakBytes.load() - before;
}

// Loads from a block of exactly the file's size, so that any read past it is a fault the
// sanitizer sees. Returns the message of the RException, or kNoException. Other exceptions
// escape and fail the test.
std::string Load(const Bytes& bytes, StreamLoader loader, RAudioSample& sample)
{
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
  if (!bytes.empty())
    std::memcpy(exact.get(), bytes.data(), bytes.size());
  RMemoryStream stream;
  stream.Attach(exact.get(), int32_t(bytes.size()));
  sample.loadLimit = kFuzzLoadLimit;
  std::string message;
  const int64_t peak = PeakHeapDuring([&] { message = MessageOf([&] { (sample.*loader)(stream); }); });
  EXPECT_LE(peak, kFuzzHeapCeiling) << message;
  EXPECT_LE(int64_t(sample.frames) * sample.channels * 4, kFuzzLoadLimit);
  return message;
}

inline std::string Load(const Bytes& bytes, StreamLoader loader)
{
  RAudioSample sample;
  return Load(bytes, loader, sample);
}

void ExpectSane(const RAudioSample& sample)
{
  ASSERT_GE(sample.channels, 1);
  ASSERT_LE(sample.channels, 8);
  ASSERT_GE(sample.frames, 0);
  // An empty result (which LoadFile refuses) may hold no channel arrays.
  if (sample.frames == 0)
    return;
  for (int32_t c = 0; c < sample.channels; ++c)
  {
    ASSERT_NE(sample.data[c], nullptr);
    EXPECT_EQ(sample.data[c][-1], 0.0f);
    EXPECT_EQ(sample.data[c][sample.frames], 0.0f);
  }
}

Bytes SmallWav()
{
  return WavFile(1, 2, 44100, 16, PcmBytes(TestSignal(50, 2, 16), 16));
}

Bytes SmallAiff()
{
  Bytes data;
  for (int32_t s : TestSignal(50, 2, 16))
    AppendBE16(data, uint32_t(s));
  return AiffFile(2, 44100.0, 16, data);
}

Bytes SmallRaf()
{
  return RafFile(44100, 2, 50, 1.0f, TestSignal(50, 2, 32));
}

Bytes SmallFlac()
{
  return FlacFile(TestSignal(1500, 2, 16), 2, 16, 44100);
}

// Bits written most significant first.
struct BitWriter
{
  Bytes bytes;
  int32_t used = 8;

  void Put(uint64_t value, int32_t count)
  {
    for (int32_t i = count - 1; i >= 0; --i)
    {
      if (used == 8)
      {
        bytes.push_back(0);
        used = 0;
      }
      bytes.back() = uint8_t(bytes.back() | (((value >> i) & 1) << (7 - used)));
      ++used;
    }
  }
};

uint8_t Crc8(const uint8_t* bytes, size_t count)
{
  uint32_t crc = 0;
  for (size_t i = 0; i < count; ++i)
  {
    crc ^= bytes[i];
    for (int32_t bit = 0; bit < 8; ++bit)
      crc = (crc & 0x80) ? ((crc << 1) ^ 0x07) & 0xFF : (crc << 1) & 0xFF;
  }
  return uint8_t(crc);
}

uint16_t Crc16(const uint8_t* bytes, size_t count)
{
  uint32_t crc = 0;
  for (size_t i = 0; i < count; ++i)
  {
    crc ^= uint32_t(bytes[i]) << 8;
    for (int32_t bit = 0; bit < 8; ++bit)
      crc = (crc & 0x8000) ? ((crc << 1) ^ 0x8005) & 0xFFFF : (crc << 1) & 0xFFFF;
  }
  return uint16_t(crc);
}

// A 16-bit 44.1 kHz FLAC stream of silence written frame by frame (each channel one constant
// subframe), so that minutes of audio take a few kilobytes. The STREAMINFO announces
// announcedFrames (0: the length is not announced) and carries no MD5 signature.
Bytes SilentFlac(int32_t channels, int64_t frames, uint64_t announcedFrames, int32_t blockSize = 65535)
{
  BitWriter out;
  for (char c : std::string("fLaC"))
    out.Put(uint8_t(c), 8);
  out.Put(1, 1);
  out.Put(0, 7);
  out.Put(34, 24);
  out.Put(uint32_t(blockSize), 16);
  out.Put(uint32_t(blockSize), 16);
  out.Put(0, 24);
  out.Put(0, 24);
  out.Put(44100, 20);
  out.Put(uint32_t(channels - 1), 3);
  out.Put(15, 5);
  out.Put(announcedFrames, 36);
  out.Put(0, 64);
  out.Put(0, 64);
  for (int64_t done = 0, number = 0; done < frames; ++number)
  {
    const int64_t size = std::min<int64_t>(blockSize, frames - done);
    const size_t start = out.bytes.size();
    out.Put(0xFFF8, 16);
    out.Put(7, 4);  // block size - 1 in 16 bits after the header
    out.Put(9, 4);  // 44.1 kHz
    out.Put(uint32_t(channels - 1), 4);
    out.Put(4, 3);  // 16 bits
    out.Put(0, 1);
    // The frame number, UTF-8 coded (below 2^11 here).
    if (number < 128)
      out.Put(uint64_t(number), 8);
    else
    {
      out.Put(0xC0 | uint64_t(number >> 6), 8);
      out.Put(0x80 | uint64_t(number & 0x3F), 8);
    }
    out.Put(uint64_t(size - 1), 16);
    out.Put(Crc8(out.bytes.data() + start, out.bytes.size() - start), 8);
    for (int32_t c = 0; c < channels; ++c)
      out.Put(0, 24);  // constant subframe of the value 0
    out.Put(Crc16(out.bytes.data() + start, out.bytes.size() - start), 16);
    done += size;
  }
  return out.bytes;
}

// Silent MPEG audio frames built by hand (all side information and allocations zero), so
// that the MPEG loader has seeds without an encoder.
Bytes SilentMpeg(uint8_t second, uint8_t third, uint8_t fourth, int32_t frameLength, int32_t count)
{
  Bytes bytes;
  for (int32_t i = 0; i < count; ++i)
  {
    const size_t start = bytes.size();
    bytes.resize(start + size_t(frameLength), 0);
    bytes[start] = 0xFF;
    bytes[start + 1] = second;
    bytes[start + 2] = third;
    bytes[start + 3] = fourth;
  }
  return bytes;
}

// MPEG-1 layers I to III at 44.1 kHz (mono and stereo) and MPEG-2 layer III at 22.05 kHz.
std::vector<Bytes> SilentMpegSeeds()
{
  return {SilentMpeg(0xFF, 0x90, 0xC0, 312, 12), SilentMpeg(0xFD, 0x80, 0x00, 417, 12),
          SilentMpeg(0xFB, 0x90, 0xC0, 417, 12), SilentMpeg(0xFB, 0x90, 0x00, 417, 12),
          SilentMpeg(0xF3, 0x90, 0x00, 261, 12)};
}

Bytes WithoutAnnouncedLength(Bytes flac)
{
  flac[21] &= 0xF0;
  std::fill(flac.begin() + 22, flac.begin() + 26, 0);
  return flac;
}

} // namespace

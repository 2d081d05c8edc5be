#pragma once

#include <cstdint>

#include "io/RStream.h"

struct z_stream_s;

// Compresses what is written into a target stream (direction 1), or decompresses
// what is read from it (direction 0), in the zlib format. Reading stops at the end of the
// compressed data and leaves the source just behind it (the source must be able to seek
// back over what was read ahead).
class RZLibStream : public RStream
{
public:
  enum { kDecompress = 0, kCompress = 1 };

  RZLibStream(RStream* target, int32_t direction, int32_t quality);
  // Releases the compressor; an unfinished writer is dropped without a throw.
  ~RZLibStream() override;

  RStream* GetSubstream() override;
  void Write(const void* data, int32_t size) override;
  int32_t Read(void* buffer, int32_t size) override;
  int64_t GetPosition() override;
  void Flush() override;
  bool IsEnd() override;
  bool IsOpen() override;
  // A reader reads what is left of the compressed data (within the output limit) and checks
  // it: data cut short or damaged throws "Source compressed stream has invalid content.",
  // and the stream is closed all the same.
  virtual void Close();
  virtual void Finish();

  void Open(RStream* target, int32_t direction, int32_t quality);
  // Bounds what a reader yields since opening: inflating past maxBytes throws
  // "Source compressed stream has invalid content.", having made at most one byte more.
  // Open lifts the bound.
  void SetOutputLimit(int64_t maxBytes);

  // Compression level for a quality 0..100.
  static int32_t LevelForQuality(int32_t quality);

private:
  enum { kHalf = 4096 };

  void Release();
  void ReadToEnd();
  // Moves the source back to just behind the end of the compressed data.
  void GiveBackUnusedInput();

  int32_t m_direction = kDecompress;
  RStream* m_target = nullptr;
  z_stream_s* m_state = nullptr;
  bool m_ended = false;
  uint8_t m_buffer[2 * kHalf];
  int64_t m_total = 0;
  int64_t m_limit = INT64_MAX;
};

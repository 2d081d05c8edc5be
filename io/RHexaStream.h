#pragma once

#include "io/RDispatchStream.h"

// Bytes as hexadecimal text in the target: two digits per byte, high nibble first.
// Positions, sizes and seek offsets count bytes, half the target's characters.
class RHexaStream : public RDispatchStream
{
public:
  explicit RHexaStream(RStream* target) : RDispatchStream(target) {}

  void Write(const void* data, int32_t size) override;
  int32_t Read(void* buffer, int32_t size) override;
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override;
  void Flush() override;
  bool IsEnd() override;
  int64_t GetSize() override;
  bool IsOpen() override;

private:
  RStream& Target();

  // Characters read from the target but not decoded: a Read that meets a bad digit hands
  // out the bytes before it and keeps the rest, so the next Read reports the digit.
  char m_pending[256];
  int32_t m_pendingCount = 0;
};

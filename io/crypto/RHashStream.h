#pragma once

#include <cstdint>
#include <memory>

#include "io/RStream.h"

// A write-only stream that digests every byte written. The base gathers bytes into
// blocks of the kind's size and hands each full block to ProcessBlock.
// Write, Finish, then WriteDigest or GetDigestHex; Init makes it ready again.
// [any thread; one thread at a time per stream]
class RHashStream : public RStream
{
public:
  RHashStream();
  ~RHashStream() override;

  // Throws "Cryptographic hash stream has not been initialized." without a block.
  void Write(const void* data, int32_t size) override;
  bool IsOpen() override;

  virtual void Init();
  // Pads the partial block with zeros and processes it.
  virtual void Finish();
  virtual void WriteDigest(RStream& target) = 0;
  virtual int32_t GetDigestSize() = 0;
  virtual void ProcessBlock(const uint8_t* block);

  // Upper-case hexadecimal digest; Finish first.
  RString GetDigestHex();

protected:
  // A new zeroed block of that many bytes; nothing buffered.
  void SetBlockSize(int32_t size);

  int32_t m_blockSize = 0;
  int32_t m_buffered = 0;
  std::unique_ptr<uint8_t[]> m_block;
};

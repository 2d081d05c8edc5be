#pragma once

#include <cstdint>

#include "io/crypto/RHashStream.h"

// RIPEMD-160 over the base's 64-byte blocks.
class RRIPEMDStream : public RHashStream
{
public:
  RRIPEMDStream();

  void Init() override;
  void Finish() override;
  void WriteDigest(RStream& target) override;
  int32_t GetDigestSize() override;
  void ProcessBlock(const uint8_t* block) override;

private:
  void Compress(const uint32_t* words);

  uint32_t m_state[5];
  uint32_t m_byteCount[2] = {0, 0};
};

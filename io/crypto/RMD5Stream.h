#pragma once

#include <cstdint>

#include "io/crypto/RHashStream.h"

// MD5 (RFC 1321). A non-zero variant number changes the initial words and so gives
// other digests; variant 0 is standard MD5. Set the variant, then Init.
class RMD5Stream : public RHashStream
{
public:
  RMD5Stream();

  void Write(const void* data, int32_t size) override;
  void Init() override;
  void Finish() override;
  void WriteDigest(RStream& target) override;
  int32_t GetDigestSize() override;

  void SetVariant(int32_t variant) { m_variant = variant; }
  int32_t GetVariant() const { return m_variant; }

private:
  void Transform(const uint8_t* block);

  int32_t m_variant = 0;
  uint32_t m_bitCount[2] = {0, 0};
  uint8_t m_buffer[64] = {};
  uint32_t m_state[4];
};

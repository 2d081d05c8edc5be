#pragma once

#include <cstdint>

#include "io/RBufferingStream.h"

// A cipher over the buffering stream: written blocks are encrypted, read blocks decrypted.
// Each kind supplies the block transformations and the five key operations.
class RCryptoStream : public RBufferingStream
{
public:
  explicit RCryptoStream(RStream* target) : RBufferingStream(target) {}

  virtual void SetKeyLength(int32_t bits) = 0;
  virtual void GenerateKey(int32_t option) = 0;
  virtual void WriteKey(RStream& target, bool privateKey) = 0;
  virtual void ReadKey(RStream& source, bool privateKey) = 0;
  virtual void SetKeyText(const RString& text) = 0;
};

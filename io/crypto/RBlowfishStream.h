#pragma once

#include <cstdint>

#include "io/crypto/RCryptoStream.h"

// Blowfish (16 rounds, 8-byte blocks) with a 56-byte key, chained in CBC mode with an
// all-zero initial vector. Block halves are little-endian words: byte 0-3 left, 4-7 right.
// A short last block is XORed with the encryption of the previous cipher block, so the
// output is as long as the input and no byte goes out in the clear. A new key starts
// a new message: the chain begins again from the zero vector.
// The stream starts keyed with 56 zero bytes. [any thread; one thread at a time]
class RBlowfishStream : public RCryptoStream
{
public:
  static constexpr int32_t KeySize = 56;

  explicit RBlowfishStream(RStream* target);

  // Refused: the key length is fixed.
  void SetKeyLength(int32_t bits) override;
  // 56 bytes from the system's strong random generator; the option is ignored.
  void GenerateKey(int32_t option) override;
  void WriteKey(RStream& target, bool privateKey) override;
  // 56 bytes; a source that ends before them throws and the key stays as it was.
  void ReadKey(RStream& source, bool privateKey) override;
  // Key byte i = low byte of character i (up to 56); the rest zero.
  void SetKeyText(const RString& text) override;

  void EncryptBlock(const uint8_t* plain, uint8_t* transformed) override;
  void DecryptBlock(const uint8_t* transformed, uint8_t* plain) override;

  const uint8_t* GetKey() const { return m_key; }

private:
  void SetUpKeySchedule();
  // A new schedule, and the chain restarted.
  void Rekey();
  uint32_t Round(uint32_t x) const;
  void Encipher(uint32_t& left, uint32_t& right) const;
  void Decipher(uint32_t& left, uint32_t& right) const;

  uint8_t m_key[KeySize] = {};
  uint32_t m_p[18];
  uint32_t m_s[4][256];
};

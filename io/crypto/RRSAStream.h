#pragma once

#include <cstdint>

#include "io/crypto/RBigInteger.h"
#include "io/crypto/RCryptoStream.h"

// Raw RSA over the buffering stream: plain blocks of half the modulus length are raised
// to e mod n and written as modulus-length blocks; reading raises them to d. No padding,
// no chaining: equal plain blocks give equal cipher blocks. A short last block is filled
// with zero bytes. Keys are n, then e or d, each little-endian of modulus-length bytes.
// [any thread; one thread at a time]
class RRSAStream : public RCryptoStream
{
public:
  static constexpr int32_t MaxKeyBits = 6400;

  // A key length other than 0 goes to SetKeyLength.
  explicit RRSAStream(RStream* target, int32_t keyBits = 0);

  // Rounds up to a multiple of 64 bits; 1 to MaxKeyBits, else RException (code 2).
  void SetKeyLength(int32_t bits) override;
  // Option 0: e = 65537; otherwise a random prime e as long as the modulus.
  void GenerateKey(int32_t option) override;
  void WriteKey(RStream& target, bool privateKey) override;
  void ReadKey(RStream& source, bool privateKey) override;
  // Refused: there is no text form of an RSA key.
  void SetKeyText(const RString& text) override;

  void EncryptBlock(const uint8_t* plain, uint8_t* transformed) override;
  void DecryptBlock(const uint8_t* transformed, uint8_t* plain) override;

  int32_t GetModulusLength() const { return m_modulusLength; }
  const RBigInteger& GetPublicExponent() const { return m_e; }
  const RBigInteger& GetPrivateExponent() const { return m_d; }
  const RBigInteger& GetModulus() const { return m_n; }

private:
  int32_t m_modulusLength = 0;
  RBigInteger m_e;
  RBigInteger m_d;
  RBigInteger m_n;
  RBigInteger m_input;
  RBigInteger m_result;
};

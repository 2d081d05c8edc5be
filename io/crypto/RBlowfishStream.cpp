#include "io/crypto/RBlowfishStream.h"

#include <cstring>

#include "foundation/RByteOrder.h"
#include "io/crypto/RSystemRandom.h"

namespace
{
#include "io/crypto/RBlowfishTables.inc"
}  // namespace

RBlowfishStream::RBlowfishStream(RStream* target) : RCryptoStream(target)
{
  SetProcessor(new CBCBlockModification);
  SetBlockSizes(8, 8);
  SetUpKeySchedule();
}

void RBlowfishStream::SetKeyLength(int32_t)
{
  ThrowNotImplemented("set crypto key length");
}

void RBlowfishStream::GenerateKey(int32_t)
{
  RFillSystemRandom(m_key, KeySize);
  Rekey();
}

void RBlowfishStream::WriteKey(RStream& target, bool)
{
  target.Write(m_key, KeySize);
}

void RBlowfishStream::ReadKey(RStream& source, bool)
{
  // A key is whole or not taken: a short source leaves the old key in place.
  uint8_t bytes[KeySize];
  int32_t got = 0;
  while (got < KeySize)
  {
    const int32_t n = source.Read(bytes + got, KeySize - got);
    if (n <= 0)
      ThrowReadError();
    got += n;
  }
  std::memcpy(m_key, bytes, KeySize);
  Rekey();
}

void RBlowfishStream::SetKeyText(const RString& text)
{
  std::memset(m_key, 0, KeySize);
  const int32_t n = text.GetLength() < KeySize ? text.GetLength() : KeySize;
  for (int32_t i = 0; i < n; ++i)
    m_key[i] = uint8_t(text.At(i));
  Rekey();
}

void RBlowfishStream::Rekey()
{
  SetUpKeySchedule();
  Restart();
}

void RBlowfishStream::EncryptBlock(const uint8_t* plain, uint8_t* transformed)
{
  uint32_t left = RGetLE32(plain);
  uint32_t right = RGetLE32(plain + 4);
  Encipher(left, right);
  RPutLE32(transformed, left);
  RPutLE32(transformed + 4, right);
}

void RBlowfishStream::DecryptBlock(const uint8_t* transformed, uint8_t* plain)
{
  uint32_t left = RGetLE32(transformed);
  uint32_t right = RGetLE32(transformed + 4);
  Decipher(left, right);
  RPutLE32(plain, left);
  RPutLE32(plain + 4, right);
}

void RBlowfishStream::SetUpKeySchedule()
{
  std::memcpy(m_p, kBlowfishInitialP, sizeof m_p);
  std::memcpy(m_s, kBlowfishInitialS, sizeof m_s);
  for (int32_t j = 0; j < 18; ++j)
  {
    const int32_t k = 4 * j;
    m_p[j] ^= uint32_t(m_key[k % KeySize]) << 24 | uint32_t(m_key[(k + 1) % KeySize]) << 16 |
              uint32_t(m_key[(k + 2) % KeySize]) << 8 | uint32_t(m_key[(k + 3) % KeySize]);
  }
  uint32_t left = 0, right = 0;
  for (int32_t j = 0; j < 18; j += 2)
  {
    Encipher(left, right);
    m_p[j] = left;
    m_p[j + 1] = right;
  }
  for (int32_t box = 0; box < 4; ++box)
    for (int32_t j = 0; j < 256; j += 2)
    {
      Encipher(left, right);
      m_s[box][j] = left;
      m_s[box][j + 1] = right;
    }
}

inline uint32_t RBlowfishStream::Round(uint32_t x) const
{
  return ((m_s[0][x >> 24] + m_s[1][(x >> 16) & 0xFF]) ^ m_s[2][(x >> 8) & 0xFF]) + m_s[3][x & 0xFF];
}

void RBlowfishStream::Encipher(uint32_t& left, uint32_t& right) const
{
  uint32_t l = left, r = right;
  for (int32_t i = 0; i < 16; i += 2)
  {
    l ^= m_p[i];
    r ^= Round(l);
    r ^= m_p[i + 1];
    l ^= Round(r);
  }
  l ^= m_p[16];
  r ^= m_p[17];
  left = r;
  right = l;
}

void RBlowfishStream::Decipher(uint32_t& left, uint32_t& right) const
{
  uint32_t l = left, r = right;
  for (int32_t i = 17; i > 1; i -= 2)
  {
    l ^= m_p[i];
    r ^= Round(l);
    r ^= m_p[i - 1];
    l ^= Round(r);
  }
  l ^= m_p[1];
  r ^= m_p[0];
  left = r;
  right = l;
}

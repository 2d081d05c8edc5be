#include "io/crypto/RBlowfishStream.h"

#include <cstring>

#include "foundation/RByteOrder.h"
#include "io/crypto/RSystemRandom.h"

namespace
{
#include "io/crypto/RBlowfishTables.inc"
}  // namespace

// CBC for whole blocks; a short last block is XORed with E(previous cipher block)
// instead of being left readable.
class RBlowfishStream::ChainingStep : public RBufferingStream::CBCBlockModification
{
public:
  explicit ChainingStep(RBlowfishStream& owner) : m_owner(owner) {}

  void Init(int32_t plainSize, int32_t transformedSize) override
  {
    CBCBlockModification::Init(plainSize, transformedSize);
    std::memset(m_lastCipher, 0, sizeof m_lastCipher);
    std::memset(m_received, 0, sizeof m_received);
  }

  bool BeforeEncode(uint8_t* plain, int32_t& count) override
  {
    if (count >= m_plainSize)
      return CBCBlockModification::BeforeEncode(plain, count);
    ApplyPad(plain, count);
    return false;
  }

  int32_t AfterEncode(uint8_t* transformed) override
  {
    std::memcpy(m_lastCipher, transformed, sizeof m_lastCipher);
    return CBCBlockModification::AfterEncode(transformed);
  }

  bool BeforeDecode(uint8_t* transformed, int32_t& count) override
  {
    if (count >= m_transformedSize)
    {
      std::memcpy(m_received, transformed, sizeof m_received);
      return CBCBlockModification::BeforeDecode(transformed, count);
    }
    ApplyPad(transformed, count);
    return false;
  }

  int32_t AfterDecode(uint8_t* plain) override
  {
    std::memcpy(m_lastCipher, m_received, sizeof m_lastCipher);
    return CBCBlockModification::AfterDecode(plain);
  }

private:
  void ApplyPad(uint8_t* block, int32_t count)
  {
    uint8_t pad[8];
    m_owner.EncryptBlock(m_lastCipher, pad);
    const int32_t n = count < 8 ? count : 8;
    for (int32_t i = 0; i < n; ++i)
      block[i] ^= pad[i];
  }

  RBlowfishStream& m_owner;
  uint8_t m_lastCipher[8] = {};
  uint8_t m_received[8] = {};
};

RBlowfishStream::RBlowfishStream(RStream* target) : RCryptoStream(target)
{
  SetProcessor(new ChainingStep(*this));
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
  SetUpKeySchedule();
}

void RBlowfishStream::WriteKey(RStream& target, bool)
{
  target.Write(m_key, KeySize);
}

void RBlowfishStream::ReadKey(RStream& source, bool)
{
  uint8_t bytes[KeySize];
  const int32_t got = source.Read(bytes, KeySize);
  if (got > 0)
    std::memcpy(m_key, bytes, size_t(got < KeySize ? got : KeySize));
  SetUpKeySchedule();
}

void RBlowfishStream::SetKeyText(const RString& text)
{
  std::memset(m_key, 0, KeySize);
  const int32_t n = text.GetLength() < KeySize ? text.GetLength() : KeySize;
  for (int32_t i = 0; i < n; ++i)
    m_key[i] = uint8_t(text.At(i));
  SetUpKeySchedule();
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

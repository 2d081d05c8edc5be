#include "io/crypto/RRSAStream.h"

#include <vector>

#include "foundation/RByteOrder.h"
#include "foundation/RException.h"
#include "io/RStreamMessage.h"

namespace
{
void LoadLimbs(RBigInteger& value, const uint8_t* bytes, int32_t limbs)
{
  value.SetLength(limbs);
  uint32_t* out = value.GetLimbs();
  for (int32_t i = 0; i < limbs; ++i, bytes += 4)
    out[i] = RGetLE32(bytes);
}

void StoreLimbs(RBigInteger& value, uint8_t* bytes, int32_t limbs)
{
  value.SetLength(limbs);
  const uint32_t* in = value.GetLimbs();
  for (int32_t i = 0; i < limbs; ++i, bytes += 4)
    RPutLE32(bytes, in[i]);
}

bool IsZero(const RBigInteger& value)
{
  for (int32_t i = 0; i < value.GetLength(); ++i)
    if (value.GetLimbs()[i] != 0)
      return false;
  return true;
}

int32_t Larger(int32_t a, int32_t b)
{
  return a > b ? a : b;
}
}  // namespace

RRSAStream::RRSAStream(RStream* target, int32_t keyBits) : RCryptoStream(target)
{
  if (keyBits != 0)
    SetKeyLength(keyBits);
}

void RRSAStream::SetKeyLength(int32_t bits)
{
  if (bits <= 0 || bits > MaxKeyBits)
    throw RException(RString(),
                     StreamMessage("Invalid RSA key length {0}.", RString::FromInteger(bits)),
                     RException::InvalidArgument);
  const int32_t units = (bits + 63) / 64;
  m_modulusLength = 8 * units;
  SetBlockSizes(4 * units, 8 * units);
  m_e.SetLength(2 * units);
  m_d.SetLength(2 * units);
  m_n.SetLength(2 * units);
}

void RRSAStream::GenerateKey(int32_t option)
{
  const int32_t modulusLimbs = m_modulusLength / 4;
  const int32_t primeLimbs = m_modulusLength / 8;
  for (;;)
  {
    RBigInteger p, q;
    p.SetLength(primeLimbs);
    q.SetLength(primeLimbs);
    p.GeneratePrime(50);
    do
      q.GeneratePrime(50);
    while (q.Compare(p) == 0);

    // The primes keep their length unless a carry lengthened one; n and phi hold both.
    const int32_t limbs = Larger(p.GetLength(), q.GetLength());
    p.SetLength(limbs);
    q.SetLength(limbs);
    m_n.SetLength(Larger(2 * limbs, modulusLimbs));
    std::vector<uint32_t> product(size_t(2 * limbs));
    RBigInteger::MultiplyLimbs(product.data(), p.GetLimbs(), q.GetLimbs(), limbs);
    RBigInteger::AssignDigit(m_n.GetLimbs(), 0, m_n.GetLength());
    RBigInteger::AssignLimbs(m_n.GetLimbs(), product.data(), 2 * limbs);

    RBigInteger::SubtractDigit(p.GetLimbs(), p.GetLimbs(), 1, limbs);
    RBigInteger::SubtractDigit(q.GetLimbs(), q.GetLimbs(), 1, limbs);
    RBigInteger phi;
    phi.SetLength(2 * limbs);
    RBigInteger::MultiplyLimbs(phi.GetLimbs(), p.GetLimbs(), q.GetLimbs(), limbs);

    if (option == 0)
    {
      m_e.SetValue(65537);
    }
    else
    {
      m_e.SetLength(modulusLimbs);
      m_e.GeneratePrime(m_modulusLength / 4 + 50);
    }

    const int32_t n = Larger(m_e.GetLength(), phi.GetLength());
    m_e.SetLength(n);
    phi.SetLength(n);
    m_d.SetLength(n);
    RBigInteger::ModInverse(m_d.GetLimbs(), m_e.GetLimbs(), phi.GetLimbs(), n);

    // e x d - 1 must be a multiple of phi (e and phi coprime).
    std::vector<uint32_t> check(size_t(2 * n)), quotient(size_t(2 * n)), remainder(size_t(2 * n));
    RBigInteger::MultiplyLimbs(check.data(), m_e.GetLimbs(), m_d.GetLimbs(), n);
    RBigInteger::SubtractDigit(check.data(), check.data(), 1, 2 * n);
    RBigInteger::Divide(quotient.data(), remainder.data(), check.data(), 2 * n, phi.GetLimbs(), n);
    bool coprime = true;
    for (uint32_t limb : remainder)
      coprime = coprime && limb == 0;
    if (coprime)
      return;
  }
}

void RRSAStream::WriteKey(RStream& target, bool privateKey)
{
  m_n.WriteTo(target);
  (privateKey ? m_d : m_e).WriteTo(target);
}

void RRSAStream::ReadKey(RStream& source, bool privateKey)
{
  m_n.ReadFrom(source);
  (privateKey ? m_d : m_e).ReadFrom(source);
}

void RRSAStream::SetKeyText(const RString&)
{
  ThrowNotImplemented("set crypto-stream key in text form");
}

void RRSAStream::EncryptBlock(const uint8_t* plain, uint8_t* transformed)
{
  if (IsZero(m_n) || IsZero(m_e))
    throw RException(RString(), StreamMessage("The RSA key has not been set."), RException::NotInitialized);
  LoadLimbs(m_input, plain, m_modulusLength / 8);
  m_result.ModExp(m_input, m_e, m_n);
  StoreLimbs(m_result, transformed, m_modulusLength / 4);
}

void RRSAStream::DecryptBlock(const uint8_t* transformed, uint8_t* plain)
{
  if (IsZero(m_n) || IsZero(m_d))
    throw RException(RString(), StreamMessage("The RSA key has not been set."), RException::NotInitialized);
  LoadLimbs(m_input, transformed, m_modulusLength / 4);
  m_result.ModExp(m_input, m_d, m_n);
  StoreLimbs(m_result, plain, m_modulusLength / 8);
}

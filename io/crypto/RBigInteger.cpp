#include "io/crypto/RBigInteger.h"

#include <cstring>
#include <initializer_list>

#include "foundation/RByteOrder.h"
#include "foundation/RChar.h"
#include "foundation/RException.h"
#include "io/RStream.h"
#include "io/RStreamMessage.h"
#include "io/crypto/RSystemRandom.h"

namespace
{
[[noreturn]] void ThrowTooLarge()
{
  throw RException(RString(), StreamMessage("Big integer is too large for this operation."),
                   RException::InvalidArgument);
}

// Limbs up to the highest non-zero one.
int32_t SignificantLength(const uint32_t* limbs, int32_t n)
{
  while (n > 0 && limbs[n - 1] == 0)
    --n;
  return n;
}

int32_t LeadingZeros(uint32_t value)
{
  return value == 0 ? 32 : __builtin_clz(value);
}

bool IsDigit(const uint32_t* limbs, int32_t n, uint32_t digit)
{
  if (n <= 0)
    return digit == 0;
  if (limbs[0] != digit)
    return false;
  return SignificantLength(limbs + 1, n - 1) == 0;
}

// The odd primes up to 107, for trial division.
constexpr uint32_t kSmallPrimes[] = {3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47,
                                     53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107};
}  // namespace

RBigInteger::~RBigInteger()
{
  delete[] m_limbs;
}

void RBigInteger::SetLength(int32_t n)
{
  if (n < 0)
    n = 0;
  if (n == m_length)
    return;
  if (n > m_capacity)
  {
    uint32_t* limbs = new uint32_t[n];
    if (m_length > 0)
      std::memcpy(limbs, m_limbs, sizeof(uint32_t) * size_t(m_length));
    delete[] m_limbs;
    m_limbs = limbs;
    m_capacity = n;
  }
  if (n > m_length)
    std::memset(m_limbs + m_length, 0, sizeof(uint32_t) * size_t(n - m_length));
  m_length = n;
}

void RBigInteger::SetValue(uint32_t value)
{
  if (m_length < 1)
    SetLength(1);
  AssignDigit(m_limbs, value, m_length);
}

void RBigInteger::WriteTo(RStream& target) const
{
  for (int32_t i = 0; i < m_length; ++i)
  {
    const uint32_t limb = m_limbs[i];
    uint8_t bytes[4];
    RPutLE32(bytes, limb);
    target.Write(bytes, 4);
  }
}

void RBigInteger::ReadFrom(RStream& source)
{
  for (int32_t i = 0; i < m_length; ++i)
  {
    uint8_t bytes[4];
    if (source.Read(bytes, 4) != 4)
      RStream::ThrowReadError();
    m_limbs[i] = RGetLE32(bytes);
  }
}

int32_t RBigInteger::Compare(const RBigInteger& other) const
{
  const int32_t n = m_length > other.m_length ? m_length : other.m_length;
  for (int32_t i = n - 1; i >= 0; --i)
  {
    const uint32_t a = i < m_length ? m_limbs[i] : 0;
    const uint32_t b = i < other.m_length ? other.m_limbs[i] : 0;
    if (a != b)
      return a > b ? 1 : -1;
  }
  return 0;
}

void RBigInteger::ModExp(RBigInteger& base, RBigInteger& exponent, RBigInteger& modulus)
{
  int32_t n = m_length;
  for (const RBigInteger* value : {&base, &exponent, &modulus})
    if (value->m_length > n)
      n = value->m_length;
  SetLength(n);
  base.SetLength(n);
  exponent.SetLength(n);
  modulus.SetLength(n);
  ModExpLimbs(m_limbs, base.m_limbs, exponent.m_limbs, modulus.m_limbs, n);
}

void RBigInteger::FillRandom()
{
  if (m_length > 0)
    RFillSystemRandom(m_limbs, sizeof(uint32_t) * size_t(m_length));
}

void RBigInteger::GeneratePrime(int32_t rounds)
{
  if (m_length == 0)
    throw RException(RString(), StreamMessage("Big integer object has not been initialized."),
                     RException::General);
  if (m_length > MaxModularLimbs)
    ThrowTooLarge();
  FillRandom();
  m_limbs[0] |= 1;
  for (;;)
  {
    const uint32_t two = 2;
    uint32_t carry = two;
    for (int32_t i = 0; i < m_length && carry; ++i)
    {
      const uint32_t sum = m_limbs[i] + carry;
      carry = sum < carry ? 1 : 0;
      m_limbs[i] = sum;
    }
    if (carry)
    {
      if (m_length >= MaxModularLimbs)
        ThrowTooLarge();
      SetLength(m_length + 1);
      m_limbs[m_length - 1] = 1;
    }
    m_limbs[m_length - 1] |= 0xC0000000u;
    if (IsProbablePrime(m_limbs, m_length, rounds) == 1)
      return;
  }
}

RString RBigInteger::ToHexText() const
{
  RString text;
  if (m_length == 0)
    return text;
  char16_t* out = text.GetBuffer(8 * m_length);
  int32_t k = 0;
  for (int32_t i = m_length - 1; i >= 0; --i)
    for (int32_t shift = 28; shift >= 0; shift -= 4)
      out[k++] = char16_t(RChar::HexDigit(m_limbs[i] >> shift));
  text.SetLength(k);
  return text;
}

uint32_t RBigInteger::AddLimbs(uint32_t* a, const uint32_t* b, const uint32_t* c, int32_t n)
{
  uint64_t carry = 0;
  for (int32_t i = 0; i < n; ++i)
  {
    const uint64_t sum = uint64_t(b[i]) + c[i] + carry;
    a[i] = uint32_t(sum);
    carry = sum >> 32;
  }
  return uint32_t(carry);
}

uint32_t RBigInteger::SubtractLimbs(uint32_t* a, const uint32_t* b, const uint32_t* c, int32_t n)
{
  uint32_t borrow = 0;
  for (int32_t i = 0; i < n; ++i)
  {
    const uint64_t difference = uint64_t(b[i]) - c[i] - borrow;
    a[i] = uint32_t(difference);
    borrow = uint32_t(difference >> 63);
  }
  return borrow;
}

uint32_t RBigInteger::SubtractDigit(uint32_t* a, const uint32_t* b, uint32_t digit, int32_t n)
{
  uint32_t borrow = digit;
  for (int32_t i = 0; i < n; ++i)
  {
    const uint32_t value = b[i];
    a[i] = value - borrow;
    borrow = value < borrow ? 1 : 0;
  }
  return borrow;
}

int32_t RBigInteger::CompareLimbs(const uint32_t* b, const uint32_t* c, int32_t n)
{
  for (int32_t i = n - 1; i >= 0; --i)
    if (b[i] != c[i])
      return b[i] > c[i] ? 1 : -1;
  return 0;
}

void RBigInteger::AssignDigit(uint32_t* a, uint32_t digit, int32_t n)
{
  if (n <= 0)
    return;
  a[0] = digit;
  for (int32_t i = 1; i < n; ++i)
    a[i] = 0;
}

void RBigInteger::AssignLimbs(uint32_t* a, const uint32_t* b, int32_t n)
{
  if (n > 0 && a != b)
    std::memmove(a, b, sizeof(uint32_t) * size_t(n));
}

uint32_t RBigInteger::ShiftLeft(uint32_t* a, const uint32_t* b, uint32_t shift, int32_t n)
{
  if (shift >= 32)
    return 0;
  if (shift == 0)
  {
    AssignLimbs(a, b, n);
    return 0;
  }
  uint32_t carry = 0;
  for (int32_t i = 0; i < n; ++i)
  {
    const uint32_t value = b[i];
    a[i] = value << shift | carry;
    carry = value >> (32 - shift);
  }
  return carry;
}

uint32_t RBigInteger::ShiftRight(uint32_t* a, const uint32_t* b, uint32_t shift, int32_t n)
{
  if (shift >= 32)
    return 0;
  if (shift == 0)
  {
    AssignLimbs(a, b, n);
    return 0;
  }
  uint32_t carry = 0;
  for (int32_t i = n - 1; i >= 0; --i)
  {
    const uint32_t value = b[i];
    a[i] = value >> shift | carry;
    carry = value << (32 - shift);
  }
  return carry;
}

void RBigInteger::MultiplyDigits(uint32_t product[2], uint32_t x, uint32_t y)
{
  const uint64_t p = uint64_t(x) * y;
  product[0] = uint32_t(p);
  product[1] = uint32_t(p >> 32);
}

void RBigInteger::MultiplyLimbs(uint32_t* a, const uint32_t* b, const uint32_t* c, int32_t n)
{
  if (n <= 0)
    return;
  AssignDigit(a, 0, 2 * n);
  for (int32_t j = 0; j < n; ++j)
  {
    const uint32_t digit = c[j];
    if (digit == 0)
      continue;
    uint64_t carry = 0;
    for (int32_t i = 0; i < n; ++i)
    {
      const uint64_t t = uint64_t(b[i]) * digit + a[i + j] + carry;
      a[i + j] = uint32_t(t);
      carry = t >> 32;
    }
    a[j + n] = uint32_t(carry);
  }
}

uint32_t RBigInteger::SubtractDigitMultiple(uint32_t* a, const uint32_t* b, uint32_t digit, int32_t n,
                                            uint32_t high)
{
  if (digit == 0)
    return high;
  uint64_t carry = 0;
  for (int32_t i = 0; i < n; ++i)
  {
    const uint64_t p = uint64_t(digit) * b[i] + carry;
    const uint32_t low = uint32_t(p);
    carry = p >> 32;
    const uint32_t value = a[i];
    a[i] = value - low;
    if (value < low)
      ++carry;
  }
  return high - uint32_t(carry);
}

int32_t RBigInteger::DivideDigits(const uint32_t value[2], uint32_t divisor, uint32_t& quotient,
                                  uint32_t& remainder)
{
  if ((divisor & 0x80000000u) == 0 || value[1] >= divisor)
  {
    quotient = 0;
    remainder = 0;
    return -1;
  }
  const uint64_t v = uint64_t(value[1]) << 32 | value[0];
  quotient = uint32_t(v / divisor);
  remainder = uint32_t(v % divisor);
  return 0;
}

uint32_t RBigInteger::DivideByDigit(uint32_t* q, const uint32_t* b, uint32_t digit, int32_t n)
{
  if (n <= 0)
    return 0;
  if (digit == 0)
  {
    AssignDigit(q, 0, n);
    return 0;
  }
  uint32_t remainder = 0;
  for (int32_t i = n - 1; i >= 0; --i)
  {
    const uint64_t value = uint64_t(remainder) << 32 | b[i];
    q[i] = uint32_t(value / digit);
    remainder = uint32_t(value % digit);
  }
  return remainder;
}

int32_t RBigInteger::Divide(uint32_t* q, uint32_t* r, const uint32_t* b, int32_t bn, const uint32_t* d,
                            int32_t dn)
{
  const int32_t dl = SignificantLength(d, dn);
  const int32_t bl = SignificantLength(b, bn);
  if (bl > MaxDivideLimbs || (dl > MaxDivideLimbs && dl <= bl))
    ThrowTooLarge();
  uint32_t u[MaxDivideLimbs + 1];
  uint32_t v[MaxDivideLimbs];
  AssignLimbs(u, b, bl);
  if (dl <= bl)
    AssignLimbs(v, d, dl);
  AssignDigit(q, 0, bn);
  AssignDigit(r, 0, bn);
  if (dl == 0)
    return -1;
  if (dl > bl)
  {
    AssignLimbs(r, u, bl);
    return 0;
  }
  if (dl == 1)
  {
    r[0] = DivideByDigit(q, u, v[0], bl);
    return 0;
  }
  if (dl == bl)
  {
    const int32_t order = CompareLimbs(u, v, bl);
    if (order < 0)
    {
      AssignLimbs(r, u, bl);
      return 0;
    }
    if (order == 0)
    {
      q[0] = 1;
      return 0;
    }
  }
  // Knuth's Algorithm D.
  const uint32_t shift = uint32_t(LeadingZeros(v[dl - 1]));
  ShiftLeft(v, v, shift, dl);
  u[bl] = ShiftLeft(u, u, shift, bl);
  const uint64_t top = v[dl - 1];
  const uint64_t second = v[dl - 2];
  for (int32_t j = bl - dl; j >= 0; --j)
  {
    const uint64_t numerator = uint64_t(u[j + dl]) << 32 | u[j + dl - 1];
    uint64_t estimate = numerator / top;
    uint64_t rest = numerator % top;
    while (estimate >> 32 || estimate * second > (rest << 32 | u[j + dl - 2]))
    {
      --estimate;
      rest += top;
      if (rest >> 32)
        break;
    }
    const uint32_t digit = uint32_t(estimate);
    // u[j..j+dl] -= digit x v, tracking whether the partial remainder went negative.
    uint64_t carry = 0;
    for (int32_t i = 0; i < dl; ++i)
    {
      const uint64_t p = uint64_t(digit) * v[i] + carry;
      const uint32_t low = uint32_t(p);
      carry = p >> 32;
      const uint32_t value = u[i + j];
      u[i + j] = value - low;
      if (value < low)
        ++carry;
    }
    const bool negative = carry > u[j + dl];
    u[j + dl] = uint32_t(u[j + dl] - carry);
    q[j] = digit;
    if (negative)
    {
      --q[j];
      u[j + dl] += AddLimbs(u + j, u + j, v, dl);
    }
  }
  ShiftRight(r, u, shift, dl);
  return 0;
}

void RBigInteger::ModMultiply(uint32_t* a, const uint32_t* b, const uint32_t* c, const uint32_t* m,
                              int32_t n)
{
  if (n <= 0)
    return;
  if (n > MaxModularLimbs)
    ThrowTooLarge();
  uint32_t scratch[3 * MaxDivideLimbs];
  uint32_t* product = scratch;
  uint32_t* quotient = scratch + MaxDivideLimbs;
  uint32_t* remainder = scratch + 2 * MaxDivideLimbs;
  MultiplyLimbs(product, b, c, n);
  Divide(quotient, remainder, product, 2 * n, m, n);
  AssignLimbs(a, remainder, n);
}

void RBigInteger::ModInverse(uint32_t* a, const uint32_t* b, const uint32_t* c, int32_t n)
{
  if (n <= 0)
    return;
  if (n > MaxModularLimbs)
    ThrowTooLarge();
  constexpr int32_t size = MaxModularLimbs + 1;
  uint32_t x[size], y[size], rr[size], t[size], quotient[size], m[size];
  uint32_t z[2 * size];
  AssignDigit(x, 1, n);
  AssignDigit(y, 0, n);
  AssignLimbs(rr, b, n);
  AssignLimbs(t, c, n);
  int32_t sign = 1;
  while (SignificantLength(t, n) > 0)
  {
    Divide(quotient, m, rr, n, t, n);
    MultiplyLimbs(z, quotient, y, n);
    AddLimbs(z, z, x, n);
    AssignLimbs(x, y, n);
    AssignLimbs(y, z, n);
    AssignLimbs(rr, t, n);
    AssignLimbs(t, m, n);
    sign = -sign;
  }
  if (sign > 0)
    AssignLimbs(a, x, n);
  else
    SubtractLimbs(a, c, x, n);
}

int32_t RBigInteger::ModExpLimbs(uint32_t* a, const uint32_t* b, const uint32_t* c, const uint32_t* m,
                                 int32_t n)
{
  if (n <= 0)
    return -1;
  if (n > MaxModularLimbs)
    ThrowTooLarge();
  uint32_t base[MaxModularLimbs];
  uint32_t result[MaxModularLimbs];
  uint32_t quotient[MaxModularLimbs];
  // The base reduced first, so that an exponent of 1 also gives a value below m.
  Divide(quotient, base, b, n, m, n);
  const int32_t el = SignificantLength(c, n);
  if (el == 0)
  {
    AssignDigit(result, 1, n);
    Divide(quotient, result, result, n, m, n);
    AssignLimbs(a, result, n);
    return 0;
  }
  int32_t bit = 31 - LeadingZeros(c[el - 1]);
  AssignLimbs(result, base, n);
  for (int32_t limb = el - 1; limb >= 0; --limb)
  {
    for (--bit; bit >= 0; --bit)
    {
      ModMultiply(result, result, result, m, n);
      if ((c[limb] >> bit) & 1)
        ModMultiply(result, result, base, m, n);
    }
    bit = 32;
  }
  AssignLimbs(a, result, n);
  return 0;
}

int32_t RBigInteger::IsProbablePrime(const uint32_t* limbs, int32_t n, int32_t rounds)
{
  n = SignificantLength(limbs, n);
  if (n == 0)
    return 0;
  if (n > MaxModularLimbs)
    ThrowTooLarge();
  if (n == 1 && limbs[0] < 3)
    return limbs[0] == 2 ? 1 : 0;
  if ((limbs[0] & 1) == 0)
    return 0;
  uint32_t quotient[MaxModularLimbs];
  for (const uint32_t prime : kSmallPrimes)
    if (DivideByDigit(quotient, limbs, prime, n) == 0)
      return IsDigit(limbs, n, prime) ? 1 : 0;

  // n - 1 = d x 2^s with d odd.
  uint32_t nMinusOne[MaxModularLimbs];
  uint32_t d[MaxModularLimbs];
  SubtractDigit(nMinusOne, limbs, 1, n);
  AssignLimbs(d, nMinusOne, n);
  int32_t s = 0;
  while ((d[0] & 1) == 0)
  {
    ShiftRight(d, d, 1, n);
    ++s;
  }
  uint32_t base[MaxModularLimbs];
  uint32_t x[MaxModularLimbs];
  for (int32_t round = 0; round < rounds; ++round)
  {
    // A base from 2 to min(n - 2, 2^32 - 1); n is above 107 here.
    const uint32_t span = n == 1 ? limbs[0] - 4 : 0xFFFFFFFDu;
    AssignDigit(base, RandomInRange(2, span), n);
    ModExpLimbs(x, base, d, limbs, n);
    if (IsDigit(x, n, 1) || CompareLimbs(x, nMinusOne, n) == 0)
      continue;
    bool passed = false;
    for (int32_t i = 1; i < s && !passed; ++i)
    {
      ModMultiply(x, x, x, limbs, n);
      if (CompareLimbs(x, nMinusOne, n) == 0)
        passed = true;
      else if (IsDigit(x, n, 1))
        return 0;
    }
    if (!passed)
      return 0;
  }
  return 1;
}

uint32_t RBigInteger::RandomInRange(uint32_t low, uint32_t span)
{
  if (span > 0xFFFFFFFFu - low)
    span = 0xFFFFFFFFu - low;
  const uint64_t range = uint64_t(span) + 1;
  // Rejection keeps the draw uniform.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  for (;;)
  {
    uint64_t r = 0;
    RFillSystemRandom(&r, sizeof r);
    if (r < limit)
      return low + uint32_t(r % range);
  }
}

#include "io/crypto/RMD5Stream.h"

#include <bit>
#include <cstring>

#include "foundation/RByteOrder.h"

namespace
{
constexpr uint32_t kInitial[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
// Per-word multipliers of the variant number.
constexpr uint32_t kVariantMultiplier[4] = {0x9E3779B9, 0x7F4A7C15, 0x85EBCA6B, 0xC2B2AE35};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr uint8_t kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

}  // namespace

RMD5Stream::RMD5Stream()
{
  std::memcpy(m_state, kInitial, sizeof m_state);
}

void RMD5Stream::Init()
{
  m_bitCount[0] = m_bitCount[1] = 0;
  for (int32_t i = 0; i < 4; ++i)
    m_state[i] = kInitial[i] + uint32_t(m_variant) * kVariantMultiplier[i];
}

void RMD5Stream::Write(const void* data, int32_t size)
{
  if (size <= 0)
    return;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  const uint32_t length = uint32_t(size);
  uint32_t index = (m_bitCount[0] >> 3) & 63;
  const uint32_t low = m_bitCount[0] + (length << 3);
  if (low < m_bitCount[0])
    ++m_bitCount[1];
  m_bitCount[0] = low;
  m_bitCount[1] += length >> 29;

  uint32_t i = 0;
  const uint32_t room = 64 - index;
  if (length >= room)
  {
    std::memcpy(m_buffer + index, bytes, room);
    Transform(m_buffer);
    for (i = room; i + 63 < length; i += 64)
      Transform(bytes + i);
    index = 0;
  }
  std::memcpy(m_buffer + index, bytes + i, length - i);
}

void RMD5Stream::Finish()
{
  uint8_t bits[8];
  RPutLE32(bits, m_bitCount[0]);
  RPutLE32(bits + 4, m_bitCount[1]);
  static const uint8_t padding[64] = {0x80};
  const uint32_t index = (m_bitCount[0] >> 3) & 63;
  Write(padding, int32_t(index < 56 ? 56 - index : 120 - index));
  std::memcpy(m_buffer + 56, bits, 8);
  Transform(m_buffer);
}

void RMD5Stream::WriteDigest(RStream& target)
{
  uint8_t digest[16];
  for (int32_t i = 0; i < 4; ++i)
    RPutLE32(digest + 4 * i, m_state[i]);
  target.Write(digest, 16);
}

int32_t RMD5Stream::GetDigestSize()
{
  return 16;
}

void RMD5Stream::Transform(const uint8_t* block)
{
  uint32_t x[16];
  for (int32_t i = 0; i < 16; ++i)
    x[i] = RGetLE32(block + 4 * i);
  uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
  for (int32_t i = 0; i < 64; ++i)
  {
    const int32_t round = i >> 4;
    uint32_t f;
    int32_t g;
    switch (round)
    {
    case 0: f = (b & c) | (~b & d); g = i; break;
    case 1: f = (d & b) | (~d & c); g = (5 * i + 1) & 15; break;
    case 2: f = b ^ c ^ d; g = (3 * i + 5) & 15; break;
    default: f = c ^ (b | ~d); g = (7 * i) & 15; break;
    }
    const uint32_t rotated = std::rotl(a + f + kSine[i] + x[g], kShift[round][i & 3]);
    a = d;
    d = c;
    c = b;
    b += rotated;
  }
  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
}

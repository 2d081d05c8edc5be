#include "io/crypto/RRIPEMDStream.h"

#include <bit>
#include <cstring>

#include "foundation/RByteOrder.h"

namespace
{
constexpr uint32_t kInitial[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

// Message word order and rotations of the left and right lines.
constexpr uint8_t kLeftWord[80] = {
    0, 1,  2,  3,  4,  5,  6,  7,  8, 9, 10, 11, 12, 13, 14, 15, 7,  4,  13, 1,  10, 6,  15, 3,  12, 0, 9,
    5, 2,  14, 11, 8,  3,  10, 14, 4, 9, 15, 8,  1,  2,  7,  0,  6, 13, 11, 5,  12, 1,  9,  11, 10, 0, 8,
    12, 4, 13, 3,  7,  15, 14, 5,  6, 2, 4,  0,  5,  9,  7,  12, 2,  10, 14, 1,  3,  8,  11, 6,  15, 13};
constexpr uint8_t kRightWord[80] = {
    5,  14, 7,  0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12, 6,  11, 3,  7,  0,  13, 5,  10, 14, 15, 8,
    12, 4,  9,  1, 2, 15, 5,  1,  3,  7,  14, 6,  9,  11, 8,  12, 2,  10, 0,  4,  13, 8,  6,  4,  1,  3,  11,
    15, 0,  5,  12, 2, 13, 9,  7,  10, 14, 12, 15, 10, 4,  1,  5,  8,  7,  6,  2,  13, 14, 0,  3,  9,  11};
constexpr uint8_t kLeftShift[80] = {
    11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15,
    9,  11, 7,  13, 12, 11, 13, 6,  7,  14, 9,  13, 15, 14, 8,  13, 6,  5,  12, 7,  5,  11, 12, 14, 15, 14, 15,
    9,  8,  9,  14, 5,  6,  8,  6,  5,  12, 9,  15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr uint8_t kRightShift[80] = {
    8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,  9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12,
    7,  6,  15, 13, 11, 9,  7,  15, 11, 8,  6,  6,  14, 12, 13, 5,  14, 13, 13, 7,  5,  15, 5,  8,  11, 14, 14,
    6,  14, 6,  9,  12, 9,  12, 5,  15, 8,  8,  5,  12, 9,  12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};
constexpr uint32_t kLeftConstant[5] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E};
constexpr uint32_t kRightConstant[5] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0x00000000};

// The five boolean functions, by round.
inline uint32_t Mix(int32_t round, uint32_t x, uint32_t y, uint32_t z)
{
  switch (round)
  {
  case 0: return x ^ y ^ z;
  case 1: return (x & y) | (~x & z);
  case 2: return (x | ~y) ^ z;
  case 3: return (x & z) | (y & ~z);
  default: return x ^ (y | ~z);
  }
}

void ReadWords(uint32_t* words, const uint8_t* block)
{
  for (int32_t i = 0; i < 16; ++i)
    words[i] = RGetLE32(block + 4 * i);
}
}  // namespace

RRIPEMDStream::RRIPEMDStream()
{
  SetBlockSize(64);
  std::memcpy(m_state, kInitial, sizeof m_state);
}

void RRIPEMDStream::Init()
{
  std::memcpy(m_state, kInitial, sizeof m_state);
  m_byteCount[0] = m_byteCount[1] = 0;
  m_buffered = 0;
}

void RRIPEMDStream::ProcessBlock(const uint8_t* block)
{
  uint32_t words[16];
  ReadWords(words, block);
  Compress(words);
  const uint32_t low = m_byteCount[0] + 64;
  if (low < m_byteCount[0])
    ++m_byteCount[1];
  m_byteCount[0] = low;
}

void RRIPEMDStream::Finish()
{
  uint32_t totalLow = m_byteCount[0] + uint32_t(m_buffered);
  uint32_t totalHigh = m_byteCount[1] + (totalLow < m_byteCount[0] ? 1 : 0);
  uint32_t words[16] = {};
  for (int32_t i = 0; i < m_buffered; ++i)
    words[i >> 2] |= uint32_t(m_block[i]) << (8 * (i & 3));
  words[m_buffered >> 2] |= uint32_t(0x80) << (8 * (m_buffered & 3));
  if (m_buffered > 55)
  {
    Compress(words);
    std::memset(words, 0, sizeof words);
  }
  words[14] = totalLow << 3;
  words[15] = totalHigh << 3 | totalLow >> 29;
  Compress(words);
  m_buffered = 0;
}

void RRIPEMDStream::WriteDigest(RStream& target)
{
  uint8_t digest[20];
  for (int32_t i = 0; i < 5; ++i)
    RPutLE32(digest + 4 * i, m_state[i]);
  target.Write(digest, 20);
}

int32_t RRIPEMDStream::GetDigestSize()
{
  return 20;
}

void RRIPEMDStream::Compress(const uint32_t* x)
{
  uint32_t al = m_state[0], bl = m_state[1], cl = m_state[2], dl = m_state[3], el = m_state[4];
  uint32_t ar = al, br = bl, cr = cl, dr = dl, er = el;
  for (int32_t j = 0; j < 80; ++j)
  {
    const int32_t round = j >> 4;
    uint32_t t = std::rotl(al + Mix(round, bl, cl, dl) + x[kLeftWord[j]] + kLeftConstant[round], kLeftShift[j]) + el;
    al = el;
    el = dl;
    dl = std::rotl(cl, 10);
    cl = bl;
    bl = t;
    t = std::rotl(ar + Mix(4 - round, br, cr, dr) + x[kRightWord[j]] + kRightConstant[round], kRightShift[j]) + er;
    ar = er;
    er = dr;
    dr = std::rotl(cr, 10);
    cr = br;
    br = t;
  }
  const uint32_t t = m_state[1] + cl + dr;
  m_state[1] = m_state[2] + dl + er;
  m_state[2] = m_state[3] + el + ar;
  m_state[3] = m_state[4] + al + br;
  m_state[4] = m_state[0] + bl + cr;
  m_state[0] = t;
}

#include "io/RHexaStream.h"

#include <cstring>

#include "foundation/RChar.h"
#include "foundation/RException.h"
#include "io/RStreamMessage.h"

namespace
{
bool IsHexDigit(char c)
{
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int32_t DigitValue(char c)
{
  return RChar(static_cast<char16_t>(static_cast<uint8_t>(c))).HexDigitValue();
}
}

RStream& RHexaStream::Target()
{
  if (!m_target)
    throw RException(RString(), StreamMessage("Hexadecimal stream has no target."), RException::NotInitialized);
  return *m_target;
}

void RHexaStream::Write(const void* data, int32_t size)
{
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  char text[256];
  while (size > 0)
  {
    const int32_t count = size < 128 ? size : 128;
    for (int32_t i = 0; i < count; ++i)
    {
      text[2 * i] = RChar::HexDigit(bytes[i] >> 4);
      text[2 * i + 1] = RChar::HexDigit(bytes[i]);
    }
    Target().Write(text, 2 * count);
    bytes += count;
    size -= count;
  }
}

int32_t RHexaStream::Read(void* buffer, int32_t size)
{
  if (size < 1)
    return 0;
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  int32_t total = 0;
  char text[256];
  while (total < size)
  {
    const int32_t count = size - total < 128 ? size - total : 128;
    int32_t got = m_pendingCount < 2 * count ? m_pendingCount : 2 * count;
    std::memcpy(text, m_pending, static_cast<size_t>(got));
    std::memmove(m_pending, m_pending + got, static_cast<size_t>(m_pendingCount - got));
    m_pendingCount -= got;
    if (got < 2 * count)
    {
      const int32_t read = Target().Read(text + got, 2 * count - got);
      if (read > 0)
        got += read;
    }
    const int32_t pairs = got / 2;
    for (int32_t i = 0; i < pairs; ++i)
    {
      const char high = text[2 * i];
      const char low = text[2 * i + 1];
      if (!IsHexDigit(high) || !IsHexDigit(low))
      {
        // Kept in front of what is still pending, in order.
        const int32_t rest = got - 2 * i;
        std::memmove(m_pending + rest, m_pending, static_cast<size_t>(m_pendingCount));
        std::memcpy(m_pending, text + 2 * i, static_cast<size_t>(rest));
        m_pendingCount += rest;
        if (total > 0)
          return total;
        DigitValue(IsHexDigit(high) ? low : high);  // throws the digit's message
      }
      bytes[total++] = static_cast<uint8_t>(DigitValue(high) * 16 + DigitValue(low));
    }
    if (pairs < count)
      break;
  }
  return total;
}

void RHexaStream::Seek(int64_t offset, int32_t origin)
{
  // Offsets count bytes, like positions and sizes; from the current place they count from
  // the first character not decoded.
  RStream& target = Target();
  target.Seek(origin == kFromCurrent ? offset * 2 - m_pendingCount : offset * 2, origin);
  m_pendingCount = 0;
}

int64_t RHexaStream::GetPosition()
{
  return (Target().GetPosition() - m_pendingCount) / 2;
}

void RHexaStream::Flush()
{
  Target().Flush();
}

bool RHexaStream::IsEnd()
{
  return m_pendingCount == 0 && Target().IsEnd();
}

int64_t RHexaStream::GetSize()
{
  return Target().GetSize() / 2;
}

bool RHexaStream::IsOpen()
{
  return m_target != nullptr;
}

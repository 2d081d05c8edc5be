#include "io/RHexaStream.h"

#include "foundation/RChar.h"
#include "foundation/RException.h"
#include "io/RStreamMessage.h"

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
    const int32_t got = Target().Read(text, 2 * count);
    const int32_t pairs = got > 0 ? got / 2 : 0;
    for (int32_t i = 0; i < pairs; ++i)
    {
      const int32_t high = RChar(static_cast<char16_t>(static_cast<uint8_t>(text[2 * i]))).HexDigitValue();
      const int32_t low = RChar(static_cast<char16_t>(static_cast<uint8_t>(text[2 * i + 1]))).HexDigitValue();
      bytes[total++] = static_cast<uint8_t>(high * 16 + low);
    }
    if (pairs < count)
      break;
  }
  return total;
}

void RHexaStream::Seek(int64_t offset, int32_t origin)
{
  // Offsets count bytes, like positions and sizes.
  Target().Seek(offset * 2, origin);
}

int64_t RHexaStream::GetPosition()
{
  return Target().GetPosition() / 2;
}

void RHexaStream::Flush()
{
  Target().Flush();
}

bool RHexaStream::IsEnd()
{
  return Target().IsEnd();
}

int64_t RHexaStream::GetSize()
{
  return Target().GetSize() / 2;
}

bool RHexaStream::IsOpen()
{
  return m_target != nullptr;
}

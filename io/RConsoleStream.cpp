#include "io/RConsoleStream.h"

#include <cstring>

RConsoleStream::RConsoleStream()
{
  m_readHandle = stdin;
  m_writeHandle = stdout;
}

RConsoleStream::~RConsoleStream()
{
  // Standard input and output stay open.
  m_readHandle = nullptr;
  m_writeHandle = nullptr;
}

void RConsoleStream::Write(const void* data, int32_t size)
{
  CheckOpen();
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  for (int32_t i = 0; i < size; ++i)
    std::fputc(bytes[i], m_writeHandle);
}

int32_t RConsoleStream::Read(void* buffer, int32_t size)
{
  CheckOpen();
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  int32_t count = 0;
  while (count < size)
  {
    const int c = std::fgetc(m_readHandle);
    if (c == EOF)
      break;
    bytes[count++] = static_cast<uint8_t>(c);
  }
  return count;
}

int32_t RConsoleStream::ReadLine(char* buffer, int32_t capacity)
{
  CheckOpen();
  if (capacity <= 0)
    return kLineBufferFull;
  buffer[0] = 0;
  if (capacity < 2 || !std::fgets(buffer, capacity, m_readHandle))
    return kLineAtEnd;
  if (char* cr = std::strrchr(buffer, '\r'))
    *cr = 0;
  if (char* lf = std::strrchr(buffer, '\n'))
    *lf = 0;
  return kLineComplete;
}

void RConsoleStream::WriteString(const RString& text)
{
  // The terminal takes UTF-8 here.
  CheckOpen();
  const RSharedBuffer bytes = text.ToUTF8(false);
  if (bytes.GetSize() > 0)
    std::fwrite(bytes.GetData(), 1, static_cast<size_t>(bytes.GetSize()), m_writeHandle);
}

void RConsoleStream::WriteLine(const RString& text)
{
  WriteString(text);
  std::fputc('\n', m_writeHandle);
}

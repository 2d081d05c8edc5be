#include "io/RStream.h"

#include <cstring>

#include "foundation/RChar.h"
#include "foundation/RException.h"
#include "io/RStreamMessage.h"

RStream::~RStream() = default;

void RStream::ThrowNotImplemented(const char* service)
{
  throw RException(RString(), StreamMessage("Service \"{0}\" is not implemented.", RString(service)),
                   RException::NotImplemented);
}

void RStream::ThrowInvalidOrigin()
{
  throw RException(RString(), StreamMessage("Invalid seek origin."), RException::InvalidArgument);
}

void RStream::ThrowReadError()
{
  throw RException(RString(), StreamMessage("Could not read required data from stream."),
                   RException::DataError);
}

RStream* RStream::GetSubstream()
{
  ThrowNotImplemented("return substream");
}

void RStream::Write(const void*, int32_t)
{
  ThrowNotImplemented("write to stream");
}

void RStream::WriteZeros(int32_t count)
{
  static const uint8_t zeros[1024] = {};
  while (count > 0)
  {
    const int32_t n = count < 1024 ? count : 1024;
    Write(zeros, n);
    count -= n;
  }
}

int32_t RStream::Read(void*, int32_t)
{
  ThrowNotImplemented("read from stream");
}

int32_t RStream::ReadLine(char* buffer, int32_t capacity)
{
  if (capacity <= 0)
    return kLineBufferFull;
  int32_t result = kLineAtEnd;
  int32_t stored = 0;
  while (capacity - stored > 1)
  {
    char byte;
    if (Read(&byte, 1) < 1)
    {
      buffer[stored] = 0;
      return result;
    }
    if (byte == 0 || byte == '\n')
    {
      buffer[stored] = 0;
      return kLineComplete;
    }
    if (byte == '\r')
      continue;
    buffer[stored++] = byte;
    result = kLineComplete;
  }
  buffer[stored] = 0;
  return kLineBufferFull;
}

void RStream::WriteString(const RString& text)
{
  const RSharedBuffer bytes = text.ToUTF8(false);
  Write(bytes.GetData(), bytes.GetSize());
}

void RStream::WriteLine(const RString& text)
{
  WriteString(text);
  const uint8_t lineFeed = 10;
  Write(&lineFeed, 1);
}

void RStream::Seek(int64_t offset, int32_t origin)
{
  int64_t distance;
  switch (origin)
  {
  case kFromStart: distance = offset - GetPosition(); break;
  case kFromCurrent: distance = offset; break;
  case kFromEnd: distance = offset + GetSize() - GetPosition(); break;
  default: ThrowInvalidOrigin();
  }
  if (distance < 0)
    ThrowNotImplemented("backward seek in a stream");
  uint8_t scratch[1024];
  while (distance > 0)
  {
    const int32_t n = distance < 1024 ? static_cast<int32_t>(distance) : 1024;
    if (Read(scratch, n) < n)
      return;
    distance -= n;
  }
}

int64_t RStream::GetPosition()
{
  ThrowNotImplemented("get stream position");
}

void RStream::Flush()
{
  ThrowNotImplemented("flush stream");
}

bool RStream::IsEnd()
{
  ThrowNotImplemented("end of stream test");
}

void RStream::Truncate()
{
  ThrowNotImplemented("truncate stream");
}

int64_t RStream::GetSize()
{
  ThrowNotImplemented("stream size detection");
}

bool RStream::IsOpen()
{
  return true;
}

void RStream::CopyTo(RStream& target)
{
  uint8_t block[4096];
  for (;;)
  {
    const int32_t n = Read(block, sizeof block);
    if (n >= 1)
      target.Write(block, n);
    if (n < static_cast<int32_t>(sizeof block))
      return;
  }
}

bool RStream::TryLoadLine(RString& text)
{
  text.Clear();
  char buffer[256];
  int32_t code;
  do
  {
    code = ReadLine(buffer, sizeof buffer);
    text.AppendText(buffer);
  } while (code == kLineBufferFull);
  return !(text.IsEmpty() && code == kLineAtEnd);
}

RString RStream::LoadLine()
{
  RString text;
  if (!TryLoadLine(text))
    throw RException(RString(), StreamMessage("Could not load a line from stream."), RException::DataError);
  return text;
}

RString RStream::ReadAllText(bool fromStart)
{
  if (fromStart)
    Seek(0, kFromStart);
  RString text;
  uint8_t block[256];
  char16_t units[256];
  for (;;)
  {
    const int32_t n = Read(block, sizeof block);
    if (n <= 0)
      break;
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i)
    {
      // Bytes widen without sign (as Latin-1); NUL becomes a line feed.
      const char16_t c = block[i] == 0 ? u'\n' : static_cast<char16_t>(block[i]);
      if ((c >= 1 && c <= 8) || (c >= 11 && c <= 31))
        continue;
      units[kept++] = c;
    }
    text.AppendChars(units, kept);
  }
  return text;
}

RString RStream::ReadAsHexText(bool fromStart)
{
  if (fromStart)
    Seek(0, kFromStart);
  RString text;
  uint8_t block[128];
  char16_t units[256];
  for (;;)
  {
    const int32_t n = Read(block, sizeof block);
    if (n <= 0)
      break;
    for (int32_t i = 0; i < n; ++i)
    {
      units[2 * i] = static_cast<char16_t>(RChar::HexDigit(block[i] >> 4));
      units[2 * i + 1] = static_cast<char16_t>(RChar::HexDigit(block[i]));
    }
    text.AppendChars(units, 2 * n);
  }
  return text;
}

void RStream::WriteHexText(const RString& hexText)
{
  const int32_t pairs = hexText.GetLength() / 2;
  for (int32_t i = 0; i < pairs; ++i)
  {
    const uint8_t byte = static_cast<uint8_t>(RChar(hexText.At(2 * i)).HexDigitValue() * 16 +
                                              RChar(hexText.At(2 * i + 1)).HexDigitValue());
    Write(&byte, 1);
  }
}

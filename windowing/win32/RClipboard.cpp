#include "windowing/win32/RClipboard.h"

#include <string>

#include "foundation/RException.h"
#include "io/REncoding.h"
#include "io/RMemoryStream.h"
#include "io/RXmlClipboard.h"
#include "platform/win32/RWin32.h"

// The byte transfer itself is the layer's (SetClipboardBytes, GetClipboardBytes); this adds
// the system's error text, text conversion and format registration. [GUI thread]

namespace
{
// The system's text for the thread's last window-system error.
RString SystemErrorText()
{
  switch (GetLastError())
  {
  case ERROR_ACCESS_DENIED:
    return RString("Access is denied.");
  case ERROR_INVALID_HANDLE:
    return RString("The handle is invalid.");
  case ERROR_NOT_ENOUGH_MEMORY:
    return RString("Not enough memory resources are available to process this command.");
  case ERROR_INVALID_PARAMETER:
    return RString("The parameter is incorrect.");
  case ERROR_CLIPBOARD_NOT_OPEN:
    return RString("Thread does not have a clipboard open.");
  default:
    return RString("No error description available.");
  }
}

// Runs a transfer, giving its exception the system's error text. The last error is read
// before anything else can change it.
template <typename Transfer>
void WithSystemText(Transfer transfer)
{
  SetLastError(ERROR_SUCCESS);
  try
  {
    transfer();
  }
  catch (const RException& error)
  {
    const RString system = SystemErrorText();
    RString message = error.GetMessage();
    message.Append(system);
    throw RException(message);
  }
}
}  // namespace

void SetClipboardBuffer(uint32_t format, const RSharedBuffer& buffer)
{
  if (buffer.GetSize() <= 0)
    return;
  RMemoryStream stream;
  stream.SetBuffer(buffer);
  WithSystemText([&] { SetClipboardBytes(int32_t(format), stream); });
}

void GetClipboardBuffer(uint32_t format, RSharedBuffer& buffer)
{
  RMemoryStream stream;
  WithSystemText([&] { GetClipboardBytes(int32_t(format), stream); });
  buffer = stream.GetBuffer();
}

void SetClipboardText(const RString& text)
{
  SetClipboardBuffer(CF_UNICODETEXT, StringToUTF16(text, true));
}

RString GetClipboardText()
{
  RSharedBuffer buffer;
  try
  {
    GetClipboardBuffer(CF_UNICODETEXT, buffer);
    const int32_t units = buffer.GetSize() / 2;
    const uint8_t* bytes = buffer.GetData();
    std::u16string text;
    for (int32_t i = 0; i < units; ++i)
    {
      const char16_t unit = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
      if (unit == 0)
        break;
      text.push_back(unit);
    }
    return RString(text.c_str());
  }
  catch (const RException&)
  {
  }
  GetClipboardBuffer(CF_TEXT, buffer);
  const uint8_t* bytes = buffer.GetData();
  std::u16string text;
  for (int32_t i = 0; i < buffer.GetSize() && bytes[i] != 0; ++i)
    text.push_back(char16_t(bytes[i]));
  return RString(text.c_str());
}

void SetClipboardStream(RMemoryStream& stream, uint32_t format)
{
  const int64_t length = stream.GetSize();
  if (length <= 0)
    return;
  stream.Compact();
  SetClipboardBuffer(format, stream.GetBuffer());
}

void GetClipboardStream(uint32_t format, RMemoryStream& stream)
{
  RSharedBuffer buffer;
  GetClipboardBuffer(format, buffer);
  stream.SetBuffer(buffer);
}

uint32_t RegisterPrivateClipboardFormat(const RString& name)
{
  const RSharedBuffer wide = StringToUTF16(name, true);
  return RegisterClipboardFormatW(reinterpret_cast<LPCWSTR>(wide.GetData()));
}

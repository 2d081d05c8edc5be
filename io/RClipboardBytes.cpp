#include <cstring>

#include "foundation/RException.h"
#include "foundation/RSharedBuffer.h"
#include "foundation/RTranslate.h"
#include "io/RMemoryStream.h"
#include "io/RXmlClipboard.h"
#include "platform/win32/RWin32.h"

namespace
{
// The window layer keeps no system error texts, so the message stands alone.
[[noreturn]] void ThrowClipboardError(const char* message)
{
  throw RException(Translate(RString(message)));
}
}  // namespace

// The stream's whole buffer replaces the clipboard's content under the format. [GUI thread]
void SetClipboardBytes(int32_t format, RMemoryStream& stream)
{
  stream.Compact();
  const RSharedBuffer buffer = stream.GetBuffer();
  const int32_t size = buffer.GetSize();
  if (size <= 0)
    return;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<SIZE_T>(size));
  if (!block)
    ThrowClipboardError("System memory error occured. ");
  void* data = GlobalLock(block);
  if (!data)
  {
    GlobalFree(block);
    ThrowClipboardError("System memory error occured. ");
  }
  std::memcpy(data, buffer.GetData(), static_cast<size_t>(size));
  GlobalUnlock(block);
  if (!OpenClipboard(nullptr))
  {
    GlobalFree(block);
    ThrowClipboardError("Error opening system clipboard. ");
  }
  EmptyClipboard();
  if (!SetClipboardData(static_cast<UINT>(format), block))
  {
    GlobalFree(block);
    CloseClipboard();
    ThrowClipboardError("Error accessing clipboard. ");
  }
  CloseClipboard();
}

// All bytes of the format's data become the stream's content. [GUI thread]
void GetClipboardBytes(int32_t format, RMemoryStream& stream)
{
  if (!OpenClipboard(nullptr))
    ThrowClipboardError("Error accessing clipboard. ");
  HANDLE block = GetClipboardData(static_cast<UINT>(format));
  if (!block)
  {
    CloseClipboard();
    ThrowClipboardError("No data present in clipboard. ");
  }
  const void* data = GlobalLock(block);
  if (!data)
  {
    CloseClipboard();
    ThrowClipboardError("System memory error occured. ");
  }
  const SIZE_T size = GlobalSize(block);
  RSharedBuffer copy;
  try
  {
    if (size > 0)
    {
      copy->Allocate(static_cast<int32_t>(size));
      std::memcpy(copy.GetData(), data, size);
    }
  }
  catch (...)
  {
    GlobalUnlock(block);
    CloseClipboard();
    throw;
  }
  GlobalUnlock(block);
  CloseClipboard();
  stream.SetBuffer(copy);
}

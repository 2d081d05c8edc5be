#include "graphics/gdi/RCursor.h"

#include <new>

#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "graphics/bitmap/RBitmap.h"
#include "platform/win32/RWin32.h"

RWin32Cursor::RWin32Cursor(const RCursor& cursor)
{
  const RBitmap* bitmap = cursor.bitmap;
  const int32_t w = bitmap ? bitmap->GetWidth() : 0;
  const int32_t h = bitmap ? bitmap->GetHeight() : 0;
  HDC screen = GetDC(nullptr);
  HDC maskDC = CreateCompatibleDC(screen);
  HDC colorDC = CreateCompatibleDC(screen);
  HBITMAP mask = CreateCompatibleBitmap(screen, w, h);
  HBITMAP color = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ oldMask = SelectObject(maskDC, mask);
  HGDIOBJ oldColor = SelectObject(colorDC, color);
  if (bitmap && bitmap->HasPixels())
    for (int32_t x = 0; x < w; ++x)
      for (int32_t y = 0; y < h; ++y)
      {
        const RColor p = bitmap->GetColorAt(x, y);
        if (p.alpha < cursor.alphaThreshold)
        {
          ::SetPixel(maskDC, x, y, 0xFFFFFF);
          ::SetPixel(colorDC, x, y, 0);
        }
        else
        {
          ::SetPixel(maskDC, x, y, 0);
          ::SetPixel(colorDC, x, y, p.ToColorRef());
        }
      }
  SelectObject(maskDC, oldMask);
  SelectObject(colorDC, oldColor);
  DeleteDC(maskDC);
  DeleteDC(colorDC);
  ReleaseDC(nullptr, screen);
  ICONINFO info{};
  info.fIcon = FALSE;
  info.xHotspot = DWORD(cursor.hotspotX);
  info.yHotspot = DWORD(cursor.hotspotY);
  info.hbmMask = mask;
  info.hbmColor = color;
  handle = CreateIconIndirect(&info);
  if (mask)
    DeleteObject(mask);
  if (color)
    DeleteObject(color);
  if (!handle)
    throw RException(Translate("Could not create system cursor."), RException::General);
}

RWin32Cursor::~RWin32Cursor()
{
  if (handle)
    DestroyCursor(handle);
}

RCursor::~RCursor()
{
  Clear();
}

void RCursor::Clear()
{
  // The table frees (and deletes owned objects of) every used entry on destruction.
  tags.~RTagTable<8>();
  new (&tags) RTagTable<8>();
  delete bitmap;
  bitmap = nullptr;
}

#include "graphics/gdi/RGDIObject.h"

#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "platform/win32/RWin32.h"

namespace
{
[[noreturn]] void ThrowGeneral(const char* message)
{
  throw RException(Translate(message), RException::General);
}
}  // namespace

void ThrowGDIError()
{
  throw RException(Translate("GDI operation error."), RException::GraphicsError);
}

RGDIPreObject::RGDIPreObject(void* handle, bool owned)
{
  record = new RGDIHandleRecord;
  record->handle = handle;
  record->owned = owned;
}

RGDIPreObject::RGDIPreObject(const RGDIPreObject& other) : RObject(other)
{
  record = other.record;
  if (record)
    ++record->count;
}

RGDIPreObject::~RGDIPreObject() = default;

void RGDIPreObject::DropRecord()
{
  RGDIHandleRecord* old = record;
  record = nullptr;
  if (!old || --old->count > 0)
    return;
  if (old->holder)
    old->holder->LetGo(*old);
  if (old->handle && old->owned)
  {
    record = old;  // ReleaseHandle reads the record
    ReleaseHandle();
    record = nullptr;
  }
  delete old;
}

void RGDIPreObject::Renew(void* handle, bool owned, int32_t kind, HWND hwnd)
{
  DropRecord();
  record = new RGDIHandleRecord;
  record->handle = handle;
  record->owned = owned;
  record->kind = kind;
  record->hwnd = hwnd;
}

void RGDIPreObject::ShareRecord(const RGDIPreObject& other)
{
  if (record == other.record)
    return;
  DropRecord();
  record = other.record;
  if (record)
    ++record->count;
}

RGDIObject& RGDIObject::operator=(const RGDIObject& other)
{
  ShareRecord(other);
  return *this;
}

RGDIObject::~RGDIObject()
{
  DropRecord();
}

void RGDIObject::ReleaseHandle()
{
  DeleteObject(record->handle);
}

void RGDIObject::Release()
{
  DropRecord();
}

void RGDIObject::Disown()
{
  if (record)
    record->owned = false;
}

RWin32Pen::RWin32Pen(int32_t width, RColor color, int32_t penStyle) : RGDIObject(nullptr, true)
{
  record->handle = CreatePen(penStyle, width, color.ToColorRef());
  if (!record->handle)
    ThrowGeneral("Could not create system pen.");
}

RWin32Brush::RWin32Brush(RColor color) : RGDIObject(nullptr, true)
{
  record->handle = CreateSolidBrush(color.ToColorRef());
  if (!record->handle)
    ThrowGeneral("Could not create solid brush.");
}

RWin32Brush::RWin32Brush() : RGDIObject(nullptr, false)
{
  record->handle = GetStockObject(NULL_BRUSH);
  if (!record->handle)
    ThrowGeneral("Could not create hollow brush.");
}

RWin32Region::RWin32Region(int32_t left, int32_t top, int32_t right, int32_t bottom, bool rectangular)
  : RGDIObject(nullptr, true)
{
  record->handle = rectangular ? CreateRectRgn(left, top, right + 1, bottom + 1)
                               : CreateEllipticRgn(left, top, right + 1, bottom + 1);
  if (!record->handle)
    ThrowGeneral("Could not create rectangular region.");
}

RWin32DC::RWin32DC() : RGDIPreObject(nullptr, false) {}

RWin32DC::RWin32DC(HDC handle, bool owned) : RGDIPreObject(handle, owned) {}

RWin32DC& RWin32DC::operator=(const RWin32DC& other)
{
  ShareRecord(other);
  return *this;
}

RWin32DC::~RWin32DC()
{
  DropRecord();
}

void RWin32DC::ReleaseHandle()
{
  if (record->kind == 1)
    ReleaseDC(record->hwnd, static_cast<HDC>(record->handle));
  else
    DeleteObject(record->handle);
}

void RWin32DC::CreateCompatibleWithDesktop()
{
  Renew(nullptr, true);
  record->handle = CreateCompatibleDC(nullptr);
  if (!record->handle)
    ThrowGeneral("Could not create device context compatible with desktop.");
}

void RWin32DC::CreateCompatible(const RWin32DC& other)
{
  HDC base = other.GetDC();
  Renew(nullptr, true);
  record->handle = CreateCompatibleDC(base);
  if (!record->handle)
    ThrowGeneral("Could not create compatible device context.");
}

void RWin32DC::CreateForWindow(HWND hwnd)
{
  Renew(nullptr, true, 1, hwnd);
  record->handle = ::GetDC(hwnd);
  if (!record->handle)
    ThrowGeneral("Could create device context for a window.");
}

void RWin32DC::SelectObject(RGDIPreObject& object)
{
  RGDIHandleRecord* other = object.GetRecord();
  if (!other || !other->handle)
    ThrowGeneral("Not initialized GDI object specified to select.");
  if (other->holder)
    other->holder->LetGo(*other);
  SetLastError(0);
  other->previous = ::SelectObject(GetDC(), other->handle);
  if (GetLastError() != 0)
    ThrowGDIError();
}

HGDIOBJ RWin32DC::DeselectObject(RGDIPreObject& object)
{
  RGDIHandleRecord* other = object.GetRecord();
  if (!other)
    ThrowGeneral("Not initialized GDI object specified to select.");
  if (!other->previous)
    return nullptr;
  return ::SelectObject(GetDC(), other->previous);
}

void RWin32DC::SelectClipRegion(const RWin32Region& region)
{
  RGDIHandleRecord* other = region.GetRecord();
  if (!other || !other->handle)
    ThrowGeneral("Not initialized clipping region specified to select.");
  if (SelectClipRgn(GetDC(), static_cast<HRGN>(other->handle)) == 0)
    ThrowGDIError();
}

void RWin32DC::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
  if (!::Rectangle(GetDC(), left, top, right + 1, bottom + 1))
    ThrowGDIError();
}

void RWin32DC::DrawFocusRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
  const RECT rect{left, top, right + 1, bottom + 1};
  if (!::DrawFocusRect(GetDC(), &rect))
    ThrowGDIError();
}

void RWin32DC::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                         int32_t cornerHeight)
{
  if (!::RoundRect(GetDC(), left, top, right + 1, bottom + 1, cornerWidth, cornerHeight))
    ThrowGDIError();
}

void RWin32DC::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
  if (!::Ellipse(GetDC(), left, top, right + 1, bottom + 1))
    ThrowGDIError();
}

void RWin32DC::Polygon(const POINT* points, int32_t count)
{
  if (!::Polygon(GetDC(), points, count))
    ThrowGDIError();
}

BOOL RWin32DC::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const RWin32DC& source, int32_t sx,
                      int32_t sy, DWORD rop)
{
  const BOOL result = ::BitBlt(GetDC(), x, y, width, height, source.GetDC(), sx, sy, rop);
  if (!result)
    ThrowGDIError();
  return result;
}

void RWin32DC::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const RWin32DC& source, int32_t sx,
                          int32_t sy, int32_t sourceWidth, int32_t sourceHeight, DWORD rop)
{
  if (!::StretchBlt(GetDC(), x, y, width, height, source.GetDC(), sx, sy, sourceWidth, sourceHeight, rop))
    ThrowGDIError();
}

void RWin32DC::AlphaBlend(int32_t left, int32_t top, int32_t right, int32_t bottom, const RWin32DC& source,
                          int32_t sleft, int32_t stop, int32_t sright, int32_t sbottom, uint8_t alpha,
                          bool perPixelAlpha)
{
  if (right < left || bottom < top)
    return;
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, perPixelAlpha ? AC_SRC_ALPHA : BYTE(0)};
  if (!::AlphaBlend(GetDC(), left, top, right - left + 1, bottom - top + 1, source.GetDC(), sleft, stop,
                    sright - sleft + 1, sbottom - stop + 1, blend))
    ThrowGDIError();
}

void RWin32DC::AlphaBlendTiledRows(int32_t left, int32_t top, int32_t right, int32_t bottom, const RWin32DC& source,
                                   int32_t sleft, int32_t stop, int32_t sright, int32_t sbottom, uint8_t alpha,
                                   bool perPixelAlpha)
{
  const int32_t th = sbottom - stop + 1;
  if (th <= 0)
    return;
  for (int64_t y = top; y <= bottom; y += th)
  {
    const int32_t y2 = int32_t(y + th - 1 < bottom ? y + th - 1 : bottom);
    AlphaBlend(left, int32_t(y), right, y2, source, sleft, stop, sright, stop + (y2 - int32_t(y)), alpha,
               perPixelAlpha);
  }
}

void RWin32DC::AlphaBlendTiledColumns(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                      const RWin32DC& source, int32_t sleft, int32_t stop, int32_t sright,
                                      int32_t sbottom, uint8_t alpha, bool perPixelAlpha)
{
  const int32_t tw = sright - sleft + 1;
  if (tw <= 0)
    return;
  for (int64_t x = left; x <= right; x += tw)
  {
    const int32_t x2 = int32_t(x + tw - 1 < right ? x + tw - 1 : right);
    AlphaBlend(int32_t(x), top, x2, bottom, source, sleft, stop, sleft + (x2 - int32_t(x)), sbottom, alpha,
               perPixelAlpha);
  }
}

void RWin32DC::AlphaBlendTiled(int32_t left, int32_t top, int32_t right, int32_t bottom, const RWin32DC& source,
                               int32_t sleft, int32_t stop, int32_t sright, int32_t sbottom, uint8_t alpha,
                               bool perPixelAlpha)
{
  const int32_t tw = sright - sleft + 1;
  const int32_t th = sbottom - stop + 1;
  if (tw <= 0 || th <= 0)
    return;
  for (int64_t y = top; y <= bottom; y += th)
  {
    const int32_t y2 = int32_t(y + th - 1 < bottom ? y + th - 1 : bottom);
    for (int64_t x = left; x <= right; x += tw)
    {
      const int32_t x2 = int32_t(x + tw - 1 < right ? x + tw - 1 : right);
      AlphaBlend(int32_t(x), int32_t(y), x2, y2, source, sleft, stop, sleft + (x2 - int32_t(x)),
                 stop + (y2 - int32_t(y)), alpha, perPixelAlpha);
    }
  }
}

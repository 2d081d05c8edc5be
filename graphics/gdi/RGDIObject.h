#pragma once

#include <cstdint>

#include "foundation/RObject.h"
#include "graphics/RColor.h"
#include "platform/win32/RWin32Types.h"

struct RGDIHandleRecord;

// Keeps GDI objects selected into DCs of its own between uses; asked to let an object go
// before it is selected elsewhere and before its record ends. [GUI thread]
class RSelectionHolder
{
public:
  virtual void LetGo(RGDIHandleRecord& record) = 0;

protected:
  ~RSelectionHolder() = default;
};

// Shared handle record of the GDI wrappers; the last reference releases an owned handle.
struct RGDIHandleRecord
{
  void* handle = nullptr;
  HGDIOBJ previous = nullptr;  // what the handle replaced when last selected into a DC
  bool owned = false;
  int32_t kind = 0;            // DCs: 1 from GetDC (ReleaseDC), 0 made by the wrapper
  HWND hwnd = nullptr;
  int32_t count = 1;
  RSelectionHolder* holder = nullptr;  // keeps the object selected between uses, if any
};

// Base of every GDI wrapper: a pointer to a reference-counted handle record.
// Copies share the record. [GUI thread]
class RGDIPreObject : public RObject
{
public:
  RGDIPreObject(void* handle, bool owned);
  RGDIPreObject(const RGDIPreObject& other);
  ~RGDIPreObject() override;

  virtual void ReleaseHandle() = 0;

  RGDIHandleRecord* GetRecord() const { return record; }
  void* GetHandle() const { return record ? record->handle : nullptr; }

protected:
  // Drops one reference; at the last one an owned handle is released.
  void DropRecord();
  // Drops the current record and starts a new one with count 1.
  void Renew(void* handle, bool owned, int32_t kind = 0, HWND hwnd = nullptr);
  void ShareRecord(const RGDIPreObject& other);

  RGDIHandleRecord* record = nullptr;
};

// Pens, brushes, regions and system bitmaps: released with DeleteObject.
class RGDIObject : public RGDIPreObject
{
public:
  RGDIObject(void* handle, bool owned) : RGDIPreObject(handle, owned) {}
  RGDIObject(const RGDIObject& other) : RGDIPreObject(other) {}
  RGDIObject& operator=(const RGDIObject& other);
  ~RGDIObject() override;

  void ReleaseHandle() override;
  // Drops this wrapper's reference now; the wrapper is then empty.
  void Release();
  // Keeps the handle alive past the last reference (it was handed to the system).
  void Disown();
};

class RWin32Pen : public RGDIObject
{
public:
  RWin32Pen(int32_t width, RColor color, int32_t penStyle = 0);
};

class RWin32Brush : public RGDIObject
{
public:
  explicit RWin32Brush(RColor color);
  RWin32Brush();  // the stock hollow brush, not owned
};

class RWin32Region : public RGDIObject
{
public:
  // Inclusive corners; rectangular or elliptic.
  RWin32Region(int32_t left, int32_t top, int32_t right, int32_t bottom, bool rectangular = true);
  HRGN GetRegion() const { return static_cast<HRGN>(GetHandle()); }
};

// A device context. Rectangles are inclusive. Failing calls throw RException. [GUI thread]
class RWin32DC : public RGDIPreObject
{
public:
  RWin32DC();
  RWin32DC(HDC handle, bool owned);
  RWin32DC(const RWin32DC& other) : RGDIPreObject(other) {}
  RWin32DC& operator=(const RWin32DC& other);
  ~RWin32DC() override;

  void ReleaseHandle() override;
  HDC GetDC() const { return static_cast<HDC>(GetHandle()); }

  void CreateCompatibleWithDesktop();
  void CreateCompatible(const RWin32DC& other);
  void CreateForWindow(HWND hwnd);

  void SelectObject(RGDIPreObject& object);
  HGDIOBJ DeselectObject(RGDIPreObject& object);
  void SelectClipRegion(const RWin32Region& region);

  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void DrawFocusRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth, int32_t cornerHeight);
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void Polygon(const POINT* points, int32_t count);
  BOOL BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const RWin32DC& source, int32_t sx, int32_t sy,
              DWORD rop);
  void StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const RWin32DC& source, int32_t sx,
                  int32_t sy, int32_t sourceWidth, int32_t sourceHeight, DWORD rop);
  void AlphaBlend(int32_t left, int32_t top, int32_t right, int32_t bottom, const RWin32DC& source, int32_t sleft,
                  int32_t stop, int32_t sright, int32_t sbottom, uint8_t alpha, bool perPixelAlpha);
  // Bands as high as the source, top to bottom; the source is stretched across.
  void AlphaBlendTiledRows(int32_t left, int32_t top, int32_t right, int32_t bottom, const RWin32DC& source,
                           int32_t sleft, int32_t stop, int32_t sright, int32_t sbottom, uint8_t alpha,
                           bool perPixelAlpha);
  // Bands as wide as the source, left to right; the source is stretched down.
  void AlphaBlendTiledColumns(int32_t left, int32_t top, int32_t right, int32_t bottom, const RWin32DC& source,
                              int32_t sleft, int32_t stop, int32_t sright, int32_t sbottom, uint8_t alpha,
                              bool perPixelAlpha);
  // Cells of the source's size; cut cells take the source's upper-left part.
  void AlphaBlendTiled(int32_t left, int32_t top, int32_t right, int32_t bottom, const RWin32DC& source,
                       int32_t sleft, int32_t stop, int32_t sright, int32_t sbottom, uint8_t alpha,
                       bool perPixelAlpha);
};

// "GDI operation error." with code 768.
[[noreturn]] void ThrowGDIError();

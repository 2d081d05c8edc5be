#pragma once

#include <cstdint>

#include "foundation/RObject.h"
#include "foundation/RTagTable.h"
#include "platform/win32/RWin32Types.h"

class RBitmap;
class RCursor;

// A native cursor made from a style's cursor bitmap; destroyed with the wrapper. [GUI thread]
class RWin32Cursor : public RObject
{
public:
  explicit RWin32Cursor(const RCursor& cursor);
  ~RWin32Cursor() override;
  RWin32Cursor(const RWin32Cursor&) = delete;
  RWin32Cursor& operator=(const RWin32Cursor&) = delete;

  HCURSOR GetHandle() const { return handle; }

private:
  HCURSOR handle = nullptr;
};

// The cursor a style supplies: an owned bitmap, the hotspot and the alpha below which a
// pixel is transparent; the window system caches its native cursor under 'W3CD'. [GUI thread]
class RCursor : public RObject
{
public:
  static constexpr uint32_t NativeCursorTag = 0x44433357;  // 'W3CD'

  RCursor() = default;
  ~RCursor() override;
  RCursor(const RCursor&) = delete;
  RCursor& operator=(const RCursor&) = delete;

  // Frees every tag entry (deleting owned objects), then deletes the bitmap.
  void Clear();

  RBitmap* bitmap = nullptr;
  int16_t hotspotX = 0;
  int16_t hotspotY = 0;
  uint8_t alphaThreshold = 0;
  RTagTable<8> tags;
};

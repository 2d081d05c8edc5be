#pragma once

#include <cstdint>

#include "foundation/RRectangle.h"
#include "foundation/RSharedBuffer.h"
#include "graphics/RColor.h"
#include "graphics/gdi/RGDIObject.h"

// A GDI bitmap handle with its size and an inclusive clip rectangle. [GUI thread]
class RSysBitmap : public RGDIObject
{
public:
  RSysBitmap(HBITMAP handle, bool owned);

  HBITMAP GetBitmap() const { return static_cast<HBITMAP>(GetHandle()); }
  int32_t GetWidth() const { return width; }
  int32_t GetHeight() const { return height; }
  const RRectangle& GetClipRectangle() const { return clip; }
  void SetClipRectangle(const RRectangle& rectangle) { clip = rectangle; }
  void ResetClipRectangle() { clip = RRectangle{0, 0, width - 1, height - 1}; }
  // True when the clip rectangle is the whole bitmap.
  bool IsClipWhole() const;

  // A memory DC with this bitmap selected, clipped to the clip rectangle when that is
  // not the whole bitmap. The caller deselects the bitmap and destroys the DC.
  RWin32DC CreateDC();
  // The clip rectangle as a region; an empty region for an empty rectangle, which GDI would
  // otherwise take with its corners swapped.
  RWin32Region CreateClipRegion() const;

private:
  int32_t width = 0;
  int32_t height = 0;
  RRectangle clip;
};

// Top-down 32-bit DIB section; null unless both handle and bits were made.
HBITMAP CreateDIBSection32(int32_t width, int32_t height, void** bits);
HBITMAP CreateDIBSection32Copy(int32_t width, int32_t height, const void* pixels);
// Top-down 8-bit DIB section with the palette as colour table.
HBITMAP CreateIndexedDIBSection(int32_t width, int32_t height, const RColor* palette, void** bits);
// The same with index rows of width bytes copied into the padded DIB rows.
HBITMAP CreateIndexedDIBSectionCopy(int32_t width, int32_t height, const uint8_t* indices, const RColor* palette);
// Top-down bits at bytesPerPixel; rows padded to 4 bytes. Null on failure; free with delete[].
uint8_t* ReadSysBitmapBits(HBITMAP bitmap, int32_t bytesPerPixel, int32_t& width, int32_t& height,
                           int32_t& rowLength);
// The 1024 palette bytes lent (not owned) to a shared buffer.
RSharedBuffer PaletteBuffer(const RColor* palette);

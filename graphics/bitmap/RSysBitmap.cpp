#include "graphics/bitmap/RSysBitmap.h"

#include <cstring>
#include <new>

#include "graphics/RBaseBitmap.h"
#include "platform/win32/RWin32.h"

namespace
{
// Largest side and pixel count a DIB section is asked for; larger requests fail as null.
constexpr int64_t MaxDIBBytes = int64_t(1) << 31;

bool SizeFits(int32_t width, int32_t height, int32_t bytesPerPixel)
{
  if (width <= 0 || height <= 0)
    return false;
  const int64_t row = (int64_t(width) * bytesPerPixel + 3) / 4 * 4;
  return row * height < MaxDIBBytes;
}

// A header and room for the colour table of up to 8 bits per pixel.
struct RInfoWithColors
{
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

// Top-down, uncompressed, no colour table.
RInfoWithColors TopDownInfo(int32_t width, int32_t height, int32_t bitCount)
{
  RInfoWithColors info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = -height;
  info.header.biPlanes = 1;
  info.header.biBitCount = WORD(bitCount);
  info.header.biCompression = BI_RGB;
  return info;
}

// Null (and no bits) unless GDI gives both the section and its bits.
HBITMAP CreateSection(const RInfoWithColors& info, void** bits)
{
  HBITMAP handle =
    CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, nullptr, 0);
  if (handle && *bits)
    return handle;
  if (handle)
    DeleteObject(handle);
  *bits = nullptr;
  return nullptr;
}
}  // namespace

RSysBitmap::RSysBitmap(HBITMAP handle, bool owned) : RGDIObject(handle, owned)
{
  BITMAP info{};
  if (handle && GetObjectW(handle, sizeof(info), &info) > 0)
  {
    width = info.bmWidth;
    height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  }
  ResetClipRectangle();
}

RWin32DC RSysBitmap::CreateDC()
{
  RWin32DC dc;
  dc.CreateCompatibleWithDesktop();
  dc.SelectObject(*this);
  if (!IsClipWhole())
    dc.SelectClipRegion(CreateClipRegion());
  return dc;
}

bool RSysBitmap::IsClipWhole() const
{
  return RSame(clip, RRectangle{0, 0, width - 1, height - 1});
}

RWin32Region RSysBitmap::CreateClipRegion() const
{
  if (RIsEmpty(clip))
    return RWin32Region(0, 0, -1, -1, true);
  return RWin32Region(clip.x1, clip.y1, clip.x2, clip.y2, true);
}

HBITMAP CreateDIBSection32(int32_t width, int32_t height, void** bits)
{
  *bits = nullptr;
  if (!SizeFits(width, height, 4))
    return nullptr;
  return CreateSection(TopDownInfo(width, height, 32), bits);
}

HBITMAP CreateDIBSection32Copy(int32_t width, int32_t height, const void* pixels)
{
  void* bits = nullptr;
  HBITMAP handle = CreateDIBSection32(width, height, &bits);
  if (handle)
    std::memcpy(bits, pixels, size_t(width) * size_t(height) * 4);
  return handle;
}

HBITMAP CreateIndexedDIBSection(int32_t width, int32_t height, const RColor* palette, void** bits)
{
  *bits = nullptr;
  if (!SizeFits(width, height, 1))
    return nullptr;
  RInfoWithColors info = TopDownInfo(width, height, 8);
  info.header.biClrUsed = 256;
  std::memcpy(info.colors, palette, sizeof(info.colors));
  return CreateSection(info, bits);
}

HBITMAP CreateIndexedDIBSectionCopy(int32_t width, int32_t height, const uint8_t* indices, const RColor* palette)
{
  void* bits = nullptr;
  HBITMAP handle = CreateIndexedDIBSection(width, height, palette, &bits);
  if (!handle)
    return nullptr;
  const size_t row = (size_t(width) + 3) / 4 * 4;
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(static_cast<uint8_t*>(bits) + row * y, indices + size_t(width) * y, size_t(width));
  return handle;
}

uint8_t* ReadSysBitmapBits(HBITMAP bitmap, int32_t bytesPerPixel, int32_t& width, int32_t& height,
                           int32_t& rowLength)
{
  width = height = rowLength = 0;
  BITMAP object{};
  if (!bitmap || GetObjectW(bitmap, sizeof(object), &object) <= 0)
    return nullptr;
  width = object.bmWidth;
  height = object.bmHeight < 0 ? -object.bmHeight : object.bmHeight;
  if (!SizeFits(width, height, bytesPerPixel))
    return nullptr;
  rowLength = (bytesPerPixel * width + 3) / 4 * 4;
  uint8_t* buffer = new (std::nothrow) uint8_t[size_t(rowLength) * size_t(height)];
  if (!buffer)
    return nullptr;
  // GDI fills in the colour table for 8 bits per pixel and less.
  RInfoWithColors info = TopDownInfo(width, height, 8 * bytesPerPixel);
  HDC screen = GetDC(nullptr);
  const int32_t lines =
    GetDIBits(screen, bitmap, 0, UINT(height), buffer, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (lines == 0)
  {
    delete[] buffer;
    return nullptr;
  }
  return buffer;
}

RSharedBuffer PaletteBuffer(const RColor* palette)
{
  RSharedBuffer buffer;
  buffer->SetData(const_cast<RColor*>(palette), 1024, true);
  return buffer;
}

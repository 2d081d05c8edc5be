#include "graphics/bitmap/RBitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "graphics/bitmap/RColorFilters.h"
#include "graphics/bitmap/RClipToSource.h"
#include "graphics/bitmap/RImageFiles.h"
#include "graphics/bitmap/RSysBitmap.h"
#include "graphics/font/RAlphaMask.h"
#include "graphics/font/RTextOutput.h"
#include "graphics/raster/RBitmapKernels.h"
#include "platform/win32/RWin32.h"

namespace
{
[[noreturn]] void ThrowDirectAccess()
{
  throw RException(Translate("Could not create system bitmap with direct access."), RException::General);
}

uint8_t*& IndexPointer(void* paletteBlock)
{
  return *reinterpret_cast<uint8_t**>(static_cast<uint8_t*>(paletteBlock) + 1024);
}

}  // namespace

void CopyPalette(RColor* destination, const RColor* source)
{
  std::memcpy(destination, source, 256 * sizeof(RColor));
}

RBitmap::RBitmap(const RBitmap& other) : RBaseBitmap()
{
  Assign(other);
}

RBitmap::RBitmap(int32_t newWidth, int32_t newHeight, bool system)
{
  Create(newWidth, newHeight, system);
}

RBitmap::~RBitmap()
{
  FreePixels();
}

uint8_t* RBitmap::GetIndices() const
{
  return indexed && pixels ? IndexPointer(pixels) : nullptr;
}

const RBitmap& RBitmap::ColorForm(RBitmap& scratch) const
{
  if (!indexed || !pixels || width <= 0 || height <= 0)
    return *this;
  scratch.Create(width, height);
  const RColor* palette = GetPalette();
  const uint8_t* indices = GetIndices();
  RColor* out = scratch.GetPixels();
  const int64_t n = int64_t(width) * height;
  for (int64_t i = 0; i < n; ++i)
    out[i] = palette[indices[i]];
  return scratch;
}

RColor RBitmap::GetColorAt(int32_t x, int32_t y) const
{
  if (indexed)
    return GetPalette()[GetIndices()[x + int64_t(y) * width]];
  return PixelAt(x, y);
}

void RBitmap::Reset()
{
  if (sysBitmap)
    sysBitmap->ResetClipRectangle();
  width = height = 0;
  pixels = nullptr;
  indexed = false;
  pixelsOwned = false;
  sysBitmap = nullptr;
  alphaSysBitmap = nullptr;
  clip = RRectangle{0, 0, -1, -1};
}

void RBitmap::FreePixels()
{
  delete alphaSysBitmap;
  alphaSysBitmap = nullptr;
  delete sysBitmap;
  sysBitmap = nullptr;
  if (indexed || pixelsOwned)
    delete[] static_cast<uint8_t*>(pixels);
  pixels = nullptr;
  Reset();
}

void RBitmap::TakeOver(const RBitmap& other)
{
  width = other.width;
  height = other.height;
  indexed = other.indexed;
  pixelsOwned = other.pixelsOwned;
  pixels = other.pixels;
  sysBitmap = other.sysBitmap;
  alphaSysBitmap = other.alphaSysBitmap;
  ResetClipRectangle();
}

void RBitmap::Assign(const RBitmap& source)
{
  if (&source == this)
    return;
  FreePixels();
  if (!source.pixels || source.width <= 0 || source.height <= 0)
    return;
  const size_t count = size_t(source.width) * size_t(source.height);
  if (source.indexed)
  {
    uint8_t* block = new uint8_t[size_t(PaletteBlockSize) + count];
    std::memcpy(block, source.pixels, 1024);
    IndexPointer(block) = block + PaletteBlockSize;
    std::memcpy(block + PaletteBlockSize, source.GetIndices(), count);
    pixels = block;
  }
  else
  {
    uint8_t* block = new uint8_t[count * 4];
    std::memcpy(block, source.pixels, count * 4);
    pixels = block;
  }
  pixelsOwned = true;
  width = source.width;
  height = source.height;
  indexed = source.indexed;
  ResetClipRectangle();
}

void RBitmap::Create(int32_t newWidth, int32_t newHeight, bool system)
{
  if (newWidth == width && newHeight == height && !indexed && pixels)
    return;
  FreePixels();
  if (newWidth <= 0 || newHeight <= 0)
    return;
  if (int64_t(newWidth) * newHeight > MaxPixels)
  {
    if (system)
      ThrowDirectAccess();
    throw RException(Translate("Out of memory."), RException::General);
  }
  if (system)
  {
    void* bits = nullptr;
    HBITMAP handle = CreateDIBSection32(newWidth, newHeight, &bits);
    if (!handle)
      ThrowDirectAccess();
    sysBitmap = new RSysBitmap(handle, true);
    pixels = bits;
  }
  else
  {
    pixels = new uint8_t[size_t(newWidth) * size_t(newHeight) * 4];
    pixelsOwned = true;
  }
  width = newWidth;
  height = newHeight;
  ResetClipRectangle();
}

void RBitmap::CreateOverSection(HBITMAP section, void* bits, int32_t newWidth, int32_t newHeight)
{
  FreePixels();
  if (!section || !bits || newWidth <= 0 || newHeight <= 0)
    return;
  sysBitmap = new RSysBitmap(section, true);
  pixels = bits;
  width = newWidth;
  height = newHeight;
  ResetClipRectangle();
}

void RBitmap::CreateIndexed(int32_t newWidth, int32_t newHeight, const RColor* palette)
{
  if (newWidth == width && newHeight == height && indexed && pixels)
    return;
  FreePixels();
  if (newWidth <= 0 || newHeight <= 0)
    return;
  if (int64_t(newWidth) * newHeight > MaxPixels)
    ThrowDirectAccess();
  void* bits = nullptr;
  HBITMAP handle = CreateIndexedDIBSection(newWidth, newHeight, palette, &bits);
  if (!handle)
    ThrowDirectAccess();
  uint8_t* block = new uint8_t[PaletteBlockSize];
  CopyPalette(reinterpret_cast<RColor*>(block), palette);
  IndexPointer(block) = static_cast<uint8_t*>(bits);
  sysBitmap = new RSysBitmap(handle, true);
  pixels = block;
  indexed = true;
  width = newWidth;
  height = newHeight;
  ResetClipRectangle();
}

RSysBitmap* RBitmap::CreateSysBitmap()
{
  delete sysBitmap;
  sysBitmap = nullptr;
  HBITMAP handle = nullptr;
  if (pixels && width > 0 && height > 0)
    handle = indexed ? CreateIndexedDIBSectionCopy(width, height, GetIndices(), GetPalette())
                     : CreateDIBSection32Copy(width, height, pixels);
  sysBitmap = new RSysBitmap(handle, true);
  return sysBitmap;
}

RSysBitmap* RBitmap::CreateAlphaSysBitmap()
{
  delete alphaSysBitmap;
  alphaSysBitmap = nullptr;
  HBITMAP handle = nullptr;
  if (pixels && width > 0 && height > 0)
  {
    RBitmap scratch;
    const RColor* source = ColorForm(scratch).GetPixels();
    const size_t count = size_t(width) * size_t(height);
    RColor* buffer = new RColor[count];
    for (size_t i = 0; i < count; ++i)
      buffer[i] = Premultiplied(source[i]);
    handle = CreateDIBSection32Copy(width, height, buffer);
    delete[] buffer;
  }
  if (!handle)
    throw RException(Translate("Could not create system bitmap with alpha."), RException::General);
  alphaSysBitmap = new RSysBitmap(handle, true);
  return alphaSysBitmap;
}

void RBitmap::ReleaseAlphaSysBitmap()
{
  delete alphaSysBitmap;
  alphaSysBitmap = nullptr;
}

void RBitmap::CopyAlphaToMask(RAlphaMask& mask) const
{
  mask.Create(width, height);
  if (!pixels)
    return;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      mask.SetValue(x, y, GetColorAt(x, y).alpha);
}

void RBitmap::StretchFrom(const RBitmap& source, int32_t newWidth, int32_t newHeight)
{
  if (&source == this)
  {
    Resize(newWidth, newHeight);
    return;
  }
  if (source.width == newWidth && source.height == newHeight)
  {
    FreePixels();
    Assign(source);
    return;
  }
  Create(newWidth, newHeight, true);
  StretchArea(RRectangle{0, 0, width - 1, height - 1}, source, 0.0f, 0.0f, float(source.width - 1),
              float(source.height - 1), RSourcePixelOp<ColorOpCopy>{255});
}

void RBitmap::Resize(int32_t newWidth, int32_t newHeight)
{
  if (newWidth == width && newHeight == height)
    return;
  RBitmap temporary;
  temporary.StretchFrom(*this, newWidth, newHeight);
  FreePixels();
  TakeOver(temporary);
  temporary.Reset();
}

bool RBitmap::FromSysBitmap(const RSysBitmap& system)
{
  FreePixels();
  int32_t w = 0, h = 0, row = 0;
  uint8_t* bits = ReadSysBitmapBits(system.GetBitmap(), 4, w, h, row);
  if (!bits)
    return false;
  pixels = bits;
  pixelsOwned = true;
  width = w;
  height = h;
  RColor* p = GetPixels();
  const int64_t n = int64_t(w) * h;
  bool anyAlpha = false;
  for (int64_t i = 0; i < n && !anyAlpha; ++i)
    anyAlpha = p[i].alpha != 0;
  if (!anyAlpha)
    for (int64_t i = 0; i < n; ++i)
      p[i].alpha = 255;
  ResetClipRectangle();
  return true;
}

bool RBitmap::FromIcon(HICON icon)
{
  FreePixels();
  ICONINFO info{};
  if (!GetIconInfo(icon, &info))
    return false;
  bool ok;
  {
    // The handles are deleted once below, so the wrapper does not own them.
    RSysBitmap colour(info.hbmColor, false);
    ok = FromSysBitmap(colour);
  }
  if (ok)
  {
    int32_t w = 0, h = 0, row = 0;
    uint8_t* mask = ReadSysBitmapBits(info.hbmMask, 1, w, h, row);
    if (mask)
    {
      for (int32_t y = 0; y < std::min(h, height); ++y)
        for (int32_t x = 0; x < std::min(w, width); ++x)
          if (mask[int64_t(y) * row + x] != 0)
            PixelAt(x, y).alpha = 0;
      delete[] mask;
    }
  }
  if (info.hbmColor)
    DeleteObject(info.hbmColor);
  if (info.hbmMask)
    DeleteObject(info.hbmMask);
  return ok;
}

void RBitmap::FlipVertically()
{
  if (!pixels || height < 2)
    return;
  const size_t row = indexed ? size_t(width) : size_t(width) * 4;
  uint8_t* base = indexed ? GetIndices() : static_cast<uint8_t*>(pixels);
  uint8_t* scratch = new uint8_t[row];
  for (int32_t i = 0; i < height / 2; ++i)
  {
    uint8_t* a = base + row * i;
    uint8_t* b = base + row * (height - 1 - i);
    std::memcpy(scratch, a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, scratch, row);
  }
  delete[] scratch;
}

void RBitmap::Fill(RColor color)
{
  if (!pixels)
    return;
  if (indexed)
    std::fill_n(GetPalette(), 256, color);
  else
    std::fill_n(GetPixels(), size_t(width) * size_t(height), color);
}

void RBitmap::SetClipRectangle(const RRectangle& r)
{
  clip = RPartInside(0, 0, width, height, r);
  if (sysBitmap)
    sysBitmap->SetClipRectangle(r);
}

void RBitmap::ResetClipRectangle()
{
  clip = RRectangle{0, 0, width - 1, height - 1};
  if (sysBitmap)
    sysBitmap->ResetClipRectangle();
}

bool RBitmap::ClipBlit(RRectangle& r, const RBitmap& source, int32_t& sx, int32_t& sy) const
{
  return RClipToSource(r, clip, source.width, source.height, sx, sy);
}


void RBitmap::CopyPixels(const RRectangle& rectangle, const RBitmap& source, int32_t sx, int32_t sy)
{
  if (RKernel::WithColorForm(source, [&](const RBitmap& colors) { CopyPixels(rectangle, colors, sx, sy); }))
    return;
  RRectangle r = rectangle;
  if (!IsDrawable() || !source.IsDrawable() || ClipBlit(r, source, sx, sy))
    return;
  const size_t bytes = size_t(r.x2 - r.x1 + 1) * 4;
  for (int32_t y = r.y1; y <= r.y2; ++y)
    std::memmove(&PixelAt(r.x1, y), &source.PixelAt(sx, sy + (y - r.y1)), bytes);
}

RColor RBitmap::SampleBilinear(float x, float y) const
{
  if (!IsDrawable())
    return RColor();
  return RSampleBilinear(*this, x, y);
}

void RBitmap::FillRectangleSolid(const RRectangle& r, RColor color)
{
  if (!IsDrawable())
    return;
  const int32_t x1 = std::max(r.x1, clip.x1), y1 = std::max(r.y1, clip.y1);
  const int32_t x2 = std::min(r.x2, clip.x2), y2 = std::min(r.y2, clip.y2);
  if (x2 < x1 || y2 < y1)
    return;
  const uint32_t value = color.GetValue();
  if (x1 == 0 && x2 == width - 1)
  {
    // Whole rows lie back to back: one run.
    const int64_t n = int64_t(width) * (y2 - y1 + 1);
    uint32_t* d = reinterpret_cast<uint32_t*>(&PixelAt(0, y1));
    RKernel::FillRow(d, n, value);
    return;
  }
  for (int32_t y = y1; y <= y2; ++y)
    RKernel::FillRow(reinterpret_cast<uint32_t*>(&PixelAt(x1, y)), x2 - x1 + 1, value);
}

bool RBitmap::ClipLineF(double& px, double& py, double& qx, double& qy) const
{
  const double xmin = clip.x1, ymin = clip.y1, xmax = clip.x2, ymax = clip.y2;
  if (xmin + 1e-50 >= xmax || ymin + 1e-50 >= ymax)
    return false;
  if (qx < px)
  {
    std::swap(px, qx);
    std::swap(py, qy);
  }
  auto code = [&](double x, double y) {
    return (x < xmin ? 1 : 0) | (x > xmax ? 2 : 0) | (y < ymin ? 4 : 0) | (y > ymax ? 8 : 0);
  };
  int32_t cp = code(px, py), cq = code(qx, qy);
  if (cp & cq)
    return false;
  if ((cp | cq) & 1)
  {
    py += (xmin - px) * (qy - py) / (qx - px);
    px = xmin;
  }
  if ((cp | cq) & 2)
  {
    qy -= (qy - py) * (qx - xmax) / (qx - px);
    qx = xmax;
  }
  cp = code(px, py);
  cq = code(qx, qy);
  if (cp & cq)
    return false;
  if (py < ymin || qy < ymin)
  {
    if (py < ymin)
    {
      px += (qx - px) * (ymin - py) / (qy - py);
      py = ymin;
    }
    else
    {
      qx += (ymin - qy) * (qx - px) / (qy - py);
      qy = ymin;
    }
  }
  if (py > ymax || qy > ymax)
  {
    if (py > ymax)
    {
      px -= (qx - px) * (py - ymax) / (qy - py);
      py = ymax;
    }
    else
    {
      qx -= (qy - ymax) * (qx - px) / (qy - py);
      qy = ymax;
    }
  }
  return true;
}

void RBitmap::InvertColors()
{
  if (!pixels)
    return;
  RColor* p = indexed ? GetPalette() : GetPixels();
  const int64_t n = indexed ? 256 : int64_t(width) * height;
  for (int64_t i = 0; i < n; ++i)
  {
    p[i].blue = uint8_t(255 - p[i].blue);
    p[i].green = uint8_t(255 - p[i].green);
    p[i].red = uint8_t(255 - p[i].red);
  }
}

void RBitmap::SetAlpha(uint8_t alpha)
{
  if (!pixels)
    return;
  RColor* p = indexed ? GetPalette() : GetPixels();
  const int64_t n = indexed ? 256 : int64_t(width) * height;
  for (int64_t i = 0; i < n; ++i)
    p[i].alpha = alpha;
}

void RBitmap::SoftenInterior(double amount)
{
  if (!IsDrawable() || height <= 2)
    return;
  const int32_t c = int32_t(int64_t(amount * 255.0)) & 255;
  for (int32_t y = 1; y < height - 1; ++y)
    for (int32_t x = 1; x < width - 1; ++x)
    {
      uint8_t* p = reinterpret_cast<uint8_t*>(&PixelAt(x, y));
      const uint8_t* up = reinterpret_cast<const uint8_t*>(&PixelAt(x, y - 1));
      const uint8_t* down = reinterpret_cast<const uint8_t*>(&PixelAt(x, y + 1));
      for (int32_t k = 0; k < 4; ++k)
      {
        const int32_t n = (up[k] >> 2) + (down[k] >> 2) + (p[k - 4] >> 2) + (p[k + 4] >> 2);
        p[k] = uint8_t((p[k] * (255 - c) + n * c) >> 8);
      }
    }
}

void RBitmap::ModulateHorizontalLineSetAlpha(int32_t x1, int32_t y, int32_t x2, RColor color)
{
  if (!IsDrawable() || y < clip.y1 || y > clip.y2)
    return;
  if (x2 < x1)
    std::swap(x1, x2);
  x1 = std::max(x1, clip.x1);
  x2 = std::min(x2, clip.x2);
  const RColorPixelOp<ColorOpModulate> op{color};
  const uint8_t alpha = uint8_t((color.alpha * 255 + 255) >> 8);
  for (int32_t x = x1; x <= x2; ++x)
  {
    op.Mix(PixelAt(x, y), 255);
    PixelAt(x, y).alpha = alpha;
  }
}

void RBitmap::ModulateVerticalLineSetAlpha(int32_t x, int32_t y1, int32_t y2, RColor color)
{
  if (!IsDrawable() || x < clip.x1 || x > clip.x2)
    return;
  if (y2 < y1)
    std::swap(y1, y2);
  y1 = std::max(y1, clip.y1);
  y2 = std::min(y2, clip.y2);
  const RColorPixelOp<ColorOpModulate> op{color};
  const uint8_t alpha = uint8_t((color.alpha * 255 + 255) >> 8);
  for (int32_t y = y1; y <= y2; ++y)
  {
    op.Mix(PixelAt(x, y), 255);
    PixelAt(x, y).alpha = alpha;
  }
}

void RBitmap::LoadPNG(RStream& stream) { RImageFiles::LoadPNG(*this, stream); }
void RBitmap::SavePNG(RStream& stream) const { RImageFiles::SavePNG(*this, stream); }
void RBitmap::LoadPNGFile(const RString& path) { RImageFiles::LoadPNGFile(*this, path); }
void RBitmap::SavePNGFile(const RString& path) const { RImageFiles::SavePNGFile(*this, path); }
void RBitmap::LoadTGA(RStream& stream, bool system) { RImageFiles::LoadTGA(*this, stream, system); }

void RBitmap::LoadTGAResource(RResource& resource, bool system)
{
  RImageFiles::LoadTGAResource(*this, resource, system);
}

void RBitmap::AdjustContrastBrightness(int32_t contrast, int32_t brightness)
{
  RColorFilters::AdjustContrastBrightness(*this, contrast, brightness);
}

void RBitmap::ColorizeHue(RColor tint) { RColorFilters::ColorizeHue(*this, tint); }
void RBitmap::ColorizeHueSaturation(RColor tint) { RColorFilters::ColorizeHueSaturation(*this, tint); }
void RBitmap::AdjustSaturation(int32_t offset, float factor) { RColorFilters::AdjustSaturation(*this, offset, factor); }

void RBitmap::DrawText(const RRectangle& rectangle, const RString& text, RFont* font, uint8_t flags, RColor color,
                       RColorOp op)
{
  RTextOutput::DrawText(*this, rectangle, text, font, flags, color, op);
}

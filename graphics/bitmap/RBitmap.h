#pragma once

#include <cstdint>

#include "foundation/REnumerations.h"
#include "graphics/RBaseBitmap.h"
#include "graphics/RColor.h"
#include "platform/win32/RWin32Types.h"

class RAlphaMask;
class RFont;
class RResource;
class RStream;
class RString;
class RSysBitmap;

// The pixel store: 32-bit BGRA pixels (rows width x 4 bytes apart, top to bottom) in
// memory of its own or in a DIB section, or the indexed form: a palette block of 256
// colours followed by a pointer to one index byte per pixel. The clip rectangle is
// inclusive and limits every kernel. One thread at a time, in practice the GUI thread.
class RBitmap : public RBaseBitmap
{
public:
  // Bytes of the indexed form's palette block: 256 colours and the index pointer.
  static constexpr int32_t PaletteBlockSize = 256 * 4 + int32_t(sizeof(void*));
  // Largest pixel count a bitmap is made with (1 GiB of 32-bit pixels); larger sizes throw.
  static constexpr int64_t MaxPixels = int64_t(1) << 28;

  RBitmap() = default;
  RBitmap(const RBitmap& other);
  RBitmap(int32_t width, int32_t height, bool system = false);
  RBitmap& operator=(const RBitmap&) = delete;
  ~RBitmap() override;

  // Deep copy without system bitmaps; the clip becomes the whole bitmap.
  virtual void Assign(const RBitmap& source);
  virtual void CopyAlphaToMask(RAlphaMask& mask) const;
  // A new system bitmap holding a snapshot of the pixels; null handle when GDI failed.
  virtual RSysBitmap* CreateSysBitmap();
  // A new premultiplied snapshot for GDI alpha blending.
  virtual RSysBitmap* CreateAlphaSysBitmap();
  virtual void ReleaseAlphaSysBitmap();

  // 32-bit form of a size; the same size keeps everything (the system flag is not compared).
  // Above MaxPixels it throws RException and leaves the bitmap empty.
  void Create(int32_t width, int32_t height, bool system = false);
  void CreateIndexed(int32_t width, int32_t height, const RColor* palette);
  // 32-bit form over a DIB section that someone else made (owned from now on) and its bits.
  void CreateOverSection(HBITMAP section, void* bits, int32_t width, int32_t height);
  void StretchFrom(const RBitmap& source, int32_t width, int32_t height);
  void Resize(int32_t width, int32_t height);
  bool FromIcon(HICON icon);
  bool FromSysBitmap(const RSysBitmap& system);

  void FreePixels();
  // Forgets the storage without freeing it.
  void Reset();
  // Takes the other's storage pointers; the caller then resets the other.
  void TakeOver(const RBitmap& other);

  void FlipVertically();
  void Fill(RColor color);
  void SetClipRectangle(const RRectangle& rectangle);
  void ResetClipRectangle();

  // Clips a blit to this clip rectangle and to the source's pixels; true when nothing is left.
  bool ClipBlit(RRectangle& rectangle, const RBitmap& source, int32_t& sx, int32_t& sy) const;
  // Raw copy of the clipped area, all four bytes.
  void CopyPixels(const RRectangle& rectangle, const RBitmap& source, int32_t sx, int32_t sy);
  // Bilinear sample; all four bytes interpolated with weights 0..255.
  RColor SampleBilinear(float x, float y) const;
  // Clips the line p-q to the clip rectangle taken as doubles; false when nothing is left.
  // The endpoints come back ordered by x.
  bool ClipLineF(double& px, double& py, double& qx, double& qy) const;
  // Whole-bitmap edits; an indexed bitmap edits its palette.
  void InvertColors();
  void SetAlpha(uint8_t alpha);
  // Blends each interior pixel toward the mean of its four neighbours, in place, top to bottom.
  void SoftenInterior(double amount);
  // Modulate at coverage 255 over a clipped line, then the colour's alpha is stored.
  void ModulateHorizontalLineSetAlpha(int32_t x1, int32_t y, int32_t x2, RColor color);
  void ModulateVerticalLineSetAlpha(int32_t x, int32_t y1, int32_t y2, RColor color);
  // Stores the colour into the clipped rectangle unchanged.
  void FillRectangleSolid(const RRectangle& rectangle, RColor color);

  // Image files and colour filters (RImageFiles, RColorFilters) and text (RTextOutput).
  void LoadPNG(RStream& stream);
  void SavePNG(RStream& stream) const;
  void LoadPNGFile(const RString& path);
  void SavePNGFile(const RString& path) const;
  void LoadTGA(RStream& stream, bool system);
  void LoadTGAResource(RResource& resource, bool system);
  void AdjustContrastBrightness(int32_t contrast, int32_t brightness);
  void ColorizeHue(RColor tint);
  void ColorizeHueSaturation(RColor tint);
  void AdjustSaturation(int32_t offset, float factor);
  void DrawText(const RRectangle& rectangle, const RString& text, RFont* font, uint8_t flags, RColor color,
                RColorOp op);

  bool IsIndexed() const { return indexed; }
  bool HasPixels() const { return pixels != nullptr; }
  RColor* GetPixels() const { return indexed ? nullptr : static_cast<RColor*>(pixels); }
  RColor* GetPalette() const { return indexed ? static_cast<RColor*>(pixels) : nullptr; }
  uint8_t* GetIndices() const;
  RColor& PixelAt(int32_t x, int32_t y) const { return static_cast<RColor*>(pixels)[x + int64_t(y) * width]; }
  // Pixel or palette colour; no bounds test.
  RColor GetColorAt(int32_t x, int32_t y) const;
  // The 32-bit form of the colours: this bitmap itself, or the palette expansion of an
  // indexed one made in scratch. The copy and stretch kernels draw from it.
  const RBitmap& ColorForm(RBitmap& scratch) const;
  RSysBitmap* GetSysBitmap() const { return sysBitmap; }
  RSysBitmap* GetAlphaSysBitmap() const { return alphaSysBitmap; }
  // A pixel as the premultiplied copy holds it: each colour times alpha, shifted down by 8.
  static RColor Premultiplied(RColor p)
  {
    return RColor(uint8_t(p.red * p.alpha >> 8), uint8_t(p.green * p.alpha >> 8), uint8_t(p.blue * p.alpha >> 8),
                  p.alpha);
  }
  // True when the pixels are the bits of the system bitmap itself, not a copy of their own.
  bool PixelsAreSysBitmapBits() const { return sysBitmap && pixels && !indexed && !pixelsOwned; }
  // True for a 32-bit bitmap with pixels, the only form the kernels draw.
  bool IsDrawable() const { return pixels != nullptr && !indexed && width > 0 && height > 0; }

  // Pen positions of the drawer's line operations.
  int32_t penX = 0;
  int32_t penY = 0;
  double penXF = 0.0;
  double penYF = 0.0;

  // Per-operation kernels (graphics/raster/RBitmapKernels.h); each clips to this clip rectangle.
  template <class Op>
  void BlitArea(RRectangle rectangle, const RBitmap& source, int32_t sx, int32_t sy, const Op& op);
  template <class Op>
  void TileArea(const RRectangle& rectangle, const RBitmap& source, const RRectangle& sourceRect, const Op& op,
                int32_t originX, int32_t originY);
  template <class Op>
  void StretchArea(const RRectangle& rectangle, const RBitmap& source, float sx1, float sy1, float sx2, float sy2,
                   const Op& op);
  template <class Op>
  void StretchAreaH(const RRectangle& rectangle, const RBitmap& source, float sx1, int32_t sy1, float sx2,
                    int32_t sy2, const Op& op);
  template <class Op>
  void StretchAreaV(const RRectangle& rectangle, const RBitmap& source, int32_t sx1, float sy1, int32_t sx2,
                    float sy2, const Op& op);
  // Colour-form fill of the clipped rectangle at coverage 255.
  template <class Op>
  void FillArea(const RRectangle& rectangle, const Op& op);

private:
  bool indexed = false;
  bool pixelsOwned = false;  // 32-bit memory of its own rather than DIB bits
  void* pixels = nullptr;
  RSysBitmap* sysBitmap = nullptr;
  RSysBitmap* alphaSysBitmap = nullptr;
};

// Copies 256 palette entries.
void CopyPalette(RColor* destination, const RColor* source);

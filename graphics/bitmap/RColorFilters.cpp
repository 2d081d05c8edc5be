#include "graphics/bitmap/RColorFilters.h"

#include "graphics/bitmap/RBitmap.h"
#include "graphics/raster/RPixelOps.h"

namespace
{
int32_t Clamp255(int64_t v)
{
  return v < 0 ? 0 : (v > 255 ? 255 : int32_t(v));
}

// Applies f to every pixel of a 32-bit bitmap or to the 256 palette entries.
template <class F>
void ForEachColor(RBitmap& bitmap, F&& f)
{
  if (!bitmap.HasPixels())
    return;
  if (bitmap.IsIndexed())
  {
    RColor* palette = bitmap.GetPalette();
    for (int32_t i = 0; i < 256; ++i)
      f(palette[i]);
    return;
  }
  RColor* pixels = bitmap.GetPixels();
  const int64_t count = int64_t(bitmap.GetWidth()) * bitmap.GetHeight();
  for (int64_t i = 0; i < count; ++i)
    f(pixels[i]);
}

// Blends the colour h into p by alpha a; p's alpha is kept.
void BlendInto(RColor& p, RColor h, int32_t a)
{
  p.blue = RPixelMath::Blend(h.blue, p.blue, a);
  p.green = RPixelMath::Blend(h.green, p.green, a);
  p.red = RPixelMath::Blend(h.red, p.red, a);
}
}  // namespace

void RColorFilters::AdjustContrastBrightness(RBitmap& bitmap, int32_t contrast, int32_t brightness)
{
  if (!bitmap.HasPixels() || bitmap.IsIndexed())
    return;
  auto channel = [&](uint8_t c) {
    return uint8_t(Clamp255(int64_t(contrast) * (int32_t(c) - 127) / 255 + brightness + 127));
  };
  const RRectangle& clip = bitmap.GetClipRectangle();
  for (int32_t y = clip.y1; y <= clip.y2; ++y)
  {
    for (int32_t x = clip.x1; x <= clip.x2; ++x)
    {
      RColor& p = bitmap.PixelAt(x, y);
      p.blue = channel(p.blue);
      p.green = channel(p.green);
      p.red = channel(p.red);
    }
  }
}

void RColorFilters::ColorizeHue(RBitmap& bitmap, RColor tint)
{
  int32_t th, ts, tv;
  tint.GetHSV(th, ts, tv);
  ForEachColor(bitmap, [&](RColor& p) {
    int32_t h, s, v;
    p.GetHSV(h, s, v);
    RColor n = p;
    n.SetFromHSV(th, s, v);
    BlendInto(p, n, tint.alpha);
  });
}

void RColorFilters::ColorizeHueSaturation(RBitmap& bitmap, RColor tint)
{
  int32_t th, ts, tv;
  tint.GetHSV(th, ts, tv);
  ForEachColor(bitmap, [&](RColor& p) {
    RColor n = p;
    n.SetFromHSV(th, ts, RPixelMath::Max3(p.red, p.green, p.blue));
    BlendInto(p, n, tint.alpha);
  });
}

void RColorFilters::AdjustSaturation(RBitmap& bitmap, int32_t offset, float factor)
{
  ForEachColor(bitmap, [&](RColor& p) {
    int32_t h, s, v;
    p.GetHSV(h, s, v);
    float scaled = float(s) * factor;
    if (scaled != scaled)
      scaled = 0.0f;
    // Kept in range before the conversion; the clamp below gives the same result.
    scaled = scaled > 1e6f ? 1e6f : (scaled < -1e6f ? -1e6f : scaled);
    const int32_t s2 = Clamp255(int64_t(int32_t(scaled)) + offset);
    p.SetFromHSV(h, s2, v);
  });
}

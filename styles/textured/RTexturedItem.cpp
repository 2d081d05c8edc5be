#include "styles/textured/RTexturedItem.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/RException.h"
#include "graphics/drawer/RDrawer.h"

namespace RTextured
{
namespace
{
// Sums of definition numbers and coordinates, kept inside int32.
int32_t Sum(int64_t a, int64_t b)
{
  return int32_t(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}
}  // namespace

void State::Copy(const State& other)
{
  static_cast<StateSettings&>(*this) = other;
  defined = other.defined;
  ImageList copies;
  copies.reserve(other.images.size());
  for (const auto& image : other.images)
    copies.push_back(std::make_unique<Image>(*image));
  images = std::move(copies);
}

void State::GetMinimalSize(int32_t& outWidth, int32_t& outHeight) const
{
  if (images.empty())
  {
    outWidth = width;
    outHeight = height;
    return;
  }
  if (minimalSizeByCorners == 0)
  {
    outWidth = images.back()->bitmap.GetWidth();
    outHeight = images.back()->bitmap.GetHeight();
    return;
  }
  outWidth = outHeight = INT32_MIN;
  for (const auto& image : images)
  {
    outWidth = std::max(outWidth, image->minimalWidth);
    outHeight = std::max(outHeight, image->minimalHeight);
  }
}

void State::GetImageSize(int32_t& outWidth, int32_t& outHeight) const
{
  outWidth = images.empty() ? 0 : images.front()->bitmap.GetWidth();
  outHeight = images.empty() ? 0 : images.front()->bitmap.GetHeight();
}

const Image* State::ChooseImage(const RRectangle& rectangle) const
{
  const int64_t w = int64_t(rectangle.x2) - rectangle.x1 + 1;
  const int64_t h = int64_t(rectangle.y2) - rectangle.y1 + 1;
  for (const auto& image : images)
    if (image->minimalWidth <= w && image->minimalHeight <= h)
      return image.get();
  return nullptr;
}

void State::Draw(RDrawer& drawer, const RRectangle& rectangle, uint8_t a) const
{
  if (const Image* image = ChooseImage(rectangle))
  {
    const RBitmap& b = image->bitmap;
    DrawBitmapSliced(drawer, rectangle, b, {0, 0, b.GetWidth() - 1, b.GetHeight() - 1}, image->horizontalCorner,
                     image->verticalCorner, image->fill, image->horizontalFill, image->verticalFill,
                     ScaleAlpha(a, alpha), RColorOp(op));
  }
  const RRectangle inset{Sum(rectangle.x1, fillBorderX), Sum(rectangle.y1, fillBorderY),
                         Sum(rectangle.x2, -int64_t(fillBorderX)), Sum(rectangle.y2, -int64_t(fillBorderY))};
  DrawFillAndOutline(drawer, inset, a, true);
}

void State::DrawAtNaturalHeight(RDrawer& drawer, const RRectangle& rectangle, uint8_t a) const
{
  RClipGuard clip(drawer, rectangle, true);
  Draw(drawer, {rectangle.x1, rectangle.y1, rectangle.x2, Sum(rectangle.y1, int64_t(height) - 1)}, a);
}

void State::DrawFitted(RDrawer& drawer, const RRectangle& rectangle, uint8_t placement, uint8_t a) const
{
  if (const Image* image = ChooseImage(rectangle))
  {
    const RBitmap& b = image->bitmap;
    drawer.DrawBitmapFitted(rectangle, b, {0, 0, b.GetWidth() - 1, b.GetHeight() - 1}, placement,
                            ScaleAlpha(a, alpha), RColorOp(op));
  }
  DrawFillAndOutline(drawer, rectangle, a, false);
}

void State::DrawFillAndOutline(RDrawer& drawer, const RRectangle& r, uint8_t a, bool gradient) const
{
  const RColorOp colorOp = RColorOp(op);
  RColor fill = fillColor;
  fill.alpha = ScaleAlpha(fillColor.alpha, a);
  RColor outline = outlineColor;
  outline.alpha = ScaleAlpha(outlineColor.alpha, a);
  if (cornerRadius > 0)
  {
    if (fillColor.alpha != 0)
      drawer.FillRoundRectangle(r, cornerRadius, fill, colorOp);
    if (outlineColor.alpha != 0)
      drawer.RoundRectangle(r, cornerRadius, outline, colorOp);
    return;
  }
  if (fillColor.alpha != 0)
  {
    if (!gradient || gradientStep == 0)
      drawer.FillRectangle(r, fill, colorOp);
    else
    {
      const int32_t m = std::max({int32_t(fill.red), int32_t(fill.green), int32_t(fill.blue)});
      const int32_t o = (m >= 128 ? m - gradientStep : m + gradientStep) & 0xFF;
      RColor second = fill;
      if (m == 0)
        second.red = second.green = second.blue = uint8_t(o);
      else
      {
        second.red = uint8_t(fill.red * o / m);
        second.green = uint8_t(fill.green * o / m);
        second.blue = uint8_t(fill.blue * o / m);
      }
      drawer.FillRectangleMirroredGradient(r, fill, second, 2, colorOp);
    }
  }
  if (outlineColor.alpha != 0)
    drawer.Rectangle(r, outline, colorOp);
}

StateIndex Item::SelectStateIndex(const Item& item, uint8_t s)
{
  const auto has = [&](StateIndex i) { return item.states[i].defined != 0; };
  if (!(s & StateEnabled))
    return has(Disabled) ? Disabled : Normal;
  if ((s & StateClicked) && (s & StateHighlighted) && has(ClickedHighlighted))
    return ClickedHighlighted;
  if ((s & StateClicked) && has(Clicked))
    return Clicked;
  if ((s & StateFocused) && (s & StateHighlighted) && has(FocusedHighlighted))
    return FocusedHighlighted;
  if ((s & StateFocused) && has(Focused))
    return Focused;
  if ((s & StateHighlighted) && has(Highlighted))
    return Highlighted;
  return Normal;
}

StateIndex Item::SelectAlphaIndex(uint8_t s)
{
  if (!(s & StateEnabled))
    return Disabled;
  if ((s & StateClicked) && (s & StateHighlighted))
    return ClickedHighlighted;
  if (s & StateClicked)
    return Clicked;
  if ((s & StateFocused) && (s & StateHighlighted))
    return FocusedHighlighted;
  if (s & StateFocused)
    return Focused;
  if (s & StateHighlighted)
    return Highlighted;
  return Normal;
}

void Item::Draw(RDrawer& drawer, const RRectangle& rectangle, uint8_t drawState) const
{
  SelectState(drawState).Draw(drawer, rectangle, SelectAlpha(drawState));
}

void Item::DrawFitted(RDrawer& drawer, const RRectangle& rectangle, uint8_t placement, uint8_t drawState) const
{
  SelectState(drawState).DrawFitted(drawer, rectangle, placement, SelectAlpha(drawState));
}

void DrawBitmapFill(RDrawer& drawer, const RRectangle& target, const RBitmap& bitmap, const RRectangle& source,
                    uint8_t mode, uint8_t alpha, RColorOp op)
{
  if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1)
    return;
  if (mode > BitmapFillPattern)
    throw RException(RString("Invalid bitmap layout flags specified for processing."));
  // Parts that corners leave without area draw nothing.
  if (target.x2 < target.x1 || target.y2 < target.y1 || source.x2 < source.x1 || source.y2 < source.y1)
    return;
  switch (mode)
  {
    case BitmapFillStretch:
      drawer.StretchBlt(target, bitmap, source, alpha, op);
      return;
    case BitmapFillHPattern:
      drawer.StretchBltV(target, bitmap, source, alpha, op);
      return;
    case BitmapFillVPattern:
      drawer.StretchBltH(target, bitmap, source, alpha, op);
      return;
    case BitmapFillPattern:
      drawer.PatBlt(target, bitmap, source, alpha, op);
      return;
    default:
      throw RException(RString("Invalid bitmap layout flags specified for processing."));
  }
}

void DrawBitmapSliced(RDrawer& drawer, const RRectangle& t, const RBitmap& bitmap, const RRectangle& s,
                      int32_t cx, int32_t cy, uint8_t centreFill, uint8_t horizontalFill, uint8_t verticalFill,
                      uint8_t alpha, RColorOp op)
{
  if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1)
    return;
  if (t.x2 - t.x1 == s.x2 - s.x1 && t.y2 - t.y1 == s.y2 - s.y1)
  {
    drawer.BitBlt(t, bitmap, s.x1, s.y1, alpha, op);
    return;
  }
  // Corners never reach past the middle of the source, so every part stays inside it.
  cx = std::clamp(cx, 0, (s.x2 - s.x1 + 1) / 2);
  cy = std::clamp(cy, 0, (s.y2 - s.y1 + 1) / 2);
  if (cy > 0)
  {
    DrawBitmapFill(drawer, {t.x1 + cx, t.y1, t.x2 - cx, t.y1 + cy - 1}, bitmap,
                   {s.x1 + cx, s.y1, s.x2 - cx, s.y1 + cy - 1}, horizontalFill, alpha, op);
    DrawBitmapFill(drawer, {t.x1 + cx, t.y2 - cy + 1, t.x2 - cx, t.y2}, bitmap,
                   {s.x1 + cx, s.y2 - cy + 1, s.x2 - cx, s.y2}, horizontalFill, alpha, op);
    if (cx > 0)
    {
      drawer.BitBlt({t.x1, t.y1, t.x1 + cx - 1, t.y1 + cy - 1}, bitmap, s.x1, s.y1, alpha, op);
      drawer.BitBlt({t.x1, t.y2 - cy + 1, t.x1 + cx - 1, t.y2}, bitmap, s.x1, s.y2 - cy + 1, alpha, op);
      drawer.BitBlt({t.x2 - cx + 1, t.y1, t.x2, t.y1 + cy - 1}, bitmap, s.x2 - cx + 1, s.y1, alpha, op);
      drawer.BitBlt({t.x2 - cx + 1, t.y2 - cy + 1, t.x2, t.y2}, bitmap, s.x2 - cx + 1, s.y2 - cy + 1, alpha, op);
    }
  }
  if (cx > 0)
  {
    DrawBitmapFill(drawer, {t.x1, t.y1 + cy, t.x1 + cx - 1, t.y2 - cy}, bitmap,
                   {s.x1, s.y1 + cy, s.x1 + cx - 1, s.y2 - cy}, verticalFill, alpha, op);
    DrawBitmapFill(drawer, {t.x2 - cx + 1, t.y1 + cy, t.x2, t.y2 - cy}, bitmap,
                   {s.x2 - cx + 1, s.y1 + cy, s.x2, s.y2 - cy}, verticalFill, alpha, op);
  }
  DrawBitmapFill(drawer, {t.x1 + cx, t.y1 + cy, t.x2 - cx, t.y2 - cy}, bitmap,
                 {s.x1 + cx, s.y1 + cy, s.x2 - cx, s.y2 - cy}, centreFill, alpha, op);
}

void FitSizeKeepingAspect(int32_t& width, int32_t& height, int32_t boxWidth, int32_t boxHeight)
{
  if (boxWidth <= 0 || boxHeight <= 0 || width == 0 || height == 0)
    return;
  const double r = std::max(double(width) / boxWidth, double(height) / boxHeight);
  width = int32_t(std::trunc(width / r));
  height = int32_t(std::trunc(height / r));
}
}  // namespace RTextured

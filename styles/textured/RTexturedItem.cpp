#include "styles/textured/RTexturedItem.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/RException.h"
#include "graphics/drawer/RDrawerToRBitmap.h"

namespace RTextured
{
namespace
{
// Rows from the edge colour at the top and bottom to the middle colour at the centre row,
// mixed with weights over 255 and rounded, so that both ends keep their colours exactly.
void FillMirroredGradientRows(RDrawer& drawer, const RRectangle& r, RColor edge, RColor middle, RColorOp op)
{
  const auto half = [&](int32_t top, int32_t bottom, RColor from, RColor to) {
    const int64_t n = int64_t(bottom) - top;
    const int64_t g = std::max<int64_t>(1, n);
    const auto mix = [](uint8_t a, uint8_t b, int64_t l) { return uint8_t((a * (255 - l) + b * l + 127) / 255); };
    // Only the rows inside the clip are filled: a described border can make the rectangle
    // reach far beyond anything shown.
    const RRectangle clip = drawer.GetClipRectangle();
    const int64_t first = std::max<int64_t>(0, int64_t(clip.y1) - top);
    const int64_t last = std::min<int64_t>(n, int64_t(clip.y2) - top);
    for (int64_t i = first; i <= last; ++i)
    {
      const int64_t l = 255 * i / g;
      const RColor c(mix(from.red, to.red, l), mix(from.green, to.green, l), mix(from.blue, to.blue, l),
                     mix(from.alpha, to.alpha, l));
      const int32_t y = int32_t(top + i);
      drawer.FillRectangle({r.x1, y, r.x2, y}, c, op);
    }
  };
  const int32_t m = RRectangleMiddleY(r);
  half(r.y1, m, edge, middle);
  half(m + 1, r.y2, middle, edge);
}

// A positive length at the scale, at least 1; others stay.
int32_t ScaledLength(int32_t n, double s)
{
  return n <= 0 ? n : std::max(TruncateToInt32(n * s), 1);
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

int64_t State::ScaledPixels(double sx, double sy) const
{
  int64_t pixels = 0;
  for (const auto& image : images)
  {
    const RBitmap& b = image->bitmap;
    if (b.GetWidth() > 0 && b.GetHeight() > 0)
      pixels += int64_t(ScaledLength(b.GetWidth(), sx)) * ScaledLength(b.GetHeight(), sy);
  }
  return pixels;
}

void State::Scale(double sx, double sy)
{
  for (const auto& image : images)
  {
    RBitmap& b = image->bitmap;
    if (b.GetWidth() > 0 && b.GetHeight() > 0)
      b.Resize(ScaledLength(b.GetWidth(), sx), ScaledLength(b.GetHeight(), sy));
    image->horizontalCorner = ScaledLength(image->horizontalCorner, sx);
    image->verticalCorner = ScaledLength(image->verticalCorner, sy);
    image->minimalWidth = ScaledLength(image->minimalWidth, sx);
    image->minimalHeight = ScaledLength(image->minimalHeight, sy);
    // The minimal size still exceeds both corners.
    const auto aboveCorners = [](int32_t minimal, int32_t corner) {
      return int32_t(std::max<int64_t>(minimal, std::min<int64_t>(2 * int64_t(corner) + 1, INT32_MAX)));
    };
    image->minimalWidth = aboveCorners(image->minimalWidth, image->horizontalCorner);
    image->minimalHeight = aboveCorners(image->minimalHeight, image->verticalCorner);
    image->sliced.clear();
  }
  if (!images.empty())
  {
    width = images.front()->bitmap.GetWidth();
    height = images.front()->bitmap.GetHeight();
    return;
  }
  width = ScaledLength(width, sx);
  height = ScaledLength(height, sy);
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
  const int64_t w = RRectangleWidth(rectangle), h = RRectangleHeight(rectangle);
  for (const auto& image : images)
    if (image->minimalWidth <= w && image->minimalHeight <= h)
      return image.get();
  return nullptr;
}

void State::Draw(RDrawer& drawer, const RRectangle& rectangle, uint8_t a) const
{
  if (const Image* image = ChooseImage(rectangle))
    DrawImageSliced(drawer, rectangle, *image, ScaleAlpha(a, alpha), RColorOp(op));
  const RRectangle inset = RClampedRectangle(int64_t(rectangle.x1) + fillBorderX, int64_t(rectangle.y1) + fillBorderY,
                                             int64_t(rectangle.x2) - fillBorderX, int64_t(rectangle.y2) - fillBorderY);
  DrawFillAndOutline(drawer, inset, a, true);
}

void State::DrawAtNaturalHeight(RDrawer& drawer, const RRectangle& rectangle, uint8_t a) const
{
  RClipGuard clip(drawer, rectangle, true);
  Draw(drawer, {rectangle.x1, rectangle.y1, rectangle.x2, RClampToInt32(int64_t(rectangle.y1) + height - 1)}, a);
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
      // Wide, as the step is any definition number; its low byte is the second colour's level.
      const int32_t o = int32_t((m >= 128 ? int64_t(m) - gradientStep : int64_t(m) + gradientStep) & 0xFF);
      RColor second = fill;
      if (m == 0)
        second.red = second.green = second.blue = uint8_t(o);
      else
      {
        second.red = uint8_t(fill.red * o / m);
        second.green = uint8_t(fill.green * o / m);
        second.blue = uint8_t(fill.blue * o / m);
      }
      FillMirroredGradientRows(drawer, r, fill, second, colorOp);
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

void Item::Scale(double sx, double sy)
{
  for (State& state : states)
    state.Scale(sx, sy);
}

int64_t Item::ScaledPixels(double sx, double sy) const
{
  int64_t pixels = 0;
  for (const State& state : states)
    pixels += state.ScaledPixels(sx, sy);
  return pixels;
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

namespace
{
// Fill mode of the unscaled corner parts.
constexpr uint8_t UnscaledPart = 0xFF;

// The parts of the nine-part cut in drawing order: target and source rectangles and fill mode.
template <class Visit>
void ForEachSlice(const RRectangle& t, const RRectangle& s, int32_t cx, int32_t cy, uint8_t centreFill,
                  uint8_t horizontalFill, uint8_t verticalFill, Visit&& visit)
{
  // Corners never reach past the middle of the source, so every part stays inside it.
  cx = std::clamp(cx, 0, (s.x2 - s.x1 + 1) / 2);
  cy = std::clamp(cy, 0, (s.y2 - s.y1 + 1) / 2);
  if (cy > 0)
  {
    visit(RRectangle{t.x1 + cx, t.y1, t.x2 - cx, t.y1 + cy - 1}, RRectangle{s.x1 + cx, s.y1, s.x2 - cx, s.y1 + cy - 1},
          horizontalFill);
    visit(RRectangle{t.x1 + cx, t.y2 - cy + 1, t.x2 - cx, t.y2}, RRectangle{s.x1 + cx, s.y2 - cy + 1, s.x2 - cx, s.y2},
          horizontalFill);
    if (cx > 0)
    {
      visit(RRectangle{t.x1, t.y1, t.x1 + cx - 1, t.y1 + cy - 1}, RRectangle{s.x1, s.y1, s.x1 + cx - 1, s.y1 + cy - 1},
            UnscaledPart);
      visit(RRectangle{t.x1, t.y2 - cy + 1, t.x1 + cx - 1, t.y2}, RRectangle{s.x1, s.y2 - cy + 1, s.x1 + cx - 1, s.y2},
            UnscaledPart);
      visit(RRectangle{t.x2 - cx + 1, t.y1, t.x2, t.y1 + cy - 1}, RRectangle{s.x2 - cx + 1, s.y1, s.x2, s.y1 + cy - 1},
            UnscaledPart);
      visit(RRectangle{t.x2 - cx + 1, t.y2 - cy + 1, t.x2, t.y2}, RRectangle{s.x2 - cx + 1, s.y2 - cy + 1, s.x2, s.y2},
            UnscaledPart);
    }
  }
  if (cx > 0)
  {
    visit(RRectangle{t.x1, t.y1 + cy, t.x1 + cx - 1, t.y2 - cy}, RRectangle{s.x1, s.y1 + cy, s.x1 + cx - 1, s.y2 - cy},
          verticalFill);
    visit(RRectangle{t.x2 - cx + 1, t.y1 + cy, t.x2, t.y2 - cy}, RRectangle{s.x2 - cx + 1, s.y1 + cy, s.x2, s.y2 - cy},
          verticalFill);
  }
  visit(RRectangle{t.x1 + cx, t.y1 + cy, t.x2 - cx, t.y2 - cy}, RRectangle{s.x1 + cx, s.y1 + cy, s.x2 - cx, s.y2 - cy},
        centreFill);
}
}  // namespace

void DrawBitmapSliced(RDrawer& drawer, const RRectangle& t, const RBitmap& bitmap, const RRectangle& s,
                      int32_t cx, int32_t cy, uint8_t centreFill, uint8_t horizontalFill, uint8_t verticalFill,
                      uint8_t alpha, RColorOp op)
{
  if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1)
    return;
  if (RRectangleWidth(t) == RRectangleWidth(s) && RRectangleHeight(t) == RRectangleHeight(s))
  {
    drawer.BitBlt(t, bitmap, s.x1, s.y1, alpha, op);
    return;
  }
  ForEachSlice(t, s, cx, cy, centreFill, horizontalFill, verticalFill,
               [&](const RRectangle& part, const RRectangle& from, uint8_t mode) {
                 if (mode == UnscaledPart)
                   drawer.BitBlt(part, bitmap, from.x1, from.y1, alpha, op);
                 else
                   DrawBitmapFill(drawer, part, bitmap, from, mode, alpha, op);
               });
}

namespace
{
constexpr size_t SlicedPictureCount = 6;
constexpr int64_t SlicedPictureArea = 512 * 512;
// Largest picture kept prepared for blending, at 8 bytes a pixel.
constexpr int64_t PreparedPictureArea = 256 * 256;

bool Inside(const RRectangle& r, const RRectangle& bounds)
{
  return r.x1 >= bounds.x1 && r.y1 >= bounds.y1 && r.x2 <= bounds.x2 && r.y2 <= bounds.y2;
}

// The target's pixels in the drawer's coordinates.
RRectangle TargetRectangle(const RDrawerToRBitmap& drawer)
{
  const RBitmap& target = *drawer.GetTarget();
  const RPoint o = drawer.GetOrigin();
  return RClampedRectangle(o.x, o.y, int64_t(o.x) + target.GetWidth() - 1, int64_t(o.y) + target.GetHeight() - 1);
}

// True when no part of the cut is stretched.
bool TiledOnly(const Image& image)
{
  return image.fill == BitmapFillPattern && image.horizontalFill == BitmapFillPattern &&
         image.verticalFill == BitmapFillPattern;
}

// True when the nine parts of the cut at this size tile the target exactly: none overlaps,
// none that has room is left empty by an empty source part, and every fill mode draws.
bool LaysOutWhole(const Image& image, int64_t width, int64_t height)
{
  const RBitmap& b = image.bitmap;
  const int32_t cx = std::clamp(image.horizontalCorner, 0, b.GetWidth() / 2);
  const int32_t cy = std::clamp(image.verticalCorner, 0, b.GetHeight() / 2);
  if (width < 2 * cx || height < 2 * cy)
    return false;
  if (width > 2 * cx && b.GetWidth() - 2 * cx < 1)
    return false;
  if (height > 2 * cy && b.GetHeight() - 2 * cy < 1)
    return false;
  return image.fill <= BitmapFillPattern && image.horizontalFill <= BitmapFillPattern &&
         image.verticalFill <= BitmapFillPattern;
}

// Source offset of the part pixel at offset j of n along an axis, as the window system's
// blends pick it: stretched parts by the nearest pixel, the others tiled from the start.
int32_t SystemSample(int64_t j, int64_t n, int64_t sourceLength, bool stretched)
{
  return int32_t(stretched ? (2 * j + 1) * sourceLength / (2 * n) : j % sourceLength);
}

// The picture at the size as the window system's blends of the nine parts pick their source
// pixels, for targets those blends draw on.
void LayOutForSystem(const Image& image, RBitmap& picture)
{
  const RBitmap& b = image.bitmap;
  const int32_t width = picture.GetWidth(), height = picture.GetHeight();
  ForEachSlice({0, 0, width - 1, height - 1}, {0, 0, b.GetWidth() - 1, b.GetHeight() - 1}, image.horizontalCorner,
               image.verticalCorner, image.fill, image.horizontalFill, image.verticalFill,
               [&](const RRectangle& part, const RRectangle& from, uint8_t mode) {
                 if (RIsEmpty(part) || RIsEmpty(from))
                   return;
                 const bool stretchX = mode == BitmapFillStretch || mode == BitmapFillVPattern;
                 const bool stretchY = mode == BitmapFillStretch || mode == BitmapFillHPattern;
                 const int64_t n = RRectangleWidth(part), m = RRectangleHeight(part);
                 const int64_t sn = RRectangleWidth(from), sm = RRectangleHeight(from);
                 for (int64_t j = 0; j < m; ++j)
                 {
                   const RColor* in = &b.PixelAt(0, from.y1 + SystemSample(j, m, sm, stretchY));
                   RColor* out = &picture.PixelAt(part.x1, int32_t(part.y1 + j));
                   for (int64_t i = 0; i < n; ++i)
                     out[i] = in[from.x1 + SystemSample(i, n, sn, stretchX)];
                 }
               });
}

// The picture at the size, laid out by the plain cut with "Copy" at full opacity, which
// stores every part's pixels (copied, sampled or tiled) as they would be blended; for the
// window system's blends as those pick the pixels.
SlicedPicture& SlicedAt(const Image& image, int32_t width, int32_t height, bool system)
{
  auto& list = image.sliced;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->width == width && list[i]->height == height && list[i]->system == system)
    {
      std::rotate(list.begin(), list.begin() + long(i), list.begin() + long(i) + 1);
      return *list.front();
    }
  auto entry = std::make_unique<SlicedPicture>();
  entry->width = width;
  entry->height = height;
  entry->system = system;
  entry->picture.Create(width, height);
  entry->picture.Fill(RColor(0, 0, 0, 0));
  if (system)
    LayOutForSystem(image, entry->picture);
  else
  {
    RDrawerToRBitmap layout(&entry->picture);
    layout.SetClipRectangle({0, 0, width - 1, height - 1});
    const RBitmap& b = image.bitmap;
    DrawBitmapSliced(layout, {0, 0, width - 1, height - 1}, b, {0, 0, b.GetWidth() - 1, b.GetHeight() - 1},
                     image.horizontalCorner, image.verticalCorner, image.fill, image.horizontalFill,
                     image.verticalFill, 255, ColorOpCopy);
  }
  if (list.size() >= SlicedPictureCount)
    list.pop_back();
  list.insert(list.begin(), std::move(entry));
  return *list.front();
}
}  // namespace

void DrawImageSliced(RDrawer& drawer, const RRectangle& t, const Image& image, uint8_t alpha, RColorOp op)
{
  const RBitmap& b = image.bitmap;
  const RRectangle source{0, 0, b.GetWidth() - 1, b.GetHeight() - 1};
  const int64_t width = RRectangleWidth(t), height = RRectangleHeight(t);
  // The software drawer's own kernels on a plain target, and the window system's blends on a
  // system-backed one, mix every pixel of a part with one pixel that depends on the source
  // alone. The blends pick that pixel whatever the clip, and so do the kernels' tiles and
  // copies, but not their stretches: on a plain target a cut by the clip through a stretched
  // part takes the plain road, as do other operations on a system-backed target and other
  // drawers.
  auto* software = dynamic_cast<RDrawerToRBitmap*>(&drawer);
  const RBitmap* target = software ? software->GetTarget() : nullptr;
  const bool system = target && target->GetSysBitmap();
  // "Copy" blits copy whole pixels whatever the opacity, so its parts stay separate.
  const bool laidOut = op != ColorOpCopy && target && (!system || op == ColorOpAlphablend) && !target->IsIndexed() &&
                       b.GetWidth() >= 1 && b.GetHeight() >= 1 && !b.IsIndexed() && width >= 1 && height >= 1 &&
                       width * height <= SlicedPictureArea &&
                       (system || TiledOnly(image) ||
                        (Inside(t, software->GetClipRectangle()) && Inside(t, TargetRectangle(*software)))) &&
                       LaysOutWhole(image, width, height);
  if (!laidOut)
  {
    DrawBitmapSliced(drawer, t, b, source, image.horizontalCorner, image.verticalCorner, image.fill,
                     image.horizontalFill, image.verticalFill, alpha, op);
    return;
  }
  SlicedPicture& sliced = SlicedAt(image, int32_t(width), int32_t(height), system);
  // "Alphablend" onto a plain target through the prepared picture, which gives the same pixels.
  if (!system && op == ColorOpAlphablend && width * height <= PreparedPictureArea)
  {
    if (!sliced.prepared.IsPrepared() || sliced.prepared.GetOpacity() != alpha)
      sliced.prepared.Prepare(sliced.picture, alpha);
    if (software->BlendPrepared(t.x1, t.y1, sliced.prepared))
      return;
  }
  // And onto a system-backed one with the premultiplied pixels GDI's blend would take.
  if (system && width * height <= PreparedPictureArea)
  {
    if (sliced.premultiplied.empty())
    {
      const RColor* pixels = sliced.picture.GetPixels();
      sliced.premultiplied.reserve(size_t(width * height));
      for (int64_t i = 0; i < width * height; ++i)
        sliced.premultiplied.push_back(RBitmap::Premultiplied(pixels[i]).GetValue());
    }
    if (software->BlendPremultiplied(t.x1, t.y1, int32_t(width), int32_t(height), sliced.premultiplied.data(), alpha))
      return;
  }
  drawer.BitBlt(t, sliced.picture, 0, 0, alpha, op);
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

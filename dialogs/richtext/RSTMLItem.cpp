/*
 * Supplies the shared colour, size and background helpers of rich-text items and stacks a
 * container's items from top to bottom. The container's entry points, such as Draw and
 * GetWidthForHeight, build a context with MakeContext and hand it down through the items. Drawing
 * takes two passes over one context: Layout stores laidOutHeight in the items and Paint places
 * them by those heights, so Layout has to come first.
 */
#include "dialogs/richtext/RSTMLItem.h"

#include <algorithm>
#include <atomic>

#include "foundation/RRectangle.h"
#include "graphics/drawer/RDrawer.h"

// The item base, containers and backgrounds. [GUI thread]

RColor RSTMLInvertedRGB(RColor c)
{
  return RColor(uint8_t(255 - c.red), uint8_t(255 - c.green), uint8_t(255 - c.blue), c.alpha);
}

RColor RSTMLInvertedBrightness(RColor c)
{
  int32_t hue = 0, saturation = 0, value = 0;
  c.GetHSV(hue, saturation, value);
  const uint8_t alpha = c.alpha;
  c.SetFromHSV(hue, saturation, 255 - value);
  c.alpha = alpha;
  return c;
}

int32_t RSTMLSize::Resolve(RDrawer& drawer, bool vertical) const
{
  if (kind == StdValue)
    return drawer.GetStdValue(stdValue);
  // A percent number would be scaled here as if it were pixels, so callers sort out Percent first,
  // as Extent and RSTMLObject::Layout do.
  return vertical ? drawer.ScaleY(number) : drawer.ScaleX(number);
}

void RSTMLFillMirrored(RDrawer& drawer, const RRectangle& rectangle, RColor color)
{
  // The largest channel moves by 16 and the others keep their ratio to it: (200, 100, 0) has v 200
  // and m 184, so the middle is (184, 92, 0). Black has no ratio to keep and would divide by zero,
  // so its middle stays the grey (16, 16, 16).
  const int32_t v = std::max({color.red, color.green, color.blue});
  const int32_t m = v >= 128 ? v - 16 : v + 16;
  RColor middle{uint8_t(m), uint8_t(m), uint8_t(m), color.alpha};
  if (v != 0)
    middle = RColor(uint8_t(color.red * m / v), uint8_t(color.green * m / v), uint8_t(color.blue * m / v), color.alpha);
  drawer.FillRectangleMirroredGradient(rectangle, color, middle, 2, ColorOpAlphablend);
}

int32_t RSTMLItem::Layout(RSTMLContext&, int32_t, int32_t)
{
  laidOutHeight = 0;
  return 0;
}

int32_t RSTMLItem::Measure(RSTMLContext&, int32_t, int32_t& usedWidth)
{
  usedWidth = 0;
  return 0;
}

int32_t RSTMLItem::GetMinimumWidth(RSTMLContext&)
{
  return 0;
}

int32_t RSTMLItem::GetLineHeight(RSTMLContext&)
{
  return 0;
}

void RSTMLItem::Paint(RSTMLContext&, int32_t, int32_t, int32_t, int32_t, bool)
{
}

// The first match decides: an inverted item fills with the text colour and returns before any
// border is drawn; otherwise come the borders, then fillAlpha as a tint of the text colour, then
// fillColor. With no background at all the caller's flag passes through.
bool RSTMLItem::PaintBackground(RSTMLContext& context, const RRectangle& rectangle, bool inverted, int32_t borders,
                                uint8_t borderAlpha) const
{
  RDrawer& drawer = *context.drawer;
  RColor text = drawer.GetStdColor(0);
  if (inverted)
    text = RSTMLInvertedRGB(text);
  RRectangle area = rectangle;
  if (invert)
  {
    RColor color = text;
    color.alpha = uint8_t(((color.alpha + 1) * 255) >> 8);
    RSTMLFillMirrored(drawer, area, color);
    return !inverted;
  }
  if (borders > 0)
  {
    RColor color = text;
    // Adding one lets a full alpha hand the factor through exactly: 256 * 128 >> 8 is 128. An
    // alpha of 0 stays 0 for any factor.
    color.alpha = uint8_t(((color.alpha + 1) * borderAlpha) >> 8);
    for (int32_t i = 0; i < borders && area.x1 <= area.x2 && area.y1 <= area.y2; ++i)
    {
      drawer.Rectangle(area, color, ColorOpAlphablend);
      area = RRectangle{area.x1 + 1, area.y1 + 1, area.x2 - 1, area.y2 - 1};
    }
  }
  RColor color;
  if (fillAlpha != 0)
  {
    color = text;
    color.alpha = uint8_t(((color.alpha + 1) * fillAlpha) >> 8);
  }
  else if (fillColor.alpha != 0)
    color = inverted ? RSTMLInvertedBrightness(fillColor) : fillColor;
  else
    return inverted;
  RSTMLFillMirrored(drawer, area, color);
  // Content on a fill is painted uninverted even within an inverted parent, as the fill colour has
  // already been adapted above.
  return false;
}

RSTMLContainer::RSTMLContainer(const RSTMLContainer& other) : RSTMLItem(other)
{
  items.reserve(other.items.size());
  // Items whose Clone gives null, the base class default, are left out, so a copy can hold fewer
  // items.
  for (const auto& item : other.items)
    if (RSTMLItem* copy = item->Clone())
      items.emplace_back(copy);
}

int32_t RSTMLContainer::Layout(RSTMLContext& context, int32_t width, int32_t height)
{
  int64_t used = 0;
  // Each item is offered the height that the earlier ones left, which may be negative. For a
  // height of 100 and items using 60 and 70, the second is offered 40 and the container reports
  // 100, while the items keep their full heights for PaintItems.
  for (const auto& item : items)
    used += item->Layout(context, width, int32_t(std::max<int64_t>(height - used, INT32_MIN)));
  laidOutHeight = int32_t(std::min<int64_t>(used, height));
  return laidOutHeight;
}

int32_t RSTMLContainer::Measure(RSTMLContext& context, int32_t width, int32_t& usedWidth)
{
  int64_t height = 0;
  usedWidth = 0;
  for (const auto& item : items)
  {
    int32_t used = 0;
    height += item->Measure(context, width, used);
    usedWidth = std::max(usedWidth, used);
  }
  return int32_t(std::min<int64_t>(height, INT32_MAX));
}

int32_t RSTMLContainer::GetMinimumWidth(RSTMLContext& context)
{
  int32_t w = 0;
  for (const auto& item : items)
    w = std::max(w, item->GetMinimumWidth(context));
  return w;
}

int32_t RSTMLContainer::GetLineHeight(RSTMLContext& context)
{
  int64_t h = 0;
  for (const auto& item : items)
    h += item->GetLineHeight(context);
  return int32_t(std::min<int64_t>(h, INT32_MAX));
}

void RSTMLContainer::Paint(RSTMLContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted)
{
  const bool flag = PaintBackground(context, RRectangle{x1, y1, x2, y2}, inverted, 0, 255);
  PaintItems(context, x1, y1, x2, y2, flag);
}

void RSTMLContainer::PaintItems(RSTMLContext& context, int32_t x1, int64_t top, int32_t x2, int32_t y2, bool inverted)
{
  // Stacked from the top; nothing of an item that starts below the area shows.
  int64_t y = top;
  for (const auto& item : items)
  {
    if (y > y2)
      break;
    // The bottom edge follows from the laid-out height and is not cut to the area: an item 20 high
    // at y 10 gets rows 10 to 29 even if y2 is 15.
    item->Paint(context, x1, RClampToInt32(y), x2, RClampToInt32(y + item->laidOutHeight - 1), inverted);
    y += item->laidOutHeight;
  }
}

bool RSTMLContainer::CanWrap()
{
  return std::any_of(items.begin(), items.end(), [](const auto& item) { return item->CanWrap(); });
}

RSTMLContext RSTMLContainer::MakeContext(RDrawer& drawer, int32_t font, RColor color) const
{
  RSTMLContext context;
  context.images = GetImageTable();
  context.drawer = &drawer;
  context.font = font == -1 ? 0 : font;
  context.color = color.alpha == 0 ? drawer.GetStdColor(0) : color;
  // One counter serves all documents and is incremented before use, so the first call gets 1 and
  // the value 0, which keeps no measurements, is not handed out.
  static std::atomic<uint64_t> generations{0};
  context.generation = ++generations;
  return context;
}

void RSTMLContainer::Draw(RDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted,
                          int32_t font, RColor color)
{
  RSTMLContext context = MakeContext(drawer, font, color);
  Layout(context, x2 - x1 + 1, y2 - y1 + 1);
  Paint(context, x1, y1, x2, y2, inverted);
}

int32_t RSTMLContainer::GetWidthForHeight(RDrawer& drawer, int32_t height, int32_t font)
{
  RSTMLContext context = MakeContext(drawer, font, RColor(0, 0, 0, 0));
  int32_t lo = GetMinimumWidth(context);
  int32_t unwrapped = 0;
  const int32_t unwrappedHeight = Measure(context, INT32_MAX, unwrapped);
  int32_t hi = unwrapped;
  // Narrowing the document cannot be expected to lower its height, so if the unwrapped form is
  // already too tall there is nothing to search for.
  if (unwrappedHeight > height || hi - lo <= 1)
    return unwrapped;
  // Bisects on the assumption that height does not grow with width: hi is a width that fits, and
  // lo moves only to widths found too tall. With lo 40, hi 200 and a fit from 100 upward, mid runs
  // 120, 80, 100, 90 and so on until lo is 99 and hi 100.
  while (hi - lo > 1)
  {
    const int32_t mid = lo + (hi - lo) / 2;
    int32_t used = 0;
    if (Measure(context, mid, used) > height)
      lo = mid;
    else
      hi = mid;
  }
  return hi;
}

int32_t RSTMLContainer::GetHeightForWidth(RDrawer& drawer, int32_t width, int32_t* usedWidth, int32_t font)
{
  RSTMLContext context = MakeContext(drawer, font, RColor(0, 0, 0, 0));
  int32_t used = 0;
  const int32_t h = Measure(context, width, used);
  if (usedWidth)
    *usedWidth = used;
  return h;
}

int32_t RSTMLContainer::MeasureMinimumWidth(RDrawer& drawer, int32_t font)
{
  RSTMLContext context = MakeContext(drawer, font, RColor(0, 0, 0, 0));
  return GetMinimumWidth(context);
}

int32_t RSTMLContainer::MeasureUnwrappedHeight(RDrawer& drawer, int32_t font)
{
  RSTMLContext context = MakeContext(drawer, font, RColor(0, 0, 0, 0));
  return GetLineHeight(context);
}

/*
 * Sizes, places and paints the boxes that markup can put into a document. GetSize gives the
 * natural size, which measuring reports as it is; Paint then enlarges it with Extent, positions it
 * with Place and passes the result, cut to the slot, to the class's PaintObject. Pictures are
 * looked up again whenever they are measured or painted, so no bitmap pointer is kept in the item.
 */
#include "dialogs/richtext/RSTMLObject.h"

#include <algorithm>
#include <cmath>

#include "dialogs/richtext/RSTML.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawer.h"

// Rules, rectangles, indicators and images. [GUI thread]

namespace
{
// The extent of an object in a slot: at least its natural size, widened by a given size.
int32_t Extent(RDrawer& drawer, const RSTMLSize& size, int32_t natural, int32_t slot, bool vertical)
{
  if (!size.IsGiven())
    return natural;
  // The percentage is taken of the slot, in 64 bits so that the product cannot overflow. Half of a
  // slot of 200 is 100, but a natural size of 120 would win.
  if (size.kind == RSTMLSize::Percent)
    return int32_t(std::clamp<int64_t>(int64_t(slot) * size.number / 100, natural, INT32_MAX / 2));
  // A fixed size is limited to the slot, the natural size is not: with a natural 13 and a size of
  // 100, a slot of 80 gives 80 and a slot of 10 gives 13.
  return std::max(natural, std::min(slot, size.Resolve(drawer, vertical)));
}

int64_t Place(int32_t alignment, int64_t from, int64_t to, int64_t extent)
{
  // A box that fills or exceeds the room starts at its beginning whatever the alignment.
  // Otherwise, for an extent of 5 on 10 to 19, alignment 2 gives 15, alignment 1 gives 12 and
  // other values give 10.
  if (extent >= to - from + 1)
    return from;
  if (alignment == 2)
    return to - extent + 1;
  if (alignment == 1)
    return (from + to - extent) / 2;
  return from;
}

// Position of x on [min, max] over span pixels; a degenerate range puts everything at 0.
int32_t Scale(double x, double minimum, double maximum, int32_t span)
{
  if (!(maximum != minimum))
    return 0;
  const double t = double(span) * (x - minimum) / (maximum - minimum);
  // Has to precede the cast, since converting NaN or infinity to an integer is undefined; the
  // clamp below keeps finite results within 32 bits.
  if (!std::isfinite(t))
    return 0;
  return int32_t(std::clamp(t, -1.0e9, 1.0e9));
}
}  // namespace

void RSTMLObject::GetSize(RSTMLContext&, int32_t& w, int32_t& h)
{
  // Rectangles and indicators keep this minimal size, so their visible extent comes from the
  // markup's width and height.
  w = 1;
  h = 1;
}

int32_t RSTMLObject::Layout(RSTMLContext& context, int32_t, int32_t)
{
  int32_t w = 0, h = 0;
  GetSize(context, w, h);
  // A percent height is left to Paint, where the slot it refers to is known.
  if (height.kind != RSTMLSize::Percent)
    h = std::max(h, height.Resolve(*context.drawer, true));
  laidOutHeight = h;
  return h;
}

int32_t RSTMLObject::Measure(RSTMLContext& context, int32_t, int32_t& usedWidth)
{
  int32_t h = 0;
  GetSize(context, usedWidth, h);
  return h;
}

int32_t RSTMLObject::GetMinimumWidth(RSTMLContext& context)
{
  int32_t w = 0, h = 0;
  GetSize(context, w, h);
  return w;
}

int32_t RSTMLObject::GetLineHeight(RSTMLContext& context)
{
  int32_t w = 0, h = 0;
  GetSize(context, w, h);
  return h;
}

void RSTMLObject::Paint(RSTMLContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted)
{
  int32_t w = 0, h = 0;
  GetSize(context, w, h);
  const int32_t wide = Extent(*context.drawer, width, w, x2 - x1 + 1, false);
  const int32_t high = Extent(*context.drawer, height, h, y2 - y1 + 1, true);
  const int64_t x = Place(horizontalAlignment, x1, x2, wide);
  const int64_t y = Place(verticalAlignment, y1, y2, high);
  PaintObject(context,
              RRectangle{int32_t(std::max<int64_t>(x1, x)), int32_t(std::max<int64_t>(y1, y)),
                         int32_t(std::min<int64_t>(x + wide - 1, x2)), int32_t(std::min<int64_t>(y + high - 1, y2))},
              inverted);
}

void RSTMLLine::GetSize(RSTMLContext&, int32_t& w, int32_t& h)
{
  // The extra pixel leaves something of the rule between its margins. The default margins of 6 and
  // thickness of 1 give 13 by 13.
  w = 2 * horizontalMargin + 1;
  h = thickness + 2 * verticalMargin;
}

void RSTMLLine::PaintObject(RSTMLContext& context, const RRectangle& r, bool inverted)
{
  RColor c = color == -1 ? context.color : context.drawer->GetStdColor(color);
  c.alpha = uint8_t(((c.alpha + 1) * alpha) >> 8);
  if (c.alpha == 0)
    return;
  if (inverted)
    c = RSTMLInvertedRGB(c);
  // Placed by the rectangle's middle; verticalMargin has done its part in GetSize.
  const int32_t y = (r.y1 + r.y2 - thickness) / 2;
  context.drawer->FillRectangle(RRectangle{r.x1 + horizontalMargin, y, r.x2 - horizontalMargin, y + thickness - 1}, c,
                                ColorOpAlphablend);
}

void RSTMLRectangle::PaintObject(RSTMLContext& context, const RRectangle& rectangle, bool)
{
  RRectangle r = rectangle;
  if (borderColor.alpha != 0)
  {
    context.drawer->Rectangle(r, borderColor, ColorOpAlphablend);
    // The fill goes inside the outline, so a translucent outline does not blend with it. A box one
    // pixel wide has no inside left, which the next test catches.
    r = RRectangle{r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1};
  }
  if (color.alpha != 0 && r.x1 <= r.x2 && r.y1 <= r.y2)
    context.drawer->FillRectangle(r, color, ColorOpAlphablend);
}

void RSTMLIndicator::PaintObject(RSTMLContext& context, const RRectangle& r, bool)
{
  RDrawer& drawer = *context.drawer;
  // One less than the pixel count, so that the maximum lands on the last column: on columns 0 to
  // 100 with a range of 0 to 1, a middle of 0.5 and a value of 0.25 give a bar from 25 to 50.
  const int32_t span = r.x2 - r.x1;
  const int32_t xm = r.x1 + Scale(middle, minimum, maximum, span);
  const int32_t top = r.y1 + 1;
  const int32_t bottom = r.y2 - 1;
  if (color.alpha != 0 && top <= bottom)
  {
    // The bounds are put in order because std::clamp needs them so, and a range may run from high
    // to low.
    const double v = std::clamp(value, std::min(minimum, maximum), std::max(minimum, maximum));
    const int32_t xv = r.x1 + Scale(v, minimum, maximum, span);
    RSTMLFillMirrored(drawer, RRectangle{std::min(xm, xv), top, std::max(xm, xv), bottom}, color);
  }
  if (borderColor.alpha != 0)
  {
    drawer.Rectangle(RRectangle{r.x1 + 1, top, r.x2 - 1, bottom}, borderColor, ColorOpAlphablend);
    drawer.FillRectangle(RRectangle{xm - 1, r.y1 + 2, xm + 1, r.y2 - 2}, borderColor, ColorOpAlphablend);
  }
}

RBaseBitmap* RSTMLImage::Find(RSTMLContext& context) const
{
  switch (sourceKind)
  {
    case FromTable:
      return context.images ? context.images->Find(sourceValue, *context.drawer) : nullptr;
    case FromStdIcon:
      return context.drawer->GetStdIcon(sourceValue);
    case FromStdBitmap:
      return context.drawer->GetStdBitmap(sourceValue);
    default:
      return nullptr;
  }
}

void RSTMLImage::GetSize(RSTMLContext& context, int32_t& w, int32_t& h)
{
  const RBaseBitmap* image = Find(context);
  // A picture that is not found takes no room.
  w = image ? image->GetWidth() : 0;
  h = image ? image->GetHeight() : 0;
}

void RSTMLImage::PaintObject(RSTMLContext& context, const RRectangle& r, bool)
{
  // Pictures that are not an RBitmap keep their size in the layout but draw nothing; the cast also
  // turns a failed lookup into null.
  const auto* image = dynamic_cast<const RBitmap*>(Find(context));
  if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0 || r.x1 > r.x2 || r.y1 > r.y2)
    return;
  context.drawer->StretchBlt(r, *image, RRectangle{0, 0, image->GetWidth() - 1, image->GetHeight() - 1}, 255,
                             ColorOpAlphablend);
}

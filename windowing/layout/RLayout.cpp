/*
 * Measures and places the children of a control. Arrange takes the free rectangle, gives each
 * visible item of a stack its cell and returns what it leaves over; ComputeSize adds the layout's
 * demand to a shared RLayoutSizes, with a size computer deciding whether minimal or current sizes
 * count. Stacks work in two passes: a measure pass sums fixed sizes and ratios and writes the
 * extents of plastic items, then an arranging pass divides the free space by ratio. The measure
 * pass must therefore come first, and both must skip the same items and use the same spacing.
 */
#include "windowing/layout/RLayout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"
#include "io/RXmlItem.h"
#include "windowing/control/RControl.h"

int32_t RLayoutShare(int64_t ratio, int64_t amount, int64_t sum)
{
  // Without a positive sum there is nothing to divide by, so the share is 0.
  if (sum <= 0)
    return 0;
  // The sums of XML numbers may pass 32 bits: the product is formed in 128 bits.
  const __int128 share = __int128(ratio) * amount / sum;
  // The quotient is clamped to 64 bits before the cast, which would otherwise cut off high bits,
  // and then to the 32 bits of a coordinate.
  return RClampToInt32(int64_t(std::clamp<__int128>(share, INT64_MIN, INT64_MAX)));
}

// A missing attribute keeps the current value, so loading an element changes only what it names.
int32_t RLayoutReadInteger(RXmlItem& item, const char* name, int32_t current)
{
  if (!item.HasAttribute(RString(name)))
    return current;
  return RClampToInt32(RString::ToInteger(item.GetAttribute(RString(name), RString())));
}

// The sum is formed in 64 bits, since a large width plus two borders may pass 32 bits. The border
// counts on both sides: width 50 with border 5 occupies 60.
int64_t RLayoutFixedWidth(const RControl* item)
{
  return int64_t(item->GetDisplayWidth()) + 2 * int64_t(item->layoutBorderX);
}

int64_t RLayoutFixedHeight(const RControl* item)
{
  return int64_t(item->GetDisplayHeight()) + 2 * int64_t(item->layoutBorderY);
}

int32_t RLayoutReadGeometry(RXmlItem& item, const char* name, int32_t current)
{
  // The limit also applies to the current value when the attribute is missing. Negative numbers
  // stay possible, and Attach relies on them to mean "no default border".
  return std::clamp(RLayoutReadInteger(item, name, current), -RControlGeometryLimit, RControlGeometryLimit);
}

namespace
{
int32_t FixedWidth(const RControl* item)
{
  return RClampToInt32(RLayoutFixedWidth(item));
}
int32_t FixedHeight(const RControl* item)
{
  return RClampToInt32(RLayoutFixedHeight(item));
}
}  // namespace

// Size computers.

int32_t RLayout::CurrentSizeComputer::Width(const RControl* item) const
{
  // A plastic item counts with its minimum, which RLayoutSide::Arrange derives from the available
  // length just before it measures with this computer.
  const int64_t size = item->plastic ? item->minWidth : item->GetDisplayWidth();
  return RClampToInt32(size + 2 * int64_t(item->layoutBorderX));
}

int32_t RLayout::CurrentSizeComputer::Height(const RControl* item) const
{
  const int64_t size = item->plastic ? item->minHeight : item->GetDisplayHeight();
  return RClampToInt32(size + 2 * int64_t(item->layoutBorderY));
}

int32_t RLayout::MinimalSizeComputer::Width(const RControl* item) const
{
  int64_t size = item->minWidth;
  // An item without a ratio is not shrunk by the layout, so its present width counts when it
  // exceeds the minimum. With minimum 20, width 50 and border 5 the result is 60; with a ratio it
  // is 30.
  if (item->layoutRatioX == 0 && !item->plastic)
    size = std::max<int64_t>(size, item->GetDisplayWidth());
  return RClampToInt32(size + 2 * int64_t(item->layoutBorderX));
}

int32_t RLayout::MinimalSizeComputer::Height(const RControl* item) const
{
  // A collapsed item needs no height of its own and counts only its borders.
  int64_t size = 0;
  if (!item->collapsed)
  {
    size = item->minHeight;
    if (item->layoutRatioY == 0 && !item->plastic)
      size = std::max<int64_t>(size, item->height);
  }
  return RClampToInt32(size + 2 * int64_t(item->layoutBorderY));
}

// The base.

RLayout::RLayout(RControl* control)
{
  // A layout made without a control is in no list and has to be driven by its creator.
  if (control)
    control->layouts.Add(this);
}

RLayout::~RLayout()
{
  // Items are released, not deleted: each must lose its pointer to this layout before the layout
  // is gone.
  while (!items.IsEmpty())
    DetachItem(items[items.GetCount() - 1]);
}

void RLayout::LoadAttributes(RXmlItem& item)
{
  spacing = RLayoutReadGeometry(item, "layoutspace", spacing);
  defaultBorderX = RLayoutReadGeometry(item, "deflayoutborderx", defaultBorderX);
  defaultBorderY = RLayoutReadGeometry(item, "deflayoutbordery", defaultBorderY);
}

void RLayout::LoadItemAttributes(RControl*, RXmlItem&)
{
}

void RLayout::Attach(RControl* item)
{
  item->arranged = true;
  // A negative default leaves the item's own border as it is; 0 is a real default and removes the
  // border.
  if (defaultBorderX >= 0)
    item->layoutBorderX = defaultBorderX;
  if (defaultBorderY >= 0)
    item->layoutBorderY = defaultBorderY;
  item->layout = this;
  items.Add(item);
}

void RLayout::DetachItem(RControl* item)
{
  int32_t index = 0;
  while (index < items.GetCount() && items[index] != item)
    ++index;
  items.RemoveAt(index);  // throws "Index out of range." for an item the layout does not hold
  // The fields are cleared after the removal, so an item for which RemoveAt throws keeps its
  // state.
  item->arranged = false;
  item->layout = nullptr;
}

void RLayout::Detach(RControl* item)
{
  DetachItem(item);
}

void RLayout::AddControl(RControl* item)
{
  Attach(item);
  // The extra gap behind an item belongs to its place in one layout, so a newly added item starts
  // without any.
  item->layoutValue = 0;
}

void RLayout::RemoveControl(RControl* item)
{
  Detach(item);
}

RRectangle RLayout::Arrange(RControl*, RRectangle rectangle)
{
  // The base takes no space and leaves the whole rectangle over.
  return rectangle;
}

void RLayout::ComputeSize(RControl*, RLayoutSizes&, const SizeComputer&)
{
}

void RLayout::GetMinimalSize(RControl* control, RLayoutSizes& sizes)
{
  ComputeSize(control, sizes, MinimalSizeComputer());
}

void RLayout::GetCurrentSize(RControl* control, RLayoutSizes& sizes)
{
  ComputeSize(control, sizes, CurrentSizeComputer());
}

uint8_t RLayout::GetStretchDirections()
{
  // Bit 1 stands for horizontal and bit 2 for vertical stretching; the base wants neither.
  return 0;
}

RLayoutSizes RLayout::MeasureMinimal(RControl* control)
{
  RLayoutSizes sizes;
  GetMinimalSize(control, sizes);
  return sizes;
}

int32_t RLayout::GetSpacing() const
{
  // The style is reached through the first item, so an empty layout has no spacing. Otherwise the
  // layout's number is added to the style's: 4 from the style and 2 from the layout give 6.
  if (items.IsEmpty())
    return 0;
  RStyle* style = items[0]->GetWindow()->GetStyle();
  return RClampToInt32(int64_t(style ? style->GetStdValue(0) : 0) + spacing);
}

// Stacks.

int32_t RLayoutSideBase::MaxWidth(const SizeComputer& computer, int32_t& maximum) const
{
  int32_t count = 0;
  maximum = 0;
  for (RControl* item : items)
    if (item->visible)
    {
      // The first visible item sets the maximum even when negative borders make its extent
      // negative. The returned count tells "nothing visible" apart from an extent of 0.
      maximum = count++ ? std::max(maximum, computer.Width(item)) : computer.Width(item);
    }
  return count;
}

int32_t RLayoutSideBase::MaxHeight(const SizeComputer& computer, int32_t& maximum) const
{
  int32_t count = 0;
  maximum = 0;
  for (RControl* item : items)
    if (item->visible)
      maximum = count++ ? std::max(maximum, computer.Height(item)) : computer.Height(item);
  return count;
}

// Sums what the column needs at a given width. Fixed heights, gaps and plastic heights are kept
// apart, because callers differ in whether plastic items with a ratio count as fixed. Calling it
// changes the items: plastic ones get a new height.
RLayoutSideBase::Measure RLayoutSideBase::MeasureHeights(int32_t availableWidth, const SizeComputer& computer)
{
  Measure m;
  const int32_t s = GetSpacing();
  for (RControl* item : items)
  {
    if (!item->visible)
      continue;
    ++m.count;
    if (item->plastic)
    {
      // The height of a plastic item follows from the width left between its borders.
      const int32_t h =
          item->ComputePlasticExtent(0, RClampToInt32(int64_t(availableWidth) - 2 * int64_t(item->layoutBorderX)));
      item->height = h;
      (item->layoutRatioY != 0 ? m.plasticWithRatio : m.plasticWithoutRatio) += h;
      m.ratioSum += item->layoutRatioY;
    }
    else if (item->layoutRatioY == 0 || item->collapsed)
      m.fixedSum += computer.Height(item);
    else
      m.ratioSum += item->layoutRatioY;
    // Each visible item adds a spacing, one more than there are gaps. ArrangeVertically and
    // NeededHeight take the last one off: three items of 20 with spacing 5 sum to 75 but need 70.
    m.fixedSum += int64_t(item->layoutValue) + s;
  }
  return m;
}

// The counterpart of MeasureHeights for rows. A collapsed item keeps its ratio here, since
// collapsing concerns the height only.
RLayoutSideBase::Measure RLayoutSideBase::MeasureWidths(int32_t availableHeight, const SizeComputer& computer)
{
  Measure m;
  const int32_t s = GetSpacing();
  for (RControl* item : items)
  {
    if (!item->visible)
      continue;
    ++m.count;
    if (item->plastic)
    {
      const int32_t w =
          item->ComputePlasticExtent(1, RClampToInt32(int64_t(availableHeight) - 2 * int64_t(item->layoutBorderY)));
      item->width = w;
      (item->layoutRatioX != 0 ? m.plasticWithRatio : m.plasticWithoutRatio) += w;
      m.ratioSum += item->layoutRatioX;
    }
    else if (item->layoutRatioX != 0)
      m.ratioSum += item->layoutRatioX;
    else
      m.fixedSum += computer.Width(item);
    m.fixedSum += int64_t(item->layoutValue) + s;
  }
  return m;
}

void RLayoutSideBase::ArrangeVertically(RRectangle r, int64_t fixedTotal, int64_t ratioSum)
{
  const int32_t s = GetSpacing();
  // Adding s removes the surplus trailing spacing from the fixed total. For height 100, spacing 5,
  // one fixed item of 20 and two with ratio 1, the total is 35, so 100 - 35 + 5 = 70 is free and
  // each ratio item gets 35. Too little room gives 0, not a negative share.
  int64_t free = std::max<int64_t>(0, RRectangleHeight(r) - fixedTotal + s);
  int64_t y = r.y1;
  for (RControl* item : items)
  {
    if (!item->visible)
      continue;
    int64_t h;
    if (item->layoutRatioY != 0 && !item->collapsed)
    {
      // Each share is taken from what remains, with the ratios that remain, so rounding losses
      // reach the last item: 100 pixels over three equal ratios become 33, 33 and 34.
      h = RLayoutShare(item->layoutRatioY, free, ratioSum);
      free -= h;
      ratioSum -= item->layoutRatioY;
    }
    else
      h = FixedHeight(item);
    // Rectangles are inclusive, hence the - 1; a height of 0 yields an empty cell. The position
    // runs in 64 bits and is clamped only for the cell, so clamping does not add up along the
    // column.
    item->PlaceInCell(RRectangle{r.x1, RClampToInt32(y), r.x2, RClampToInt32(y + h - 1)});
    y += h + item->layoutValue + s;
  }
}

void RLayoutSideBase::ArrangeHorizontally(RRectangle r, int64_t fixedTotal, int64_t ratioSum)
{
  const int32_t s = GetSpacing();
  // Same calculation as in ArrangeVertically, along the x axis.
  int64_t free = std::max<int64_t>(0, RRectangleWidth(r) - fixedTotal + s);
  int64_t x = r.x1;
  for (RControl* item : items)
  {
    if (!item->visible)
      continue;
    int64_t w;
    if (item->layoutRatioX != 0)
    {
      w = RLayoutShare(item->layoutRatioX, free, ratioSum);
      free -= w;
      ratioSum -= item->layoutRatioX;
    }
    else
      w = FixedWidth(item);
    item->PlaceInCell(RRectangle{RClampToInt32(x), r.y1, RClampToInt32(x + w - 1), r.y2});
    x += w + item->layoutValue + s;
  }
}

int32_t RLayoutSideBase::NeededHeight(int64_t fixedTotal, int64_t ratioSum, const SizeComputer& computer) const
{
  // Finds the flexible space in which each ratio item still gets its own height. With ratio 1 at
  // height 30 and ratio 2 at height 40, the ratio sum is 3 and the items ask for 90 and 60; 90
  // wins and is divided into 30 and 60. Plastic items are left out, as their heights are summed
  // separately.
  int64_t m = 0;
  if (ratioSum > 0)
    for (RControl* item : items)
      if (item->visible && item->layoutRatioY != 0 && !item->plastic && !item->collapsed)
        m = std::max<int64_t>(m, RLayoutShare(ratioSum, computer.Height(item), item->layoutRatioY));
  return RClampToInt32(std::max<int64_t>(0, fixedTotal + m - GetSpacing()));
}

int32_t RLayoutSideBase::NeededWidth(int64_t fixedTotal, int64_t ratioSum, const SizeComputer& computer) const
{
  int64_t m = 0;
  if (ratioSum > 0)
    for (RControl* item : items)
      if (item->visible && item->layoutRatioX != 0 && !item->plastic)
        m = std::max<int64_t>(m, RLayoutShare(ratioSum, computer.Width(item), item->layoutRatioX));
  // The surplus spacing of the measure pass comes off here, and the result never falls below 0.
  return RClampToInt32(std::max<int64_t>(0, fixedTotal + m - GetSpacing()));
}

void RLayoutSideBase::LoadItemAttributes(RControl* item, RXmlItem& element)
{
  // Extra gap behind this item, on top of the layout's spacing; the arranging pass adds it after
  // the item's cell.
  item->layoutValue = RLayoutReadGeometry(element, "space", item->layoutValue);
}

// Side layouts.

RLayoutSide::RLayoutSide(RControl* control, int32_t sideDirection) : RLayoutSideBase(control), direction(sideDirection)
{
}

void RLayoutSide::CheckDirection() const
{
  // The constructor accepts any number, so a wrong direction is reported only when the layout is
  // arranged or measured.
  if (direction < 0 || direction > 3)
    throw RException(RString(), Translate("Invalid side-layout direction."), 0);
}

RControl* RLayoutSide::SinglePlasticItem() const
{
  // Hidden items count too: a second item, even an invisible one, turns off the special treatment
  // of a lone plastic item.
  return items.GetCount() == 1 && items[0]->plastic && items[0]->visible ? items[0] : nullptr;
}

RRectangle RLayoutSide::Arrange(RControl*, RRectangle r)
{
  CheckDirection();
  // A lone plastic item takes its thickness from the length of the side. The result goes into its
  // minimum, which CurrentSizeComputer reads for plastic items, so this must precede the measuring
  // below.
  if (RControl* item = SinglePlasticItem())
  {
    if (IsVertical())
      item->minWidth = item->ComputePlasticExtent(1, RClampToInt32(RRectangleHeight(r)));
    else
      item->minHeight = item->ComputePlasticExtent(0, RClampToInt32(RRectangleWidth(r)));
  }
  const CurrentSizeComputer computer;
  const int32_t s = GetSpacing();
  int32_t e = 0;
  if (IsVertical())
  {
    // With no visible item or no thickness the side takes nothing, not even the spacing.
    if (MaxWidth(computer, e) == 0 || e <= 0)
      return r;
    const Measure m = MeasureHeights(e, computer);
    const int64_t fixed = m.fixedSum + m.plasticWithoutRatio;
    if (direction == Left)
    {
      ArrangeVertically(RRectangle{r.x1, r.y1, RClampToInt32(int64_t(r.x1) + e - 1), r.y2}, fixed, m.ratioSum);
      // With r.x1 = 0, thickness 50 and spacing 5 the column covers 0 to 49 and the rest starts at
      // 55.
      r.x1 = RClampToInt32(int64_t(r.x1) + e + s);
    }
    else
    {
      ArrangeVertically(RRectangle{RClampToInt32(int64_t(r.x2) - e + 1), r.y1, r.x2, r.y2}, fixed, m.ratioSum);
      // Mirrored at the right edge: with r.x2 = 199, thickness 50 and spacing 5 the column covers
      // 150 to 199 and the rest ends at 144.
      r.x2 = RClampToInt32(int64_t(r.x2) - e - s);
    }
    return r;
  }
  if (MaxHeight(computer, e) == 0 || e <= 0)
    return r;
  const Measure m = MeasureWidths(e, computer);
  const int64_t fixed = m.fixedSum + m.plasticWithoutRatio;
  if (direction == Top)
  {
    ArrangeHorizontally(RRectangle{r.x1, r.y1, r.x2, RClampToInt32(int64_t(r.y1) + e - 1)}, fixed, m.ratioSum);
    r.y1 = RClampToInt32(int64_t(r.y1) + e + s);
  }
  else
  {
    ArrangeHorizontally(RRectangle{r.x1, RClampToInt32(int64_t(r.y2) - e + 1), r.x2, r.y2}, fixed, m.ratioSum);
    r.y2 = RClampToInt32(int64_t(r.y2) - e - s);
  }
  return r;
}

void RLayoutSide::ComputeSize(RControl*, RLayoutSizes& sizes, const SizeComputer& computer)
{
  CheckDirection();
  const int32_t s = GetSpacing();
  int32_t e = 0;
  if (IsVertical())
  {
    if (CrossExtent(computer, e) == 0 || e <= 0)
      return;
    const Measure m = MeasureHeights(e, computer);
    const int32_t d = NeededHeight(m.fixedSum + m.plasticWithoutRatio, m.ratioSum, computer);
    sizes.consumedWidth = RClampToInt32(int64_t(sizes.consumedWidth) + s + e);
    // May go below zero for a moment: the negative part is how far the column and its spacing
    // exceed the width still needed, and the spare is computed from it before the value is raised
    // to 0.
    sizes.neededWidth = RClampToInt32(int64_t(sizes.neededWidth) - s - e);
    // The spare is that excess, at most one spacing. With thickness 50 and spacing 5, a needed
    // width of 52 leaves -3 and a spare of 3; 0 leaves -55 and a spare of 5; 100 leaves 45 and no
    // spare.
    const int32_t spare = std::max(0, std::min(RClampToInt32(-int64_t(sizes.neededWidth)), s));
    (direction == Left ? sizes.spareLeft : sizes.spareRight) = spare;
    sizes.spareTop = sizes.spareBottom = 0;
    sizes.neededWidth = std::max(sizes.neededWidth, 0);
    // Along the column the demands of layouts do not add up, so the larger one counts.
    sizes.neededHeight = std::max(sizes.neededHeight, d);
    return;
  }
  if (CrossExtent(computer, e) == 0 || e <= 0)
    return;
  const Measure m = MeasureWidths(e, computer);
  const int32_t d = NeededWidth(m.fixedSum + m.plasticWithoutRatio, m.ratioSum, computer);
  sizes.consumedHeight = RClampToInt32(int64_t(sizes.consumedHeight) + s + e);
  sizes.neededHeight = RClampToInt32(int64_t(sizes.neededHeight) - s - e);
  const int32_t spare = std::max(0, std::min(RClampToInt32(-int64_t(sizes.neededHeight)), s));
  (direction == Top ? sizes.spareTop : sizes.spareBottom) = spare;
  sizes.spareLeft = sizes.spareRight = 0;
  sizes.neededHeight = std::max(sizes.neededHeight, 0);
  sizes.neededWidth = std::max(sizes.neededWidth, d);
}

int32_t RLayoutSide::CrossExtent(const SizeComputer& computer, int32_t& extent) const
{
  // Arrange gives the row or column the largest current extent of its items and stretches
  // them to it, so no measure may count less.
  const CurrentSizeComputer current;
  int32_t now = 0;
  const int32_t count = IsVertical() ? MaxWidth(computer, extent) : MaxHeight(computer, extent);
  if (IsVertical())
    MaxWidth(current, now);
  else
    MaxHeight(current, now);
  extent = std::max(extent, now);
  return count;
}

void RLayoutSide::GetMinimalSize(RControl* control, RLayoutSizes& sizes)
{
  if (RControl* item = SinglePlasticItem())
  {
    // The lone plastic item is measured against the control's minimal client size, scaled by the
    // style if there is one. Its minimum has to be set before ComputeSize reads it.
    RStyle* style = control ? control->GetStyle() : nullptr;
    if (IsVertical())
      item->minWidth =
          item->ComputePlasticExtent(1, style ? style->ScaleY(control->minClientHeight) : control->minClientHeight);
    else
      item->minHeight =
          item->ComputePlasticExtent(0, style ? style->ScaleX(control->minClientWidth) : control->minClientWidth);
  }
  ComputeSize(control, sizes, MinimalSizeComputer());
}

uint8_t RLayoutSide::GetStretchDirections()
{
  const bool vertical = IsVertical();
  for (RControl* item : items)
    if (item->visible)
    {
      // Only stretching along the side's own direction counts, and one visible item with a
      // positive ratio that allows it is enough.
      if (!vertical && item->layoutRatioX > 0 && (item->GetStretchAxes() & 1))
        return 1;
      if (vertical && item->layoutRatioY > 0 && (item->GetStretchAxes() & 2))
        return 2;
    }
  return 0;
}

// Client layouts.

RLayoutClient::RLayoutClient(RControl* control, int32_t clientDirection)
    : RLayoutSideBase(control), direction(clientDirection)
{
}

RRectangle RLayoutClient::Arrange(RControl*, RRectangle r)
{
  // Unlike a side layout, the items get the whole rectangle, and its full cross extent serves to
  // measure the plastic ones.
  if (!items.IsEmpty())
  {
    const CurrentSizeComputer computer;
    if (direction == Vertical)
    {
      const Measure m = MeasureHeights(RClampToInt32(RRectangleWidth(r)), computer);
      ArrangeVertically(r, m.fixedSum + m.plasticWithoutRatio, m.ratioSum);
    }
    else
    {
      const Measure m = MeasureWidths(RClampToInt32(RRectangleHeight(r)), computer);
      ArrangeHorizontally(r, m.fixedSum + m.plasticWithoutRatio, m.ratioSum);
    }
  }
  // The client area uses up everything, so an empty rectangle is returned even when the layout has
  // no items.
  return REmptyRectangle();
}

void RLayoutClient::ComputeSize(RControl*, RLayoutSizes& sizes, const SizeComputer& computer)
{
  if (items.IsEmpty())
    return;
  const int32_t s = GetSpacing();
  int32_t c = 0;
  if (direction == Vertical)
  {
    if (MaxWidth(computer, c) > 0)
    {
      const Measure m = MeasureHeights(c, computer);
      // Plastic items with a ratio count with their measured height here, whereas RLayoutSide
      // leaves them out of its fixed sum.
      const int32_t d = NeededHeight(m.fixedSum + m.plasticWithoutRatio + m.plasticWithRatio, m.ratioSum, computer);
      sizes.consumedWidth = RClampToInt32(int64_t(sizes.consumedWidth) + s + c);
      sizes.neededWidth = std::max(RClampToInt32(int64_t(sizes.neededWidth) - s - c), 0);
      sizes.neededHeight = std::max(sizes.neededHeight, d);
    }
  }
  else if (MaxHeight(computer, c) > 0)
  {
    const Measure m = MeasureWidths(c, computer);
    const int32_t d = NeededWidth(m.fixedSum + m.plasticWithoutRatio + m.plasticWithRatio, m.ratioSum, computer);
    sizes.consumedHeight = RClampToInt32(int64_t(sizes.consumedHeight) + s + c);
    sizes.neededHeight = std::max(RClampToInt32(int64_t(sizes.neededHeight) - s - c), 0);
    sizes.neededWidth = std::max(sizes.neededWidth, d);
  }
  // The client area leaves no unused spacing at any edge, so spares noted by earlier calls are
  // dropped.
  sizes.spareLeft = sizes.spareTop = sizes.spareRight = sizes.spareBottom = 0;
}

uint8_t RLayoutClient::GetStretchDirections()
{
  // Both axes are reported whatever the layout's direction, as the items also fill the cross
  // extent.
  uint8_t bits = 0;
  for (RControl* item : items)
    if (item->visible)
    {
      const int32_t axes = item->GetStretchAxes();
      if (item->layoutRatioX > 0 && (axes & 1))
        bits |= 1;
      if (item->layoutRatioY > 0 && (axes & 2))
        bits |= 2;
    }
  return bits;
}

// Occupied border.

RLayoutOccupyBorder::RLayoutOccupyBorder(RControl* control, int32_t leftBorder, int32_t topBorder, int32_t rightBorder,
                                         int32_t bottomBorder)
    : RLayout(control), left(leftBorder), top(topBorder), right(rightBorder), bottom(bottomBorder)
{
}

void RLayoutOccupyBorder::LoadAttributes(RXmlItem& item)
{
  RLayout::LoadAttributes(item);
  left = RLayoutReadGeometry(item, "x1", left);
  top = RLayoutReadGeometry(item, "y1", top);
  right = RLayoutReadGeometry(item, "x2", right);
  // An XML description always gets equal top and bottom borders.
  bottom = RLayoutReadGeometry(item, "y1", top);
}

void RLayoutOccupyBorder::AddControl(RControl*)
{
  // This layout only reserves space at the edges, so adding a control is refused with an
  // exception.
  throw RException(RString(),
                   RFormatter(Translate("Service \"{0}\" is not implemented."))
                       .ArgText("add control to occupy-space layout")
                       .GetResult(),
                   1);
}

RRectangle RLayoutOccupyBorder::Arrange(RControl*, RRectangle r)
{
  const int32_t x1 = RClampToInt32(int64_t(r.x1) + left);
  const int32_t y1 = RClampToInt32(int64_t(r.y1) + top);
  // The far edge never passes the near one, so at least one pixel remains: 0 to 9 with borders of
  // 6 on both sides gives 6 to 6.
  const int32_t x2 = std::max(x1, RClampToInt32(int64_t(r.x2) - right));
  const int32_t y2 = std::max(y1, RClampToInt32(int64_t(r.y2) - bottom));
  return RRectangle{x1, y1, x2, y2};
}

void RLayoutOccupyBorder::ComputeSize(RControl*, RLayoutSizes& sizes, const SizeComputer&)
{
  const int64_t s = GetSpacing();
  const int64_t horizontal = int64_t(left) + right;
  const int64_t vertical = int64_t(top) + bottom;
  sizes.consumedHeight = RClampToInt32(sizes.consumedHeight + s + vertical);
  sizes.neededHeight = RClampToInt32(std::max<int64_t>(sizes.neededHeight - s - vertical, 0));
  sizes.neededWidth = RClampToInt32(std::max<int64_t>(sizes.neededWidth, horizontal));
  sizes.consumedWidth = RClampToInt32(sizes.consumedWidth + horizontal + s);
  sizes.neededWidth = RClampToInt32(std::max<int64_t>(sizes.neededWidth - horizontal - s, 0));
  sizes.neededHeight = RClampToInt32(std::max<int64_t>(sizes.neededHeight, vertical));
  sizes.spareLeft = sizes.spareTop = sizes.spareRight = sizes.spareBottom = 0;
}

// Switch.

RRectangle RLayoutSwitch::Arrange(RControl*, RRectangle r)
{
  // Only the first visible item is placed; without one the rectangle is returned untouched.
  RControl* item = nullptr;
  for (RControl* candidate : items)
    if (candidate->visible)
    {
      item = candidate;
      break;
    }
  if (!item)
    return r;
  const int32_t s = GetSpacing();
  RRectangle cell = r;
  RRectangle rest = r;
  // An item without a horizontal ratio keeps its width. The cell is cut to it, but not beyond r,
  // and the rest moves to its right, starting at r.x2 at the latest.
  if (item->layoutRatioX == 0)
  {
    const int32_t g = RClampToInt32(int64_t(r.x1) + FixedWidth(item) - 1);
    if (cell.x2 >= g)
      cell.x2 = g;
    rest.x1 = RClampToInt32(std::min<int64_t>(r.x2, int64_t(g) + s));
  }
  if (item->layoutRatioY == 0)
  {
    const int32_t g = RClampToInt32(int64_t(cell.y1) + FixedHeight(item) - 1);
    if (cell.y2 >= g)
      cell.y2 = g;
    rest.y1 = RClampToInt32(std::min<int64_t>(r.y2, int64_t(g) + s));
  }
  // An item that stretches both ways fills the rectangle and leaves nothing over.
  if (item->layoutRatioX > 0 && item->layoutRatioY > 0)
    rest = REmptyRectangle();
  item->PlaceInCell(cell);
  return rest;
}

void RLayoutSwitch::ComputeSize(RControl*, RLayoutSizes& sizes, const SizeComputer& computer)
{
  // Hidden items count as well, so the demand does not depend on which item is shown. Heights come
  // first because the width of a plastic item is derived from the largest height.
  int32_t h = 0;
  for (RControl* item : items)
    h = std::max(h, computer.Height(item));
  int32_t w = 0;
  for (RControl* item : items)
    w = std::max(w, item->plastic ? item->ComputePlasticExtent(1, h) : computer.Width(item));
  sizes.neededWidth = std::max(sizes.neededWidth, w);
  sizes.neededHeight = std::max(sizes.neededHeight, h);
  sizes.spareLeft = sizes.spareTop = sizes.spareRight = sizes.spareBottom = 0;
}

uint8_t RLayoutSwitch::GetStretchDirections()
{
  // Collected from all items, visible or not, and without regard to their ratios.
  uint8_t bits = 0;
  for (RControl* item : items)
    bits |= uint8_t(item->GetStretchAxes());
  return bits;
}

void RLayoutSwitch::Show(RControl* item, bool relayout)
{
  if (items.IsEmpty())
    return;
  // A null item hides all of them; the first item then leads to the owner and the window.
  RControl* owner = (item ? item : items[0])->GetParent();
  RControl* top = owner ? owner->GetWindow() : items[0]->GetWindow();
  // The window's flag is off while visibility changes and then gets its former value back, not
  // simply true, so a caller that had already switched it off is not overruled.
  const bool painting = top->painting;
  top->painting = false;
  for (RControl* candidate : items)
    candidate->SetVisible(candidate == item);
  top->painting = painting;
  // Redrawing is left to the caller when relayout is false, and there is nothing to redraw for
  // items without a parent.
  if (relayout && owner)
    owner->Redraw();
}

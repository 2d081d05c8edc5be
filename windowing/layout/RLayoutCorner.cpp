/*
 * Lays out a frame: four stacks along the edges, single items where the edges meet, and a middle
 * rectangle that is handed on. Items enter through LoadItemAttributes, where the target attribute
 * names a corner or a stack. Arrange and ComputeSize both start from MeasureSides, which settles
 * how thick each edge is, so both work from the same minimal sizes.
 */
#include "windowing/layout/RLayoutCorner.h"

#include <algorithm>

#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "io/RXmlItem.h"
#include "windowing/control/RControl.h"
#include "windowing/win32/RWindows.h"

// The stacks are members built without a control, so they live and die with this object and not
// with a control's list.
RLayoutCorner::RLayoutCorner(RControl* control)
    : RLayout(control), leftPart(nullptr), rightPart(nullptr), topPart(nullptr), bottomPart(nullptr)
{
}

RLayoutCorner::~RLayoutCorner() = default;

void RLayoutCorner::LoadItemAttributes(RControl* item, RXmlItem& element)
{
  const RString target = element.GetRequiredAttribute(RString("target"));
  static const char* const cornerNames[4] = {"corner0", "corner1", "corner2", "corner3"};
  for (int32_t i = 0; i < 4; ++i)
    if (RString::CompareNoCase(target, RString(cornerNames[i])) == 0)
    {
      // A corner holds one item. Detach also empties the slot, so the newcomer replaces the
      // earlier item instead of leaving it attached without a cell.
      if (corners[i])
        Detach(corners[i]);
      Attach(item);
      item->layoutPlacement = 0;
      corners[i] = item;
      return;
    }
  // The order must match partNames; the members themselves are declared in a different order.
  RLayout* const parts[4] = {&leftPart, &topPart, &rightPart, &bottomPart};
  static const char* const partNames[4] = {"left", "top", "right", "bottom"};
  for (int32_t i = 0; i < 4; ++i)
    if (RString::CompareNoCase(target, RString(partNames[i])) == 0)
    {
      parts[i]->AddControl(item);
      parts[i]->LoadItemAttributes(item, element);
      return;
    }
  throw RException(RString(), Translate("Invalid target for corner layout."), 0);
}

// Does nothing because an item has no place until its target is read; LoadItemAttributes then
// attaches it or passes it to a stack.
void RLayoutCorner::AddControl(RControl*)
{
}

void RLayoutCorner::Detach(RControl* item)
{
  DetachItem(item);
  for (RControl*& corner : corners)
    if (corner == item)
      corner = nullptr;
}

RLayoutCorner::Sides RLayoutCorner::MeasureSides(RControl* control)
{
  const RLayoutSizes l = leftPart.MeasureMinimal(control);
  const RLayoutSizes r = rightPart.MeasureMinimal(control);
  const RLayoutSizes t = topPart.MeasureMinimal(control);
  const RLayoutSizes b = bottomPart.MeasureMinimal(control);
  Sides sides;
  sides.left = l.consumedWidth;
  sides.right = r.consumedWidth;
  sides.top = t.consumedHeight;
  sides.bottom = b.consumedHeight;
  sides.middleHeight = std::max(l.neededHeight, r.neededHeight);
  sides.middleWidth = std::max(t.neededWidth, b.neededWidth);
  for (int32_t i = 0; i < 4; ++i)
    if (RControl* corner = corners[i])
    {
      // A corner item can only thicken its two edges: with a left stack 50 wide and a minWidth of
      // 80 in corner 0, left becomes 80.
      int32_t& horizontal = (i == 0 || i == 2) ? sides.left : sides.right;
      int32_t& vertical = i < 2 ? sides.top : sides.bottom;
      horizontal = std::max(horizontal, corner->minWidth);
      vertical = std::max(vertical, corner->minHeight);
    }
  return sides;
}

RRectangle RLayoutCorner::Arrange(RControl* control, RRectangle r)
{
  RWindows* windows = RWindows::Get();
  RStyle* style = windows ? windows->GetDefaultStyle() : nullptr;
  // Unlike GetSpacing, this does not fall to 0 when the layout has no items; without a default
  // style only the layout's own spacing counts.
  const int32_t s = RClampToInt32(int64_t(style ? style->GetStdValue(0) : 0) + spacing);
  const Sides sides = MeasureSides(control);
  // In 64 bits: the sides and the spacing may reach the edges of 32 bits.
  const int64_t xL = int64_t(r.x1) + sides.left;
  const int64_t yT = int64_t(r.y1) + sides.top;
  const int64_t xR = int64_t(r.x2) - sides.right;
  const int64_t yB = int64_t(r.y2) - sides.bottom;
  const auto rect = RClampedRectangle;
  // Edges are inclusive: xL and yT are the first pixels of the middle, xR and yB the last. In a
  // rectangle from 0 to 99 both ways, left 20 and top 10 give corner 0 the cell (0, 0, 19, 9).
  const RRectangle cells[4] = {rect(r.x1, r.y1, xL - 1, yT - 1), rect(xR + 1, r.y1, r.x2, yT - 1),
                               rect(r.x1, yB + 1, xL - 1, r.y2), rect(xR + 1, yB + 1, r.x2, r.y2)};
  for (int32_t i = 0; i < 4; ++i)
    if (corners[i])
      corners[i]->PlaceInCell(cells[i]);
  const bool c0 = corners[0], c1 = corners[1], c2 = corners[2], c3 = corners[3];
  // Each stack runs between the corners and gives up the gap only at an end where a corner item
  // sits.
  leftPart.Arrange(control, rect(r.x1, yT + (c0 ? s : 0), xL - 1, yB - (c2 ? s : 0)));
  topPart.Arrange(control, rect(xL + (c0 ? s : 0), r.y1, xR - (c1 ? s : 0), yT - 1));
  rightPart.Arrange(control, rect(xR + 1, yT + (c1 ? s : 0), r.x2, yB - (c3 ? s : 0)));
  bottomPart.Arrange(control, rect(xL + (c2 ? s : 0), yB + 1, xR - (c3 ? s : 0), r.y2));
  return rect(xL + (sides.left > 0 ? s : 0), yT + (sides.top > 0 ? s : 0), xR - (sides.right > 0 ? s : 0),
              yB - (sides.bottom > 0 ? s : 0));
}

void RLayoutCorner::ComputeSize(RControl* control, RLayoutSizes& sizes, const SizeComputer&)
{
  const int64_t s = GetSpacing();
  const Sides sides = MeasureSides(control);
  const int64_t horizontalCount = std::max(int(bool(corners[1])) + int(bool(corners[3])),
                                           int(bool(corners[0])) + int(bool(corners[2])));
  const int64_t verticalCount = std::max(int(bool(corners[2])) + int(bool(corners[3])),
                                         int(bool(corners[0])) + int(bool(corners[1])));
  const int64_t addedWidth = int64_t(sides.left) + sides.right + horizontalCount * s;
  const int64_t addedHeight = int64_t(sides.top) + sides.bottom + verticalCount * s;
  sizes.consumedWidth = RClampToInt32(sizes.consumedWidth + addedWidth);
  sizes.consumedHeight = RClampToInt32(sizes.consumedHeight + addedHeight);
  // The frame's share comes off the need, but the middle must still fit the top and bottom stacks:
  // needed 100, added 30 and middleWidth 90 give max(70, 90) = 90.
  sizes.neededWidth = std::max(RClampToInt32(std::max<int64_t>(sizes.neededWidth - addedWidth, 0)), sides.middleWidth);
  sizes.neededHeight =
      std::max(RClampToInt32(std::max<int64_t>(sizes.neededHeight - addedHeight, 0)), sides.middleHeight);
  sizes.spareLeft = sizes.spareTop = sizes.spareRight = sizes.spareBottom = 0;
}

uint8_t RLayoutCorner::GetStretchDirections()
{
  return leftPart.GetStretchDirections() | topPart.GetStretchDirections() | rightPart.GetStretchDirections() |
         bottomPart.GetStretchDirections();
}

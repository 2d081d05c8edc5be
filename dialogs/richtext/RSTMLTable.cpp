#include "dialogs/richtext/RSTMLTable.h"

#include <algorithm>

#include "foundation/RRectangle.h"
#include "graphics/drawer/RDrawer.h"

// Table rows share their width among cells: fixed and natural widths first, then percentages
// of what is left. [GUI thread]

namespace
{
int32_t Clamp(int64_t value)
{
  return RClampToInt32(value);
}

// A width handed to a cell: never below 0, also when the percentages add up to more than 100
// and leave other cells a negative share.
int32_t ClampWidth(int64_t value)
{
  return int32_t(std::clamp<int64_t>(value, 0, INT32_MAX));
}

int64_t CeilDiv(int64_t a, int64_t b)
{
  return b <= 0 ? 0 : (a + b - 1) / b;
}
}  // namespace

int32_t RSTMLTableCell::Layout(RSTMLContext& context, int32_t w, int32_t h)
{
  const int32_t d = Frame(*context.drawer);
  RSTMLContainer::Layout(context, ClampWidth(int64_t(w) - 2 * d), Clamp(int64_t(h) - 2 * d));
  laidOutHeight = Clamp(int64_t(laidOutHeight) + 2 * d);
  return laidOutHeight;
}

int32_t RSTMLTableCell::Measure(RSTMLContext& context, int32_t w, int32_t& usedWidth)
{
  if (context.generation != 0)
    for (const Measurement& kept : measurements)
      if (kept.generation == context.generation && kept.width == w)
      {
        usedWidth = kept.usedWidth;
        return kept.height;
      }
  const int32_t d = Frame(*context.drawer);
  const int32_t h = RSTMLContainer::Measure(context, w == INT32_MAX ? w : ClampWidth(int64_t(w) - 2 * d), usedWidth);
  usedWidth = Clamp(int64_t(usedWidth) + 2 * d);
  const int32_t result = Clamp(int64_t(h) + 2 * d);
  measurements[nextMeasurement] = Measurement{context.generation, w, result, usedWidth};
  nextMeasurement = (nextMeasurement + 1) % measurements.size();
  return result;
}

int32_t RSTMLTableCell::GetMinimumWidth(RSTMLContext& context)
{
  int32_t w = RSTMLContainer::GetMinimumWidth(context);
  if (width.kind != RSTMLSize::Percent)
    w = std::max(w, width.Resolve(*context.drawer, false));
  return Clamp(int64_t(w) + 2 * Frame(*context.drawer));
}

int32_t RSTMLTableCell::GetLineHeight(RSTMLContext& context)
{
  return Clamp(int64_t(RSTMLContainer::GetLineHeight(context)) + 2 * Frame(*context.drawer));
}

void RSTMLTableCell::Paint(RSTMLContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted)
{
  const bool flag = PaintBackground(context, RRectangle{x1, y1, x2, y2}, inverted, border, borderAlpha);
  const int32_t d = Frame(*context.drawer);
  int64_t top = int64_t(y1) + d;
  const int64_t bottom = int64_t(y2) - d;
  const int64_t t = int64_t(laidOutHeight) - 2 * d - 1;
  if (verticalAlignment == 1)
    top = std::max(top, (int64_t(y1) + y2) / 2 - t / 2);
  else if (verticalAlignment == 2)
    top = std::max(top, bottom - t);
  PaintItems(context, Clamp(int64_t(x1) + d), top, Clamp(int64_t(x2) - d), y2, flag);
}

RSTMLTableRow::RSTMLTableRow(const RSTMLTableRow& other)
  : RSTMLItem(other), height(other.height), padding(other.padding), borderAlpha(other.borderAlpha),
    border(other.border), cellSpacing(other.cellSpacing)
{
  cells.reserve(other.cells.size());
  for (const auto& cell : other.cells)
    cells.push_back(std::make_unique<RSTMLTableCell>(*cell));
}

int64_t RSTMLTableRow::FixWidths(RSTMLContext& context)
{
  int64_t fixed = 0;
  int64_t percent = 0;
  int32_t sharing = 0;
  for (const auto& cell : cells)
  {
    if (cell->autosize)
    {
      int32_t natural = 0;
      cell->Measure(context, INT32_MAX, natural);
      cell->assignedWidth = Clamp(int64_t(natural) + 2 * cell->Frame(*context.drawer));
      fixed += cell->assignedWidth;
    }
    else if (cell->width.kind == RSTMLSize::Percent)
    {
      percent += cell->width.number;
      sharing += cell->width.number == 0 ? 1 : 0;
    }
    else
    {
      cell->assignedWidth = Clamp(int64_t(cell->width.Resolve(*context.drawer, false)) + 2 * cell->Frame(*context.drawer));
      fixed += cell->assignedWidth;
    }
  }
  int64_t free = 100 - percent;
  for (const auto& cell : cells)
    if (sharing > 0 && cell->IsShared() && cell->width.number == 0)
    {
      const int64_t share = free / sharing;
      cell->width.number = Clamp(share);
      free -= share;
      --sharing;
    }
  return fixed;
}

void RSTMLTableRow::AssignWidths(RSTMLContext& context, int32_t inner)
{
  const int64_t fixed = FixWidths(context);
  for (const auto& cell : cells)
    if (cell->IsShared())
      cell->assignedWidth = ClampWidth((int64_t(inner) - fixed) * cell->width.number / 100);
}

int32_t RSTMLTableRow::Layout(RSTMLContext& context, int32_t width, int32_t h)
{
  const int32_t d = Frame(*context.drawer);
  AssignWidths(context, Clamp(int64_t(width) - Spacing(*context.drawer) - 2 * d));
  int32_t tallest = 0;
  for (const auto& cell : cells)
    tallest = std::max(tallest, cell->Layout(context, cell->assignedWidth, Clamp(int64_t(h) - 2 * d)));
  int32_t result = Clamp(int64_t(tallest) + 2 * d);
  if (height.IsGiven())
  {
    if (height.kind == RSTMLSize::Percent)
      result = Clamp(std::max<int64_t>(result, int64_t(h) * height.number / 100));
    else
      result = std::max(result, std::min(h, height.Resolve(*context.drawer, true)));
  }
  laidOutHeight = result;
  return result;
}

int32_t RSTMLTableRow::Measure(RSTMLContext& context, int32_t width, int32_t& usedWidth)
{
  if (height.IsGiven() && height.kind != RSTMLSize::Percent)
  {
    usedWidth = GetMinimumWidth(context);
    return height.Resolve(*context.drawer, true);
  }
  const int32_t d = Frame(*context.drawer);
  int64_t used = Spacing(*context.drawer) + 2 * d;
  AssignWidths(context, Clamp(int64_t(width) - used));
  int32_t tallest = 0;
  int64_t percentTotal = 0;
  for (const auto& cell : cells)
  {
    int32_t cellUsed = 0;
    tallest = std::max(tallest, cell->Measure(context, cell->assignedWidth, cellUsed));
    if (!cell->IsShared())
      used += cell->assignedWidth;
    else if (cell->width.number > 0)
      percentTotal = std::max(percentTotal, CeilDiv(int64_t(cellUsed) * 100, cell->width.number));
  }
  usedWidth = Clamp(used + percentTotal);
  return Clamp(int64_t(tallest) + 2 * d);
}

int32_t RSTMLTableRow::GetMinimumWidth(RSTMLContext& context)
{
  const int64_t fixed = FixWidths(context);
  int64_t percentTotal = 0;
  for (const auto& cell : cells)
    if (cell->IsShared() && cell->width.number > 0)
      percentTotal = std::max(percentTotal, CeilDiv(int64_t(cell->GetMinimumWidth(context)) * 100, cell->width.number));
  return Clamp(percentTotal + Spacing(*context.drawer) + 2 * Frame(*context.drawer) + fixed);
}

int32_t RSTMLTableRow::GetLineHeight(RSTMLContext& context)
{
  if (height.IsGiven() && height.kind != RSTMLSize::Percent)
    return height.Resolve(*context.drawer, true);
  int32_t tallest = 0;
  for (const auto& cell : cells)
    tallest = std::max(tallest, cell->GetLineHeight(context));
  return Clamp(int64_t(tallest) + 2 * Frame(*context.drawer));
}

void RSTMLTableRow::Paint(RSTMLContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted)
{
  const bool flag = PaintBackground(context, RRectangle{x1, y1, x2, y2}, inverted, border, borderAlpha);
  const int32_t d = Frame(*context.drawer);
  AssignWidths(context, Clamp(int64_t(x2) - x1 + 1 - Spacing(*context.drawer) - 2 * d));
  int64_t x = int64_t(x1) + d;
  for (const auto& cell : cells)
  {
    cell->Paint(context, Clamp(x), Clamp(int64_t(y1) + d), Clamp(x + cell->assignedWidth - 1), Clamp(int64_t(y2) - d),
                flag);
    x += int64_t(cell->assignedWidth) + CellSpacing(*context.drawer);
  }
}

bool RSTMLTableRow::CanWrap()
{
  return std::any_of(cells.begin(), cells.end(), [](const auto& cell) { return cell->CanWrap(); });
}

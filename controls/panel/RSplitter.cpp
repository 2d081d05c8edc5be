/*
 * Arranges child controls in a grid and lets the user drag the bars between columns and between
 * rows. Placing a control, dragging and loading state change the stored sizes; UpdateLayout then
 * refreshes the minimums, scales the sizes to the client area and places the controls. Paint and
 * HitTestSeparators walk the same sizes with the same truncation, so a bar is drawn and grabbed in
 * the gap the layout left for it.
 */
#include "controls/panel/RSplitter.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "controls/RHelpText.h"
#include "controls/button/RXmlNumbers.h"
#include "foundation/RException.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "graphics/drawer/RDrawer.h"
#include "windowing/layout/RLayout.h"
#include "io/RXmlItem.h"

namespace {

// The largest size saved state may give: it stays exact in 32 bits.
constexpr double LargestSize = 1073741823.0;

// Gives the attribute name of one saved size, such as "row2" for the third row. StoreState and
// LoadState share it, so another form would lose the sizes in states already saved.
RString IndexedKey(const char* prefix, int32_t index)
{
  return RString::FromText(prefix) + RString::FromInteger(index);
}

}  // namespace

// The grid starts without cells, so SetControl throws until SetGrid or LoadFromXml has made some.
RSplitter::RSplitter(RControl* parent, const RString& name, bool border) : RPanel(parent, name, border)
{
  controlType = border ? ControlTypePanel : ControlTypeNobackground;
  minWidth = minHeight = 0;
}

// Keeps each cell at its column and row while the stride changes: growing from 2 to 3 columns
// moves column 0 of row 1 from index 2 to index 3. The caller holds the tree lock.
void RSplitter::ResizeCells(int32_t columnCount, int32_t rowCount)
{
  std::vector<Cell> resized(size_t(columnCount) * size_t(rowCount));
  for (int32_t r = 0; r < std::min(rowCount, GetRowCount()); ++r)
    for (int32_t c = 0; c < std::min(columnCount, GetColumnCount()); ++c)
      resized[size_t(r) * size_t(columnCount) + size_t(c)] = cells[size_t(r) * columns.size() + size_t(c)];
  cells.swap(resized);
  // Resized only after the copy, because the loops above read the old stride and counts from these
  // vectors.
  columns.resize(size_t(columnCount));
  rows.resize(size_t(rowCount));
}

void RSplitter::SetGrid(RVector2DT<int32_t> size)
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    // A grid too large to hold would only exhaust memory: its sides are bounded.
    ResizeCells(std::clamp(size.x, 0, 1024), std::clamp(size.y, 0, 1024));
  }
  Redraw();
}

// Null empties the cell. Otherwise the column and the row take the control's layout ratios as
// their sizes, so of several controls in one column the last one set decides its proportion.
void RSplitter::SetControl(RVector2DT<int32_t> cell, RControl* control)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (cell.x < 0 || cell.y < 0 || cell.x >= GetColumnCount() || cell.y >= GetRowCount())
    throw RException(RString("Index out of range."));
  Cell& target = cells[size_t(cell.y) * columns.size() + size_t(cell.x)];
  target.control = control;
  if (control)
  {
    control->UpdateMinimalSizes();
    target.minimalWidth = control->minWidth;
    target.minimalHeight = control->minHeight;
    columns[size_t(cell.x)].size = control->layoutRatioX;
    rows[size_t(cell.y)].size = control->layoutRatioY;
  }
  else
    target.minimalWidth = target.minimalHeight = 1;
}

RControl* RSplitter::GetControl(int32_t column, int32_t row) const
{
  if (column < 0 || row < 0 || column >= GetColumnCount() || row >= GetRowCount())
    return nullptr;
  return cells[size_t(row) * columns.size() + size_t(column)].control;
}

// Gives each row and column the largest minimum among its cells plus one: controls needing 40 and
// 60 make a column minimum of 61. Starting again from 1 lets a minimum shrink as well as grow.
void RSplitter::UpdateCellMinimums()
{
  for (Entry& e : rows)
    e.minimum = 1;
  for (Entry& e : columns)
    e.minimum = 1;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < columns.size(); ++c)
    {
      Cell& cell = cells[r * columns.size() + c];
      // A control's minimum changes after it was placed (once its style measures its texts).
      if (cell.control)
      {
        cell.minimalWidth = cell.control->minWidth;
        cell.minimalHeight = cell.control->minHeight;
      }
      rows[r].minimum = std::max(rows[r].minimum, 1 + cell.minimalHeight);
      columns[c].minimum = std::max(columns[c].minimum, 1 + cell.minimalWidth);
    }
}

// Scales in proportion first, then moves pixels from entries above their minimum to those below.
// Sizes 100, 100 and 200 fitted to 200 become 50, 50 and 100; if the first has a minimum of 60 and
// the others 1, it takes 10 from the second, giving 60, 40 and 100.
void RSplitter::FitSizes(std::vector<Entry>& entries, int32_t available)
{
  double sum = 0;
  for (const Entry& e : entries)
    sum += std::max(e.size, 1.0);
  const double length = std::max(available, 0);
  if (length != sum && sum > 0)
    for (Entry& e : entries)
    {
      e.size = e.size * length / sum;
      // Scaling leaves no entry under one pixel, even when there is no room at all, so the sum can
      // end above the length.
      if (e.size < 1 || length < 1)
        e.size = 1;
      else if (e.size > length)
        e.size = length;
    }
  double deficit = 0, surplus = 0;
  for (const Entry& e : entries)
  {
    // Only whole pixels count: an entry 0.6 short of its minimum is not treated as too small.
    const double excess = std::trunc(e.size - e.minimum);
    (excess < 0 ? deficit : surplus) += std::fabs(excess);
  }
  // When the surplus cannot cover the whole deficit, the proportional sizes stand and no minimum
  // is enforced.
  if (deficit <= 0 || surplus < deficit)
    return;
  for (Entry& e : entries)
  {
    const double excess = std::trunc(e.size - e.minimum);
    if (excess < 0)
      e.size = e.minimum;
    else
    {
      // Entries give in order from the first, each at most down to its minimum, until the deficit
      // is used up.
      const double given = std::min(excess, deficit);
      e.size -= given;
      deficit -= given;
    }
  }
}

// Turns q into a size for entry k and gives the rest of the pair to entry k + 1, so the other
// entries stay as they are. With sizes of 100, bars of 4, k = 1 and q = 150, wanted is 150 - 104 =
// 46 and the next entry gets 154.
void RSplitter::MoveSeparator(std::vector<Entry>& entries, int32_t k, int32_t q, int32_t bar)
{
  if (k < 0 || k + 1 >= int32_t(entries.size()))
    return;
  double wanted = q;
  for (int32_t j = 0; j < k; ++j)
    wanted = std::trunc(wanted - (entries[size_t(j)].size + bar));
  const double total = std::trunc(entries[size_t(k)].size + entries[size_t(k) + 1].size);
  const double moved = std::max(double(entries[size_t(k)].minimum),
                                std::min(wanted, total - entries[size_t(k) + 1].minimum));
  entries[size_t(k)].size = moved;
  entries[size_t(k) + 1].size = total - moved;
}

// Without a style the width is 0: the columns touch, and HitTestSeparators finds no bar between
// them because its range is empty.
int32_t RSplitter::BarWidth() const
{
  RStyle* effective = GetStyle();
  return effective ? effective->GetStdValue(StdValueVsplittersize) : 0;
}

int32_t RSplitter::BarHeight() const
{
  RStyle* effective = GetStyle();
  return effective ? effective->GetStdValue(StdValueHsplittersize) : 0;
}

void RSplitter::LoadFromXml(RXmlItem& item)
{
  RControl::LoadFromXml(item);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  int32_t number = 0;
  if (ReadXmlInteger(item, "background", number))
    controlType = number != 0 ? ControlTypeControl : ControlTypeNobackground;
  int32_t columnCount = 1, rowCount = 1;
  ReadXmlInteger(item, "columns", columnCount);
  ReadXmlInteger(item, "rows", rowCount);
  SetGrid(RVector2DT<int32_t>{columnCount, rowCount});
  int32_t next = 0;
  for (RControl* child : children)
  {
    // Cells fill row by row: with 3 columns the fifth child goes to column 1 of row 1, and
    // children beyond the last cell get none. This test also stops an empty grid before the
    // division by its column count.
    if (next >= GetColumnCount() * GetRowCount())
      break;
    SetControl(RVector2DT<int32_t>{next % GetColumnCount(), next / GetColumnCount()}, child);
    ++next;
  }
}

// Adds up the minimums and the bars between them: three columns with a minimum of 50 and bars of 4
// ask for 158. The sums run in 64 bits and are capped only at the end.
void RSplitter::GetContentSize(int32_t& w, int32_t& h)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  UpdateCellMinimums();
  int64_t width = int64_t(BarWidth()) * std::max(GetColumnCount() - 1, 0);
  int64_t height = int64_t(BarHeight()) * std::max(GetRowCount() - 1, 0);
  for (const Entry& e : columns)
    width += e.minimum;
  for (const Entry& e : rows)
    height += e.minimum;
  w = int32_t(std::min<int64_t>(width, INT32_MAX));
  h = int32_t(std::min<int64_t>(height, INT32_MAX));
}

int32_t RSplitter::GetStretchAxes()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  int32_t axes = 0;
  // Hidden controls have no say, so a grid showing only fixed-size controls asks for no
  // stretching.
  for (const Cell& cell : cells)
    if (cell.control && cell.control->visible)
      axes |= (cell.control->layoutRatioX > 0 ? 1 : 0) | (cell.control->layoutRatioY > 0 ? 2 : 0);
  return axes;
}

void RSplitter::UpdateLayout()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::UpdateLayout();
  // Must come before FitSizes, which reads these minimums.
  UpdateCellMinimums();
  const int32_t bw = BarWidth(), bh = BarHeight();
  const RRectangle client = clientRect;
  // Rectangles include their last pixel, hence the + 1: a client from 0 to 299 with two columns
  // and a bar of 4 leaves 296 for the columns.
  FitSizes(columns, RClampToInt32(int64_t(client.x2) - client.x1 + 1 - int64_t(GetColumnCount() - 1) * bw));
  FitSizes(rows, RClampToInt32(int64_t(client.y2) - client.y1 + 1 - int64_t(GetRowCount() - 1) * bh));
  double x = 0;
  for (size_t c = 0; c < columns.size(); ++c)
  {
    // Ends are inclusive too. A first column of 50 with bars of 4 covers 0 to 49, the bar 50 to
    // 53, and the next column starts at 54.
    const double xEnd = std::trunc(x + columns[c].size - 1);
    double y = 0;
    for (size_t r = 0; r < rows.size(); ++r)
    {
      const double yEnd = std::trunc(y + rows[r].size - 1);
      if (RControl* control = cells[r * columns.size() + c].control)
        control->PlaceInCell(RClampedRectangle(client.x1 + int64_t(x), client.y1 + int64_t(y),
                                               client.x1 + int64_t(xEnd), client.y1 + int64_t(yEnd)));
      y = yEnd + bh + 1;
    }
    x = xEnd + bw + 1;
  }
}

void RSplitter::Paint(RDrawer& drawer)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RStyle* effective = GetStyle();
  if (!effective)
    return;
  const RRectangle client = clientRect;
  const int32_t bw = BarWidth(), bh = BarHeight();
  double start = client.x1;
  for (int32_t c = 0; c + 1 < GetColumnCount(); ++c)
  {
    // Clamped before the cast, because converting a double outside the integer's range is
    // undefined, and SetColumnSize accepts sizes of any magnitude.
    const int64_t x = int64_t(std::clamp(std::trunc(start + columns[size_t(c)].size), double(INT32_MIN),
                                         double(INT32_MAX)));
    effective->DrawSplitterBar(this, drawer, RClampedRectangle(x, client.y1, x + bw - 1, client.y2), 2,
                               c == draggedColumn ? 1 : 0);
    start = x + bw;
  }
  start = client.y1;
  for (int32_t r = 0; r + 1 < GetRowCount(); ++r)
  {
    const int64_t y = int64_t(std::clamp(std::trunc(start + rows[size_t(r)].size), double(INT32_MIN),
                                         double(INT32_MAX)));
    effective->DrawSplitterBar(this, drawer, RClampedRectangle(client.x1, y, client.x2, y + bh - 1), 1,
                               r == draggedRow ? 1 : 0);
    start = y + bh;
  }
}

// Columns and rows are tested separately, so a point on a crossing yields both. With remember set,
// the distance from the bar's start to the point is kept for the drag; GetCursorAt passes false
// and so leaves it alone.
void RSplitter::HitTestSeparators(int32_t px, int32_t py, int32_t& column, int32_t& row, bool remember)
{
  column = row = -1;
  const RRectangle client = clientRect;
  if (!RRectangleContains(client, px, py))
    return;
  const int32_t bw = BarWidth(), bh = BarHeight();
  double p = client.x1;
  for (int32_t c = 0; c + 1 < GetColumnCount(); ++c)
  {
    p += std::trunc(columns[size_t(c)].size);
    if (p <= px && px <= p + bw - 1)
    {
      column = c;
      if (remember)
        columnGrab = px - int32_t(p);
      break;
    }
    p += bw;
  }
  p = client.y1;
  for (int32_t r = 0; r + 1 < GetRowCount(); ++r)
  {
    p += std::trunc(rows[size_t(r)].size);
    if (p <= py && py <= p + bh - 1)
    {
      row = r;
      if (remember)
        rowGrab = py - int32_t(p);
      break;
    }
    p += bh;
  }
}

int32_t RSplitter::ProcessEvent(RSystemEvent* event)
{
  const int32_t px = event->x - windowX, py = event->y - windowY;
  switch (event->type)
  {
  case RSystemEvent::LeftButtonDown:
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    int32_t column = -1, row = -1;
    HitTestSeparators(px, py, column, row, true);
    // A press on a crossing drags both bars; a press elsewhere is consumed but starts no drag.
    if (column >= 0 || row >= 0)
    {
      draggedColumn = column;
      draggedRow = row;
      Invalidate();
    }
    return 1;
  }
  case RSystemEvent::LeftButtonUp:
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    draggedColumn = draggedRow = -1;
    Invalidate();
    return 1;
  }
  case RSystemEvent::MouseMove:
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!(event->state & RSystemEvent::LeftButton) || (draggedColumn < 0 && draggedRow < 0))
    {
      // A release outside the window ends the drag at the next move without the button.
      if (!(event->state & RSystemEvent::LeftButton) && (draggedColumn >= 0 || draggedRow >= 0))
      {
        draggedColumn = draggedRow = -1;
        Invalidate();
      }
      return 1;
    }
    // Subtracting the grab offset keeps the bar from jumping to the pointer: with the client at 0,
    // a bar at 50 pressed at 52 has an offset of 2, and a move to 80 puts it at 78.
    if (draggedColumn >= 0)
      MoveSeparator(columns, draggedColumn, px - columnGrab - clientRect.x1, BarWidth());
    if (draggedRow >= 0)
      MoveSeparator(rows, draggedRow, py - rowGrab - clientRect.y1, BarHeight());
    Redraw();
    return 1;
  }
  default:
    break;
  }
  return RControl::ProcessEvent(event);
}

RStdCursor RSplitter::GetCursorAt(int32_t px, int32_t py, RCursor*& cursor)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  // During a drag the dragged bars decide, so the cursor keeps its shape when the pointer runs
  // ahead of a bar held back by a minimum.
  int32_t column = draggedColumn, row = draggedRow;
  if (column < 0 && row < 0)
    HitTestSeparators(px, py, column, row, false);
  if (column >= 0 && row >= 0)
    return StdCursorSize;
  if (column >= 0)
    return StdCursorArrowlr;
  if (row >= 0)
    return StdCursorArrowud;
  return RControl::GetCursorAt(px, py, cursor);
}

bool RSplitter::StoreState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::StoreState(item);
  for (int32_t r = 0; r < GetRowCount(); ++r)
    item.SetAttributeDouble(IndexedKey("row", r), rows[size_t(r)].size);
  for (int32_t c = 0; c < GetColumnCount(); ++c)
    item.SetAttributeDouble(IndexedKey("columns", c), columns[size_t(c)].size);
  return true;
}

// Reads only as many sizes as the grid has entries now, so the grid must be set first. An entry
// without an attribute keeps its size, and the next layout scales the result to the space there
// is.
void RSplitter::LoadState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::LoadState(item);
  auto load = [&](std::vector<Entry>& entries, const char* prefix) {
    for (int32_t i = 0; i < int32_t(entries.size()); ++i)
    {
      const RString key = IndexedKey(prefix, i);
      if (!item.HasAttribute(key))
        continue;
      const double size = RString::ToReal(item.GetAttribute(key, RString()));
      // Sizes that no layout fits (not numbers, below one pixel, beyond 32 bits) keep the current one.
      if (std::isfinite(size) && size >= 1 && size <= LargestSize)
        entries[size_t(i)].size = size;
    }
  };
  // The prefixes must match those in StoreState, where the one for columns is plural and the one
  // for rows is not.
  load(rows, "row");
  load(columns, "columns");
}

void RSplitter::StoreHelpInfo(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RControl::StoreHelpInfo(item);
  RSetHelpTitle(item, "Splitter", "Splitter is typically used to subdivide an area between multiple editors. ");
  for (const char* line :
       {"<control>Drag a separator</control> to resize a row or column.",
                           "<control>Drag a crossing of two separators</control> to resize all affected rows and "
                           "columns."})
    RAddHelpLine(item, line);
}

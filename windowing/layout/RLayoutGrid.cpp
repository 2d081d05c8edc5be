/*
 * Arranges items in rows and columns, where an item may span several of either. Adding an item
 * fills the cell at a cursor and creates rows as needed; its attributes are read afterwards and
 * may push the cursor past the cells a span covers. Arrange settles row heights, then column
 * widths, then the heights of rows holding only plastic items, because a plastic item's extent
 * along one axis depends on the other. ComputeSize measures in a similar order and reports totals
 * without placing anything. The grid owns its rows but not the items in them.
 */
#include "windowing/layout/RLayoutGrid.h"

#include <algorithm>

#include "foundation/RString.h"
#include "io/RXmlItem.h"
#include "windowing/control/RControl.h"

namespace
{
int32_t ReadInteger(RXmlItem& item, const char* name, int32_t current)
{
  return RLayoutReadInteger(item, name, current);
}

int64_t FixedWidth(const RControl* item)
{
  return RLayoutFixedWidth(item);
}

int64_t FixedHeight(const RControl* item)
{
  return RLayoutFixedHeight(item);
}

// The width a plastic item needs at the height h.
int64_t PlasticWidthFor(RControl* item, int64_t h)
{
  return item->ComputePlasticExtent(1, RClampToInt32(h));
}

// The height a plastic item needs at the width w.
int64_t PlasticHeightFor(RControl* item, int64_t w)
{
  return item->ComputePlasticExtent(0, RClampToInt32(w));
}
}  // namespace

RLayoutGrid::RLayoutGrid(RControl* control, int32_t columnCount, int32_t rowCount) : RLayout(control)
{
  columns = std::clamp(columnCount, 1, MaxColumns);
  SetRowCount(rowCount);
}

RLayoutGrid::~RLayoutGrid()
{
  for (Row* row : rows)
    delete row;
  rows.Clear();
}

int32_t RLayoutGrid::GetHorizontalSpan(const RControl* item)
{
  // Both spans share layoutValue as signed 16-bit halves, horizontal low and vertical high: 2
  // columns by 3 rows is 0x00030002. The cast restores the sign.
  return int16_t(uint32_t(item->layoutValue) & 0xFFFF);
}

int32_t RLayoutGrid::GetVerticalSpan(const RControl* item)
{
  return int16_t(uint32_t(item->layoutValue) >> 16);
}

void RLayoutGrid::SetSpans(RControl* item, int32_t horizontal, int32_t vertical)
{
  // Clamping before the narrowing turns 70000 into 32767, where a bare cast would wrap it to 4464.
  const auto h = uint16_t(int16_t(std::clamp(horizontal, -32768, 32767)));
  const auto v = uint16_t(int16_t(std::clamp(vertical, -32768, 32767)));
  item->layoutValue = int32_t(uint32_t(v) << 16 | h);
}

int32_t RLayoutGrid::LimitedHorizontalSpan(const RControl* item, int32_t column) const
{
  // A zero or negative span counts as 1 and a long one stops at the edge: 5 at column 2 of 4 gives
  // 2. The column must be below columns, or the clamp's bounds would cross.
  return std::clamp(GetHorizontalSpan(item), 1, columns - column);
}

int32_t RLayoutGrid::LimitedVerticalSpan(const RControl* item, int32_t row) const
{
  return std::clamp(GetVerticalSpan(item), 1, std::max(1, rows.GetCount() - row));
}

void RLayoutGrid::SetCell(int32_t column, int32_t row, RControl* item)
{
  RControl*& cell = rows[row]->cells[std::clamp(column, 0, MaxColumns - 1)];
  if (cell)
  {
    RControl* previous = cell;
    // The cell is emptied here and only the base detach runs. Detach, finding the item still in
    // its cell, would delete a row left empty, and cell refers into that row.
    cell = nullptr;
    DetachItem(previous);
  }
  cell = item;
  Attach(item);
  // Starts the item at one cell, so spans have to be set after this call.
  SetSpans(item, 1, 1);
}

void RLayoutGrid::SetColumnCount(int32_t n)
{
  n = std::clamp(n, 1, MaxColumns);
  if (n < columns)
    for (Row* row : rows)
      for (int32_t c = n; c < columns; ++c)
        if (RControl* item = row->cells[c])
        {
          row->cells[c] = nullptr;
          DetachItem(item);
        }
  // Assigned last, since the loop needs the old count to reach the columns being dropped.
  columns = n;
}

void RLayoutGrid::SetRowCount(int32_t n)
{
  n = std::min(n, MaxPresetRows);
  while (rows.GetCount() < n)
    rows.Add(new Row());
  while (rows.GetCount() > std::max(n, 0))
  {
    delete rows[rows.GetCount() - 1];
    rows.RemoveAt(rows.GetCount() - 1);
  }
}

void RLayoutGrid::AddRow()
{
  rows.Add(new Row());
  cursorRow = rows.GetCount() - 1;
  cursorColumn = 0;
}

int32_t RLayoutGrid::SkipCell()
{
  // A cursor one past the last row stands for a row not yet created; it is made only when one of
  // its cells is used.
  if (cursorRow == rows.GetCount())
    AddRow();
  if (++cursorColumn >= columns)
  {
    cursorColumn = 0;
    ++cursorRow;
  }
  return cursorColumn;
}

void RLayoutGrid::SkipCells(int32_t n)
{
  for (int32_t i = 0; i < n; ++i)
    SkipCell();
}

void RLayoutGrid::AddControl(RControl* item)
{
  if (cursorRow == rows.GetCount())
    AddRow();
  SetCell(cursorColumn, cursorRow, item);
  // Moves by a single cell because the span is not known yet; LoadItemAttributes skips the rest.
  if (++cursorColumn >= columns)
  {
    cursorColumn = 0;
    ++cursorRow;
  }
}

void RLayoutGrid::Detach(RControl* item)
{
  DetachItem(item);
  for (int32_t r = 0; r < rows.GetCount(); ++r)
  {
    Row* row = rows[r];
    for (int32_t c = 0; c < columns; ++c)
      if (row->cells[c] == item)
      {
        row->cells[c] = nullptr;
        bool empty = true;
        for (int32_t k = 0; k < columns; ++k)
          empty = empty && !row->cells[k];
        // A row without items is removed and later rows move up, so a row index taken before this
        // call may be stale. The return must follow, as row is gone.
        if (empty)
        {
          delete row;
          rows.RemoveAt(r);
          if (cursorRow > 0)
            --cursorRow;
        }
        return;
      }
  }
}

void RLayoutGrid::LoadAttributes(RXmlItem& item)
{
  RLayout::LoadAttributes(item);
  if (item.HasAttribute(RString("columns")))
    SetColumnCount(ReadInteger(item, "columns", columns));
  // Without this check a missing attribute would pass the current count to SetRowCount, which
  // would cut a grid that AddRow has taken beyond MaxPresetRows.
  if (item.HasAttribute(RString("rows")))
    SetRowCount(ReadInteger(item, "rows", rows.GetCount()));
  verticalFill = ReadInteger(item, "verticalfill", verticalFill);
  columnSpanCount = ReadInteger(item, "columnspancount", columnSpanCount);
}

void RLayoutGrid::LoadItemAttributes(RControl* item, RXmlItem& element)
{
  if (element.HasAttribute(RString("hspan")))
  {
    const int32_t span = ReadInteger(element, "hspan", 1);
    // SetSpans writes both halves, so the other span is read back and passed along.
    SetSpans(item, span, GetVerticalSpan(item));
    // Past the cells the span covers; a span wider than the grid skips at most one row.
    if (span > 1)
      SkipCells(std::min(span, columns) - 1);
  }
  if (element.HasAttribute(RString("vspan")))
    SetSpans(item, GetHorizontalSpan(item), ReadInteger(element, "vspan", 1));
}

void RLayoutGrid::MeasureRows(const SizeComputer* computer, bool& someAllPlastic)
{
  someAllPlastic = false;
  for (Row* row : rows)
  {
    int64_t height = 0;
    int32_t ratio = 0;
    // Starts true, so a row where no item counts is all plastic too. That is harmless: its height
    // is 0 here and again in MeasureAllPlasticRows.
    bool allPlastic = true;
    for (int32_t c = 0; c < columns; ++c)
    {
      RControl* item = row->cells[c];
      // An item spanning several rows does not tell how high any one of them must be, so it is
      // left out.
      if (!item || !item->visible || GetVerticalSpan(item) >= 2)
        continue;
      height = std::max<int64_t>(height, computer ? computer->Height(item) : FixedHeight(item));
      ratio = std::max(ratio, item->layoutRatioY);
      allPlastic = allPlastic && item->plastic;
    }
    row->height = RClampToInt32(height);
    row->ratio = ratio;
    row->allPlastic = allPlastic;
    someAllPlastic = someAllPlastic || allPlastic;
  }
}

void RLayoutGrid::SpreadSpanningItem(Columns& c, int32_t column, int32_t k, int64_t need) const
{
  int64_t total = 0;
  bool metRatio = false;
  for (int32_t j = column; j < column + k; ++j)
  {
    total += c.width[j];
    if (c.ratio[j] != 0)
    {
      metRatio = true;
      break;
    }
  }
  if (metRatio)
  {
    if (total >= need)
      return;
    int64_t fixedWidths = 0;
    int64_t ratioSum = 0;
    for (int32_t j = column; j < column + k; ++j)
      if (c.ratio[j] == 0)
        fixedWidths += c.width[j];
      else
        ratioSum += c.ratio[j];
    // Columns with a ratio absorb the whole shortage: for a need of 100 with 40 in fixed columns,
    // ratios 1 and 2 ask for at least 20 and 40. The max below means a column never shrinks, even
    // if rest is negative.
    const int64_t rest = need - fixedWidths;
    for (int32_t j = column; j < column + k; ++j)
      if (c.ratio[j] != 0)
        c.width[j] = std::max<int64_t>(c.width[j], RLayoutShare(c.ratio[j], rest, ratioSum));
    return;
  }
  if (total >= need)
    return;
  const int64_t d = need - total;
  // The first column takes the rounding remainder: 10 missing pixels over 3 columns add 3 and 3 to
  // the later ones and 4 to the first.
  for (int32_t j = column + 1; j < column + k; ++j)
    c.width[j] += d / k;
  c.width[column] += d - (k - 1) * (d / k);
}

void RLayoutGrid::ApplyColumnGroups(Columns& c) const
{
  const int32_t g = columnSpanCount;
  if (g <= 0 || g >= columns)
    return;
  for (int32_t residue = 0; residue < g; ++residue)
  {
    bool withRatio = false;
    bool withoutRatio = false;
    int64_t widest = 0;
    // Columns g apart form a group. With g = 2, if column 0 is fixed at 50 and column 2 has a
    // ratio and no width, column 2 becomes fixed at 50. Groups that are all fixed or all ratio
    // stay as they are.
    for (int32_t j = residue; j < columns; j += g)
    {
      (c.ratio[j] != 0 ? withRatio : withoutRatio) = true;
      widest = std::max(widest, c.width[j]);
    }
    if (withRatio && withoutRatio)
      for (int32_t j = residue; j < columns; j += g)
        if (c.ratio[j] != 0)
        {
          c.ratio[j] = 0;
          c.width[j] = widest;
        }
  }
}

void RLayoutGrid::MeasureAllPlasticRows(const Columns& c)
{
  for (Row* row : rows)
  {
    if (!row->allPlastic)
      continue;
    // Replaces the height found by MeasureRows, since a plastic item's height follows from its
    // column's width.
    int64_t height = 0;
    for (int32_t j = 0; j < columns; ++j)
    {
      RControl* item = row->cells[j];
      if (item && item->visible && item->plastic && GetVerticalSpan(item) < 2)
        height = std::max(height, PlasticHeightFor(item, c.width[j]));
    }
    row->height = RClampToInt32(height);
  }
}

RRectangle RLayoutGrid::Arrange(RControl*, RRectangle r)
{
  const int64_t s = GetSpacing();
  bool someAllPlastic = false;
  MeasureRows(nullptr, someAllPlastic);

  if (verticalFill)
  {
    int64_t avail = int64_t(r.y2) - r.y1 + 1;
    int64_t ratioSum = 0;
    int64_t n = 0;
    for (Row* row : rows)
    {
      ratioSum += row->ratio;
      if (row->ratio != 0 || row->height > 0)
        ++n;
      if (row->ratio == 0 && row->height > 0)
        avail -= row->height;
    }
    avail -= (n - 1) * s;
    for (Row* row : rows)
      if (row->ratio != 0)
      {
        // Sharing out a running remainder loses no pixel to rounding, as the last row takes all
        // that is left: 100 over ratios 1 and 2 gives 33, then 67. The measured height is
        // overwritten, not kept as a minimum.
        row->height = RLayoutShare(row->ratio, avail, ratioSum);
        avail -= row->height;
        ratioSum -= row->ratio;
      }
  }

  Columns c;
  for (int32_t j = 0; j < columns; ++j)
  {
    bool spanStarts = false;
    for (Row* row : rows)
    {
      RControl* item = row->cells[j];
      // All-plastic rows cannot size columns, because their own heights wait for the widths.
      if (!item || row->allPlastic)
        continue;
      if (LimitedHorizontalSpan(item, j) >= 2)
        spanStarts = true;
      else if (item->plastic)
        c.width[j] = std::max(c.width[j], PlasticWidthFor(item, row->height));
      else if (item->layoutRatioX == 0)
        c.width[j] = std::max(c.width[j], FixedWidth(item));
      else
        c.ratio[j] = std::max<int64_t>(c.ratio[j], item->layoutRatioX);
    }
    // A column that nothing has sized gets a ratio if a span starts in it or its left neighbour
    // has a width, so it can take up free space instead of staying at 0.
    if (c.width[j] == 0 && c.ratio[j] == 0 && (spanStarts || (j > 0 && c.width[j - 1] > 0)))
      c.ratio[j] = 100;
  }

  for (int32_t j = 0; j < columns; ++j)
    for (Row* row : rows)
    {
      RControl* item = row->cells[j];
      if (!item || item->layoutRatioX != 0)
        continue;
      // Spans come after all single cells, so they add only the width those columns still lack.
      const int32_t k = LimitedHorizontalSpan(item, j);
      if (k >= 2)
        SpreadSpanningItem(c, j, k, item->plastic ? PlasticWidthFor(item, row->height) : FixedWidth(item));
    }

  ApplyColumnGroups(c);

  int64_t avail = int64_t(r.x2) - r.x1 + 1 - (columns - 1) * s;
  int64_t ratioSum = 0;
  for (int32_t j = 0; j < columns; ++j)
  {
    if (c.ratio[j] == 0)
      avail -= c.width[j];
    ratioSum += c.ratio[j];
  }
  for (int32_t j = 0; j < columns; ++j)
    if (c.ratio[j] > 0)
    {
      // A width already demanded by a span is a minimum: with 100 available and ratios 1 and 1, a
      // first column needing 70 gets 70 and the second 30.
      const int64_t w = std::max<int64_t>(RLayoutShare(c.ratio[j], avail, ratioSum), c.width[j]);
      c.width[j] = w;
      avail -= w;
      ratioSum -= c.ratio[j];
    }

  if (someAllPlastic)
    MeasureAllPlasticRows(c);

  int64_t y = r.y1;
  for (int32_t i = 0; i < rows.GetCount(); ++i)
  {
    Row* row = rows[i];
    // A row without height takes no gap either, and its items are not placed.
    if (row->height <= 0)
      continue;
    int64_t x = r.x1;
    for (int32_t j = 0; j < columns; ++j)
    {
      if (RControl* item = row->cells[j])
      {
        const int32_t hs = LimitedHorizontalSpan(item, j);
        const int32_t vs = LimitedVerticalSpan(item, i);
        // The gaps inside a span belong to the cell: columns of 50 and 30 with a spacing of 4 make
        // it 84 wide, ending at x + 83 because edges are inclusive.
        int64_t cellWidth = (hs - 1) * s;
        for (int32_t k = j; k < j + hs; ++k)
          cellWidth += c.width[k];
        int64_t cellHeight = (vs - 1) * s;
        for (int32_t k = i; k < i + vs; ++k)
          cellHeight += rows[k]->height;
        item->PlaceInCell(RRectangle{RClampToInt32(x), RClampToInt32(y), RClampToInt32(x + cellWidth - 1),
                                     RClampToInt32(y + cellHeight - 1)});
      }
      // Zero-width columns still take their gap, matching the columns - 1 gaps set aside from
      // avail.
      x += c.width[j] + s;
    }
    y += row->height + s;
  }
  // y already includes the gap below the last placed row, so what is left starts after it.
  return RRectangle{r.x1, RClampToInt32(y), r.x2, r.y2};
}

void RLayoutGrid::ComputeSize(RControl*, RLayoutSizes& sizes, const SizeComputer& computer)
{
  const int64_t s = GetSpacing();
  bool someAllPlastic = false;
  MeasureRows(&computer, someAllPlastic);

  Columns c;
  bool counted = false;
  for (int32_t j = 0; j < columns; ++j)
    for (Row* row : rows)
    {
      RControl* item = row->cells[j];
      if (!item || !item->visible || row->allPlastic)
        continue;
      counted = true;
      if (LimitedHorizontalSpan(item, j) >= 2)
        continue;
      if (item->plastic)
        c.width[j] = std::max(c.width[j], PlasticWidthFor(item, row->height));
      else
      {
        // A ratio column keeps its width as well, because the total is worked out from both
        // further down.
        c.width[j] = std::max<int64_t>(c.width[j], computer.Width(item));
        c.ratio[j] = std::max<int64_t>(c.ratio[j], item->layoutRatioX);
      }
    }
  // With no visible item outside the all-plastic rows, sizes stay exactly as they came in.
  if (!counted)
    return;

  for (int32_t j = 0; j < columns; ++j)
    for (Row* row : rows)
    {
      RControl* item = row->cells[j];
      if (!item || !item->visible || row->allPlastic)
        continue;
      const int32_t k = LimitedHorizontalSpan(item, j);
      if (k >= 2)
        SpreadSpanningItem(c, j, k, computer.Width(item));
    }

  int64_t ratioSum = 0;
  for (int32_t j = 0; j < columns; ++j)
    ratioSum += c.ratio[j];
  int64_t m = 0;
  // Finds the total at which each ratio column gets the width it needs: widths 30 and 40 with
  // ratios 1 and 3 ask for 120 and 53, so m is 120 and the columns become 30 and 90.
  for (int32_t j = 0; j < columns; ++j)
    if (c.ratio[j] > 0)
      m = std::max<int64_t>(m, RLayoutShare(c.width[j], ratioSum, c.ratio[j]));
  for (int32_t j = 0; j < columns; ++j)
    if (c.ratio[j] > 0 && ratioSum > 0)
      c.width[j] = RLayoutShare(m, c.ratio[j], ratioSum);

  if (someAllPlastic)
    MeasureAllPlasticRows(c);
  ApplyColumnGroups(c);

  int64_t totalWidth = (columns - 1) * s;
  for (int32_t j = 0; j < columns; ++j)
    totalWidth += c.width[j];
  int64_t totalHeight = 0;
  for (Row* row : rows)
    if (row->height > 0)
      totalHeight += row->height + s;
  // Takes off the gap after the last row; the max covers a grid where no row has height.
  totalHeight = std::max<int64_t>(totalHeight - s, 0);

  sizes.consumedHeight = RClampToInt32(sizes.consumedHeight + s + totalHeight);
  sizes.neededHeight = RClampToInt32(sizes.neededHeight - totalHeight - s);
  // neededHeight may be negative here, and the overshoot, up to one spacing, becomes spareTop:
  // needed 56, total 54 and spacing 4 leave -2, so spareTop is 2. It must be read before the clamp
  // to 0 below.
  sizes.spareTop = RClampToInt32(std::max<int64_t>(0, std::min<int64_t>(-int64_t(sizes.neededHeight), s)));
  sizes.spareLeft = sizes.spareRight = 0;
  sizes.neededHeight = std::max(sizes.neededHeight, 0);
  sizes.neededWidth = RClampToInt32(std::max<int64_t>(sizes.neededWidth, totalWidth));
}

uint8_t RLayoutGrid::GetStretchDirections()
{
  uint8_t bits = 0;
  for (Row* row : rows)
    for (int32_t j = 0; j < columns; ++j)
    {
      RControl* item = row->cells[j];
      if (!item || !item->visible)
        continue;
      const int32_t axes = item->GetStretchAxes();
      if (item->layoutRatioX > 0 && (axes & 1))
        bits |= 1;
      // Row ratios matter only with verticalFill, since Arrange ignores them otherwise.
      if (verticalFill && item->layoutRatioY > 0 && (axes & 2))
        bits |= 2;
    }
  return bits;
}

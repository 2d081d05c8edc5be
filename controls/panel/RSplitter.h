#pragma once

#include <cstdint>
#include <vector>

#include "foundation/RVector2D.h"
#include "windowing/control/RPanel.h"

// A grid of cells, one control in each, with movable bars between the columns and between the
// rows. Column and row sizes are proportions that every layout fits to the space there is,
// honouring each one's minimum where the others can give it up. [GUI thread, under the tree lock]
class RSplitter : public RPanel
{
public:
  struct Entry
  {
    double size = 100.0;
    int32_t minimum = 1;
  };
  struct Cell
  {
    int32_t minimalWidth = 0;
    int32_t minimalHeight = 0;
    RControl* control = nullptr;
  };

  RSplitter(RControl* parent, const RString& name, bool border);

  // x columns by y rows; cells outside the new grid forget their controls (which stay children).
  void SetGrid(RVector2DT<int32_t> size);
  // The cell at x = column, y = row; a cell outside the grid throws "Index out of range.".
  void SetControl(RVector2DT<int32_t> cell, RControl* control);
  RControl* GetControl(int32_t column, int32_t row) const;
  int32_t GetColumnCount() const { return int32_t(columns.size()); }
  int32_t GetRowCount() const { return int32_t(rows.size()); }
  const Entry& GetColumn(int32_t index) const { return columns[size_t(index)]; }
  const Entry& GetRow(int32_t index) const { return rows[size_t(index)]; }
  // Sizes as proportions; the next layout fits them.
  void SetColumnSize(int32_t index, double size) { columns[size_t(index)].size = size; }
  void SetRowSize(int32_t index, double size) { rows[size_t(index)].size = size; }
  // The separators under the point (the splitter's coordinates), -1 for none.
  void HitTestSeparators(int32_t px, int32_t py, int32_t& column, int32_t& row, bool remember);

  // Sizes of entries fitted to a length, minimums taken from the surplus of the others.
  static void FitSizes(std::vector<Entry>& entries, int32_t available);
  // Moves the boundary after entry k to q pixels from the start, within both minimums.
  static void MoveSeparator(std::vector<Entry>& entries, int32_t k, int32_t q, int32_t bar);

  void LoadFromXml(RXmlItem& item) override;
  void GetContentSize(int32_t& w, int32_t& h) override;
  int32_t GetStretchAxes() override;
  void UpdateLayout() override;
  void Paint(RDrawer& drawer) override;
  void StoreHelpInfo(RXmlItem& item) override;
  bool HasHelpInfo() override { return true; }
  int32_t ProcessEvent(RSystemEvent* event) override;
  RStdCursor GetCursorAt(int32_t x, int32_t y, RCursor*& cursor) override;
  bool StoreState(RXmlItem& item) override;
  void LoadState(RXmlItem& item) override;

private:
  void ResizeCells(int32_t columnCount, int32_t rowCount);
  void UpdateCellMinimums();
  int32_t BarWidth() const;
  int32_t BarHeight() const;

  std::vector<Cell> cells;  // row by row
  std::vector<Entry> rows;
  std::vector<Entry> columns;
  int32_t draggedColumn = -1;
  int32_t draggedRow = -1;
  int32_t columnGrab = 0;
  int32_t rowGrab = 0;
};

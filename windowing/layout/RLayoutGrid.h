#pragma once

#include <cstdint>

#include "windowing/layout/RLayout.h"

// A table of at most 32 columns and any number of rows, filled at an insertion cursor.
// An item keeps its horizontal span in the low and its vertical span in the high 16 bits of
// its layout value. [GUI thread, under the tree lock]
class RLayoutGrid : public RLayout
{
public:
  static constexpr int32_t MaxColumns = 32;
  // The most rows a grid is made with or set to; rows its items open come on top.
  static constexpr int32_t MaxPresetRows = 4096;

  struct Row
  {
    RControl* cells[MaxColumns] = {};
    int32_t height = 0;
    int32_t ratio = 0;
    bool allPlastic = false;
  };

  // Column counts are clamped to 1..32.
  RLayoutGrid(RControl* control, int32_t columns, int32_t rows);
  ~RLayoutGrid() override;

  void SetCell(int32_t column, int32_t row, RControl* item);
  void SetColumnCount(int32_t n);
  void SetRowCount(int32_t n);
  void AddRow();
  int32_t SkipCell();
  void SkipCells(int32_t n);
  int32_t GetColumnCount() const { return columns; }
  int32_t GetRowCount() const { return rows.GetCount(); }
  RControl* GetCell(int32_t column, int32_t row) const { return rows[row]->cells[column]; }
  int32_t GetCursorRow() const { return cursorRow; }
  int32_t GetCursorColumn() const { return cursorColumn; }

  static int32_t GetHorizontalSpan(const RControl* item);
  static int32_t GetVerticalSpan(const RControl* item);
  static void SetSpans(RControl* item, int32_t horizontal, int32_t vertical);

  void AddControl(RControl* item) override;
  void Detach(RControl* item) override;
  void LoadAttributes(RXmlItem& item) override;
  void LoadItemAttributes(RControl* item, RXmlItem& element) override;
  RRectangle Arrange(RControl* control, RRectangle rectangle) override;
  void ComputeSize(RControl* control, RLayoutSizes& sizes, const SizeComputer& computer) override;
  uint8_t GetStretchDirections() override;

  int32_t columns = 1;
  int32_t cursorRow = 0;
  int32_t cursorColumn = 0;
  int32_t columnSpanCount = 0;
  int32_t verticalFill = 0;
  RList<Row*> rows;

private:
  struct Columns
  {
    int64_t width[MaxColumns] = {};
    int64_t ratio[MaxColumns] = {};
  };
  int32_t LimitedHorizontalSpan(const RControl* item, int32_t column) const;
  int32_t LimitedVerticalSpan(const RControl* item, int32_t row) const;
  void MeasureRows(const SizeComputer* computer, bool& someAllPlastic);
  void SpreadSpanningItem(Columns& c, int32_t column, int32_t span, int64_t need) const;
  void ApplyColumnGroups(Columns& c) const;
  void MeasureAllPlasticRows(const Columns& c);
};

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "dialogs/richtext/RSTMLItem.h"
#include "graphics/drawer/RDrawer.h"

// A table cell: a container inside its padding and borders, with a width rule.
class RSTMLTableCell : public RSTMLContainer
{
public:
  RSTMLTableCell() { width = RSTMLSize{RSTMLSize::Percent, 0, 0}; }
  RSTMLTableCell(const RSTMLTableCell& other) = default;

  RSTMLItem* Clone() const override { return new RSTMLTableCell(*this); }
  int32_t Layout(RSTMLContext& context, int32_t width, int32_t height) override;
  int32_t Measure(RSTMLContext& context, int32_t width, int32_t& usedWidth) override;
  int32_t GetMinimumWidth(RSTMLContext& context) override;
  int32_t GetLineHeight(RSTMLContext& context) override;
  void Paint(RSTMLContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;

  // Padding at the drawer's scale and border: the frame on each side.
  int32_t Frame(RDrawer& drawer) const { return drawer.ScaleX(padding) + border; }
  // A percent cell that is not autosize.
  bool IsShared() const { return !autosize && width.kind == RSTMLSize::Percent; }

  int32_t assignedWidth = 0;
  RSTMLSize width;
  int16_t padding = 2;
  uint8_t borderAlpha = 255;
  int16_t border = 0;
  int32_t verticalAlignment = 0;
  uint8_t autosize = 0;

private:
  // Measurements of this call of the document: a row measures an autosize cell at its
  // natural width and again at the width that gives it, so nested cells would double the
  // work with every level.
  struct Measurement
  {
    uint64_t generation = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t usedWidth = 0;
  };
  std::array<Measurement, 4> measurements{};
  size_t nextMeasurement = 0;
};

// A row of cells side by side; owns them.
class RSTMLTableRow : public RSTMLItem
{
public:
  RSTMLTableRow() = default;
  RSTMLTableRow(const RSTMLTableRow& other);

  RSTMLItem* Clone() const override { return new RSTMLTableRow(*this); }
  int32_t Layout(RSTMLContext& context, int32_t width, int32_t height) override;
  int32_t Measure(RSTMLContext& context, int32_t width, int32_t& usedWidth) override;
  int32_t GetMinimumWidth(RSTMLContext& context) override;
  int32_t GetLineHeight(RSTMLContext& context) override;
  void Paint(RSTMLContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;
  bool CanWrap() override;

  void Add(RSTMLTableCell* cell) { cells.emplace_back(cell); }
  int32_t Frame(RDrawer& drawer) const { return drawer.ScaleX(padding) + border; }
  // Assigns the fixed widths and shares the free percentage; returns the fixed sum.
  int64_t FixWidths(RSTMLContext& context);
  // Assigns every width for the inner width.
  void AssignWidths(RSTMLContext& context, int32_t inner);

  std::vector<std::unique_ptr<RSTMLTableCell>> cells;
  RSTMLSize height;
  int16_t padding = 0;
  uint8_t borderAlpha = 255;
  int16_t border = 0;
  int16_t cellSpacing = 0;

private:
  // The spaces between the cells at the drawer's scale.
  int32_t CellSpacing(RDrawer& drawer) const { return drawer.ScaleX(cellSpacing); }
  int64_t Spacing(RDrawer& drawer) const
  {
    return cells.empty() ? 0 : int64_t(CellSpacing(drawer)) * int64_t(cells.size() - 1);
  }
};

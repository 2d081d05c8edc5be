#pragma once

#include <cstdint>

#include "graphs/RGraph.h"
#include "windowing/events/REventParams.h"

// A ranged graph bound to a double of the caller, with a change event (sender the graph).
template <class Base>
class RLineGraphBase : public RGraphWithRanges<Base>, public REventTarget
{
public:
  void UpdateTransform(RGraphEditor& editor) override { RGraphWithRanges<Base>::UpdateTransform(editor); }

  double* value = nullptr;
  REvent<ROnNotifyParams, RHandlerNoAdditionals> OnChange;
};

// A vertical line at the bound value, dragged along x.
template <class Base>
class RLineGraphVertical : public RLineGraphBase<Base>
{
public:
  static constexpr uint32_t FlagDragged = 16;
  static constexpr uint32_t FlagWide = 32;

  void Paint(RGraphEditor& editor, RDrawer& drawer) override;
  int32_t OnMouse(RGraphEditor& editor, RSystemEvent* event) override;
  int32_t GetCursor(RGraphEditor& editor, int32_t x, int32_t y, uint8_t state) override;
  // The bound value as an x of the range, and back; identity here.
  virtual double ValueToPosition(const double* v) { return *v; }
  virtual double PositionToValue(const double* position) { return *position; }

  // The line's column, rounded half up.
  int32_t LineColumn() { return int32_t(std::floor(this->ToPixelX(ValueToPosition(this->value)) + 0.5)); }
};

// Bar values of the caller: a float array and its count. The capacity is what the array holds.
template <class T, int Capacity>
class RBarGraphArrayWithCountBase
{
public:
  static constexpr int32_t ArrayCapacity = Capacity;
  T* values = nullptr;
  int32_t* count = nullptr;
  // Where the mouse sets a bar.
  void StoreBar(int32_t index, double value) { values[index] = T(value); }
};

// Bars over the caller's array, set by the left button and reset to the base by the right one.
template <class Array>
class RBarGraph : public Array, public RGraph, public REventTarget
{
public:
  void Paint(RGraphEditor& editor, RDrawer& drawer) override;
  int32_t OnMouse(RGraphEditor& editor, RSystemEvent* event) override;
  // The bars shown: the caller's count, at most the array's capacity.
  int32_t BarCount() const;

  double valueMinimum = 0.0;
  double valueMaximum = 1.0;
  double baseValue = 0.0;
  REvent<ROnItemParams<int>, RHandlerNoAdditionals> OnItem;
};

using RLineGraphVerticalUnit = RLineGraphVertical<RGraphWithRangesBase<0, 1, 0, 1>>;
using RBarGraphFloat = RBarGraph<RBarGraphArrayWithCountBase<float, 256>>;

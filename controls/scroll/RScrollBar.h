#pragma once

#include <cstdint>

#include "windowing/control/RControl.h"
#include "windowing/control/RScrollBarInterface.h"

// One integer scroll position inside an inclusive range with a page of units visible, edited
// by arrows, page areas, the thumb, keys and the wheel. The style draws it and hands it its
// mouse events; owners read the numbers and listen to its notify event. Every change runs under
// the tree lock in write mode. [GUI thread]
class RScrollBar : public RControl, public RScrollBarInterface
{
public:
  // Orientation 1 is horizontal, anything else vertical.
  RScrollBar(RControl* parent, const RString& name, int32_t orientation, int32_t minimum, int32_t maximum,
             int32_t position, int32_t pageSize, int32_t increase);

  bool IsHorizontal() const { return controlType == ControlTypeHscrollbar; }
  // Kind, layout proportions and the style's default size of the orientation.
  void SetOrientation(int32_t orientation);
  // Clamps the page into the range and the position into the last page; enables the bar
  // exactly when the range exceeds the page. A given notify posts even without a change.
  void SetRange(int32_t min, int32_t max, int32_t newPosition, int32_t newPageSize, bool notify);
  // Clamped into the range; repaints and notifies only on a change. Pass the flag as a bool:
  // two integers place the control (RControl::SetPosition).
  void SetPosition(int32_t newPosition, bool notify);
  using RControl::SetPosition;
  void ScrollLineBack(bool notify);
  void ScrollLineForward(bool notify);
  void ScrollPageBack(bool notify);
  void ScrollPageForward(bool notify);
  void ScrollToMinimum(bool notify);
  void ScrollToMaximum(bool notify);
  // Range 0 to 100 at position 0 with a page of 100, then disabled whatever the range decided:
  // for content that fits.
  void ResetAndDisable(bool notify);
  // The bar's length along its axis.
  int32_t GetLength() const { return IsHorizontal() ? GetDisplayWidth() : GetDisplayHeight(); }

  void UpdateThumbExtent(int32_t arrowLength, int32_t minimumThumbLength) override;
  void GetThumbExtent(int32_t& first, int32_t& last) const override;
  int32_t ProcessMouse(int32_t arrowLength, RSystemEvent* event) override;
  RStdCursor GetCursorKind(int32_t arrowLength, int32_t x, int32_t y) override;

  void LoadFromXml(RXmlItem& item) override;
  int32_t ProcessEvent(RSystemEvent* event) override;
  RStdCursor GetCursorAt(int32_t x, int32_t y, RCursor*& cursor) override;
  bool StoreState(RXmlItem& item) override;
  void LoadState(RXmlItem& item) override;

  int32_t position = 0;
  int32_t pageSize = 0;
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t increase = 0;
  // Written by every drawing; no thumb (first > last) before the first one.
  int32_t thumbFirst = 0;
  int32_t thumbLast = -1;
  // Pointer minus thumb first at the press that started a drag; -1 when none.
  int32_t grabOffset = -1;
  int32_t thumbDragging = 0;

private:
  // Position by a step from the current one, in 64 bits so that no sum wraps.
  void MoveBy(int64_t delta, bool notify);
  void PageStep(int32_t p, bool notify);
};

/*
 * Paints and edits two kinds of graph whose data belongs to the caller: a vertical line bound to
 * one double, and bars bound to an array and its count. Both turn mouse positions into values,
 * write them straight through the caller's pointers, ask for a repaint and post an event. The line
 * keeps its drag state in FlagDragged, which painting, mouse handling and cursor choice share; the
 * bars keep none and go by the editor's button state. Without data nothing is drawn and mouse
 * events return 0.
 */
#include "graphs/RGraphKinds.h"

#include <algorithm>
#include <cmath>

#include "foundation/REventProcessor.h"
#include "graphics/drawer/RDrawer.h"
#include "graphs/RGraphEditor.h"
#include "graphs/editors/RStepSequencerGraphBase.h"

template <class Base>
void RLineGraphVertical<Base>::Paint(RGraphEditor& editor, RDrawer& drawer)
{
  if (!this->value)
    return;
  RColor color = this->GetColor(editor, drawer);
  color.alpha = TranslucentAlpha(color.alpha, 120);
  const int32_t x = LineColumn();
  const RRectangle& g = editor.graphArea;
  if (this->HasFlags(FlagWide))
  {
    // Rounding up, 121 to 61, keeps a nonzero alpha from reaching zero. The centre column drawn
    // last takes the halved alpha too.
    color.alpha = uint8_t((int32_t(color.alpha) + 1) / 2);
    drawer.FillRectangle({x - 1, g.y1, x - 1, g.y2}, color, ColorOpAlphablend);
    drawer.FillRectangle({x + 1, g.y1, x + 1, g.y2}, color, ColorOpAlphablend);
  }
  drawer.FillRectangle({x, g.y1, x, g.y2}, color, ColorOpAlphablend);
  if (this->HasFlags(FlagDragged))
  {
    editor.hintText = editor.XValueText(*this->value);
    editor.hintColor = RColor();
  }
}

template <class Base>
int32_t RLineGraphVertical<Base>::OnMouse(RGraphEditor& editor, RSystemEvent* event)
{
  if (!this->value)
    return 0;
  const int32_t column = event->x - editor.windowX;
  const bool dragged = this->HasFlags(FlagDragged);
  switch (event->type)
  {
  case RSystemEvent::LeftButtonDown:
    // Only a press within 3 columns of the line starts a drag.
    if (std::abs(LineColumn() - column) < 4)
    {
      this->SetFlags(FlagDragged, true);
      editor.CaptureMouse();
      return 1;
    }
    return 0;
  case RSystemEvent::LeftButtonUp:
    if (!dragged)
      return 0;
    // The flag is cleared first, so a MouseLeave that arrives while the capture is released finds
    // no drag to end.
    this->SetFlags(FlagDragged, false);
    editor.ReleaseMouse();
    editor.Invalidate();
    return 1;
  case RSystemEvent::MouseLeave:
    // The editor lost its capture: the drag ends where it is, and the capture is another's now.
    if (dragged)
    {
      this->SetFlags(FlagDragged, false);
      editor.Invalidate();
    }
    return 0;
  case RSystemEvent::MouseMove:
  {
    if (!dragged)
      return 0;
    // A captured drag can run past the graph, so the position is held to the x range.
    // PositionToValue must undo ValueToPosition, or the line would not follow the pointer.
    const double position = std::clamp(this->FromPixelX(column), this->xMinimum, this->xMaximum);
    *this->value = PositionToValue(&position);
    editor.Invalidate();
    this->OnChange.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, this});
    return 1;
  }
  default:
    return 0;
  }
}

template <class Base>
int32_t RLineGraphVertical<Base>::GetCursor(RGraphEditor&, int32_t x, int32_t, uint8_t)
{
  if (!this->value)
    return -1;
  // Same tolerance as the press in OnMouse, so the cursor shows where a drag can start.
  return this->HasFlags(FlagDragged) || std::abs(LineColumn() - x) < 4 ? int32_t(StdCursorArrowlr) : -1;
}

// The method bodies live in this file, so each base class in use needs its instantiation here to
// link.
template class RLineGraphVertical<RGraphWithRangesBase<0, 1, 0, 1>>;

template <class Array>
int32_t RBarGraph<Array>::BarCount() const
{
  // A negative count passes through, which is why callers test n < 1 and not zero.
  if (!this->count || !this->values)
    return 0;
  return std::min(*this->count, Array::ArrayCapacity);
}

template <class Array>
void RBarGraph<Array>::Paint(RGraphEditor& editor, RDrawer& drawer)
{
  const int32_t n = BarCount();
  const RRectangle& g = editor.graphArea;
  const double xs = editor.visibleXEnd - editor.visibleXStart, ys = editor.visibleYEnd - editor.visibleYStart;
  const double valueSpan = valueMaximum - valueMinimum;
  if (n < 1 || xs <= 0.0 || ys <= 0.0 || std::fabs(valueSpan) < 1e-50)
    return;
  // W is the width in pixels of the whole x range at the current zoom, w that of one bar: 200
  // pixels showing half the range give W = 400, and 8 bars give w = 50.
  const double W = (g.x2 - g.x1 + 1) / xs, w = W / n;
  if (w < 2.0)
    return;
  const double H = (g.y2 - g.y1 + 1) / ys;
  auto row = [&](double v) {
    return g.y2 - int32_t((v - valueMinimum) * H / valueSpan - editor.visibleYStart * H);
  };
  RClipGuard clip(drawer, g, true);
  const RColor c = GetColor(editor, drawer);
  const int32_t baseRow = std::clamp(row(baseValue), g.y1, g.y2);
  for (int32_t i = 0; i < n; ++i)
  {
    // A bar ends one column before the next one's x1, computed by the same expression, so rounding
    // leaves neither gaps nor overlaps.
    const int32_t x1 = g.x1 + int32_t(i * w - editor.visibleXStart * W);
    const int32_t x2 = g.x1 + int32_t((i + 1) * w - editor.visibleXStart * W) - 1;
    const int32_t valueRow = std::clamp(row(this->values[i]), g.y1, g.y2);
    const RRectangle bar{x1, std::min(valueRow, baseRow), x2, std::max(valueRow, baseRow)};
    drawer.FillRectangle(bar, WithAlpha(c, TranslucentAlpha(c.alpha, i % 2 == 0 ? 100 : 80)), ColorOpAlphablend);
    if (HasFlags(FlagInput))
      drawer.Rectangle(bar, c, ColorOpAlphablend);
  }
}

template <class Array>
int32_t RBarGraph<Array>::OnMouse(RGraphEditor& editor, RSystemEvent* event)
{
  const bool left = editor.leftPressed, right = editor.rightPressed;
  const bool taken = event->type == RSystemEvent::LeftButtonDown || event->type == RSystemEvent::RightButtonDown ||
                     (event->type == RSystemEvent::MouseMove && (left || right));
  const int32_t n = BarCount();
  const RRectangle& g = editor.graphArea;
  const double xs = editor.visibleXEnd - editor.visibleXStart, ys = editor.visibleYEnd - editor.visibleYStart;
  const double valueSpan = valueMaximum - valueMinimum;
  if (!taken || n < 1 || xs <= 0.0 || ys <= 0.0)
    return 0;
  const double W = (g.x2 - g.x1 + 1) / xs, w = W / n;
  if (w < 2.0)
    return 0;
  const double H = (g.y2 - g.y1 + 1) / ys;
  const int32_t column = event->x - editor.windowX, rowInEditor = event->y - editor.windowY;
  // With floor, a column just left of the first bar gives -1; truncation would give 0 and change
  // that bar.
  const int32_t index = int32_t(std::floor((column + editor.visibleXStart * W - g.x1) / w));
  if (index < 0 || index >= n)
    return 1;
  const bool setValue = event->type == RSystemEvent::LeftButtonDown || (event->type == RSystemEvent::MouseMove && left);
  if (setValue)
  {
    const double v = valueMaximum - ((rowInEditor - g.y1) + editor.visibleYStart * H) * valueSpan / H;
    // The limits are sorted because valueMinimum may exceed valueMaximum, and std::clamp needs
    // them in order.
    this->StoreBar(index, std::clamp(v, std::min(valueMinimum, valueMaximum), std::max(valueMinimum, valueMaximum)));
  }
  else
    this->StoreBar(index, baseValue);
  OnItem.Post(&REventProcessor::Global(), ROnItemParams<int>{nullptr, &editor, index});
  editor.Invalidate();
  return 1;
}

template class RBarGraph<RBarGraphArrayWithCountBase<float, 256>>;
// An Array must supply values, count, ArrayCapacity and StoreBar.
template class RBarGraph<RStepSequencerGraphBase>;

/*
 * Draws one period of a generator's table as a curve with bars to its centre line, and lets the
 * mouse edit a bound value. The generator is settled at construction: the source of the one given,
 * or a private one owned by the viewer. Drags, wheel steps and double clicks pass through
 * ProcessEvent into ChangeValue, which stores the value and notifies but leaves recomputing the
 * table to others. Painting and events hold the tree lock, and the generator's own lock is taken
 * inside it while the table is read.
 */
#include "graphs/signalgen/RSignalGeneratorViewer.h"

#include <algorithm>
#include <cmath>

#include "dsp/generator/RSignalGenerator.h"
#include "foundation/RLock.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "graphics/drawer/RDrawer.h"
#include "graphs/RGraph.h"
#include "windowing/control/RStyle.h"
#include "windowing/events/RSystemEvent.h"
#include "windowing/win32/RWindowSystem.h"
#include "windowing/win32/RWindows.h"

// When the source is another generator, own is left as it was. Otherwise own is replaced, so a
// pointer returned earlier for the same own becomes invalid. A null argument gives a fresh
// generator with a copy flag of 0.
RSignalGenerator* ResolveEditedGenerator(RSignalGenerator* given, std::unique_ptr<RSignalGenerator>& own)
{
  if (given && given->source != given)
    return given->source;
  own = std::make_unique<RSignalGenerator>();
  own->copyFlag = given ? given->copyFlag : 0;
  if (given && given->copyFlag)
    *own = *given;
  // Set after the assignment, so that the private generator is its own source whatever the copy
  // brought along.
  own->source = own.get();
  return own.get();
}

RSignalGeneratorViewer::RSignalGeneratorViewer(RControl* parent, const RString& name, RSignalGenerator* generator)
    : RControl(parent, name)
{
  shown = ResolveEditedGenerator(generator, own);
  tabStop = false;
  controlType = ControlTypeNobackground;
}

RSignalGeneratorViewer::~RSignalGeneratorViewer() = default;

RStyle* RSignalGeneratorViewer::GetScalingStyle() const
{
  RStyle* effective = GetStyle();
  if (!effective && RWindows::Get())
    effective = RWindows::Get()->GetDefaultStyle();
  return effective;
}

void RSignalGeneratorViewer::GetContentSize(int32_t& width, int32_t& height)
{
  RStyle* effective = GetScalingStyle();
  width = 1;
  height = effective ? effective->ScaleY(92) : 92;
}

void RSignalGeneratorViewer::Paint(RDrawer& drawer)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RRectangle r = clientRect;
  if (r.x2 < r.x1 || r.y2 < r.y1)
    return;
  const RColor c = drawer.GetStdColor(1);
  const RColor c200 = WithAlpha(c, TranslucentAlpha(c.alpha, 200));
  const RColor c100 = WithAlpha(c, TranslucentAlpha(c.alpha, 100));
  const RColor c80 = WithAlpha(c, TranslucentAlpha(c.alpha, 80));
  r = RRectangle{r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1};
  // The curve's room to the edges grows with the style, as the window does.
  RStyle* style = GetScalingStyle();
  const int32_t ix = style ? std::max(4, style->ScaleX(4)) : 4;
  const int32_t iy = style ? std::max(4, style->ScaleY(4)) : 4;
  const int32_t mid = (r.y1 + r.y2) / 2;
  drawer.MoveTo(RPoint{r.x1 + ix, mid});
  drawer.LineTo(RPoint{r.x2 - ix, mid}, c80, ColorOpAlphablend);
  // W counts the columns between the insets, both ends included: with r.x1 = 1, r.x2 = 99 and ix =
  // 4, columns 5 to 95 make 91. H is half the height in the same way, so a table value of 1 lands
  // on r.y1 + iy when the height divides evenly.
  const int32_t W = r.x2 - r.x1 - (2 * ix - 1);
  const int32_t H = (r.y2 - r.y1 - (2 * iy - 1)) / 2;
  // Too small a control shows no curve, and rowAt can rely on W not being zero.
  if (W <= 0 || H <= 0)
    return;
  // The table is rebuilt under the same lock.
  RLockGuard tableGuard(shown->GetLock());
  const double base = r.y2 - iy;
  const auto row = [&](double v) { return base - (H + v * H); };
  const auto rowAt = [&](int32_t x) {
    // The last column gives (W - 1) / W of the table, so i stays below SignalTableSize. Since i +
    // 1 may equal it, the table needs one entry beyond the period for the interpolation.
    const double p = double(x - r.x1 - ix) / W * SignalTableSize;
    const double whole = std::floor(p);
    const double f = p - whole;
    const int32_t i = int32_t(int64_t(whole) % SignalTableSize);
    return row(shown->table[i] * (1.0 - f) + shown->table[i + 1] * f);
  };
  // The columns in the clip and two beside it on either side, the first continuing the curve
  // from its left neighbour.
  const RRectangle clip = drawer.GetClipRectangle();
  // Computed in 64 bits, because widening a clip rectangle at the integer limits would overflow.
  const int32_t first = int32_t(std::max<int64_t>(r.x1 + ix, int64_t(clip.x1) - 2));
  const int32_t last = int32_t(std::min<int64_t>(r.x2 - ix, int64_t(clip.x2) + 2));
  // The leftmost column has no neighbour to continue from: rowAt one column earlier would index
  // before the table.
  if (first == r.x1 + ix)
    drawer.MoveToF(RPointF{double(first), row(shown->GetTableValue(0.0))});
  else
    drawer.MoveToF(RPointF{double(first - 1), rowAt(first - 1)});
  for (int32_t x = first; x <= last; ++x)
  {
    const double y = rowAt(x);
    const double yFloor = std::floor(y);
    // Rounds to the nearest row with halves going down the screen: 40.4 gives 40, 40.5 gives 41.
    const int32_t yi = int32_t(yFloor) + (y - yFloor >= 0.5 ? 1 : 0);
    drawer.FillRectangle(RRectangle{x, std::min(yi, mid), x, std::max(yi, mid)}, c100, ColorOpAlphablend);
    drawer.LineToF(RPointF{double(x), y}, c200, ColorOpAlphablend);
  }
}

// Needs a non-null editedValue, which the callers in ProcessEvent check first. It notifies even
// when clamping leaves the value as it was.
void RSignalGeneratorViewer::ChangeValue(double value)
{
  *editedValue = std::clamp(value, -1.0, 1.0);
  PostNotify();
  OnValueChange.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, this});
}

int32_t RSignalGeneratorViewer::ProcessEvent(RSystemEvent* event)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Event positions are relative to the window and are made relative to the control here; the
  // cursor call below adds the offset back.
  const int32_t x = event->x - windowX, y = event->y - windowY;
  switch (event->type)
  {
    case RSystemEvent::LeftButtonDown:
      if (!editedValue)
        break;
      RControl::ProcessEvent(event);
      dragging = true;
      anchorX = x;
      anchorY = y;
      return 1;
    case RSystemEvent::LeftButtonUp:
      if (!editedValue)
        break;
      RControl::ProcessEvent(event);
      dragging = false;
      return 1;
    case RSystemEvent::LeftDoubleClick:
      if (!editedValue)
        break;
      ChangeValue(0.0);
      return 1;
    case RSystemEvent::MouseMove:
    {
      if (!dragging || !editedValue)
        break;
      const double span = double(clientRect.x2) - clientRect.x1 + 1;
      // Dragging across the full control width changes the value by 1: on 200 pixels, a move of 20
      // adds 0.1.
      ChangeValue(*editedValue + (span > 0 ? (x - anchorX) / span : 0.0));
      // Moving the pointer back can itself raise a move event at the anchor. Stopping here keeps
      // that from causing yet another move.
      if (x == anchorX && y == anchorY)
        return 1;
      // Back to the anchor, so that the drag never runs out of screen; where the pointer
      // cannot be moved the drag goes on from here.
      RWindowSystem* system = GetWindowSystem();
      const bool moved = system && window->hasNativeWindow &&
                         system->SetCursorPosition(window, RPoint2D{anchorX + windowX, anchorY + windowY});
      if (!moved)
      {
        // The distance up to x is already in the value, so the next move must count from here or
        // it would be added again.
        anchorX = x;
        anchorY = y;
      }
      return 1;
    }
    case RSystemEvent::MouseWheel:
      if (!editedValue)
        break;
      ChangeValue(*editedValue + event->GetWheelSteps() * 0.01);
      return 1;
    case RSystemEvent::MouseLeave:
      // Reaches a dragging viewer only when its capture is lost: the drag ends there.
      dragging = false;
      break;
    default:
      break;
  }
  return RControl::ProcessEvent(event);
}

RStdCursor RSignalGeneratorViewer::GetCursorAt(int32_t x, int32_t y, RCursor*& cursor)
{
  if (dragging)
    return StdCursorHollow;
  if (editedValue)
    return StdCursorArrowlr;
  return RControl::GetCursorAt(x, y, cursor);
}

/*
 * Keeps a position within a range and turns mouse, wheel and key input into moves of it. Those
 * moves end in SetPosition, which clamps, repaints and notifies only on a real change, while
 * SetRange replaces range, page and position together. UpdateThumbExtent converts the position to
 * pixels, and ProcessMouse and GetCursorKind test the pointer against the stored result, so they
 * depend on it having been computed for the current state.
 */
#include "controls/scroll/RScrollBar.h"

#include <algorithm>
#include <cmath>

#include "foundation/RSynchronizationObjectGuard.h"
#include "io/RXmlItem.h"
#include "windowing/layout/RLayout.h"

namespace
{
// Key codes of the keys the bar takes.
constexpr int32_t KeyPageUp = 33, KeyPageDown = 34, KeyEnd = 35, KeyHome = 36;
constexpr int32_t KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40;

// Relies on the eight key codes being consecutive, 33 to 40.
bool IsBarKey(int32_t code)
{
  return code >= KeyPageUp && code <= KeyDown;
}

// To the nearest integer, halves upward.
int64_t RoundHalfUp(double value)
{
  // Going through floor takes -4.5 to -4, where std::round would give -5.
  const double f = std::floor(value);
  return int64_t(f) + (value - f >= 0.5 ? 1 : 0);
}
}  // namespace

RScrollBar::RScrollBar(RControl* parent, const RString& name, int32_t orientation, int32_t min, int32_t max,
                       int32_t newPosition, int32_t newPageSize, int32_t newIncrease)
    : RControl(parent, name), pageSize(newPageSize), minimum(min), maximum(max), increase(newIncrease)
{
  tabStop = false;
  hotTracking = true;
  useParentHelp = true;
  // Page and range are already set by the initialisers, as SetPosition clamps against them.
  SetOrientation(orientation);
  SetPosition(newPosition, false);
}

// Any value but 1 means vertical. The control type is set before the style is asked for a size,
// since the style is handed the bar itself.
void RScrollBar::SetOrientation(int32_t orientation)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const bool horizontal = orientation == 1;
  controlType = horizontal ? ControlTypeHscrollbar : ControlTypeVscrollbar;
  layoutRatioX = horizontal ? 100 : 0;
  layoutRatioY = horizontal ? 0 : 100;
  if (RStyle* effective = GetStyle())
    effective->GetDefaultSize(this, width, height);
  minWidth = minHeight = 0;
  Invalidate();
}

// Fits the page into the range, then the position into what is left: for 0 to 99 with a page of 20
// the last position is 80, so 95 becomes 80. Unlike SetPosition, it notifies when asked even if
// nothing changed.
void RScrollBar::SetRange(int32_t min, int32_t max, int32_t newPosition, int32_t newPageSize, bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  minimum = min;
  maximum = max;
  const int64_t count = int64_t(max) - min + 1;
  int64_t page = newPageSize <= count ? newPageSize : count;
  if (page < 0)
    page = 0;
  pageSize = int32_t(page);
  const int64_t last = int64_t(max) - page + 1;
  int64_t p = std::min<int64_t>(newPosition, last);
  if (p < min)
    p = min;
  position = int32_t(p);
  // A page covering the whole range leaves nothing to scroll and disables the bar: for 0 to 99 and
  // a page of 100, 100 <= 99 is false.
  SetEnabled(int64_t(min) + page <= max);
  Invalidate();
  if (notify)
    PostNotify();
}

void RScrollBar::SetPosition(int32_t newPosition, bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  int64_t p = newPosition;
  if (p < minimum)
    p = minimum;
  else if (p + pageSize - 1 > maximum)
    p = int64_t(maximum) - pageSize + 1;
  const int32_t clamped = RClampToInt32(p);
  // Stopping here means that setting the position again to its current value neither repaints nor
  // notifies.
  if (clamped == position)
    return;
  position = clamped;
  Invalidate();
  if (notify)
    PostNotify();
}

void RScrollBar::MoveBy(int64_t delta, bool notify)
{
  // Held over both the read of the position and the write in SetPosition, so that a move made by
  // another thread in between is not lost.
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  SetPosition(RClampToInt32(position + delta), notify);
}

void RScrollBar::ScrollLineBack(bool notify)
{
  MoveBy(-int64_t(increase), notify);
}

void RScrollBar::ScrollLineForward(bool notify)
{
  MoveBy(increase, notify);
}

void RScrollBar::ScrollPageBack(bool notify)
{
  MoveBy(-int64_t(pageSize), notify);
}

void RScrollBar::ScrollPageForward(bool notify)
{
  MoveBy(pageSize, notify);
}

void RScrollBar::ScrollToMinimum(bool notify)
{
  SetPosition(minimum, notify);
}

void RScrollBar::ScrollToMaximum(bool notify)
{
  // The clamp pulls this back to keep a full page in range: 80 for 0 to 99 with a page of 20.
  SetPosition(maximum, notify);
}

void RScrollBar::ResetAndDisable(bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  SetRange(0, 100, 0, 100, notify);
  // Must follow SetRange, which enables the bar for these numbers, since 0 + 100 <= 100 holds.
  SetEnabled(false);
}

// Maps the visible page to a share of the track between the arrows. For 0 to 99, position 20, page
// 20, length 232 and arrows of 16, the track is 200 and the thumb runs from 40 to 80 on it, stored
// as 56 to 96. An empty range gives a thumb over the whole track.
void RScrollBar::UpdateThumbExtent(int32_t arrowLength, int32_t minimumThumbLength)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const double count = double(maximum) - minimum + 1;
  double s = 0.0, t = 1.0;
  if (count > 0)
  {
    s = std::clamp((double(position) - minimum) / count, 0.0, 1.0);
    t = std::clamp((double(position) - minimum + pageSize) / count, 0.0, 1.0);
  }
  const double track = double(GetLength()) - 2.0 * arrowLength;
  double start = s * track, end = t * track;
  const double m = end - start + 1;
  // A thumb that is too short grows equally at both ends. The steps below then push it back inside
  // the track, moving both ends so that it keeps its length: -10 to 50 becomes 0 to 60.
  if (minimumThumbLength > m)
  {
    const double u = (minimumThumbLength - m) / 2;
    start -= u;
    end += u;
  }
  if (start < 0)
  {
    end -= start;
    start = 0;
  }
  if (end > track)
  {
    start -= end - track;
    end = track;
  }
  if (start < 0)
    start = 0;
  thumbFirst = RClampToInt32(RoundHalfUp(arrowLength + start));
  thumbLast = RClampToInt32(RoundHalfUp(arrowLength + end));
}

void RScrollBar::GetThumbExtent(int32_t& first, int32_t& last) const
{
  first = thumbFirst;
  last = thumbLast;
}

void RScrollBar::PageStep(int32_t p, bool notify)
{
  grabOffset = -1;
  if (p < thumbFirst)
    ScrollPageBack(notify);
  else
    ScrollPageForward(notify);
}

int32_t RScrollBar::ProcessMouse(int32_t arrowLength, RSystemEvent* event)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const int32_t length = GetLength();
  const int32_t along = IsHorizontal() ? event->x - windowX : event->y - windowY;
  const int32_t p = std::clamp(along, 0, std::max(length - 1, 0));
  // Skipped during a drag, so the pointer may run over the arrows or off the thumb without causing
  // line or page steps.
  if (!thumbDragging)
  {
    if (p < arrowLength)
    {
      ScrollLineBack(true);
      return 1;
    }
    if (p > int64_t(length) - arrowLength)
    {
      ScrollLineForward(true);
      return 1;
    }
    if (p < thumbFirst || p > thumbLast)
    {
      PageStep(p, true);
      return 1;
    }
  }
  switch (event->type)
  {
    case RSystemEvent::LeftButtonDown:
      // Remembers where on the thumb the press was, so that the thumb does not jump to the pointer
      // on the first move.
      grabOffset = RClampToInt32(int64_t(p) - thumbFirst);
      thumbDragging = 1;
      Invalidate();
      break;
    case RSystemEvent::LeftButtonUp:
      grabOffset = -1;
      thumbDragging = 0;
      Invalidate();
      break;
    default:
      if (grabOffset < 0)
      {
        PageStep(p, true);
        break;
      }
      // A track of no length has no positions to drag through. The arrows' length is a style
      // number of any size, so the track is measured in 64 bits.
      if (const int64_t track = int64_t(length) - 2 * int64_t(arrowLength); track > 0)
      {
        // Reverses the mapping of UpdateThumbExtent. With 0 to 99, a track of 200, arrows of 16
        // and a thumb grabbed 4 pixels in, a pointer at 80 gives 100 * (80 - 4 - 16) / 200 = 30.
        const double count = double(maximum) - minimum + 1;
        const double offset = count * (double(p) - grabOffset - arrowLength) / double(track);
        SetPosition(RClampToInt32(int64_t(minimum) + int64_t(std::trunc(offset))), true);
      }
      break;
  }
  return 1;
}

// Uses the same zones as ProcessMouse, so the cursor announces what a press would do. Here x and y
// are already relative to the bar.
RStdCursor RScrollBar::GetCursorKind(int32_t arrowLength, int32_t x, int32_t y)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  const int32_t c = IsHorizontal() ? x : y;
  if (thumbDragging)
    return StdCursorMove;
  if (c < arrowLength || c > int64_t(GetLength()) - arrowLength)
    return StdCursorLink;
  if (c < thumbFirst || c > thumbLast)
    return StdCursorArrow;
  return StdCursorMove;
}

int32_t RScrollBar::ProcessEvent(RSystemEvent* event)
{
  switch (event->type)
  {
    case RSystemEvent::LeftButtonDown:
    case RSystemEvent::LeftButtonUp:
    case RSystemEvent::MouseMove:
    {
      if (event->type == RSystemEvent::MouseMove && !(event->state & RSystemEvent::LeftButton))
        break;
      RStyle* effective = GetStyle();
      return effective ? effective->ProcessScrollBarMouse(this, event) : 0;
    }
    case RSystemEvent::MouseWheel:
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      const int32_t d = event->wheelDelta;
      // A full notch of 120 or more scales the step, and anything smaller counts as one whole
      // step. With an increase of 3, a delta of 180 gives 4.5, rounded to 5, and a delta of 30
      // gives 3. The absolute value is taken in 64 bits because the lowest 32-bit integer has no
      // positive counterpart.
      const double steps = std::abs(int64_t(d)) >= 120 ? d / 120.0 : double((d > 0) - (d < 0));
      const int64_t r = RoundHalfUp(steps * increase);
      MoveBy(IsHorizontal() ? r : -r, true);
      return 1;
    }
    case RSystemEvent::KeyDown:
    {
      if (!IsBarKey(event->keyCode))
        break;
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      switch (event->keyCode)
      {
        case KeyPageUp:
          ScrollPageBack(true);
          break;
        case KeyPageDown:
          ScrollPageForward(true);
          break;
        case KeyHome:
          ScrollToMinimum(true);
          break;
        case KeyEnd:
          ScrollToMaximum(true);
          break;
        // Left steps forward and Right back, on both orientations.
        case KeyLeft:
        case KeyDown:
          ScrollLineForward(true);
          break;
        // Only Up and Right arrive here, as IsBarKey has let no other key through.
        default:
          ScrollLineBack(true);
          break;
      }
      return 1;
    }
    case RSystemEvent::KeyUp:
      // Releases of the bar's keys are consumed like their presses, so RControl does not get one
      // without the other.
      if (IsBarKey(event->keyCode))
        return 1;
      break;
    default:
      break;
  }
  return RControl::ProcessEvent(event);
}

RStdCursor RScrollBar::GetCursorAt(int32_t x, int32_t y, RCursor*&)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RStyle* effective = GetStyle();
  return effective ? RStdCursor(effective->GetScrollBarCursor(this, x, y, 0)) : StdCursorArrow;
}

void RScrollBar::LoadFromXml(RXmlItem& item)
{
  RControl::LoadFromXml(item);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Vertical unless the attribute says 0; a bar keeps its size when it keeps its orientation.
  const bool horizontal = RLayoutReadInteger(item, "vertical", 1) == 0;
  if (horizontal != IsHorizontal())
    SetOrientation(horizontal ? 1 : 2);
  minimum = RLayoutReadInteger(item, "mmin", minimum);
  maximum = RLayoutReadInteger(item, "mmax", maximum);
  pageSize = RLayoutReadInteger(item, "pagesize", pageSize);
  increase = RLayoutReadInteger(item, "increase", increase);
  position = RLayoutReadInteger(item, "position", position);
  Invalidate();
}

bool RScrollBar::StoreState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RControl::StoreState(item);
  item.SetAttributeInt(RString("mmin"), minimum);
  item.SetAttributeInt(RString("mmax"), maximum);
  // Saved state calls this "pos", while LoadFromXml reads "position"; LoadState depends on the
  // short name.
  item.SetAttributeInt(RString("pos"), position);
  item.SetAttributeInt(RString("pagesize"), pageSize);
  return true;
}

void RScrollBar::LoadState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::LoadState(item);
  const int32_t page = RLayoutReadInteger(item, "pagesize", pageSize);
  const int32_t pos = RLayoutReadInteger(item, "pos", position);
  const int32_t max = RLayoutReadInteger(item, "mmax", maximum);
  const int32_t min = RLayoutReadInteger(item, "mmin", minimum);
  // All four values go in together, so the position is clamped against the loaded range and not
  // the old one. Missing attributes keep the current values, and loading sends no notification.
  SetRange(min, max, pos, page, false);
}

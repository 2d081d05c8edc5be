// The envelope graph's mouse and key editing.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/RSynchronizerGuard.h"
#include "graphs/envelope/REnvelopeGraph.h"

namespace
{
// Tested with a plain AND, so a single one of the three flags is enough to keep a point from being
// erased or deleted. Dragging is more lenient and uses FullyFixed.
constexpr uint8_t FixedOrLocked =
  REnvelopePoint::FlagFixedX | REnvelopePoint::FlagFixedY | REnvelopePoint::FlagLocked;
// Compare the masked flags with the whole mask, not with zero: a point fixed in one axis can still
// be dragged along the other.
constexpr uint8_t FullyFixed = REnvelopePoint::FlagFixedX | REnvelopePoint::FlagFixedY;
constexpr int32_t KeyDelete = 46;
constexpr int32_t KeyA = 65;

bool Locked(const REnvelopePoint& p)
{
  return (p.flags & REnvelopePoint::FlagLocked) != 0;
}

// Finds a point by its address, without reading through the pointer, so it can also be asked about
// a pointer whose point may have been removed. Returns -1 when the envelope no longer holds it.
int32_t IndexOf(const REnvelope& envelope, const REnvelopePoint* point)
{
  for (int32_t i = 0; i < envelope.GetPointCount(); ++i)
    if (&envelope.GetPoint(i) == point)
      return i;
  return -1;
}
}  // namespace

// [GUI thread] The editor holds the tree lock for reading around every call.
int32_t REnvelopeGraph::OnMouse(RGraphEditor& editor, RSystemEvent* event)
{
  // The handlers called below use envelope unchecked, so this test has to come first.
  if (!envelope)
    return 0;
  // From here on x and y are relative to the editor's window, the coordinates that the hit tests
  // and pixel conversions receive. The client rectangle includes its border pixels on all four
  // sides.
  const int32_t x = event->x - editor.windowX, y = event->y - editor.windowY;
  const RRectangle& client = editor.clientRect;
  const bool inside = x >= client.x1 && x <= client.x2 && y >= client.y1 && y <= client.y2;
  const bool ctrl = (event->state & RSystemEvent::Ctrl) != 0;
  switch (event->type)
  {
  case RSystemEvent::LeftButtonDown:
    NotifyChanged();
    // A drag whose release never arrived ends here, even when the new press falls outside the
    // client area and is then refused.
    SetFlags(FlagDragging, false);
    if (!inside)
      return 0;
    return OnLeftPress(editor, event, x, y);
  case RSystemEvent::RightButtonDown:
    // Without Ctrl the right press is left alone, since the context menu opens on release. With
    // Ctrl it erases, and OnRightRelease opens no menu while Ctrl is still down.
    if (!ctrl)
      return 0;
    EraseColumns(editor, x, y, x);
    lastX = x;
    lastY = y;
    return 1;
  case RSystemEvent::MiddleButtonDown:
    // The middle button draws whether or not drawing mode is on. Passing x as the previous
    // position too marks the start of a stroke, where DrawAt covers a few columns on both sides.
    DrawAt(editor, x, y, x);
    lastX = x;
    lastY = y;
    return 1;
  case RSystemEvent::LeftButtonUp:
    return OnLeftRelease(editor, event);
  case RSystemEvent::RightButtonUp:
    return OnRightRelease(editor, event, x, y);
  case RSystemEvent::LeftDoubleClick:
    if (!inside)
      return 0;
    return OnDoubleClick(editor, x, y);
  case RSystemEvent::MouseMove:
    return OnMove(editor, event, x, y);
  case RSystemEvent::MouseLeave:
    // The editor lost its capture: a drag ends where it is, a selection rectangle unapplied.
    if (HasFlags(FlagDragging))
    {
      SetFlags(FlagDragging, false);
      editor.Invalidate();
    }
    return 0;
  case RSystemEvent::MouseWheel:
    return OnWheel(editor, event, x, y);
  case RSystemEvent::KeyUp:
    return OnKeyRelease(editor, event);
  default:
    return 0;
  }
}

// Chooses what the drag will change and records it in dragMode and hitIndex; OnMove does the
// changing. Tests run from point to curvature handle, smoothing and line. A locked hit falls
// through to the next test, so a press that finds nothing movable starts a selection rectangle.
int32_t REnvelopeGraph::OnLeftPress(RGraphEditor& editor, RSystemEvent* event, int32_t x, int32_t y)
{
  if ((event->state & RSystemEvent::Ctrl) || envelope->DrawingMode)
  {
    DrawAt(editor, x, y, x);
    lastX = x;
    lastY = y;
    return 1;
  }
  RSynchronizerGuard guard(envelopeLock);
  SetFlags(FlagDragging, true);
  lastX = x;
  lastY = y;
  editor.CaptureMouse();
  auto unlocked = [&](int32_t i) { return !Locked(envelope->GetPoint(i)); };
  const int32_t point = HitTestPoint(x, y);
  // A point fixed in both axes could not follow the mouse, so it is passed over here just like a
  // locked one.
  if (point >= 0 && unlocked(point) && (envelope->GetPoint(point).flags & FullyFixed) != FullyFixed)
  {
    const bool selected = (envelope->GetPoint(point).flags & REnvelopePoint::FlagSelected) != 0;
    // Pressing one of several selected points drags the group. Pressing an unselected point, or
    // the sole selected one, moves that point alone.
    dragMode = selected && envelope->CountSelected() > 1 ? DragSelected : DragPoint;
    hitIndex = point;
    return 1;
  }
  const int32_t handle = HitTestCurvatureHandle(x, y);
  if (handle >= 0 && unlocked(handle))
  {
    dragMode = DragCurvature;
    hitIndex = handle;
    return 1;
  }
  bool left = false;
  const int32_t smoothing = HitTestSmoothing(x, y, left);
  if (smoothing >= 0 && unlocked(smoothing))
  {
    dragMode = left ? DragSmoothingLeft : DragSmoothingRight;
    hitIndex = smoothing;
    return 1;
  }
  const int32_t line = HitTestLine(x, y);
  // The line from point i to i + 1 shifts both of its ends, so a lock on either one refuses the
  // drag.
  if (line >= 0 && unlocked(line) && unlocked(line + 1))
  {
    dragMode = DragLine;
    hitIndex = line;
    // Kept as addresses, not indices, because Normalize runs during the drag; OnMove checks that
    // both are still in the envelope before it uses them.
    linePoints[0] = &envelope->GetPoint(line);
    linePoints[1] = &envelope->GetPoint(line + 1);
    return 1;
  }
  dragMode = DragSelection;
  // The rectangle is held in envelope units, unsnapped: elements 0 and 1 are the corner pressed, 2
  // and 3 the corner that follows the mouse.
  selection[0] = selection[2] = PixelToX(editor, x, false);
  selection[1] = selection[3] = PixelToY(editor, y, false);
  if (!(event->state & RSystemEvent::Shift))
    envelope->DeselectAll();
  editor.Invalidate();
  return 1;
}

int32_t REnvelopeGraph::OnLeftRelease(RGraphEditor& editor, RSystemEvent* event)
{
  // A release without a drag, as after drawing with the left button, is not handled here.
  if (!HasFlags(FlagDragging))
    return 0;
  SetFlags(FlagDragging, false);
  editor.ReleaseMouse();
  if (dragMode == DragSelection)
  {
    RSynchronizerGuard guard(envelopeLock);
    // Shift is read again at release: if it was let go during the drag, the earlier selection is
    // dropped and just the points in the rectangle remain selected.
    if (!(event->state & RSystemEvent::Shift))
      envelope->DeselectAll();
    // The mouse may have gone left or up from the pressed corner, so the corners are put in order
    // before the comparison.
    const double x1 = std::min(selection[0], selection[2]), x2 = std::max(selection[0], selection[2]);
    const double y1 = std::min(selection[1], selection[3]), y2 = std::max(selection[1], selection[3]);
    for (REnvelopePoint* p : envelope->points)
      if (p->x >= x1 - 1e-50 && p->x <= x2 + 1e-50 && p->y >= y1 - 1e-50 && p->y <= y2 + 1e-50)
        p->flags |= REnvelopePoint::FlagSelected;
  }
  editor.Invalidate();
  return 1;
}

// Collects the points the menu will act on: the one under the mouse, the whole selection if that
// point belongs to a larger one, both ends of a line, or GetSelectionOrAll's list when nothing is
// hit. In drawing mode no hit test is made.
int32_t REnvelopeGraph::OnRightRelease(RGraphEditor& editor, RSystemEvent* event, int32_t x, int32_t y)
{
  if (event->state & (RSystemEvent::Shift | RSystemEvent::Ctrl))
    return 0;
  REnvelopePointRefs list;
  bool insertAllowed = true;
  if (envelope->DrawingMode)
    GetSelectionOrAll(list);
  else
  {
    RSynchronizerGuard guard(envelopeLock);
    bool left = false;
    const int32_t point = HitTestPoint(x, y);
    int32_t index = -1;
    if (point >= 0)
    {
      REnvelopePoint& p = envelope->GetPoint(point);
      if ((p.flags & REnvelopePoint::FlagSelected) && envelope->CountSelected() > 1)
        GetSelectionOrAll(list);
      else
        list.push_back(&p);
      // With a point already under the mouse, the menu offers no insertion there.
      insertAllowed = false;
    }
    else if ((index = HitTestCurvatureHandle(x, y)) >= 0)
      list.push_back(&envelope->GetPoint(index));
    else if ((index = HitTestSmoothing(x, y, left)) >= 0)
      list.push_back(&envelope->GetPoint(index));
    else if ((index = HitTestLine(x, y)) >= 0)
    {
      list.push_back(&envelope->GetPoint(index));
      list.push_back(&envelope->GetPoint(index + 1));
    }
    else
      GetSelectionOrAll(list);
  }
  // The guard's block has ended, so this function does not hold envelopeLock while the menu is up.
  ShowContextMenu(editor, RPoint2D{x, y}, list, insertAllowed);
  return 1;
}

// A double click deletes the point it hits, else resets the curvature or the smoothing it hits,
// else inserts a point and starts dragging it. Locked handles count as not hit.
int32_t REnvelopeGraph::OnDoubleClick(RGraphEditor& editor, int32_t x, int32_t y)
{
  if (DeletePointAt(editor, x, y))
    return 1;
  {
    RSynchronizerGuard guard(envelopeLock);
    const int32_t handle = HitTestCurvatureHandle(x, y);
    if (handle >= 0 && !Locked(envelope->GetPoint(handle)))
    {
      // Both curvature components return to zero together, whichever axis the point's type uses.
      envelope->GetPoint(handle).cx = 0.0;
      envelope->GetPoint(handle).c = 0.0;
    }
    else
    {
      bool left = false;
      const int32_t smoothing = HitTestSmoothing(x, y, left);
      if (smoothing < 0 || Locked(envelope->GetPoint(smoothing)))
      {
        envelope->DeselectAll();
        dragMode = DragPoint;
        // Set before the insertion because InsertPoint clears it on refusal; setting it afterwards
        // would start a drag with no new point. InsertPoint also takes envelopeLock again while it
        // is held here, so the lock must admit the same thread twice.
        SetFlags(FlagDragging, true);
        InsertPoint(editor, x, y, 0);
        // Refused at the maximum count, the insertion leaves nothing to drag.
        if (HasFlags(FlagDragging))
          editor.CaptureMouse();
        lastX = x;
        lastY = y;
        return 1;
      }
      envelope->GetPoint(smoothing).SmoothX1 = 0.0;
      envelope->GetPoint(smoothing).SmoothX2 = 0.0;
    }
  }
  editor.Invalidate();
  NotifyChanged();
  return 1;
}

// Moves the hit point, or with DragSelected the selected points, by the distance the hit point
// travels. The hit point's flags decide for the whole group: if it is fixed in X, nothing moves
// horizontally.
void REnvelopeGraph::MovePoints(RGraphEditor& editor, RSystemEvent* event, int32_t x, int32_t y)
{
  RSynchronizerGuard guard(envelopeLock);
  // The envelope may have lost points since the press, so the stored index is checked on each
  // move.
  if (hitIndex < 0 || hitIndex >= envelope->GetPointCount())
    return;
  REnvelopePoint* p = &envelope->GetPoint(hitIndex);
  if ((p->flags & FullyFixed) == FullyFixed || Locked(*p))
    return;
  REnvelopePointRefs moved;
  if (dragMode == DragPoint)
    moved.push_back(p);
  else
    for (REnvelopePoint* q : envelope->points)
      if (q->flags & REnvelopePoint::FlagSelected)
        moved.push_back(q);
  const double xMin = envelope->MinX, xMax = envelope->MaxX, yMin = envelope->MinY, yMax = envelope->MaxY;
  // Shortens a step so that the hit point stops at the border. At 0.9 with an upper limit of 1, a
  // step of 0.3 becomes 0.1.
  auto limited = [](double d, double at, double lo, double hi) {
    if (at + d > hi)
      return hi - at;
    if (at + d < lo)
      return lo - at;
    return d;
  };
  // Points fixed in this axis or locked stay behind while the others in the group move.
  auto shift = [&](double d, uint8_t fixedFlag, bool horizontal) {
    for (REnvelopePoint* q : moved)
      if (!(q->flags & (fixedFlag | REnvelopePoint::FlagLocked)))
        (horizontal ? q->x : q->y) += d;
  };
  const bool fine = (event->state & RSystemEvent::Shift) != 0;
  if (!(p->flags & REnvelopePoint::FlagFixedX))
  {
    // Shift gives fine movement: one pixel is a ten-thousandth of the range, so 10 pixels over a
    // range of 1 move by 0.001. It is relative to the last event and ignores the grid.
    if (fine)
    {
      shift(limited((x - lastX) * 0.0001 * (xMax - xMin), p->x, xMin, xMax), REnvelopePoint::FlagFixedX, true);
      NotifyChanged();
    }
    else if (dragMode == DragPoint)
      p->x = PixelToX(editor, x, envelope->SnapToGridX != 0);
    else
      shift(limited(PixelToX(editor, x, envelope->SnapToGridX != 0) - p->x, p->x, xMin, xMax),
            REnvelopePoint::FlagFixedX, true);
  }
  if (!(p->flags & REnvelopePoint::FlagFixedY))
  {
    if (fine)
    {
      shift(limited((lastY - y) * 0.0001 * (yMax - yMin), p->y, yMin, yMax), REnvelopePoint::FlagFixedY, false);
      NotifyChanged();
    }
    else if (dragMode == DragPoint)
      p->y = PixelToY(editor, y, envelope->SnapToGridY != 0);
    else
      shift(limited(PixelToY(editor, y, envelope->SnapToGridY != 0) - p->y, p->y, yMin, yMax),
            REnvelopePoint::FlagFixedY, false);
  }
  envelope->Normalize();
  // Normalize may leave the point at another index, so it is found again by address. A result of
  // -1 makes the next MovePoints return at once.
  hitIndex = IndexOf(*envelope, p);
}

int32_t REnvelopeGraph::OnMove(RGraphEditor& editor, RSystemEvent* event, int32_t x, int32_t y)
{
  const bool ctrl = (event->state & RSystemEvent::Ctrl) != 0;
  if (HasFlags(FlagDragging))
  {
    switch (dragMode)
    {
    case DragSelection:
      selection[2] = PixelToX(editor, x, false);
      selection[3] = PixelToY(editor, y, false);
      editor.Invalidate();
      break;
    case DragPoint:
    case DragSelected:
      MovePoints(editor, event, x, y);
      break;
    case DragCurvature:
    {
      RSynchronizerGuard guard(envelopeLock);
      // Curvature belongs to the segment that begins at the hit point, so there must be a point
      // after it.
      if (hitIndex < 0 || hitIndex + 1 >= envelope->GetPointCount())
        break;
      REnvelopePoint& p = envelope->GetPoint(hitIndex);
      const REnvelopePoint& q = envelope->GetPoint(hitIndex + 1);
      const uint8_t properties = EnvelopePointTypeFlags(p.type);
      // Relative types add 0.005 per pixel, so 200 pixels change the curvature by 1. The others
      // place it from the mouse's position within the segment.
      if (properties & TypeRelative)
      {
        if (properties & TypeCurvatureX)
          p.cx += (lastX - x) * 0.005;
        if (properties & TypeCurvatureY)
        {
          // The sign turns with the slope: when y falls by 10 pixels, c drops by 0.05 on a rising
          // segment and grows by 0.05 on a falling or level one.
          const double d = q.y > p.y ? -(lastY - y) : (lastY - y);
          p.c += d * 0.005;
        }
      }
      else
      {
        // Maps the segment onto -1 to 1. From 0.2 to 0.6, a mouse at 0.5 gives 2 * 0.3 / 0.4 - 1 =
        // 0.5. The test for equal ends avoids dividing by zero on a vertical segment, and the one
        // for Y does so on a level one.
        if ((properties & TypeCurvatureX) && q.x != p.x)
          p.cx = 2 * (PixelToX(editor, x, false) - p.x) / (q.x - p.x) - 1;
        if ((properties & TypeCurvatureY) && q.y != p.y)
          p.c = 2 * (PixelToY(editor, y, false) - p.y) / (q.y - p.y) - 1;
      }
      p.cx = std::clamp(p.cx, -1.0, 1.0);
      p.c = std::clamp(p.c, -1.0, 1.0);
      break;
    }
    case DragLine:
    {
      RSynchronizerGuard guard(envelopeLock);
      if (IndexOf(*envelope, linePoints[0]) < 0 || IndexOf(*envelope, linePoints[1]) < 0)
        break;
      // Normally the line is shifted by the gap between the mouse and the curve at the mouse's X.
      // With Ctrl it moves a ten-thousandth of the range per pixel instead; as a press with Ctrl
      // draws, the key has to go down after the drag began.
      const double d = ctrl ? (envelope->MaxY - envelope->MinY) * ((lastY - y) * 0.0001)
                            : PixelToY(editor, y, envelope->SnapToGridY != 0) -
                                envelope->GetValue(PixelToX(editor, x, envelope->SnapToGridX != 0));
      for (REnvelopePoint* q : linePoints)
        if (!(q->flags & (REnvelopePoint::FlagFixedY | REnvelopePoint::FlagLocked)))
        {
          q->y += d;
          NotifyChanged();
        }
      envelope->Normalize();
      break;
    }
    case DragSmoothingLeft:
    case DragSmoothingRight:
    {
      RSynchronizerGuard guard(envelopeLock);
      if (hitIndex < 0 || hitIndex >= envelope->GetPointCount())
        break;
      REnvelopePoint& p = envelope->GetPoint(hitIndex);
      const double v = PixelToX(editor, x, false);
      double lo = p.x, hi = p.x;
      envelope->GetPointRange(hitIndex, lo, hi);
      const double edge = dragMode == DragSmoothingLeft ? lo : hi;
      // Smoothing is the share of the way to the edge on that side: for a point at 0.5 with its
      // edge at 0.7, a mouse at 0.6 gives 0.5. With no room on that side it is 0, which also
      // avoids a division by zero.
      const double r = edge != p.x ? std::clamp((v - p.x) / (edge - p.x), 0.0, 1.0) : 0.0;
      // A symmetric point takes the same share on both sides, whichever side is dragged.
      const bool bothSides = (p.flags & REnvelopePoint::FlagSymmetricSmoothing) != 0;
      if (dragMode == DragSmoothingLeft || bothSides)
        p.SmoothX1 = r;
      if (dragMode == DragSmoothingRight || bothSides)
        p.SmoothX2 = r;
      break;
    }
    default:
      break;
    }
    // The selection rectangle leaves the envelope as it is, so it redraws without announcing a
    // change.
    if (dragMode != DragSelection)
    {
      NotifyChanged();
      editor.Invalidate();
    }
  }
  else if ((event->state & RSystemEvent::MiddleButton) ||
           ((event->state & RSystemEvent::LeftButton) && (envelope->DrawingMode || ctrl)))
    DrawAt(editor, x, y, lastX);
  else if (ctrl && (event->state & RSystemEvent::RightButton))
    EraseColumns(editor, x, y, lastX);
  // Updated last, because the relative drags, drawing and erasing above measure their step from
  // the preceding event's position.
  lastX = x;
  lastY = y;
  return 1;
}

int32_t REnvelopeGraph::OnWheel(RGraphEditor& editor, RSystemEvent* event, int32_t x, int32_t y)
{
  // The wheel changes smoothing, which drawing mode does not offer for editing.
  if (envelope->DrawingMode)
    return 0;
  bool left = false;
  const int32_t point = HitTestSmoothing(x, y, left);
  if (point < 0)
    return 0;
  {
    RSynchronizerGuard guard(envelopeLock);
    REnvelopePoint& p = envelope->GetPoint(point);
    REnvelopePointRefs list;
    // Over a selected point the wheel adjusts the whole selection, otherwise just the point under
    // the mouse.
    if (p.flags & REnvelopePoint::FlagSelected)
    {
      for (REnvelopePoint* q : envelope->points)
        if (q->flags & REnvelopePoint::FlagSelected)
          list.push_back(q);
    }
    else
      list.push_back(&p);
    const double step = event->GetWheelSteps() * 0.05;
    for (REnvelopePoint* q : list)
    {
      // A symmetric point takes both sides from the left value, so a difference left from before
      // disappears at the first wheel step. The clamp holds 0.98 + 0.05 at 1.
      if (q->flags & REnvelopePoint::FlagSymmetricSmoothing)
        q->SmoothX2 = q->SmoothX1 = std::clamp(q->SmoothX1 + step, 0.0, 1.0);
      else
      {
        q->SmoothX1 = std::clamp(q->SmoothX1 + step, 0.0, 1.0);
        q->SmoothX2 = std::clamp(q->SmoothX2 + step, 0.0, 1.0);
      }
    }
  }
  NotifyChanged();
  editor.Invalidate();
  return 1;
}

int32_t REnvelopeGraph::OnKeyRelease(RGraphEditor& editor, RSystemEvent* event)
{
  if (event->keyCode == KeyDelete)
  {
    {
      RSynchronizerGuard guard(envelopeLock);
      // With nothing selected the key is reported as not handled, and no change is announced.
      if (envelope->CountSelected() == 0)
        return 0;
      envelope->DeleteSelected();
    }
    NotifyChanged();
    editor.Invalidate();
    return 1;
  }
  if (event->keyCode == KeyA && (event->state & RSystemEvent::Ctrl))
  {
    {
      RSynchronizerGuard guard(envelopeLock);
      envelope->SelectAll();
    }
    editor.Invalidate();
    return 1;
  }
  return 0;
}

// Returns false, leaving the envelope untouched, when it is at its minimum count, when no point is
// hit, or when the point is locked or fixed in either axis. OnDoubleClick then goes on to its
// other targets.
bool REnvelopeGraph::DeletePointAt(RGraphEditor& editor, int32_t x, int32_t y)
{
  {
    RSynchronizerGuard guard(envelopeLock);
    if (envelope->GetPointCount() <= minimumPointCount)
      return false;
    const int32_t point = HitTestPoint(x, y);
    if (point < 0 || (envelope->GetPoint(point).flags & FixedOrLocked))
      return false;
    envelope->points.RemoveAt(point);
    NotifyChanged();
    envelope->Normalize();
  }
  editor.Invalidate();
  return true;
}

// Adds a point at the mouse and leaves its index in hitIndex for a drag to follow. The sign of
// direction tells which neighbours may be thinned out; 0, as passed by a double click or the menu,
// removes none.
void REnvelopeGraph::InsertPoint(RGraphEditor& editor, int32_t x, int32_t y, int32_t direction)
{
  {
    RSynchronizerGuard guard(envelopeLock);
    if (!BelowMaximumPointCount())
    {
      SetFlags(FlagDragging, false);
      return;
    }
    const double vx = PixelToX(editor, x, envelope->SnapToGridX != 0);
    // The place is before the first point with a greater X, or at the end. Among points at 0, 0.5
    // and 1, a new 0.5 gets index 2, after its equal.
    int32_t e = envelope->GetPointCount();
    for (int32_t i = 0; i < envelope->GetPointCount(); ++i)
      if (envelope->GetPoint(i).x > vx)
      {
        e = i;
        break;
      }
    REnvelopePoint added(vx, PixelToY(editor, y, envelope->SnapToGridY != 0));
    if (envelope->GetPointCount() > 0)
    {
      // The new point splits the segment of the point before it and takes over its type, so both
      // halves keep one kind of curve. Selection, lock and fixed flags are not copied.
      const REnvelopePoint& model = envelope->GetPoint(e > 0 ? e - 1 : 0);
      added.type = model.type;
      added.smoothingType = model.smoothingType;
      added.flags = uint8_t(model.flags & (REnvelopePoint::FlagSymmetricSmoothing | REnvelopePoint::FlagSymmetricRange));
    }
    auto* created = new REnvelopePoint(added);
    envelope->points.Insert(e, created);
    envelope->Normalize();
    const int32_t v = IndexOf(*envelope, created);
    hitIndex = v;
    const int32_t n = envelope->GetPointCount();
    // The comparison below works in pixels, so its tolerance does not depend on the envelope's
    // units.
    auto px = [&](int32_t i) { return ToPixelX(envelope->GetPoint(i).x); };
    auto py = [&](int32_t i) { return ToPixelY(envelope->GetPoint(i).y); };
    const double X = x, Y = y;
    if (v >= 0 && direction < 0 && v > 1)
    {
      const int32_t a = v - 2, b = v - 1;
      // Drops b when it lies within half a pixel of the straight line between its neighbours. With
      // a at (10, 100) and the mouse at (30, 80), the line passes 90 at column 20: a point at 90.3
      // goes, one at 91 stays.
      if (X != px(a) && std::fabs(py(a) + (px(b) - px(a)) / (X - px(a)) * (Y - py(a)) - py(b)) < 0.5)
      {
        envelope->points.RemoveAt(b);
        // The removed point came before the new one, whose index falls by one. In the other branch
        // the removal is behind it and the index holds.
        hitIndex = v - 1;
      }
    }
    else if (v >= 0 && direction > 0 && v < n - 2)
    {
      const int32_t b = v + 1, c = v + 2;
      if (px(c) != X && std::fabs(Y + (px(b) - X) / (px(c) - X) * (py(c) - Y) - py(b)) < 0.5)
        envelope->points.RemoveAt(b);
    }
  }
  editor.Invalidate();
  NotifyChanged();
}

// Replaces what lies in the columns passed since the last event with the pen's height. The columns
// are cleared first, and a point is inserted only if none stayed in them.
void REnvelopeGraph::DrawAt(RGraphEditor& editor, int32_t x, int32_t y, int32_t previousX)
{
  bool stayed = false;
  {
    RSynchronizerGuard guard(envelopeLock);
    // Mouse events skip columns, so the span reaches back to the last one. From 100 to 110 it is
    // 101 to 113, from 110 to 100 it is 97 to 109, and a standing pen at 100 covers 97 to 103.
    int32_t from = x - 3, to = x + 3;
    if (previousX < x)
      from = previousX + 1;
    else if (previousX > x)
      to = previousX - 1;
    const bool snapX = envelope->SnapToGridX != 0;
    if (snapX)
    {
      // With snapping, the span is moved to grid positions and widened by a pixel each way, as
      // converting back to pixels truncates.
      from = int32_t(ToPixelX(PixelToX(editor, from, true))) - 1;
      to = int32_t(ToPixelX(PixelToX(editor, to, true))) + 1;
    }
    from = std::max(from, RoundHalfUp(ToPixelX(envelope->MinX)));
    to = std::min(to, RoundHalfUp(ToPixelX(envelope->MaxX)));
    const double penY = PixelToY(editor, y, envelope->SnapToGridY != 0);
    for (int32_t i = 0; i < envelope->GetPointCount();)
    {
      REnvelopePoint& p = envelope->GetPoint(i);
      const int32_t column = int32_t(ToPixelX(p.x));
      if (column < from || column > to)
      {
        ++i;
        continue;
      }
      // Without snapping, free points in the span are removed to make way for the new one. i stays
      // put after a removal, since the next point has moved into its place.
      if (!(p.flags & FixedOrLocked) && !snapX)
      {
        envelope->points.RemoveAt(i);
        continue;
      }
      if (!(p.flags & REnvelopePoint::FlagFixedY))
        p.y = penY;
      stayed = true;
      ++i;
    }
    envelope->Normalize();
    envelope->RemoveDuplicates();
  }
  NotifyChanged();
  editor.Invalidate();
  // Runs after the first guard has ended and takes the lock anew. The maximum is tested here too,
  // so a full envelope does not reach InsertPoint's refusal, which would clear the dragging flag.
  if (!stayed && BelowMaximumPointCount())
    InsertPoint(editor, x, y, x - previousX);
}

// Removes the free points in the columns passed since the last event; fixed and locked ones stay.
// From 100 to 110 the span is 101 to 113, from 110 to 100 it is 97 to 109, and a press at 100
// covers 100 to 103.
void REnvelopeGraph::EraseColumns(RGraphEditor& editor, int32_t x, int32_t, int32_t previousX)
{
  {
    RSynchronizerGuard guard(envelopeLock);
    int32_t from = x, to = x + 3;
    if (previousX < x)
      from = previousX + 1;
    else if (previousX > x)
    {
      from = x - 3;
      to = previousX - 1;
    }
    for (int32_t i = 0; i < envelope->GetPointCount();)
    {
      const REnvelopePoint& p = envelope->GetPoint(i);
      const int32_t column = int32_t(ToPixelX(p.x));
      if (column >= from && column <= to && !(p.flags & FixedOrLocked))
      {
        envelope->points.RemoveAt(i);
        NotifyChanged();
        continue;
      }
      ++i;
    }
    envelope->Normalize();
  }
  editor.Invalidate();
}

/*
 * Carries events down to the control that takes them and keeps the hover, capture, focus and drag
 * state this depends on. DispatchEvent lets the style and PreprocessEvent go first, then sends a
 * mouse event to the capture holder or the child under the pointer and a key along the focus
 * chain; otherwise ProcessAtControl runs ProcessEvent between DefaultPreProcess and
 * DefaultPostProcess. The chains capturedChild, hoveredChild and focusChild hold one link per
 * level. DispatchEvent expects mouse positions in window coordinates, and subtracting windowX and
 * windowY makes them local. Handlers may delete controls, so an RControlWatch is asked after calls
 * out.
 */
#include <algorithm>
#include <cstdlib>

#include "foundation/RSynchronizationObjectGuard.h"
#include "windowing/control/RControl.h"
#include "windowing/control/RControlWatch.h"
#include "windowing/layout/RLayout.h"
#include "windowing/win32/RWindowSystem.h"
#include "windowing/win32/RWindows.h"

namespace
{
// A point relative to an origin, both of any size.
int32_t Relative(int32_t at, int32_t origin)
{
  // Subtracted in 64 bits: 2000000000 less -2000000000 does not fit 32 bits and is clamped to
  // 2147483647.
  return RClampToInt32(int64_t(at) - origin);
}
}  // namespace

namespace {

// Relies on the three release types being neighbours in the enumeration.
bool IsRelease(int32_t type)
{
  return type >= RSystemEvent::LeftButtonUp && type <= RSystemEvent::MiddleButtonUp;
}

} // namespace

// Nonzero means taken and stops the way back up; 1 also stands for a control that was deleted on
// the way. The same event object goes down through the levels with its coordinates unchanged.
int32_t RControl::DispatchEvent(RSystemEvent* event)
{
  // Handlers may delete this control, an ancestor or the window: after each call out,
  // nothing of a deleted control is read, and the event counts as taken.
  const RControlWatch alive(this);
  int32_t result = 0;
  RStyle* const effective = GetStyle();
  const int32_t type = event->type;
  if (RSystemEvent::IsMouseType(type))
  {
    RControl* target = GetChildAt(event->x, event->y);
    if (type <= RSystemEvent::MouseWheel)
    {
      const RControlWatch targetAlive(target);
      UpdateMouseOver(event->x, event->y, target);
      if (alive.IsGone())
        return 1;
      // The leave handlers run by UpdateMouseOver may have deleted the target while this control
      // lives on, so the child is looked up again.
      if (target && targetAlive.IsGone())
        target = GetChildAt(event->x, event->y);
    }
    // A disabled or unfocusable child is passed over, and this control processes the event itself.
    const bool passable = target && target->IsEnabledInTree() && target->focusable;
    if (effective)
      if (const int32_t taken = effective->PreprocessControlEvent(this, event))
        return taken;
    if (alive.IsGone())
      return 1;
    bool wentToChild = false;
    const int32_t preprocessed = PreprocessEvent(target, event);
    if (alive.IsGone())
      return 1;
    if (preprocessed == 0)
    {
      if (capturedChild)
      {
        // The capture holder gets the event; this control does not process it.
        wentToChild = true;
        result = capturedChild->DispatchEvent(event);
      }
      else
      {
        // A control that holds the capture itself keeps the event even when the pointer is over
        // one of its children.
        if (passable && target->IsDisplayed() && !IsInnermostCaptureHolder())
        {
          wentToChild = true;
          result = target->DispatchEvent(event);
          // Zero from the child lets this control process the event next, so an unhandled mouse
          // event climbs level by level.
          if (result != 0 || alive.IsGone())
            return alive.IsGone() ? 1 : result;
        }
        if (!ProcessAtControl(event, result))
          return 1;
      }
      if (alive.IsGone())
        return 1;
    }
    // Just the level that passed the event to no child sets the cursor; otherwise each ancestor
    // would replace the cursor of the control below it on the way back.
    if (!wentToChild)
      UpdateCursor(Relative(event->x, windowX), Relative(event->y, windowY));
  }
  else if (RSystemEvent::IsKeyboardType(type))
  {
    if (effective)
      if (const int32_t taken = effective->PreprocessControlEvent(this, event))
        return taken;
    if (alive.IsGone())
      return 1;
    // Runs at each level on the way down, so a preprocess shortcut of an ancestor wins over the
    // focused control.
    if (const int32_t taken = PreprocessEvent(focusChild, event))
      return taken;
    if (alive.IsGone())
      return 1;
    // Without a focused control the key is processed here. A key that the focused branch leaves
    // untaken does not reach ProcessEvent at this level; what remains for it are the shortcuts
    // below.
    if (window->focusedControl && focusChild)
      result = focusChild->DispatchEvent(event);
    else if (!ProcessAtControl(event, result))
      return 1;
    if (alive.IsGone())
      return 1;
  }
  else
  {
    // Events that are neither mouse nor keyboard stay at this control and are not passed to a
    // child.
    if (effective)
      if (const int32_t taken = effective->PreprocessControlEvent(this, event))
        return taken;
    if (alive.IsGone() || !ProcessAtControl(event, result))
      return 1;
  }
  if (result != 0)
    return result;
  // Reached on the way back up, so the shortcut of the innermost control comes first. The release
  // is reported as taken where a shortcut matches, but posts nothing.
  if (type == RSystemEvent::KeyDown)
    result = OnKeyboardShortcut.PostShortcut(&REventProcessor::Global(), this, false, *event) ? 1 : 0;
  else if (type == RSystemEvent::KeyUp)
    result = OnKeyboardShortcut.HasShortcut(event->keyCode, event->state) ? 1 : 0;
  if (!parent)
  {
    // The count is read again for each pass, so a listener may shorten the list without the index
    // running past its end.
    for (int32_t i = 0; result == 0 && i < unhandledEventListeners.GetCount(); ++i)
    {
      result = unhandledEventListeners[i]->ProcessUnhandledEvent(event);
      if (alive.IsGone())
        return 1;
    }
    // A wheel turn that no control took scrolls a window too small for its contents: sideways
    // with Shift held or where only its width is short.
    if (result == 0 && type == RSystemEvent::MouseWheel && !collapsed)
    {
      const int32_t d = event->wheelDelta;
      // Whole steps of 120, but at least one for any turn: 240 gives 2, 60 gives 1, -30 gives -1
      // and 0 gives 0. The absolute value is taken in 64 bits because the smallest 32-bit number
      // has none in 32.
      const int64_t steps = std::abs(int64_t(d)) >= 120 ? d / 120 : (d > 0) - (d < 0);
      const int32_t step = RClampToInt32(-steps * OverflowWheelStep);
      const bool sideways = (event->state & RSystemEvent::Shift) != 0 || minHeight <= height;
      result = ScrollOverflow(sideways ? step : 0, sideways ? 0 : step) ? 1 : 0;
      if (alive.IsGone())
        return 1;
    }
    if (helpOnF1 && type == RSystemEvent::KeyDown && event->keyCode == 112)
    {
      RControl* deepest = GetDeepestChildAt(event->x, event->y);
      deepest->ShowHelp(0, deepest);
      if (alive.IsGone())
        return 1;
    }
  }
  // In a window moved by its caption, a control that is not part of it reports these types as
  // taken, so its parent does not process them as well.
  if (!captionControl && window->moveByCaption && type <= RSystemEvent::MiddleButtonDown)
    return 1;
  return result;
}

// False means that the caller must stop and touch nothing: the control is gone. An ignored release
// returns true and leaves result as it was.
bool RControl::ProcessAtControl(RSystemEvent* event, int32_t& result)
{
  const int32_t type = event->type;
  // A release counts just where the press was seen: a button pressed elsewhere and let go over
  // this control gives no click.
  if ((type == RSystemEvent::LeftButtonUp && !leftPressed) || (type == RSystemEvent::RightButtonUp && !rightPressed) ||
      (type == RSystemEvent::MiddleButtonUp && !middlePressed))
    return true;
  // A handler may delete the control; nothing after it reads a dead one.
  const RControlWatch alive(this);
  if (!DefaultPreProcess(event) || alive.IsGone())
    return false;
  result = ProcessEvent(event);
  if (alive.IsGone())
    return false;
  DefaultPostProcess(event, result);
  return !alive.IsGone();
}

void RControl::ForwardEvent(RControl* target, RSystemEvent* event)
{
  // The copy leaves the caller's event unchanged.
  RSystemEvent copy = *event;
  if (RSystemEvent::IsMouseType(copy.type))
  {
    copy.x = RClampToInt32(int64_t(copy.x) + windowX + window->x - target->windowX - target->window->x);
    copy.y = RClampToInt32(int64_t(copy.y) + windowY + window->y - target->windowY - target->window->y);
  }
  target->DispatchEvent(&copy);
}

int32_t RControl::PreprocessEvent(RControl*, RSystemEvent* event)
{
  switch (event->type)
  {
    case RSystemEvent::LeftButtonUp:
    case RSystemEvent::MouseMove:
      // DragEnd and DragStep return true while a move or resize runs and false otherwise, so
      // ordinary moves and releases go on to the children. Being asked before them, a running drag
      // takes the event first.
      if (!parent && (event->type == RSystemEvent::LeftButtonUp ? DragEnd(event->x, event->y)
                                                                : DragStep(event->x, event->y)))
      {
        RControl::ProcessEvent(event);
        return 1;
      }
      return 0;
    case RSystemEvent::KeyDown:
      UpdateMouseCursor();
      return OnKeyboardShortcut.PostShortcut(&REventProcessor::Global(), this, true, *event) ? 1 : 0;
    case RSystemEvent::KeyUp:
      UpdateMouseCursor();
      return OnKeyboardShortcut.HasPreprocessShortcut(event->keyCode, event->state) ? 1 : 0;
    default:
      return 0;
  }
}

namespace {

// Whether a window owned by this one is shown with an owner and displayed, depth first.
bool HasShownOwnedWindow(RControl* top)
{
  // An owned window that is not shown is searched all the same, since one that it owns may be.
  for (RControl* owned : top->ownedWindows)
    if ((owned->ownedShow && owned->IsDisplayed() && owned->shown) || HasShownOwnedWindow(owned))
      return true;
  return false;
}

} // namespace

int32_t RControl::ProcessEvent(RSystemEvent* event)
{
  switch (event->type)
  {
    case RSystemEvent::KeyDown:
    {
      RSynchronizationObjectGuard guard(TreeLock(), 0);
      switch (event->keyCode)
      {
        case 9:
          if (event->state & RSystemEvent::Shift)
            FocusPrevious();
          else
            FocusNext();
          // Taken even when the focus found no other control, so the key does not climb to the
          // parent and move the focus there.
          return 1;
        case 37:
        case 38:
          FocusPrevious();
          return 1;
        case 39:
        case 40:
          FocusNext();
          return 1;
        case 27:
          if (!window->closeOnEscape)
            return 0;
          // QueryClose can refuse; the key counts as taken either way.
          if (window->QueryClose())
            window->CloseWithOwnedWindows();
          return 1;
        default:
          return 0;
      }
    }
    // Mirrors KeyDown: the release of a key taken there is taken too and does not reach an
    // ancestor's shortcuts.
    case RSystemEvent::KeyUp:
      switch (event->keyCode)
      {
        case 9:
        case 37:
        case 38:
        case 39:
        case 40:
          return 1;
        case 27:
          return window->closeOnEscape ? 1 : 0;
        default:
          return 0;
      }
    case RSystemEvent::WindowFocus:
      // A window that closes on deactivation stays open while a window below it in the ownership
      // chain is shown, as when a menu has opened a submenu that now has the focus.
      if (!event->extra.focus.gained && !parent && closeOnDeactivate && ownedShow && !HasShownOwnedWindow(this))
        Close(2);
      return 0;
    default:
      return 0;
  }
}

void RControl::InvalidateFeedback()
{
  if (hotTracking && !noFeedback)
    Invalidate();
}

// Posted to the global processor instead of being sent from here. The position stays in window
// coordinates.
void RControl::PostClick(ROnClick& event, const RSystemEvent& source)
{
  event.Post(&REventProcessor::Global(), ROnClickParams{nullptr, this, source.x, source.y});
}

// Brings focus, capture and pressed state up to date before ProcessEvent sees the event. False is
// returned when a focus handler deleted the control.
bool RControl::DefaultPreProcess(RSystemEvent* event)
{
  // The focus change runs handlers that may delete the control.
  const RControlWatch alive(this);
  switch (event->type)
  {
    case RSystemEvent::LeftButtonDown:
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      // Focus comes before capture: its handlers may delete the control, and a deleted one must
      // not become the capture holder.
      SetFocus();
      if (alive.IsGone())
        return false;
      if (link && RRectangleContains(contentRect, Relative(event->x, windowX), Relative(event->y, windowY)))
        PostClick(OnMouseDown, *event);
      if (!noAutoCapture)
        CaptureMouse();
      // ProcessAtControl drops a release for which this flag is not set, so each press has to set
      // it.
      leftPressed = true;
      InvalidateFeedback();
      break;
    }
    case RSystemEvent::RightButtonDown:
    case RSystemEvent::MiddleButtonDown:
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      SetFocus();
      if (alive.IsGone())
        return false;
      CaptureMouse();
      (event->type == RSystemEvent::RightButtonDown ? rightPressed : middlePressed) = true;
      InvalidateFeedback();
      break;
    }
    case RSystemEvent::LeftDoubleClick:
    case RSystemEvent::RightDoubleClick:
    case RSystemEvent::MiddleDoubleClick:
      // A double click arrives in place of the second press, so it captures and sets the flag as a
      // press does; without the flag the release that follows would be dropped and the capture
      // kept.
      CaptureMouse();
      (event->type == RSystemEvent::LeftDoubleClick    ? leftPressed
       : event->type == RSystemEvent::RightDoubleClick ? rightPressed
                                                       : middlePressed) = true;
      InvalidateFeedback();
      break;
    case RSystemEvent::MouseEnter:
      InvalidateFeedback();
      break;
    case RSystemEvent::FocusGot:
    case RSystemEvent::FocusLost:
      if (!noFeedback)
        Invalidate();
      break;
    case RSystemEvent::WindowFocus:
      // Set before the cursor is updated, because UpdateCursor asks GetCursorAt just when the
      // window is active.
      active = event->extra.focus.gained;
      if (active)
        UpdateMouseCursor();
      break;
    default:
      break;
  }
  return true;
}

// Ends what DefaultPreProcess began and posts the clicks. It runs whatever ProcessEvent returned
// and hands that result back unchanged.
int32_t RControl::DefaultPostProcess(RSystemEvent* event, int32_t result)
{
  const int32_t type = event->type;
  const bool inside = RRectangleContains(contentRect, Relative(event->x, windowX), Relative(event->y, windowY));
  if (IsRelease(type))
  {
    (type == RSystemEvent::LeftButtonUp ? leftPressed : type == RSystemEvent::RightButtonUp ? rightPressed
                                                                                              : middlePressed) = false;
    // Capture ends wherever the pointer is, while the click needs it inside contentRect, so
    // dragging off the control before letting go cancels the click.
    ReleaseMouse();
    InvalidateFeedback();
    if (inside)
      PostClick(type == RSystemEvent::LeftButtonUp    ? OnClick
                : type == RSystemEvent::RightButtonUp ? OnRightClick
                                                      : OnMiddleClick,
                *event);
  }
  else if (type >= RSystemEvent::LeftDoubleClick && type <= RSystemEvent::MiddleDoubleClick)
  {
    // Posted on the second press, not on its release. A full double click inside the control thus
    // posts OnClick, OnDoubleClick and then OnClick again.
    if (inside)
      PostClick(type == RSystemEvent::LeftDoubleClick    ? OnDoubleClick
                : type == RSystemEvent::RightDoubleClick ? OnRightDoubleClick
                                                         : OnMiddleDoubleClick,
                *event);
  }
  else if (type == RSystemEvent::MouseLeave)
  {
    // Forgetting the presses makes a later release over this control count for nothing.
    leftPressed = middlePressed = rightPressed = false;
    InvalidateFeedback();
  }
  return result;
}

// Starts a move or resize from a left press that no control took. The border is tried before the
// caption, so a point that belongs to both resizes.
int32_t RControl::ProcessUnhandledEvent(RSystemEvent* event)
{
  if (parent || event->type != RSystemEvent::LeftButtonDown)
    return 0;
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  if (!collapsed && (resizableX || resizableY))
  {
    if (const uint8_t edges = HitTestBorder(event->x, event->y))
    {
      // The press may have left a control holding the capture; it is cleared here, and the drag
      // then captures for the window itself.
      ReleaseCaptureChain();
      BeginResize(event->x, event->y, edges);
      return 1;
    }
  }
  // An embedded window does not move. With moveByCaption the press must be in the caption, without
  // it any untaken press moves the window.
  if (movable && !embedded && (!moveByCaption || IsInCaption(Relative(event->x, windowX), Relative(event->y, windowY))))
  {
    ReleaseCaptureChain();
    BeginMove(event->x, event->y);
    return 1;
  }
  return 0;
}

// Returns the edges as bits, 1 left, 2 right, 4 top and 8 bottom, for a point in window
// coordinates. Zero means no border there, or a window that is collapsed, maximized or of fixed
// size.
uint8_t RControl::HitTestBorder(int32_t px, int32_t py)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RControl* const top = window;
  if (top->collapsed || (!top->resizableX && !top->resizableY) || top->IsMaximized())
    return 0;
  const int32_t w = top->GetDisplayWidth();
  const int32_t h = top->GetDisplayHeight();
  const int32_t wide = 4 * top->resizeBorder;
  const bool nearX = px < wide || px > w - wide;
  const bool nearY = py < wide || py > h - wide;
  // Near a corner the border is four times as wide. With a border of 4 in a 200 by 100 window,
  // 190, 98 is within 16 of both edges and gives 2 | 8, while 100, 98 is grabbed by the plain 4
  // and gives 8.
  const int32_t grab = nearX && nearY ? wide : top->resizeBorder;
  uint8_t edges = 0;
  if (top->resizableX)
  {
    // The far edge is tested first and wins where both would match. An embedded window can be
    // dragged by its right and bottom edges alone.
    if (px > w - grab)
      edges |= 2;
    else if (px < grab && !top->embedded)
      edges |= 1;
  }
  if (top->resizableY)
  {
    if (py > h - grab)
      edges |= 8;
    else if (py < grab && !top->embedded)
      edges |= 4;
  }
  // A child lying over the border keeps the point, so it can still be clicked.
  if (edges && top->GetChildAt(px, py))
    return 0;
  return edges;
}

RStdCursor RControl::GetCursorAt(int32_t px, int32_t py, RCursor*&)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  if (!parent)
  {
    const uint8_t edges = HitTestBorder(px, py);
    const bool horizontal = edges & 3, vertical = edges & 12;
    if (horizontal && vertical)
      return StdCursorSize;
    if (horizontal)
      return StdCursorArrowlr;
    if (vertical)
      return StdCursorArrowud;
    return StdCursorArrow;
  }
  if (link)
    return StdCursorLink;
  // A control without feedback shows its parent's cursor, with the point moved into the parent's
  // coordinates: 5 in a control at 30 is 15 in a parent at 20.
  if (noFeedback)
  {
    RCursor* unused = nullptr;
    return parent->GetCursorAt(RClampToInt32(int64_t(px) + windowX - parent->windowX),
                               RClampToInt32(int64_t(py) + windowY - parent->windowY), unused);
  }
  return StdCursorArrow;
}

void RControl::UpdateCursor(int32_t px, int32_t py)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RStyle* const effective = GetStyle();
  RWindowSystem* const system = GetWindowSystem();
  RWindows* const windows = RWindows::Get();
  if (!effective || !system)
    return;
  RCursor* cursor = nullptr;
  int32_t kind = StdCursorArrow;
  // A forced cursor of zero or more overrides the control, and an inactive window shows the arrow.
  if (windows && windows->GetForcedCursor() >= 0)
    kind = windows->GetForcedCursor();
  else if (window->active)
    kind = GetCursorAt(px, py, cursor);
  // A cursor object supplied by GetCursorAt is used as it is; the style provides one for the kind
  // when there is none.
  if (!cursor)
    cursor = effective->GetStdCursor(kind, this, GetDrawState());
  system->SetCursor(this, cursor, kind);
}

void RControl::UpdateMouseCursor()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  if (!window->hasNativeWindow)
    return;
  const RPoint2D point = GetMousePositionInWindow();
  // With the pointer outside this control the cursor is left alone.
  if (!HitTest(Relative(point.x, windowX), Relative(point.y, windowY)))
    return;
  RControl* deepest = GetDeepestChildAt(point.x, point.y);
  deepest->UpdateCursor(Relative(point.x, deepest->windowX), Relative(point.y, deepest->windowY));
}

bool RControl::HitTest(int32_t px, int32_t py)
{
  RStyle* const effective = GetStyle();
  // The style takes the point in window coordinates.
  if (effective)
    return effective->HitTest(this, RClampToInt32(int64_t(px) + windowX), RClampToInt32(int64_t(py) + windowY));
  // Without a style the display size decides, far sides excluded: a width of 100 covers 0 to 99.
  return px >= 0 && py >= 0 && px < GetDisplayWidth() && py < GetDisplayHeight();
}

bool RControl::IsInCaption(int32_t px, int32_t py)
{
  RStyle* const effective = GetStyle();
  return effective && effective->IsInCaption(this, px, py);
}

// Takes window coordinates. Where children overlap, the first match in list order is returned.
RControl* RControl::GetChildAt(int32_t px, int32_t py)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  for (RControl* child : children)
    if (child->visible && child->HitTest(Relative(px, child->windowX), Relative(py, child->windowY)))
      return child;
  return nullptr;
}

RControl* RControl::GetDeepestChildAt(int32_t px, int32_t py)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  // Starting from this control means that the result is never null: with no child under the point
  // it is the control itself.
  RControl* c = this;
  while (RControl* child = c->GetChildAt(px, py))
    c = child;
  return c;
}

RPoint2D RControl::GetMousePositionInWindow()
{
  RWindowSystem* system = GetWindowSystem();
  return system && window->hasNativeWindow ? system->GetCursorPositionInWindow(window) : RPoint2D{};
}

RPoint2D RControl::GetMousePosition()
{
  const RPoint2D p = GetMousePositionInWindow();
  return RPoint2D{p.x - windowX, p.y - windowY};
}

RPoint2D RControl::GetScreenMousePosition()
{
  RWindowSystem* system = GetWindowSystem();
  return system ? system->GetCursorPosition() : RPoint2D{};
}

void RControl::SetMousePosition(int32_t px, int32_t py)
{
  if (RWindowSystem* system = GetWindowSystem())
    system->SetCursorPosition(window, RPoint2D{px + windowX, py + windowY});
}

uint8_t RControl::GetMouseKeyState()
{
  RWindowSystem* system = GetWindowSystem();
  return system ? system->GetInputState() : 0;
}

// Mouse-over tracking.

void RControl::UpdateMouseOver(int32_t px, int32_t py, RControl* child)
{
  // Hover stands still during a capture or a drag, so controls that the pointer crosses then get
  // no enter or leave.
  if (capturedChild || dragging || IsInnermostCaptureHolder())
    return;
  const RControlWatch alive(this);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  SetHoveredChild(child ? child : GetChildAt(px, py));
  if (alive.IsGone())
    return;
  RWindowSystem* system = GetWindowSystem();
  // Where the system reports leaving, just the enter is worked out here; elsewhere each mouse
  // event is tested against the control to find both.
  if (system && (system->GetFeatures() & RWindowSystem::ReportsMouseLeave))
  {
    if (!mouseOver)
      OnMouseEnter();
  }
  else if (HitTest(Relative(px, windowX), Relative(py, windowY)))
  {
    if (!mouseOver)
      OnMouseEnter();
  }
  else if (mouseOver)
    OnMouseLeave();
}

void RControl::SetHoveredChild(RControl* control)
{
  if (control == hoveredChild)
    return;
  // Set first: the leave handler may delete this control or the new one, whose destructor
  // then clears the pointer.
  RControl* const previous = hoveredChild;
  hoveredChild = control;
  // The new child gets no enter here: it enters through its own UpdateMouseOver when an event
  // reaches it.
  if (previous)
    previous->OnMouseLeave();
}

// Builds a notice from the current pointer and buttons and sends it through DispatchEvent, so
// handlers run, and may delete this control, before it returns.
void RControl::RouteMouseNotice(int32_t type)
{
  RSystemEvent notice;
  notice.type = type;
  const RPoint2D point = GetMousePositionInWindow();
  notice.x = point.x;
  notice.y = point.y;
  notice.state = GetMouseKeyState();
  DispatchEvent(&notice);
}

void RControl::OnMouseEnter()
{
  const RControlWatch alive(this);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Set before the notice goes out, so a handler that leads back to UpdateMouseOver does not cause
  // a second enter.
  mouseOver = true;
  if (parent)
    parent->hoveredChild = this;
  RouteMouseNotice(RSystemEvent::MouseEnter);
  if (alive.IsGone())
    return;
  if (!parent)
    if (RWindowSystem* system = GetWindowSystem())
      system->TrackMouseLeave(this, true);
}

void RControl::OnMouseLeave()
{
  const RControlWatch alive(this);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The pointer leaving the window under capture ends nothing: the release still goes to the
  // holder, and the leave is asked again once the capture ends.
  if (!parent && capturedChild)
  {
    leftUnderCapture = true;
    return;
  }
  if (!parent)
    if (RWindowSystem* system = GetWindowSystem())
      system->TrackMouseLeave(this, false);
  // The hovered child leaves first and does the same with its own, so the deepest control gets its
  // notice before its ancestors.
  SetHoveredChild(nullptr);
  if (alive.IsGone())
    return;
  mouseOver = false;
  capturedChild = nullptr;
  // SetHoveredChild has already stored the successor when it calls this, and the comparison keeps
  // that pointer from being cleared.
  if (parent && parent->hoveredChild == this)
    parent->hoveredChild = nullptr;
  RouteMouseNotice(RSystemEvent::MouseLeave);
}

void RControl::CancelMouseCapture()
{
  const RControlWatch alive(this);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The holder further down cancels first, and it may delete this control through its handlers.
  if (capturedChild)
    capturedChild->CancelMouseCapture();
  if (alive.IsGone())
    return;
  mouseOver = false;
  capturedChild = nullptr;
  // Clears the hover chain below without sending notices to the controls on it.
  for (RControl* c = this; c;)
  {
    RControl* next = c->hoveredChild;
    c->hoveredChild = nullptr;
    c->mouseOver = false;
    c = next;
  }
  // A press whose release will never come leaves nothing pressed or dragging.
  leftPressed = middlePressed = rightPressed = false;
  if (!parent)
  {
    moving = false;
    dragging = false;
    dragEdges = 0;
    leftUnderCapture = false;
  }
  RouteMouseNotice(RSystemEvent::MouseLeave);
  if (alive.IsGone())
    return;
  // The pointer may still be over this control, so the hover is worked out afresh from its present
  // place.
  const RPoint2D point = GetMousePositionInWindow();
  UpdateMouseOver(point.x, point.y, nullptr);
}

// Capture.

void RControl::GiveCaptureTo(RControl* child)
{
  // Each ancestor points to the branch that holds the capture, and the window takes the native
  // one. For a button in a panel, the panel points to the button and the window to the panel, and
  // DispatchEvent follows these links down.
  capturedChild = child;
  if (child != hoveredChild)
    SetHoveredChild(child);
  if (parent)
    parent->GiveCaptureTo(this);
  else if (RWindowSystem* system = GetWindowSystem())
    system->SetCapture(this, true);
}

// Clears the links from this control up to the window, which then gives up the native capture.
void RControl::ReleaseCaptureChain()
{
  capturedChild = nullptr;
  if (parent)
    parent->ReleaseCaptureChain();
  else
    ReleaseNativeCapture();
}

void RControl::ReleaseNativeCapture()
{
  RWindowSystem* system = GetWindowSystem();
  if (!system)
    return;
  // Released before tracking starts again, since OnMouseLeave would merely postpone the leave
  // while a capture is on.
  system->SetCapture(this, false);
  // Tracking again reports the leave at once when the pointer is still outside.
  if (leftUnderCapture)
  {
    leftUnderCapture = false;
    system->TrackMouseLeave(this, true);
  }
}

void RControl::CaptureMouse()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Clearing its own link makes this control the end of the chain, so captured events stop here
  // and do not go on to a former holder below.
  capturedChild = nullptr;
  if (parent)
    parent->GiveCaptureTo(this);
  else if (RWindowSystem* system = GetWindowSystem())
    system->SetCapture(this, true);
}

void RControl::ReleaseMouse()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Begins at the parent, as the link to this control is stored there.
  if (parent)
    parent->ReleaseCaptureChain();
  else
    ReleaseNativeCapture();
}

// Focus.

bool RControl::ContainsFocus() const
{
  if (!window->focusedControl)
    return false;
  // A branch that lost the focus keeps its focusChild links, so the chain has to be checked up to
  // the window and not just at one level.
  for (const RControl* c = this; c->parent; c = c->parent)
    if (c->parent->focusChild != c)
      return false;
  return true;
}

bool RControl::IsFocusable()
{
  if (!tabStop || !focusable || !IsEnabledInTree())
    return false;
  if (IsDisplayed())
    return true;
  // While the native window is not visible, a control that is not displayed may still take the
  // focus, which lets it be set before the window is shown.
  RWindowSystem* system = GetWindowSystem();
  return !(system && window->hasNativeWindow && system->IsVisible(window));
}

void RControl::SetFocus()
{
  // The focus handlers may delete this control or the window.
  const RControlWatch alive(this);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The window is activated even when it then turns out to have the focus already or not to be
  // focusable.
  if (!parent)
    ActivateWindow();
  RControl* const previous = window->focusedControl;
  if (previous == this || !IsFocusable())
    return;
  window->focusedControl = this;
  // Keys stop at this control; a link left over from an earlier focus below it would lead them
  // further down.
  focusChild = nullptr;
  for (RControl* c = this; c->parent; c = c->parent)
    c->parent->focusChild = c;
  // In a window too small for its contents, the focus is where it can be seen.
  ScrollOverflowToShow(this);
  // The chain is complete by now, so both handlers see the new focus. The former holder is told
  // first, if it is still alive, and its handler may delete this control before FocusGot.
  if (previous && IsAlive(previous))
  {
    RSystemEvent lost;
    lost.type = RSystemEvent::FocusLost;
    previous->DispatchEvent(&lost);
    if (alive.IsGone())
      return;
  }
  RSystemEvent got;
  got.type = RSystemEvent::FocusGot;
  DispatchEvent(&got);
}

namespace {

// The first focusable control along the ring from the control, or the control itself.
RControl* NextFocusable(RControl* from, RControl* RControl::*link)
{
  // Ends at a null link, where no ring was built, or after one full round. The member pointer
  // selects the direction, so one loop serves both.
  for (RControl* c = from->*link; c && c != from; c = c->*link)
    if (c->IsFocusable())
      return c;
  return from;
}

} // namespace

void RControl::FocusNext()
{
  const RControlWatch alive(this);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // With no other candidate this returns the control itself, and SetFocus changes nothing if it
  // already has the focus.
  NextFocusable(this, &RControl::tabNext)->SetFocus();
}

void RControl::FocusPrevious()
{
  const RControlWatch alive(this);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  NextFocusable(this, &RControl::tabPrevious)->SetFocus();
}

namespace {

// Appends a control and then its descendants, parent before children. The reference carries the
// end of the ring back to the caller, so the next sibling follows the last descendant.
void LinkTabRing(RControl* c, RControl*& last)
{
  last->tabNext = c;
  c->tabPrevious = last;
  last = c;
  for (RControl* child : c->children)
    LinkTabRing(child, last);
}

} // namespace

// Links the whole window into a ring, from whichever control it is called: children A, holding A1,
// and B give window, A, A1, B and back to the window. The ring reflects the tree at the time of
// the call.
void RControl::BuildTabOrder()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl* const top = window;
  RControl* last = top;
  for (RControl* child : top->children)
    LinkTabRing(child, last);
  last->tabNext = top;
  top->tabPrevious = last;
}

bool RControl::DropFilesAtMouse(RStringList& files)
{
  if (!IsInputAllowed())
    return false;
  const RPoint2D point = GetMousePositionInWindow();
  // The nearest control that accepts files, from the deepest one under the pointer upwards,
  // decides alone; if its DropFiles returns false, no ancestor is asked.
  for (RControl* c = GetDeepestChildAt(point.x, point.y); c; c = c->parent)
    if (c->acceptsFiles)
      return c->DropFiles(files);
  return false;
}

// Moving and resizing a window with the mouse.

void RControl::BeginMove(int32_t px, int32_t py)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (IsMaximized())
    return;
  UpdateFromNativeRectangle(false);
  // During a move dragX and dragY hold the grabbed point in window coordinates; during a resize
  // they hold the position of the new rectangle.
  dragX = px;
  dragY = py;
  moving = true;
  dragging = true;
  CaptureMouse();
}

void RControl::BeginResize(int32_t px, int32_t py, uint8_t edges)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (IsMaximized())
    return;
  UpdateFromNativeRectangle(false);
  // ComputeDragRectangle reads the edges, so they are stored first.
  dragEdges = edges;
  ComputeDragRectangle(px, py);
  RWindowSystem* system = GetWindowSystem();
  // A system that does not move windows live gets a frame in place of the window; DragStep and
  // DragEnd remove it again.
  if (system && !(system->GetFeatures() & RWindowSystem::MovesLive))
    system->DrawScreenFrame(this, dragX, dragY, dragWidth, dragHeight, true);
  dragging = true;
  CaptureMouse();
}

namespace {

// One axis of a drag rectangle: position, extent, the window's place and size there, the
// pointer, whether the near or far edge is dragged, and the limits.
void DragAxis(int32_t& start, int32_t& extent, int32_t place, int32_t size, int32_t pointer, bool nearEdge,
              bool farEdge, int32_t minimum, int32_t maximum, bool resizable)
{
  if (nearEdge)
  {
    // The far edge stays put: place 100, size 200 and pointer 30 give start 130 and extent 170.
    // With a minimum of 180 the extent becomes 180 and the start 120, so the window still ends at
    // 300.
    start = place + pointer;
    extent = size - pointer;
    if (extent < minimum)
    {
      extent = minimum;
      start = place + size - minimum;
    }
  }
  else if (farEdge)
  {
    start = place;
    // The pointer is measured from the window's own start, so its position is the new extent.
    extent = pointer;
  }
  else
  {
    start = place;
    extent = size;
  }
  // An axis in which the window does not resize takes its minimal size.
  extent = std::min(extent, resizable ? maximum : minimum);
  // Applied last, so the minimum wins over a maximum that is smaller.
  extent = std::max(extent, minimum);
}

} // namespace

// Bits 1 and 2 drive the horizontal axis, 4 and 8 the vertical one. An axis without a dragged edge
// keeps its place, and its size within the limits.
void RControl::ComputeDragRectangle(int32_t px, int32_t py)
{
  DragAxis(dragX, dragWidth, x, width, px, dragEdges & 1, dragEdges & 2, minWidth, maxWidth, resizableX);
  DragAxis(dragY, dragHeight, y, height, py, dragEdges & 4, dragEdges & 8, minHeight, maxHeight, resizableY);
}

// Returns true when a drag used the event, which PreprocessEvent then reports as taken. Without a
// window system nothing is dragged.
bool RControl::DragStep(int32_t px, int32_t py)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RWindowSystem* system = GetWindowSystem();
  if (!system)
    return false;
  if (moving)
  {
    // Keeps the grabbed point under the pointer: a window at 100 grabbed at 30, with the pointer
    // now at 35, goes to 105.
    system->SetPosition(this, RPoint2D{px + x - dragX, py + y - dragY});
    return true;
  }
  if (dragEdges)
  {
    const bool live = system->GetFeatures() & RWindowSystem::MovesLive;
    // The old frame is removed before the rectangle is computed, which overwrites the values it
    // was drawn with.
    if (!live)
      system->DrawScreenFrame(this, dragX, dragY, dragWidth, dragHeight, false);
    ComputeDragRectangle(px, py);
    if (!live)
      system->DrawScreenFrame(this, dragX, dragY, dragWidth, dragHeight, true);
    else if (embedded)
      SetSize(dragWidth, dragHeight);
    else
      system->SetRectangle(this, RRectangle{dragX, dragY, dragX + dragWidth - 1, dragY + dragHeight - 1});
    return true;
  }
  return false;
}

bool RControl::DragEnd(int32_t px, int32_t py)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RWindowSystem* system = GetWindowSystem();
  if (!system)
    return false;
  if (moving)
  {
    // The window is already in place from the last DragStep, so ending a move just clears the
    // state and the capture.
    moving = false;
    dragging = false;
    ReleaseMouse();
    return true;
  }
  if (dragEdges)
  {
    const bool live = system->GetFeatures() & RWindowSystem::MovesLive;
    if (!live)
      system->DrawScreenFrame(this, dragX, dragY, dragWidth, dragHeight, false);
    // The release position is applied in both modes; where a frame stood in for the window, this
    // is the moment it takes its new size. The rectangle includes its last pixel, so start 100 and
    // width 200 end at 299.
    ComputeDragRectangle(px, py);
    if (embedded)
      SetSize(dragWidth, dragHeight);
    else
      system->SetRectangle(this, RRectangle{dragX, dragY, dragX + dragWidth - 1, dragY + dragHeight - 1});
    Invalidate();
    UpdateWindow();
    // Cleared before the capture is released, so that events from then on no longer count as part
    // of the resize.
    dragEdges = 0;
    dragging = false;
    ReleaseMouse();
    return true;
  }
  return false;
}

/*
 * Turns repaint requests into dirty areas and native invalidations, then paints a window in two
 * walks over its controls. CollectPaintAreas moves dirtyRect and repaintPending of the displayed
 * controls into paintRect and paintPending and resets the first pair, so a request made afterwards
 * counts for the next paint. PaintTree renders from the second pair and therefore has to run after
 * the collecting walk. While it goes down, a per-thread hint carries the answer of IsEnabledInTree
 * from parent to child.
 */
#include "foundation/RSynchronizationObjectGuard.h"
#include "windowing/control/RControl.h"
#include "windowing/control/RControlRenderer.h"
#include "windowing/win32/RWindowSystem.h"

// Invalidation and the two walks of a window paint. [GUI thread, under the tree lock]

bool RControl::RequestRepaint(const RRectangle& area)
{
  // An empty area, a control without a style and a style without a renderer for it all give false,
  // which InvalidateArea reads as no change.
  if (RIsEmptyRectangle(area))
    return false;
  RStyle* effective = GetStyle();
  RRenderer_RBitmap* renderer = effective ? effective->GetDrawerProvider(this) : nullptr;
  return renderer && renderer->InvalidateRectangle(this, area);
}

// Tells the native window nothing, unlike InvalidateArea; the result is what the renderer reports.
bool RControl::FlagAllDirty()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return RequestRepaint(GetLocalRectangle());
}

void RControl::InvalidateArea(const RRectangle& area, bool alwaysNative)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  if (!window->painting || !window->hasNativeWindow || !IsDisplayed())
    return;
  const RRectangle r = RIntersectRectangles(area, visibleRect);
  if (RIsEmptyRectangle(r))
    return;
  const bool changed = RequestRepaint(r);
  // No change reported means no native call, unless alwaysNative asks for one, as
  // InvalidateDeferred does.
  if (!changed && !alwaysNative)
    return;
  if (RWindowSystem* system = GetWindowSystem())
  {
    const RRectangle moved = RMoveRectangle(r, windowX, windowY);
    // RRectangle includes its last column and row, RECT does not, hence the + 1: {0, 0, 9, 9} in a
    // control at 20, 5 moves to {20, 5, 29, 14} and becomes {20, 5, 30, 15}.
    const RECT native{moved.x1, moved.y1, RClampToInt32(int64_t(moved.x2) + 1), RClampToInt32(int64_t(moved.y2) + 1)};
    system->Invalidate(window, native, true);
  }
}

void RControl::Invalidate()
{
  InvalidateArea(visibleRect, false);
}

void RControl::InvalidateRect(const RRectangle& area)
{
  InvalidateArea(area, false);
}

void RControl::InvalidateDeferred(const RRectangle& area)
{
  InvalidateArea(area, true);
}

void RControl::InvalidateControls(const RList<RControl*>& controls)
{
  for (RControl* control : controls)
    control->Invalidate();
}

void RControl::Redraw()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!window->painting)
    return;
  if (!parent)
  {
    RefreshWindow();
    return;
  }
  if (visible)
  {
    Invalidate();
    FlagForLayout();
  }
}

void RControl::RepaintNow()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  if (!window->painting)
    return;
  // Invalidate first, so that the update has an area to work on.
  Invalidate();
  UpdateWindow();
}

void RControl::UpdateWindow()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  if (window->painting && window->hasNativeWindow)
    if (RWindowSystem* system = GetWindowSystem())
      system->UpdateWindow(window);
}

namespace
{
// Displayed, given that the parent is: the ancestors need not be walked again.
bool DisplayedBelowDisplayed(const RControl* c)
{
  return c->visible && c->GetDisplayWidth() > 0 && c->GetDisplayHeight() > 0;
}
}  // namespace

void RControl::CollectPaintAreas(const RRectangle* area)
{
  CollectPaintAreasFrom(area, IsDisplayed());
}

// The area is the parent's share in this control's coordinates, or null when the parent repaints
// nothing here.
void RControl::CollectPaintAreasFrom(const RRectangle* area, bool displayed)
{
  paintRect = dirtyRect;
  paintPending = repaintPending;
  if (area)
  {
    paintPending = true;
    if (RIsEmptyRectangle(dirtyRect))
      paintRect = *area;
    else if (!RIsEmptyRectangle(*area))
      paintRect = RUnionRectangles(dirtyRect, *area);
  }
  for (RControl* child : children)
  {
    // A child that is not displayed loses its request, and the walk does not go below it.
    if (!displayed || !DisplayedBelowDisplayed(child))
    {
      child->dirtyRect = REmptyRectangle();
      child->repaintPending = false;
      child->paintPending = false;
      continue;
    }
    const RRectangle shared = paintPending ? RIntersectRectangles(child->GetRectangleInParent(), paintRect)
                                           : REmptyRectangle();
    // Without a share the child is still visited, since it or a control below it may have a dirty
    // area of its own.
    if (RIsEmptyRectangle(shared))
      child->CollectPaintAreasFrom(nullptr, true);
    else
    {
      // From parent to child coordinates: {35, 15, 49, 29} for a child at 30, 10 becomes {5, 5,
      // 19, 19}.
      const RRectangle moved = RMoveRectangle(shared, -int64_t(child->GetPositionX()), -int64_t(child->GetPositionY()));
      child->CollectPaintAreasFrom(&moved, true);
    }
  }
  dirtyRect = REmptyRectangle();
  repaintPending = false;
}

void RControl::PaintTree()
{
  if (IsDisplayed())
    PaintDisplayedTree();
}

namespace {

// A control whose IsEnabledInTree the paint walk knew when it went down to its children, so
// that theirs take one step instead of a walk to the window.
struct EnabledInTreeHint
{
  const RControl* control;
  bool enabled;
};
// A null control matches nothing, as IsEnabledInTree compares it with existing parents.
thread_local EnabledInTreeHint enabledHint{nullptr, false};

class EnabledInTreeScope
{
public:
  EnabledInTreeScope(const RControl* control, bool enabled) : saved(enabledHint) { enabledHint = {control, enabled}; }
  // Restoring the outer hint gives the next sibling its parent's answer again.
  ~EnabledInTreeScope() { enabledHint = saved; }
  EnabledInTreeScope(const EnabledInTreeScope&) = delete;
  EnabledInTreeScope& operator=(const EnabledInTreeScope&) = delete;

private:
  EnabledInTreeHint saved;
};

} // namespace

bool RControl::IsEnabledInTree() const
{
  if (!enabled)
    return false;
  for (const RControl* c = this; c->parent; c = c->parent)
  {
    if (!c->captionControl && !c->parent->childrenEnabled)
      return false;
    // Tested after childrenEnabled, because the hint covers the parent's own state and its
    // ancestors but not what the parent allows its children.
    if (enabledHint.control == c->parent)
      return enabledHint.enabled;
    if (!c->parent->enabled)
      return false;
  }
  return true;
}

void RControl::PaintDisplayedTree()
{
  if (paintPending)
  {
    paintPending = false;
    const RRectangle r = RIntersectRectangles(paintRect, visibleRect);
    if (!RIsEmptyRectangle(r))
      if (RStyle* effective = GetStyle())
        if (RRenderer_RBitmap* renderer = effective->GetDrawerProvider(this))
          renderer->Render(this, r);
  }
  if (!collapsed && !children.IsEmpty())
  {
    // The argument is evaluated before the hint is replaced, so this call still profits from the
    // parent's hint.
    const EnabledInTreeScope known(this, IsEnabledInTree());
    for (RControl* child : children)
      if (DisplayedBelowDisplayed(child))
        child->PaintDisplayedTree();
  }
  // Sent after the children are painted, and also when this control itself had nothing to render.
  OnPaint.Send(ROnNotifyParams{nullptr, this});
}

/*
 * Turns stored positions and sizes into rectangles, hands the client area to the layouts and works
 * out how large controls must be. Placement runs from parent to child, because a child's window
 * position and visible rectangle are derived from its parent's. Minimal sizes run the other way,
 * since a parent's minimum is built from those of its children. SetSize and Resize store a new
 * size and then start a redraw or a layout pass, depending on whether the window is painting.
 * Rectangles have inclusive corners, so a side of 100 that starts at 0 ends at 99.
 */
#include <algorithm>
#include <cmath>

#include "foundation/RSynchronizationObjectGuard.h"
#include "windowing/control/RControl.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/control/RControlRenderer.h"
#include "windowing/layout/RLayout.h"
#include "windowing/win32/RWindowSystem.h"

// Geometry of a control: positions, rectangles, the layout pass, minimal sizes and the screen.

void RControl::ClearLayouts()
{
  while (!layouts.IsEmpty())
  {
    // The control owns its layouts. Each is taken off the list before it is deleted, so the list
    // holds no dangling pointer while a destructor runs.
    RLayout* last = layouts[layouts.GetCount() - 1];
    layouts.RemoveAt(layouts.GetCount() - 1);
    delete last;
  }
}

// The result is relative to the parent. A free child counts x from the parent's client corner, so
// that corner is added; an arranged child's x already includes it, because its cell was cut from
// the client rectangle. With scrollOffsetX -20, x 50 and a parent client x1 of 4, a free child is
// at 34, a scrolled arranged one at 30 and an overlay at 50.
int32_t RControl::GetPositionX() const
{
  if (overlay || (arranged && unscrolled))
    return x;
  if (arranged || !parent)
    return RClampToInt32(int64_t(scrollOffsetX) + x);
  return RClampToInt32(int64_t(scrollOffsetX) + x + parent->clientRect.x1);
}

int32_t RControl::GetPositionY() const
{
  if (overlay || (arranged && unscrolled))
    return y;
  if (arranged || !parent)
    return RClampToInt32(int64_t(scrollOffsetY) + y);
  return RClampToInt32(int64_t(scrollOffsetY) + y + parent->clientRect.y1);
}

RRectangle RControl::GetRectangleInParent() const
{
  const int32_t px = GetPositionX();
  const int32_t py = GetPositionY();
  return RRectangle{px, py, RClampToInt32(int64_t(px) + GetDisplayWidth() - 1),
                    RClampToInt32(int64_t(py) + GetDisplayHeight() - 1)};
}

RRectangle RControl::GetLocalRectangle() const
{
  return RClampedRectangle(0, 0, int64_t(GetDisplayWidth()) - 1, int64_t(GetDisplayHeight()) - 1);
}

// Builds on the parent's stored windowX and windowY, so the parent has to be updated first.
// Positions count from the window's own corner, which is why the root is 0, 0 wherever it stands
// on the screen.
void RControl::UpdateWindowPosition()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!parent)
  {
    windowX = windowY = 0;
    return;
  }
  // Held to ±2^30, far off any screen, so that a point minus the position never overflows.
  constexpr int64_t limit = int64_t(1) << 30;
  windowX = int32_t(std::clamp<int64_t>(int64_t(parent->windowX) + GetPositionX(), -limit, limit));
  windowY = int32_t(std::clamp<int64_t>(int64_t(parent->windowY) + GetPositionY(), -limit, limit));
}

void RControl::UpdateRectangles()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RRectangle inner = GetLocalRectangle();
  RRectangle client = inner;
  if (RStyle* effective = GetStyle())
    effective->GetControlRectangles(this, inner, client);
  contentRect = inner;
  clientRect = client;
  AdjustClientRectangle(contentRect, clientRect);
  // Kept from before the layouts shrink clientRect; UpdateLayout clips arranged children to it.
  styleClientRect = clientRect;
}

RRectangle RControl::GetInnerRect()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  // The pressed offset moves a copy, so contentRect keeps its place and repeated calls don't add
  // up.
  RRectangle inner = contentRect;
  if (RStyle* effective = GetStyle())
    effective->ApplyPressedOffset(this, inner);
  return inner;
}

void RControl::UpdateLayout()
{
  if (captionType != CaptionNone && (captionFlags & 0x08) && !useParentHelp)
  {
    bool keep = !help.IsEmpty() || HasHelpInfo();
    if (!keep && !helpProvider)
    {
      for (RCaptionButton* button : captionButtons)
        if (button->HasFlags(RCaptionButton::FlagVisible) && !button->GetHelp().IsEmpty())
          keep = true;
      for (RControl* child : children)
        if (child->visible && (child->helpProvider || !child->help.IsEmpty()))
          keep = true;
    }
    if (!keep)
      captionFlags &= uint8_t(~0x08);
  }
  if (RStyle* effective = GetStyle())
  {
    // The style is set up before ArrangeLayouts, which asks it for the control rectangles and the
    // caption sizes.
    effective->InitControl(this);
    if (RRenderer_RBitmap* renderer = effective->GetDrawerProvider(this))
      renderer->Reserved(this);
    styleBound = true;
  }
  ArrangeLayouts();
  const RRectangle whole = GetLocalRectangle();
  if (!parent)
  {
    visibleRect = whole;
    return;
  }
  RRectangle r = GetRectangleInParent();
  // An arranged child is clipped to styleClientRect because the layouts have already taken its
  // cell out of clientRect. If a layout uses rows 0 to 29 and leaves clientRect starting at 30,
  // clipping to clientRect would hide the child in those rows completely.
  if (overlay)
    r = RIntersectRectangles(r, parent->visibleRect);
  else if (arranged)
    r = RIntersectRectangles(RIntersectRectangles(r, parent->styleClientRect), parent->visibleRect);
  else
    r = RIntersectRectangles(RIntersectRectangles(r, parent->clientRect), parent->visibleRect);
  // Moved into the control's own coordinates: at position 30, a visible span of 40 to 99 in the
  // parent becomes 10 to 69.
  visibleRect =
      RIsEmptyRectangle(r) ? REmptyRectangle() : RMoveRectangle(r, -int64_t(GetPositionX()), -int64_t(GetPositionY()));
}

void RControl::ArrangeLayouts()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Resets clientRect from the control's size, so that each pass divides the full area and not the
  // remainder of the previous pass.
  UpdateRectangles();
  UpdateWindowPosition();
  if (RStyle* effective = GetStyle())
    for (RControl* child : children)
      if (child->collapsed)
        effective->GetCaptionSize(child, child->collapsedWidth, child->collapsedHeight);
  RRectangle rest = clientRect;
  if (!parent)
  {
    // Held smaller than its minimal size (by the screen), the window lays its contents out at
    // that size and shows the part its scroll position says.
    const int64_t overX = std::max<int64_t>(0, int64_t(minWidth) - width);
    const int64_t overY = std::max<int64_t>(0, int64_t(minHeight) - height);
    overflowScrollX = int32_t(std::clamp<int64_t>(overflowScrollX, 0, overX));
    // With minWidth 400 and width 300, overX is 100 and the scroll position is held to 0 to 100.
    // At scroll 30, a rest of 0 to 299 becomes -30 to 369, which is again 400 wide.
    overflowScrollY = int32_t(std::clamp<int64_t>(overflowScrollY, 0, overY));
    if (overX > 0 || overY > 0)
      rest = RClampedRectangle(int64_t(rest.x1) - overflowScrollX, int64_t(rest.y1) - overflowScrollY,
                               int64_t(rest.x2) + overX - overflowScrollX, int64_t(rest.y2) + overY - overflowScrollY);
  }
  // Each layout gets what the one before it left over, so the order of the list decides who is
  // served first. The remainder becomes the client area and the cell of the client control.
  for (RLayout* each : layouts)
    rest = each->Arrange(this, rest);
  clientRect = rest;
  contentRect = RIntersectRectangles(contentRect, rest);
  if (clientControl)
    clientControl->PlaceInCell(clientRect);
}

void RControl::PlaceInCell(const RRectangle& cell)
{
  // Handles one axis. A ratio or a plastic control fills the cell less its border: cell 10 to 109
  // with border 5 gives size 90 at 15. Otherwise the size is kept and the control sits at the
  // start, at the end or in the middle: size 40 centred in that cell lands at 10 + (109 - 40 - 10
  // + 1) / 2 = 40, with 30 free on both sides. If both start and end are set, start wins.
  const auto place = [this](int32_t ratio, int32_t border, int64_t low, int64_t high, bool start, bool end,
                            int64_t size, int32_t& position) -> int64_t {
    if (ratio != 0 || plastic)
    {
      size = high - low - 2 * int64_t(border) + 1;
      position = RClampToInt32(low + border);
    }
    else if (start)
      position = RClampToInt32(low + border);
    else if (end)
      position = RClampToInt32(high - size - border);
    else
      position = RClampToInt32(low + (high - size - low + 1) / 2);
    return size;
  };
  // Placement bits 1 and 2 are start and end across, 4 and 8 are start and end down; an axis with
  // neither bit is centred.
  const int64_t w = place(layoutRatioX, layoutBorderX, cell.x1, cell.x2, layoutPlacement & 1, layoutPlacement & 2,
                          GetDisplayWidth(), x);
  const int64_t h = place(layoutRatioY, layoutBorderY, cell.y1, cell.y2, layoutPlacement & 4, layoutPlacement & 8,
                          GetDisplayHeight(), y);
  // A cell that layouts before used up entirely leaves no room, never a negative size.
  width = RClampToInt32(std::max<int64_t>(w, 0));
  // A collapsed control keeps its stored height, so the cell it gets while collapsed doesn't
  // replace the height it opens with.
  if (!collapsed)
    height = RClampToInt32(std::max<int64_t>(h, 0));
  UpdateWindowPosition();
}

void RControl::UpdatePlacement()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  UpdateLayout();
  // Hidden children are skipped and keep the rectangles of their last pass.
  for (RControl* child : children)
    if (child->visible)
      child->UpdatePlacement();
}

void RControl::FlagForLayout()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // While the window isn't painting the request is dropped without a mark. Otherwise the pass runs
  // right here, not later, and layoutDirty is set after it.
  if (!window->painting)
    return;
  UpdatePlacement();
  layoutDirty = true;
}

// Gives the outer side that goes with a given outer side: axis 1 takes a height and returns a
// width, other values take a width and return a height. The frame comes off the given side and is
// added to the other one. With frames of 10, a width of 200 leaves 190; if the content then needs
// 50 in height, the result is 60.
int32_t RControl::ComputePlasticExtent(int32_t axis, int32_t extent)
{
  RStyle* effective = GetStyle();
  const bool vertical = axis == 1;
  const int32_t inner = effective ? effective->SubtractFrame(this, vertical, extent) : extent;
  const int32_t across = ComputePlasticSize(vertical, inner);
  return effective ? effective->AddFrame(this, !vertical, across) : across;
}

// Returns bit 1 for stretching across and bit 2 for stretching down, as UpdateMinimalSizes reads
// them. A visible client control fills the leftover area and so counts as both.
int32_t RControl::GetStretchAxes()
{
  if (clientControl && clientControl->visible)
    return 3;
  int32_t axes = 0;
  for (RLayout* each : layouts)
    axes |= each->GetStretchDirections();
  return axes;
}

namespace
{
// Steps shared by the measuring of the current and of the minimal size.
struct MinimalSizeSteps
{
  RControl& control;
  RLayoutSizes sizes;
  // Stays true until a client control or a free child contributes; OuterSize then knows whether
  // the spare space in the layouts' sizes serves a purpose.
  bool nothingDefines = true;

  void ClientControl(bool minimal)
  {
    RControl* c = control.clientControl;
    if (!c || !c->visible)
      return;
    if (c->plastic)
    {
      // A plastic control trades width for height, so two candidates are tried: A starts from its
      // minimal height and B from its minimal width. The one that adds less to the size needed so
      // far wins, and a tie goes to B. With 100 by 50 needed, A at 160 by 60 adds 70 and B at 120
      // by 80 adds 50, so B is taken.
      const int32_t hA = std::max(c->minHeight, sizes.neededHeight);
      const int32_t wA = std::max(sizes.neededWidth, c->ComputePlasticExtent(1, hA));
      const int32_t wB = std::max(c->minWidth, sizes.neededWidth);
      const int32_t hB = std::max(sizes.neededHeight, c->ComputePlasticExtent(0, wB));
      const auto growth = [this](int64_t w, int64_t h) {
        return std::max<int64_t>(w - sizes.neededWidth, 0) + std::max<int64_t>(h - sizes.neededHeight, 0);
      };
      if (growth(wA, hA) < growth(wB, hB))
      {
        sizes.neededWidth = wA;
        sizes.neededHeight = hA;
      }
      else
      {
        sizes.neededWidth = wB;
        sizes.neededHeight = hB;
      }
    }
    else
    {
      sizes.neededWidth = std::max(sizes.neededWidth, minimal ? c->minWidth : c->GetDisplayWidth());
      sizes.neededHeight = std::max(sizes.neededHeight, minimal ? c->minHeight : c->GetDisplayHeight());
    }
    // The border is added after the maximum, so it also enlarges a size that came from
    // minClientWidth: 200 with a border of 5 becomes 210.
    sizes.neededWidth = RClampToInt32(sizes.neededWidth + 2 * int64_t(c->layoutBorderX));
    sizes.neededHeight = RClampToInt32(sizes.neededHeight + 2 * int64_t(c->layoutBorderY));
    nothingDefines = false;
  }

  void FreeChildren()
  {
    if (!control.childrenDefineSize)
      return;
    // Arranged children are already counted by the layouts, and overlays don't claim room. A free
    // child needs its far edge: x 20 and width 100 ask for 120. The raw x is used, so scrolling
    // doesn't change the result.
    for (RControl* child : control.children)
      if (child->visible && !child->arranged && !child->overlay)
      {
        sizes.neededWidth = std::max(sizes.neededWidth, RClampToInt32(int64_t(child->x) + child->GetDisplayWidth()));
        sizes.neededHeight = std::max(sizes.neededHeight, RClampToInt32(int64_t(child->y) + child->GetDisplayHeight()));
        nothingDefines = false;
      }
  }

  // Steps 6 to 11: the outer size.
  RPoint2D OuterSize(bool minimal)
  {
    if (control.plasticAdaptSize)
    {
      int32_t w = sizes.neededWidth, h = sizes.neededHeight;
      control.ComputePreferredSize(w, h);
      sizes.neededWidth = std::max(sizes.neededWidth, w);
      sizes.neededHeight = std::max(sizes.neededHeight, h);
    }
    if (nothingDefines)
    {
      // With nothing in the middle, the spare space is taken back: 110 consumed with 5 spare on
      // each side becomes 100.
      sizes.consumedWidth = RClampToInt32(int64_t(sizes.consumedWidth) - sizes.spareLeft - sizes.spareRight);
      sizes.consumedHeight = RClampToInt32(int64_t(sizes.consumedHeight) - sizes.spareTop - sizes.spareBottom);
    }
    if (!control.plasticAdaptSize)
    {
      int32_t w = 0, h = 0;
      if (minimal)
        control.GetContentSize(w, h);
      else
        control.GetMinimalContentSize(w, h);
      sizes.neededWidth = std::max(sizes.neededWidth, w);
      sizes.neededHeight = std::max(sizes.neededHeight, h);
    }
    // The layouts' share and the room needed inside them lie side by side, so they are added and
    // not compared.
    int32_t w = RClampToInt32(int64_t(sizes.consumedWidth) + sizes.neededWidth);
    int32_t h = RClampToInt32(int64_t(sizes.consumedHeight) + sizes.neededHeight);
    RStyle* style = control.GetStyle();
    if (!style)
      return RPoint2D{w, h};
    int32_t cw = 0, ch = 0;
    style->GetMinimalClientSize(&control, cw, ch);
    // Far beyond any screen, and room left for the style's frame on top.
    constexpr int32_t LargestClientSide = 1 << 28;
    w = std::min(std::max(w, cw), LargestClientSide);
    h = std::min(std::max(h, ch), LargestClientSide);
    RPoint2D outer{w, h};
    style->GetFrameSize(&control, w, h, outer.x, outer.y, 0);
    return outer;
  }

  void MinimalClientSize()
  {
    // A minimum of 0 means none is set. Values are scaled by the style, and without a style they
    // count as they are.
    RStyle* style = control.GetStyle();
    if (control.minClientWidth != 0)
      sizes.neededWidth =
          std::max(sizes.neededWidth, style ? style->ScaleX(control.minClientWidth) : control.minClientWidth);
    if (control.minClientHeight != 0)
      sizes.neededHeight =
          std::max(sizes.neededHeight, style ? style->ScaleY(control.minClientHeight) : control.minClientHeight);
  }
};
}  // namespace

// Measures with the layouts' current sizes, whereas UpdateMinimalSizes uses their minimal ones.
// SetSize is asked for the larger of the present and the needed side, so a control bigger than its
// contents isn't shrunk to them.
void RControl::ComputeMinimalSize()
{
  MinimalSizeSteps steps{*this, {}};
  for (RLayout* each : layouts)
    each->GetCurrentSize(this, steps.sizes);
  steps.MinimalClientSize();
  steps.ClientControl(false);
  steps.FreeChildren();
  const RPoint2D outer = steps.OuterSize(false);
  SetSize(std::max(width, outer.x), std::max(height, outer.y));
  minWidth = outer.x;
  minHeight = outer.y;
}

void RControl::UpdateMinimalSizes()
{
  // Children go first because the client control's minWidth and minHeight are read below.
  for (RControl* child : children)
    child->UpdateMinimalSizes();
  MinimalSizeSteps steps{*this, {}};
  if (layoutsSetMinimum)
    for (RLayout* each : layouts)
      each->GetMinimalSize(this, steps.sizes);
  steps.MinimalClientSize();
  steps.ClientControl(true);
  steps.FreeChildren();
  RPoint2D outer = steps.OuterSize(true);
  if (autoMinimalSize)
  {
    // A fixed minimum replaces the measured size in outer as well, so the automatic sizing below
    // works from it.
    if (minimumFixed)
      outer = RPoint2D{minWidth, minHeight};
    else
    {
      minWidth = outer.x;
      minHeight = outer.y;
    }
  }
  if (ratioFromMinimum)
  {
    layoutRatioX = minWidth;
    layoutRatioY = minHeight;
  }
  if (autoSize && !overlay)
  {
    RPoint2D size = sizeIsMinimum ? outer : RPoint2D{std::max(width, outer.x), std::max(height, outer.y)};
    if (!parent && !keepSize)
    {
      // A window is pulled back to its needed size on an axis where nothing stretches. At 800 by
      // 600 with 300 by 200 needed and only bit 1 set, it becomes 800 by 200.
      const int32_t axes = GetStretchAxes();
      if (!(axes & 1))
        size.x = outer.x;
      if (!(axes & 2))
        size.y = outer.y;
    }
    SetSize(size.x, size.y);
  }
}

// Looks for a size whose shape comes close to that of the work area times aspectFactor. It keeps a
// narrow, tall end (wLo, hLo) and a wide, flat end (wHi, hHi) and replaces one of them with a
// point in between in each of four rounds. The wide end is the answer, and the caller's values can
// only grow.
void RControl::ComputePreferredSize(int32_t& preferredWidth, int32_t& preferredHeight)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const bool wasPlastic = plastic;
  // GetContentSize can depend on plastic, as it does for content controls, so it is switched on
  // for the search and put back at the end.
  plastic = true;
  int32_t wLo = 0, hLo = 0;
  GetContentSize(wLo, hLo);
  hLo = ComputePlasticSize(false, wLo);
  const RRectangle work = GetScreenWorkArea(window);
  const double workWidth = double(RRectangleWidth(work));
  const double workHeight = std::max(1.0, double(RRectangleHeight(work)));
  const double ratio = workWidth / workHeight * aspectFactor;
  RStyle* effective = GetStyle();
  const int32_t innerWidth =
      effective ? effective->SubtractFrame(this, false, int32_t(workWidth)) : int32_t(workWidth);
  int32_t hHi = ComputePlasticSize(false, innerWidth);
  // Asks back for the width that this height really needs, so unused width in the last line
  // doesn't count.
  int32_t wHi = ComputePlasticSize(true, hHi);
  for (int round = 0; round < 4; ++round)
  {
    // The guess is the rounded mean of the ideal widths for both heights. With ratio 2, hHi 50 and
    // hLo 150, the sum is 100 + 300 and wMid becomes 200.
    const double xValue = hHi * ratio;
    const double sum = xValue + ratio * hLo;
    const double n = std::floor(sum) + (sum - std::floor(sum) >= 0.5 ? 1 : 0);
    int32_t wMid = RClampToInt32(int64_t(n) / 2);
    int32_t m = ComputePlasticSize(false, wMid);
    int32_t o = ComputePlasticSize(true, m);
    // The guess led back to one of the ends and would bring no progress, so the midpoint of the
    // two widths is tried instead.
    if (o == wLo || o == wHi)
    {
      wMid = RClampToInt32((int64_t(wLo) + wHi) / 2);
      m = ComputePlasticSize(false, wMid);
      o = ComputePlasticSize(true, m);
    }
    // Both values say by what factor an end misses the wanted shape, turned so that they are at
    // least 1 unless they are 0. With ratio 2, 100 by 150 gives 3, and 400 by 50 gives 0.25 and so
    // 4. The worse end is replaced, here the wide one; a tie also replaces the wide one.
    double a = hLo * ratio / std::max(wLo, 1);
    double b = xValue / std::max(wHi, 1);
    if (a < 1 && a > 0)
      a = 1 / a;
    if (b < 1 && b > 0)
      b = 1 / b;
    if (b < a)
    {
      wLo = o;
      hLo = m;
    }
    else
    {
      wHi = o;
      hHi = m;
    }
  }
  preferredWidth = std::max(preferredWidth, wHi);
  preferredHeight = std::max(preferredHeight, hHi);
  plastic = wasPlastic;
}

void RControl::SetSize(int32_t newWidth, int32_t newHeight)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!parent)
  {
    // The limit is applied before the comparison, so asking again for too large a size counts as
    // no change.
    const RPoint2D largest = GetLargestWindowSize();
    newWidth = std::min(newWidth, largest.x);
    newHeight = std::min(newHeight, largest.y);
  }
  if (newWidth == width && newHeight == height)
    return;
  const RPoint2D oldSize{width, height};
  width = newWidth;
  height = newHeight;
  if (!parent)
  {
    Redraw();
    if (hasNativeWindow)
      if (RWindowSystem* system = GetWindowSystem())
      {
        system->SetSize(this, RPoint2D{newWidth, newHeight});
        OnWindowResized(oldSize, RPoint2D{width, height});
      }
    return;
  }
  // While the window isn't painting, only the numbers are stored.
  if (!window->painting)
    return;
  // Siblings share the space with an arranged control, so its parent has to be laid out again; a
  // free control only needs its own pass.
  if (arranged)
  {
    parent->FlagForLayout();
    parent->Invalidate();
  }
  else
  {
    FlagForLayout();
    parent->Invalidate();
  }
}

void RControl::Resize(int32_t newWidth, int32_t newHeight)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (newWidth == width && newHeight == height)
    return;
  const RPoint2D oldSize{width, height};
  if (!collapsed)
  {
    const bool painting = window->painting;
    window->painting = false;
    // Unlike SetSize, this holds the size to the minimum. For a window the screen limit comes last
    // and wins: minimum 400 with a limit of 300 gives 300, and ArrangeLayouts then scrolls the
    // rest.
    width = std::max(newWidth, minWidth);
    height = std::max(newHeight, minHeight);
    if (!parent)
    {
      const RPoint2D largest = GetLargestWindowSize();
      width = std::min(width, largest.x);
      height = std::min(height, largest.y);
    }
    window->painting = painting;
  }
  if (!parent && (oldSize.x != width || oldSize.y != height))
    OnWindowResized(oldSize, RPoint2D{width, height});
  if (window->painting)
    Redraw();
  else
    UpdatePlacement();
}

void RControl::SetCollapsed(bool value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (collapsed == value)
    return;
  collapsed = value;
  OnCollapsedChanged();
  // The group is a ring that leads back to this control. Members are set directly, since calling
  // SetCollapsed on them would walk the ring and start a layout pass for each one.
  for (RControl* member = collapseGroupNext; member && member != this; member = member->collapseGroupNext)
    if (member->collapsed != value)
    {
      member->collapsed = value;
      member->OnCollapsedChanged();
    }
  if (!window->painting)
    return;
  RSystemEvent event;
  event.type = RSystemEvent::CollapsedChanged;
  DispatchEvent(&event);
  if (parent)
  {
    parent->FlagForLayout();
    parent->Invalidate();
    return;
  }
  Redraw();
  if (hasNativeWindow)
    if (RWindowSystem* system = GetWindowSystem())
    {
      // The stored width and height don't change on collapsing, only the displayed size does, so
      // the same size is passed as old and new.
      const RPoint2D size{GetDisplayWidth(), GetDisplayHeight()};
      system->SetSize(this, size);
      OnWindowResized(size, size);
    }
}

void RControl::InvalidateMinimalSize()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Nothing is measured here; the window's minimal sizes are only marked as out of date.
  window->minimalSizesValid = false;
  Redraw();
}

void RControl::ApplyDefaultSize()
{
  if (RStyle* effective = GetStyle())
    effective->GetDefaultSize(this, width, height);
  // The minimum is cleared even without a style, in which case width and height stay as they are.
  minWidth = minHeight = 0;
}

void RControl::ApplyDefaultSizes()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (arranged && autoSize)
    if (RStyle* effective = GetStyle())
      effective->GetDefaultSize(this, width, height);
  for (RControl* child : children)
    child->ApplyDefaultSizes();
}

void RControl::AdaptSizes()
{
  // Children adapt first, because ComputeMinimalSize reads their current sizes.
  for (RControl* child : children)
    child->AdaptSizes();
  if (adaptSize)
    ComputeMinimalSize();
}

RRectangle RControl::GetScreenWorkArea(const RControl* control) const
{
  RWindowSystem* system = GetWindowSystem();
  if (!system)
    return RRectangle{0, 0, 1919, 1079};
  if (!control)
    return system->GetWorkArea(nullptr);
  const RRectangle r = control->GetRectangleInParent();
  // The centre decides, so a window that spans two screens belongs to the one that holds its
  // middle.
  const RPoint2D centre{RRectangleMiddleX(r), RRectangleMiddleY(r)};
  return system->GetWorkArea(&centre);
}

void RControl::MoveToScreenCenter()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const RRectangle work = GetScreenWorkArea(window->owner);
  const RPoint2D position{RClampToInt32(int64_t(RRectangleMiddleX(work)) - window->GetDisplayWidth() / 2),
                          RClampToInt32(int64_t(RRectangleMiddleY(work)) - window->GetDisplayHeight() / 2)};
  // With a native window only the window system is told; x and y are stored here just for a window
  // without one.
  if (RWindowSystem* system = GetWindowSystem(); system && window->hasNativeWindow)
    system->SetPosition(window, position);
  else
  {
    window->x = position.x;
    window->y = position.y;
  }
}

void RControl::SetScreenPosition(RPoint2D point)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RWindowSystem* system = GetWindowSystem();
  const RRectangle work = system ? system->GetWorkArea(&point) : RRectangle{0, 0, 1919, 1079};
  int64_t px = point.x;
  int64_t py = point.y;
  // The far edge is corrected first and the near edge last, so a window larger than the work area
  // keeps its top left corner in view. On 0 to 1919, a window 400 wide asked to 1700 moves to 1919
  // - 400 + 1 = 1520.
  if (px + window->GetDisplayWidth() - 1 > work.x2)
    px = int64_t(work.x2) - window->GetDisplayWidth() + 1;
  px = std::max<int64_t>(px, work.x1);
  if (py + window->GetDisplayHeight() - 1 > work.y2)
    py = int64_t(work.y2) - window->GetDisplayHeight() + 1;
  py = std::max<int64_t>(py, work.y1);
  const RPoint2D position{RClampToInt32(px), RClampToInt32(py)};
  if (system && window->hasNativeWindow)
    system->SetPosition(window, position);
  else
  {
    window->x = position.x;
    window->y = position.y;
  }
}

void RControl::UpdateFromNativeRectangle(bool resize)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RWindowSystem* system = GetWindowSystem();
  if (!system || !window->hasNativeWindow)
    return;
  const RRectangle r = system->GetRectangle(window);
  window->x = r.x1;
  window->y = r.y1;
  if (resize)
  {
    const int32_t w = RClampToInt32(RRectangleWidth(r));
    const int32_t h = RClampToInt32(RRectangleHeight(r));
    // A collapsed window's native size goes to the collapsed fields, so the size it opens with
    // isn't overwritten.
    if (window->collapsed)
    {
      if (window->collapsedWidth == w && window->collapsedHeight == h)
        return;
      window->collapsedWidth = w;
      window->collapsedHeight = h;
    }
    else
      window->SetSize(std::max(w, window->minWidth), std::max(h, window->minHeight));
  }
  window->Redraw();
}

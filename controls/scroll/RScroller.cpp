/*
 * Shows a container that may be larger than the control and moves it under a horizontal and a
 * vertical bar. A bar's notify reaches OnBarMoved, which redraws; the layout then turns the bar
 * positions into the container's negative offset. UpdateLayout also gives each shown bar its range
 * and page from the container's minimal size, with notify off so that a layout does not cause the
 * next one.
 */
#include "controls/scroll/RScroller.h"

#include <algorithm>

#include "controls/scroll/RContainer.h"
#include "controls/scroll/RScrollBar.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "io/RXmlItem.h"
#include "windowing/layout/RLayoutCorner.h"

RScroller::RScroller(RControl* parent, const RString& name, int32_t shownBars, RControlType type)
    : RControl(parent, name)
{
  tabStop = false;
  controlType = type;
  // The container scrolls: its extent never asks the scroller to grow.
  childrenDefineSize = false;
  auto* corner = new RLayoutCorner(this);
  horizontalBar = new RScrollBar(this, "hscrollbar", 1, 0, 100, 0, 10, 1);
  horizontalBar->increase = 16;
  horizontalBar->visible = (shownBars & 1) != 0;
  corner->bottomPart.AddControl(horizontalBar);
  verticalBar = new RScrollBar(this, "vscrollbar", 2, 0, 100, 0, 10, 1);
  verticalBar->increase = 16;
  verticalBar->visible = (shownBars & 2) != 0;
  corner->rightPart.AddControl(verticalBar);
  horizontalBar->OnNotify.AddHandler(this, &RScroller::OnBarMoved);
  verticalBar->OnNotify.AddHandler(this, &RScroller::OnBarMoved);
  if (RStyle* effective = GetStyle())
  {
    corner->spacing = effective->GetStdValue(StdValueScrollerlayoutspace);
    effective->GetDefaultSize(this, width, height);
  }
  container = new RContainer(this, "container");
  minWidth = minHeight = 0;
}

int32_t RScroller::OnBarMoved(ROnNotifyParams*)
{
  Redraw();
  return 0;
}

void RScroller::LoadFromXml(RXmlItem& item)
{
  RControl::LoadFromXml(item);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  horizontalBar->SetVisible(RLayoutReadInteger(item, "hscrollbar", horizontalBar->visible ? 1 : 0) != 0);
  verticalBar->SetVisible(RLayoutReadInteger(item, "vscrollbar", verticalBar->visible ? 1 : 0) != 0);
}

void RScroller::GetContentSize(int32_t& w, int32_t& h)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  // A shown bar makes up for missing room on its axis, so that axis asks for nothing; without the
  // bar the container's minimal size is what the scroller needs.
  w = horizontalBar->visible ? 0 : container->minWidth;
  h = verticalBar->visible ? 0 : container->minHeight;
}

void RScroller::UpdateLayout()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::UpdateLayout();
  if (!horizontalBar->visible && !verticalBar->visible)
    return;
  const int32_t w = RClampToInt32(std::max<int64_t>(RRectangleWidth(clientRect), 0));
  const int32_t h = RClampToInt32(std::max<int64_t>(RRectangleHeight(clientRect), 0));
  const int32_t contentWidth = std::max(container->minWidth, w);
  const int32_t contentHeight = std::max(container->minHeight, h);
  // The maximum is the content size itself: the last position leaves one pixel after it.
  if (horizontalBar->visible)
  {
    // With 500 pixels of content in a view of 200 the bar gets the range 0 to 500 and a page of
    // 200; position 120 then puts the container at x = -120. If the content fits, the reset brings
    // the position to 0 and the container back to the left edge.
    if (w < contentWidth)
      horizontalBar->SetRange(0, contentWidth, horizontalBar->position, w, false);
    else
      horizontalBar->ResetAndDisable(false);
    container->x = -horizontalBar->position;
    container->width = contentWidth;
  }
  else
    container->width = w;
  if (verticalBar->visible)
  {
    if (h < contentHeight)
      verticalBar->SetRange(0, contentHeight, verticalBar->position, h, false);
    else
      verticalBar->ResetAndDisable(false);
    container->y = -verticalBar->position;
    container->height = contentHeight;
  }
  else
    container->height = h;
}

void RScroller::Invalidate()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The container is null until the end of the constructor, so an invalidation raised while the
  // bars are set up finds nothing to measure.
  if (container)
    container->UpdateMinimalSizes();
  // Redraw's steps, without calling this operation again.
  RControl::Invalidate();
  if (visible)
    FlagForLayout();
}

int32_t RScroller::ProcessEvent(RSystemEvent* event)
{
  if (event->type == RSystemEvent::MouseWheel)
    return verticalBar->ProcessEvent(event);
  return RControl::ProcessEvent(event);
}

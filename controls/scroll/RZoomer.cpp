/*
 * Keeps a window of doubles inside a range and mirrors it in a scroll bar of whole units. The
 * zoom, position and range setters change position and pageSize freely and then call Update, which
 * clamps both and refreshes the bar, the buttons and the bound outputs. In the other direction a
 * move of the bar arrives in OnScrollBarMoved, is turned back into a double and goes through the
 * same Update. Changes are made under the tree lock in write mode.
 */
#include "controls/scroll/RZoomer.h"

#include <algorithm>
#include <cmath>

#include "controls/button/RButton.h"
#include "controls/RHelpText.h"
#include "controls/button/RXmlNumbers.h"
#include "controls/scroll/RScrollBar.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "io/RXmlItem.h"
#include "windowing/layout/RLayout.h"

namespace {

// A count of scroll units: values outside the bar's range (or not numbers) are brought into it.
int32_t ClampUnits(double units)
{
  // The negated test also catches NaN, which compares false with everything. Both limits are
  // settled before the cast, since converting an out-of-range double to an integer is undefined.
  if (!(units > 0))
    return 0;
  return units >= RZoomer::Units ? RZoomer::Units : int32_t(units);
}

}  // namespace

RZoomer::RZoomer(RControl* parent, const RString& name) : RControl(parent, name)
{
  controlType = ControlTypeEmpty;
  tabStop = false;
  if (RStyle* effective = GetStyle())
    effective->GetDefaultSize(this, width, height);
  minWidth = minHeight = 0;
}

RZoomer::RZoomer(RControl* parent, const RString& name, int32_t orientation, double newMinimum,
                 double newMaximum, double newMinimalPageSize, int32_t buttons)
    : RZoomer(parent, name)
{
  minimum = newMinimum;
  maximum = newMaximum;
  minimalPageSize = newMinimalPageSize;
  // The numbers must be in place before CreateChildren, because it ends with an Update that reads
  // them.
  position = newMinimum;
  pageSize = newMaximum - newMinimum;
  CreateChildren(orientation, buttons);
}

void RZoomer::CreateChildren(int32_t orientation, int32_t buttons)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // These bar numbers are placeholders; the Update at the end of this method replaces the range,
  // page, position and step.
  scrollBar = new RScrollBar(this, "ScrollBar", orientation, 0, 100, 0, 10, 1);
  scrollBar->useParentHelp = true;
  scrollBar->OnNotify.AddHandler(this, &RZoomer::OnScrollBarMoved);
  SetClientControl(scrollBar);
  if (buttons & ZoomDefaultButton)
    zoomDefaultButton = AddButton("ZoomDefault", StdIconZoomdefault, &RZoomer::OnZoomDefaultClicked);
  if (buttons & ZoomOutButton)
    zoomOutButton = AddButton("ZoomOut", StdIconZoomout, &RZoomer::OnZoomOutClicked);
  if (buttons & ZoomInButton)
    zoomInButton = AddButton("ZoomIn", StdIconZoomin, &RZoomer::OnZoomInClicked);
  Update(false);
}

// Needs the scroll bar to exist, since its orientation decides the side: buttons sit on the right
// of a horizontal bar and at the bottom of a vertical one.
RButton* RZoomer::AddButton(const char* buttonName, RStdIcon icon, int32_t (RZoomer::*handler)(ROnClickParams*))
{
  auto* button = new RButton(this, RString::FromText(buttonName), RSharedContentData(icon, 0));
  button->OnButtonClick.AddHandler(this, handler);
  button->useParentHelp = true;
  button->controlType = ControlTypeNobackground;
  button->tabStop = false;
  auto* side = new RLayoutSide(this, scrollBar->IsHorizontal() ? RLayoutSide::Right : RLayoutSide::Bottom);
  side->AddControl(button);
  return button;
}

void RZoomer::Update(bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const double range = maximum - minimum;
  // The page is settled first because the last allowed position depends on it. With the range 0 to
  // 1, a page of 0.25 and position 0.9, the position becomes 0.75. The lower limit is applied
  // last, so a minimal page larger than the range leaves the position at minimum.
  pageSize = std::min(range, pageSize);
  if (pageSize < minimalPageSize)
    pageSize = minimalPageSize;
  position = std::min(maximum - pageSize, position);
  if (position < minimum)
    position = minimum;
  // An empty range would divide by zero; a factor of 1 keeps the unit counts finite.
  const double k = std::fabs(range) < 1e-50 ? 1.0 : 1.0 / range;
  // The page is rounded and the position cut off: page 0.25 at position 0.75 of the range 0 to 1
  // gives 268435456 and 805306367 units, which together are exactly Units. A tiny page still gets
  // one unit.
  const int32_t pageUnits = std::max(ClampUnits(std::floor(pageSize * k * Units + 0.5)), 1);
  const int32_t positionUnits = ClampUnits(std::trunc((position - minimum) * k * Units));
  if (scrollBar)
  {
    // Notify stays off here, otherwise the bar would call OnScrollBarMoved, which runs Update
    // again.
    scrollBar->SetRange(0, Units, positionUnits, pageUnits, false);
    scrollBar->increase = ClampUnits(std::trunc(scrollStep * pageSize * k * Units));
  }
  if (zoomInButton)
    zoomInButton->SetEnabled(pageSize > minimalPageSize + 2.3e-308);
  const bool partial = range - 2.3e-308 > pageSize;
  if (zoomOutButton)
    zoomOutButton->SetEnabled(partial);
  if (zoomDefaultButton)
    zoomDefaultButton->SetEnabled(partial);
  // The bound doubles are written on every update, even when notify is false.
  if (startOutput)
    *startOutput = position;
  if (endOutput)
    *endOutput = pageSize + position;
  if (notify)
  {
    PostNotify();
    if (linkedControl)
      linkedControl->Invalidate();
  }
}

void RZoomer::ZoomIn(bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Uses the old page, so it must come before the page shrinks. With factor 0.8, position 0 and
  // page 1 become 0.1 and 0.8, and the centre stays at 0.5.
  position += (1 - zoomFactor) * pageSize * 0.5;
  pageSize *= zoomFactor;
  Update(notify);
}

void RZoomer::ZoomOut(bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Here the page grows first and the shift uses the new one: position 0.1 and page 0.8 return to
  // 0 and 1. Near an end of the range Update may still move the centre.
  pageSize /= zoomFactor;
  position -= pageSize * (1 - zoomFactor) * 0.5;
  Update(notify);
}

void RZoomer::ZoomInAt(double x, bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The distance from x to the start shrinks by the same factor as the page. For x = 0.25,
  // position 0 and page 1 become 0.05 and 0.8, so x stays a quarter of the way in.
  position = x - (x - position) * zoomFactor;
  pageSize *= zoomFactor;
  Update(notify);
}

void RZoomer::ZoomOutAt(double x, bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  pageSize /= zoomFactor;
  position = x - (x - position) / zoomFactor;
  Update(notify);
}

void RZoomer::ZoomDefault(bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  pageSize = maximum - minimum;
  position = minimum;
  Update(notify);
}

void RZoomer::SetZoom(double ratio, bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const double page = (maximum - minimum) * ratio;
  // The old centre less half of the new page. Position 0.2 with page 0.2 has its centre at 0.3; a
  // new page of 0.5 starts at 0.05.
  position = pageSize * 0.5 + position - page * 0.5;
  pageSize = page;
  Update(notify);
}

void RZoomer::SetPosition(double x, bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The comparison is with the clamped position, so a value beyond the end passes it each time and
  // notifies again, though the result is the same.
  if (x == position)
    return;
  position = x;
  Update(notify);
}

void RZoomer::SetPageSize(double size, bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (size == pageSize)
    return;
  pageSize = size;
  Update(notify);
}

void RZoomer::SetRange(double newMinimum, double newMaximum, double newPosition, double newPageSize, bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  minimum = newMinimum;
  maximum = newMaximum;
  position = newPosition;
  pageSize = newPageSize;
  Update(notify);
}

int32_t RZoomer::OnZoomInClicked(ROnClickParams*)
{
  ZoomIn(true);
  return 0;
}

int32_t RZoomer::OnZoomOutClicked(ROnClickParams*)
{
  ZoomOut(true);
  return 0;
}

int32_t RZoomer::OnZoomDefaultClicked(ROnClickParams*)
{
  ZoomDefault(true);
  return 0;
}

int32_t RZoomer::OnScrollBarMoved(ROnNotifyParams*)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Only the position is taken from the bar. The page keeps its double value and does not pick up
  // rounding from the units.
  position = minimum + scrollBar->position * (maximum - minimum) * (1.0 / Units);
  Update(true);
  return 0;
}

void RZoomer::LoadFromXml(RXmlItem& item)
{
  RControl::LoadFromXml(item);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  int32_t vertical = 1;
  ReadXmlInteger(item, "vertical", vertical);
  ReadXmlReal(item, "mmin", minimum);
  ReadXmlReal(item, "mmax", maximum);
  ReadXmlReal(item, "minpagesize", minimalPageSize);
  ReadXmlReal(item, "pagesize", pageSize);
  ReadXmlReal(item, "position", position);
  // The orientation matters only when the children are created; loading into a zoomer that has its
  // bar changes just the numbers.
  if (!scrollBar)
    CreateChildren(vertical != 0 ? 2 : 1, ZoomInButton | ZoomOutButton | ZoomDefaultButton);
  else
    Update(false);
}

void RZoomer::StoreHelpInfo(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RControl::StoreHelpInfo(item);
  RSetHelpTitle(item, "Zoomer", "Zoomer provides a simple way to zoom and move in an enlargeable view. ");
  for (const char* line :
       {"<control>Plus (+) button</control> zooms-in.", "<control>Minus (-) button</control> zooms-out.",
                           "<control>Slash (/) button</control> zooms to default ratio, which typically means full "
                           "zoom-out."})
    RAddHelpLine(item, line);
}

bool RZoomer::StoreState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RControl::StoreState(item);
  item.SetAttributeDouble(RString("mmin"), minimum);
  item.SetAttributeDouble(RString("mmax"), maximum);
  // The state uses the key "pos", while LoadFromXml reads "position"; LoadState must match this
  // one.
  item.SetAttributeDouble(RString("pos"), position);
  item.SetAttributeDouble(RString("pagesize"), pageSize);
  return true;
}

void RZoomer::LoadState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::LoadState(item);
  // Absent keys read the current value as six decimals; numbers that are not finite keep it.
  auto read = [&](const char* key, double current) {
    const double value =
        RString::ToReal(item.GetAttribute(RString::FromText(key), RString::FromReal(current, 6)));
    return std::isfinite(value) ? value : current;
  };
  const double page = read("pagesize", pageSize);
  const double start = read("pos", position);
  double high = read("mmax", maximum);
  double low = read("mmin", minimum);
  // A range that cannot be measured in doubles keeps the current one.
  if (!std::isfinite(high - low))
  {
    high = maximum;
    low = minimum;
  }
  SetRange(low, high, start, page, false);
}

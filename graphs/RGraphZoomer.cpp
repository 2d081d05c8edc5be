/*
 * Keeps a floating-point window over a range in step with a scroll bar that counts in integers.
 * The zoom and window methods alter start and page freely and leave it to Update to limit them,
 * move the bar and copy the result outside. Scrolling comes back through OnScroll, which sets
 * start and runs Update again.
 */
#include "graphs/RGraphZoomer.h"

#include <algorithm>
#include <cmath>

#include "controls/scroll/RScrollBar.h"
#include "foundation/RSynchronizationObjectGuard.h"

namespace {
constexpr int32_t BarUnits = 1073741823;  // 2^30 - 1
}

RGraphZoomer::RGraphZoomer(RControl* parent, const RString& name, int32_t kind, double minimum, double maximum,
                           double minimumPage)
    : RControl(parent, name), minimum(minimum), maximum(maximum), minimumPage(minimumPage), start(minimum),
      page(maximum - minimum)
{
  tabStop = false;
  controlType = ControlTypeEmpty;
  bar = new RScrollBar(this, "ScrollBar", kind, 0, 100, 0, 10, 1);
  SetClientControl(bar);
  bar->OnNotify.AddHandler(this, &RGraphZoomer::OnScroll);
  Update(false);
}

void RGraphZoomer::Update(bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const double full = maximum - minimum;
  // The page is limited first because the limit of start depends on it: in 0 to 10, start 9 with
  // page 4 becomes start 6. minimumPage wins over a narrower range, and start then stays at
  // minimum.
  page = std::max(std::min(page, full), minimumPage);
  start = std::max(std::min(start, maximum - page), minimum);
  const int32_t position = int32_t((start - minimum) / Width() * BarUnits);
  const int32_t pageUnits = std::max(1, int32_t(std::floor(page / Width() * BarUnits + 0.5)));
  // A notification from the bar during SetRange must not reach start, which would be replaced by
  // its value rounded to bar units.
  updating = true;
  bar->increase = std::max(1, int32_t(scrollStep * pageUnits));
  bar->SetRange(0, BarUnits, position, pageUnits, false);
  updating = false;
  if (outsideStart)
    *outsideStart = start;
  if (outsideEnd)
    *outsideEnd = start + page;
  if (notify)
    PostNotify();
}

void RGraphZoomer::ZoomIn()
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    // Uses the old page: start 0, page 1 become 0.1 and 0.8, centre still 0.5.
    start += (1.0 - zoomFactor) * page * 0.5;
    page *= zoomFactor;
  }
  Update(true);
}

void RGraphZoomer::ZoomOut()
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    page /= zoomFactor;
    // Uses the new page, which makes this the inverse of ZoomIn.
    start -= page * (1.0 - zoomFactor) * 0.5;
  }
  Update(true);
}

void RGraphZoomer::ZoomAbout(double v, bool in)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const double factor = in ? zoomFactor : 1.0 / zoomFactor;
  // Keeps v at the same fraction of the window, unless Update then has to limit it.
  start = v - (v - start) * factor;
  page *= factor;
  Update(false);
}

void RGraphZoomer::SetPageAboutCentre(double newPage)
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    const double centre = start + page * 0.5;
    page = newPage;
    start = centre - newPage * 0.5;
  }
  Update(true);
}

void RGraphZoomer::SetWindow(double newStart, double newPage)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  start = newStart;
  page = newPage;
  Update(false);
}

void RGraphZoomer::Step(int32_t direction)
{
  if (direction < 0)
    bar->ScrollLineBack(true);
  else
    bar->ScrollLineForward(true);
}

int32_t RGraphZoomer::OnScroll(ROnNotifyParams*)
{
  if (updating)
    return 0;
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    start = minimum + double(bar->position) * Width() / 1073741824.0;
  }
  Update(true);
  return 0;
}

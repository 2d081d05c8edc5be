#include "controls/button/RRepeaterButton.h"

#include <algorithm>

#include "foundation/RSynchronizationObjectGuard.h"

RRepeaterButton::RRepeaterButton(RControl* parent, const RString& name, const RSharedContentData& shown)
    : RButton(parent, name, shown)
{
}

void RRepeaterButton::OnPress(int32_t px, int32_t py)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  // The second of mouse and Enter held together neither clicks nor restarts the timing.
  if (HasFlag(FlagHeldByMouse) && HasFlag(FlagHeldByKey))
    return;
  Click(px, py);
  interval = firstDelay;
  StartTimer(interval);
}

void RRepeaterButton::OnRelease(int32_t, int32_t)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  // Held by the other input still, it goes on repeating.
  if (HasFlag(FlagHeldByMouse) || HasFlag(FlagHeldByKey))
    return;
  StopTimer();
}

void RRepeaterButton::OnTimer()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const RPoint2D point = GetMousePositionInWindow();
  Click(point.x, point.y);
  interval = std::max(int32_t(interval * 0.9), minimumInterval);
  StartTimer(interval);
}

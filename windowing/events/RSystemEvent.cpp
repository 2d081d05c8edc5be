/*
 * Translates Windows wheel deltas and mouse-message flags into the event's own steps and state
 * bits.
 */
#include "windowing/events/RSystemEvent.h"

int32_t RSystemEvent::GetWheelSteps() const
{
  // Division drops the remainder: 300 gives 2 steps, while -60 falls through and gives -1.
  if (wheelDelta >= 120 || wheelDelta <= -120)
    return wheelDelta / 120;
  return wheelDelta > 0 ? 1 : wheelDelta < 0 ? -1 : 0;
}

uint8_t RSystemEvent::StateFromMouseFlags(uint64_t flags, bool alt)
{
  uint8_t state = 0;
  if (flags & 0x0001)
    state |= LeftButton;
  if (flags & 0x0010)
    state |= MiddleButton;
  if (flags & 0x0002)
    state |= RightButton;
  if (flags & 0x0008)
    state |= Ctrl;
  if (flags & 0x0004)
    state |= Shift;
  if (alt)
    state |= Alt;
  return state;
}

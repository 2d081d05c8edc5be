#include "foundation/REventTarget.h"

#include "foundation/REvent.h"
#include "foundation/REventSystemLock.h"

REventTarget::~REventTarget()
{
  REventSystemLock lock;
  // Each event removes this target's entries and then unlists itself.
  while (!events.IsEmpty())
  {
    REventBase* event = events[0];
    const int32_t before = events.GetCount();
    event->RemoveHandlersOf(this);
    if (events.GetCount() == before && !events.IsEmpty() && events[0] == event)
      events.RemoveAt(0);
  }
  events.Clear();
}

void REventTarget::AddEvent(REventBase* event)
{
  REventSystemLock lock;
  for (REventBase* listed : events)
    if (listed == event)
      return;
  events.Add(event);
}

void REventTarget::RemoveEvent(REventBase* event)
{
  REventSystemLock lock;
  for (int32_t i = 0; i < events.GetCount(); ++i)
    if (events[i] == event)
    {
      events.RemoveAt(i);
      return;
    }
}

int32_t REventTarget::GetEventCount()
{
  REventSystemLock lock;
  return events.GetCount();
}

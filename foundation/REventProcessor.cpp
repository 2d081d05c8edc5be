#include "foundation/REventProcessor.h"

#include "foundation/REvent.h"
#include "foundation/REventSystemLock.h"

REventProcessor::REventProcessor() = default;

REventProcessor::~REventProcessor()
{
  REventSystemLock lock;
  queue.Clear();
}

void REventProcessor::Notify()
{
}

void REventProcessor::Enqueue(REventBase* event)
{
  REventSystemLock lock;
  queue.Add(event);
}

void REventProcessor::RemoveEvent(REventBase* event)
{
  REventSystemLock lock;
  for (int32_t i = 0; i < queue.GetCount();)
  {
    if (queue[i] == event)
      queue.RemoveAt(i);
    else
      ++i;
  }
}

void REventProcessor::DispatchEvents()
{
  for (;;)
  {
    REventBase* event;
    {
      REventSystemLock lock;
      if (queue.IsEmpty())
        return;
      event = queue[0];
      queue.RemoveAt(0);
    }
    event->Dispatch();
  }
}

#include "foundation/REventProcessor.h"

#include <cstdlib>

#include "foundation/REvent.h"
#include "foundation/REventSystemLock.h"

REventProcessor::REventProcessor() = default;

REventProcessor::~REventProcessor()
{
  REventSystemLock lock;
  queue.Clear();
}

void REventProcessor::OnEventPosted()
{
}

REventProcessor& REventProcessor::Global()
{
  // Never destroyed, so that events destroyed at exit can still unlist themselves; the exit
  // hook frees the queue's storage.
  static REventProcessor* const processor = [] {
    auto* made = new REventProcessor;
    std::atexit([] { Global().ClearQueue(); });
    return made;
  }();
  return *processor;
}

void REventProcessor::ClearQueue()
{
  REventSystemLock lock;
  queue.Clear();
}

int32_t REventProcessor::GetQueuedCount()
{
  REventSystemLock lock;
  return queue.GetCount();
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

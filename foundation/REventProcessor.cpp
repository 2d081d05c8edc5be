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
  head = 0;
}

void REventProcessor::CompactQueue()
{
  if (head == queue.GetCount())
  {
    queue.SetCount(0);
    head = 0;
  }
  else if (head >= 64 && head * 2 >= queue.GetCount())
  {
    queue.RemoveFirst(head);
    head = 0;
  }
}

int32_t REventProcessor::GetQueuedCount()
{
  REventSystemLock lock;
  return queue.GetCount() - head;
}

void REventProcessor::Enqueue(REventBase* event)
{
  REventSystemLock lock;
  queue.Add(Entry{event, nextSequence++});
}

void REventProcessor::RemoveEvent(REventBase* event)
{
  REventSystemLock lock;
  int32_t kept = head;
  for (int32_t i = head; i < queue.GetCount(); ++i)
    if (queue[i].event != event)
      queue[kept++] = queue[i];
  queue.SetCount(kept);
  CompactQueue();
}

bool REventProcessor::DispatchEvents(std::chrono::steady_clock::time_point until)
{
  uint64_t end;
  {
    REventSystemLock lock;
    end = nextSequence;
  }
  bool ran = false;
  for (;;)
  {
    REventBase* event;
    {
      REventSystemLock lock;
      if (head == queue.GetCount())
        return false;
      // One record at least, however late.
      if (queue[head].sequence >= end || (ran && std::chrono::steady_clock::now() >= until))
        return true;
      event = queue[head++].event;
      CompactQueue();
    }
    ran = true;
    event->Dispatch();
  }
}

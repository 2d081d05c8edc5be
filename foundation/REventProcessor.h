#pragma once

#include <chrono>

#include "foundation/RList.h"
#include "foundation/RObject.h"

class REventBase;

// Queue of posted events; the GUI thread drains it. An event is listed once for every
// record it has posted here.
class REventProcessor : public RObject
{
public:
  REventProcessor();
  ~REventProcessor() override;
  REventProcessor(const REventProcessor&) = delete;
  REventProcessor& operator=(const REventProcessor&) = delete;

  // Hook called by a finished thread right after it has posted its notification; does
  // nothing here. [any thread]
  virtual void OnEventPosted();

  // The process-wide processor that the GUI thread drains; it lives until process exit.
  static REventProcessor& Global();

  // [any thread]
  void Enqueue(REventBase* event);
  // Removes every occurrence of the event. [any thread]
  void RemoveEvent(REventBase* event);
  // Number of queued occurrences. [any thread]
  int32_t GetQueuedCount();
  // The longest a drain on a host's call runs before the host's loop has its turn again.
  static constexpr std::chrono::milliseconds Slice{20};

  // Runs what was queued when it began, in posting order, until the time given; what the
  // handlers post meanwhile and what is left at that time wait for the next call, so a busy
  // poster cannot hold the caller. An exception from a handler leaves the rest queued. True
  // when records are left queued. [GUI thread]
  bool DispatchEvents(std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max());

private:
  struct Entry
  {
    REventBase* event;
    uint64_t sequence;
  };

  void ClearQueue();
  // Drops the taken entries before the head once they are the larger part.
  void CompactQueue();

  // Guarded by the event-system lock: the entries from head on are queued, in order.
  RList<Entry> queue;
  int32_t head = 0;
  uint64_t nextSequence = 0;
};

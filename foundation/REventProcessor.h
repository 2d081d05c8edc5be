#pragma once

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
  // Runs the queue in posting order, including what the handlers post meanwhile; an
  // exception from a handler leaves the rest queued. [GUI thread]
  void DispatchEvents();

private:
  void ClearQueue();

  RList<REventBase*> queue;  // guarded by the event-system lock
};

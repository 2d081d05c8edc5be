#pragma once

#include "foundation/RList.h"
#include "foundation/RObject.h"

class REventBase;

// Base of every object that event handlers call. It remembers the events that hold a
// handler entry of it, so that its destruction detaches it from all of them.
class REventTarget : public RObject
{
public:
  REventTarget() = default;
  REventTarget(const REventTarget&) = delete;
  REventTarget& operator=(const REventTarget&) = delete;
  // Removes this target's entries from every event that holds one; none of its handlers
  // is called afterwards. [any thread]
  ~REventTarget() override;

  // Lists the event unless it is listed already. [any thread]
  void AddEvent(REventBase* event);
  // Unlists the event; an absent event is no error. [any thread]
  void RemoveEvent(REventBase* event);
  // Number of events that hold an entry of this target. [any thread]
  int32_t GetEventCount();

private:
  RList<REventBase*> events;  // guarded by the event-system lock
};

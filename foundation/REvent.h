#pragma once

#include <bit>

#include "foundation/REventProcessor.h"
#include "foundation/REventSystemLock.h"
#include "foundation/REventTarget.h"
#include "foundation/RList.h"

// An event source: a handler list and the records posted for the GUI thread.
class REventBase : public REventTarget
{
public:
  // Runs the handlers for the oldest posted record; throws "Index out of range." when
  // none is posted. [GUI thread]
  virtual void Dispatch() = 0;
  // Drops every posted record and its queued occurrences. [any thread]
  virtual void CancelPending() = 0;
};

// Handler entry that holds nothing but the call: the target, a member operation of the
// target's class taking a pointer to the parameter record, and the invoker that calls it.
struct RHandlerNoAdditionals
{
  using Handler = void (REventTarget::*)();
  using Invoker = void (*)(REventTarget* target, Handler handler, void* parameters);

  // Calls the handler, stored as C's R (C::*)(P*), on the target; the result is dropped.
  template <class C, class R, class P>
  static void Invoke(REventTarget* target, Handler handler, void* parameters)
  {
    const auto call = std::bit_cast<R (C::*)(P*)>(handler);
    (static_cast<C*>(target)->*call)(static_cast<P*>(parameters));
  }

  template <class T, class C, class R, class P>
  static RHandlerNoAdditionals Make(T* target, R (C::*handler)(P*))
  {
    C* object = target;
    static_assert(sizeof(handler) == sizeof(Handler));
    return {object, std::bit_cast<Handler>(handler), &Invoke<C, R, P>};
  }

  REventTarget* target;
  Handler handler;
  Invoker invoker;
};

// P is the parameter record, whose first field is the delivering processor (none when sent
// at once); H the handler entry kind.
template <class P, class H>
class REvent : public REventBase
{
public:
  REvent() = default;
  REvent(const REvent&) = delete;
  REvent& operator=(const REvent&) = delete;
  // No queued occurrence survives the event.
  ~REvent() override
  {
    REventSystemLock lock;
    if (processor != nullptr)
      processor->RemoveEvent(this);
  }

  // Appends {target, handler, invoker}; a pair added twice is called twice. [any thread]
  template <class T, class C, class R>
  void AddHandler(T* target, R (C::*handler)(P*))
  {
    const H entry = H::Make(target, handler);
    REventSystemLock lock;
    handlers.Add(entry);
  }

  // Without handlers nothing is stored and the result is false. Otherwise the record is
  // kept with the processor as its first field and the event queued there. [any thread]
  bool Post(REventProcessor* target, const P& record)
  {
    REventSystemLock lock;
    if (handlers.IsEmpty())
      return false;
    processor = target;
    P copy = record;
    copy.processor = target;
    posted.Add(copy);
    target->Enqueue(this);
    return true;
  }

  void Dispatch() override
  {
    P record;
    int32_t count;
    {
      REventSystemLock lock;
      record = posted[0];
      posted.RemoveAt(0);
      count = handlers.GetCount();
    }
    for (int32_t i = 0; i < count; ++i)
    {
      H entry;
      {
        REventSystemLock lock;
        if (i >= handlers.GetCount())
          break;
        entry = handlers[i];
      }
      entry.invoker(entry.target, entry.handler, &record);
    }
  }

  void CancelPending() override
  {
    REventSystemLock lock;
    if (posted.IsEmpty())
      return;
    processor->RemoveEvent(this);
    posted.Clear();
  }

  // Processor of the latest Post; guarded by the event-system lock like both lists.
  REventProcessor* processor = nullptr;
  RList<H> handlers;
  RList<P> posted;
};

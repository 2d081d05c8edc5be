#pragma once

#include <atomic>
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
  // Removes every handler entry of the target. [any thread]
  virtual void RemoveHandlersOf(REventTarget* target) = 0;
};

// The walks over one handler list that are running (on any thread, nested or not). A
// removal moves their positions so that no later entry is skipped; the list's destruction
// tells them to stop. Guarded by the event-system lock.
class RHandlerWalks
{
public:
  struct Walk
  {
    int32_t next = 0;
    int32_t end = -1;  // -1: the count is read again before every call
    bool gone = false;  // the list was destroyed by a handler
    Walk* outer = nullptr;
  };

  void Begin(Walk& walk)
  {
    walk.outer = head;
    head = &walk;
  }
  void End(Walk& walk)
  {
    if (walk.gone)
      return;
    for (Walk** link = &head; *link != nullptr; link = &(*link)->outer)
      if (*link == &walk)
      {
        *link = walk.outer;
        return;
      }
  }
  // The entry at index was removed.
  void Removed(int32_t index)
  {
    for (Walk* walk = head; walk != nullptr; walk = walk->outer)
    {
      if (index < walk->next)
        --walk->next;
      if (walk->end >= 0 && index < walk->end)
        --walk->end;
    }
  }
  // The list is being destroyed.
  void Abandon()
  {
    for (Walk* walk = head; walk != nullptr; walk = walk->outer)
      walk->gone = true;
    head = nullptr;
  }

private:
  Walk* head = nullptr;
};

// Calls visit(entry) for the entries of a live list, one at a time, reading each entry
// under the lock and calling without it: an entry removed meanwhile (its target destroyed,
// say) is never called, an entry added meanwhile is called unless the count was fixed, and
// a list destroyed by a handler ends the walk. True when a visit answered true.
template <class Entry, class Visit>
bool RWalkHandlers(RList<Entry>& entries, RHandlerWalks& walks, bool fixedCount, Visit visit)
{
  RHandlerWalks::Walk walk;
  {
    REventSystemLock lock;
    walk.end = fixedCount ? entries.GetCount() : -1;
    walks.Begin(walk);
  }
  struct Ender
  {
    RHandlerWalks& walks;
    RHandlerWalks::Walk& walk;
    ~Ender()
    {
      REventSystemLock lock;
      walks.End(walk);
    }
  } ender{walks, walk};
  bool any = false;
  for (;;)
  {
    Entry entry;
    {
      REventSystemLock lock;
      if (walk.gone)
        return any;
      const int32_t limit = walk.end >= 0 ? walk.end : entries.GetCount();
      if (walk.next >= limit)
        return any;
      entry = entries[walk.next++];
    }
    if (visit(entry))
      any = true;
  }
}

// Removes every entry of the target from a handler list, moving the running walks; true
// when one was removed. The caller holds the event-system lock.
template <class Entry>
bool RRemoveEntriesOf(RList<Entry>& entries, RHandlerWalks& walks, const REventTarget* target)
{
  bool removed = false;
  for (int32_t i = 0; i < entries.GetCount();)
  {
    if (entries[i].target == target)
    {
      entries.RemoveAt(i);
      walks.Removed(i);
      removed = true;
    }
    else
      ++i;
  }
  return removed;
}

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

  // Whether the entry answers the record, and the record made ready for its call.
  template <class P>
  static bool Answers(const RHandlerNoAdditionals&, const P&)
  {
    return true;
  }
  template <class P>
  static bool Prepare(const RHandlerNoAdditionals&, P&)
  {
    return true;
  }
  // The record as it is queued.
  template <class P>
  static void Store(P&)
  {
  }

  void Call(void* parameters) const { invoker(target, handler, parameters); }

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
  // No queued occurrence survives the event, no target keeps it listed, and a walk over
  // its handlers that runs meanwhile stops. Queued records are destroyed with it.
  ~REvent() override
  {
    REventSystemLock lock;
    UnlistFromProcessors();
    walks.Abandon();
    for (const H& entry : handlers)
      entry.target->RemoveEvent(this);
  }

  // Appends {target, handler, invoker}; a pair added twice is called twice. [any thread]
  template <class T, class C, class R>
  void AddHandler(T* target, R (C::*handler)(P*))
  {
    AddHandlerEntry(H::Make(target, handler));
  }

  // Appends a copy of an entry, its invoker as it is. [any thread]
  void AddHandlerEntry(const H& entry)
  {
    REventSystemLock lock;
    handlers.Add(entry);
    entry.target->AddEvent(this);
  }

  void RemoveHandlersOf(REventTarget* target) override
  {
    REventSystemLock lock;
    if (RRemoveEntriesOf(handlers, walks, target))
      target->RemoveEvent(this);
  }

  // [any thread]
  bool HasHandlers()
  {
    REventSystemLock lock;
    return !handlers.IsEmpty();
  }
  int32_t GetHandlerCount()
  {
    REventSystemLock lock;
    return handlers.GetCount();
  }
  int32_t GetPostedCount()
  {
    REventSystemLock lock;
    return posted.GetCount() - postedHead;
  }

  // Without an entry that answers the record nothing is stored and the result is false.
  // Otherwise the record is kept with the processor as its first field and the event
  // queued there. [any thread]
  bool Post(REventProcessor* target, const P& record)
  {
    REventSystemLock lock;
    return PostHeld(target, record);
  }
  // Post, only when the event-system lock is free at once: -1 when another thread held it,
  // else 1 when the record was queued and 0 when no entry answers it. [audio thread]
  int32_t TryPost(REventProcessor* target, const P& record) { return TryLockAndPost(target, record, false); }

  // Post for an event whose newest record says all (a refresh, the latest learn): while one of
  // its records still waits at that processor, the new record takes its place instead of
  // queuing behind it, so a poster faster than the GUI thread keeps one record queued, not a
  // growing list. [any thread]
  bool PostLatest(REventProcessor* target, const P& record)
  {
    REventSystemLock lock;
    return PostHeld(target, record, true);
  }
  // PostLatest, only when the event-system lock is free at once; results as TryPost's.
  // [audio thread]
  int32_t TryPostLatest(REventProcessor* target, const P& record) { return TryLockAndPost(target, record, true); }

private:
  // The try posts' work, under the event-system lock only when it is free at once.
  int32_t TryLockAndPost(REventProcessor* target, const P& record, bool latest)
  {
    REventSystemLock lock{REventSystemLock::OnlyTry{}};
    if (!lock.IsHeld())
      return -1;
    return PostHeld(target, record, latest) ? 1 : 0;
  }

  // Post's work under the event-system lock; a latest record replaces the newest waiting one
  // of the same processor.
  bool PostHeld(REventProcessor* target, const P& record, bool latest = false)
  {
    bool answered = false;
    for (const H& entry : handlers)
      if (H::Answers(entry, record))
      {
        answered = true;
        break;
      }
    if (!answered)
      return false;
    processor = target;
    P copy = record;
    copy.processor = target;
    H::Store(copy);
    if (latest && postedHead < posted.GetCount() && posted[posted.GetCount() - 1].processor == target)
    {
      posted[posted.GetCount() - 1] = copy;
      return true;
    }
    posted.Add(copy);
    target->Enqueue(this);
    return true;
  }

public:
  // Calls every handler at once with the record, the count read again before every call, so
  // a handler added by a handler runs in the same call. True when a handler ran. [GUI thread]
  bool Send(P record)
  {
    return RWalkHandlers(handlers, walks, false, [&](const H& entry) {
      if (!H::Prepare(entry, record))
        return false;
      entry.Call(&record);
      return true;
    });
  }

  // Fires the record again on this event as it arrived: posted with its processor, or sent.
  // Registered as a handler on another event, it chains the two.
  bool Forward(P* record)
  {
    if (record->processor != nullptr)
      return Post(record->processor, *record);
    return Send(*record);
  }

  // The number of entries is fixed before the first call; a handler added meanwhile waits for
  // the next record. [GUI thread]
  void Dispatch() override
  {
    P record;
    {
      REventSystemLock lock;
      record = posted[postedHead];
      if (++postedHead == posted.GetCount())
      {
        posted.SetCount(0);
        postedHead = 0;
      }
      else if (postedHead >= 64 && postedHead * 2 >= posted.GetCount())
      {
        posted.RemoveFirst(postedHead);
        postedHead = 0;
      }
    }
    RWalkHandlers(handlers, walks, true, [&](const H& entry) {
      if (!H::Prepare(entry, record))
        return false;
      entry.Call(&record);
      return true;
    });
  }

  void CancelPending() override
  {
    REventSystemLock lock;
    if (posted.GetCount() == postedHead)
      return;
    UnlistFromProcessors();
    posted.Clear();
    postedHead = 0;
  }

protected:
  // Every processor a pending record was posted to stops listing the event.
  void UnlistFromProcessors()
  {
    if (processor != nullptr)
      processor->RemoveEvent(this);
    for (int32_t i = postedHead; i < posted.GetCount(); ++i)
    {
      REventProcessor* const other = posted[i].processor;
      bool seen = other == nullptr || other == processor;
      for (int32_t j = postedHead; j < i && !seen; ++j)
        seen = posted[j].processor == other;
      if (!seen)
        other->RemoveEvent(this);
    }
  }

  // Processor of the latest Post; guarded by the event-system lock like both lists.
  REventProcessor* processor = nullptr;
  RList<H> handlers;
  // The records from postedHead on are pending, oldest first.
  RList<P> posted;
  int32_t postedHead = 0;
  RHandlerWalks walks;
};

// A plain handler list that is only ever called at once. Its targets know of it through an
// inner tracker, so a target destroyed while registered leaves the list.
template <class P, class H>
class RCallback : public RObject
{
public:
  RCallback() : tracker(*this) {}
  RCallback(const RCallback&) = delete;
  RCallback& operator=(const RCallback&) = delete;
  ~RCallback() override
  {
    REventSystemLock lock;
    walks.Abandon();
    for (const H& entry : handlers)
      entry.target->RemoveEvent(&tracker);
  }

  // [any thread]
  template <class T, class C, class R>
  void AddHandler(T* target, R (C::*handler)(P*))
  {
    const H entry = H::Make(target, handler);
    REventSystemLock lock;
    handlers.Add(entry);
    handlerCount.store(handlers.GetCount(), std::memory_order_release);
    entry.target->AddEvent(&tracker);
  }

  // [any thread]
  virtual void RemoveHandlersOf(REventTarget* target)
  {
    REventSystemLock lock;
    if (RRemoveEntriesOf(handlers, walks, target))
    {
      handlerCount.store(handlers.GetCount(), std::memory_order_release);
      target->RemoveEvent(&tracker);
    }
  }

  int32_t GetHandlerCount()
  {
    REventSystemLock lock;
    return handlers.GetCount();
  }

  // Calls every handler at once, the count read again before every call. A callback
  // without handlers is passed by without the lock. [GUI thread]
  void Send(P record)
  {
    if (handlerCount.load(std::memory_order_acquire) == 0)
      return;
    RWalkHandlers(handlers, walks, false, [&](const H& entry) {
      entry.Call(&record);
      return true;
    });
  }

private:
  // What the targets list: it hands their removal to the callback.
  class Tracker : public REventBase
  {
  public:
    explicit Tracker(RCallback& owner) : owner(owner) {}
    void Dispatch() override {}
    void CancelPending() override {}
    void RemoveHandlersOf(REventTarget* target) override { owner.RemoveHandlersOf(target); }

  private:
    RCallback& owner;
  };

  RList<H> handlers;  // guarded by the event-system lock
  // The handlers' count, written under the event-system lock, read by Send without it.
  std::atomic<int32_t> handlerCount{0};
  RHandlerWalks walks;
  Tracker tracker;
};

// The general notification record.
struct ROnNotifyParams
{
  REventProcessor* processor;
  REventTarget* sender;
};

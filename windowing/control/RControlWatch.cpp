#include "windowing/control/RControlWatch.h"

#include <mutex>
#include <vector>

#include "foundation/RERWLock.h"

namespace {

struct Watches
{
  std::mutex mutex;
  RControlWatch* first = nullptr;
};

Watches& AllWatches()
{
  static Watches* const watches = new Watches;
  return *watches;
}

// The watches of this thread, and the locks of windows deleted under them.
thread_local int32_t threadWatches = 0;
thread_local std::vector<RERWLock*>* retiredLocks = nullptr;

} // namespace

RControlWatch::RControlWatch(const RControl* watched) : control(watched)
{
  Watches& watches = AllWatches();
  std::lock_guard<std::mutex> lock(watches.mutex);
  next = watches.first;
  if (next)
    next->previous = this;
  watches.first = this;
  ++threadWatches;
}

RControlWatch::~RControlWatch()
{
  {
    Watches& watches = AllWatches();
    std::lock_guard<std::mutex> lock(watches.mutex);
    if (previous)
      previous->next = next;
    else
      watches.first = next;
    if (next)
      next->previous = previous;
  }
  if (--threadWatches == 0 && retiredLocks)
  {
    std::vector<RERWLock*>* const locks = retiredLocks;
    retiredLocks = nullptr;
    for (RERWLock* retired : *locks)
      delete retired;
    delete locks;
  }
}

void RControlWatch::NoticeDeleted(const RControl* deleted)
{
  Watches& watches = AllWatches();
  std::lock_guard<std::mutex> lock(watches.mutex);
  for (RControlWatch* w = watches.first; w; w = w->next)
    if (w->control == deleted)
      w->gone.store(true, std::memory_order_release);
}

void RControlWatch::RetireLock(RERWLock* lock)
{
  if (!lock)
    return;
  if (threadWatches == 0)
  {
    delete lock;
    return;
  }
  if (!retiredLocks)
    retiredLocks = new std::vector<RERWLock*>;
  retiredLocks->push_back(lock);
}

#pragma once

#include <mutex>

#include "foundation/RSynchronizer.h"

// A re-entrant critical section: the holder may enter again and leaves as often as it entered.
class RLock final : public RSynchronizer
{
public:
  RLock();
  ~RLock();
  RLock(const RLock&) = delete;
  RLock& operator=(const RLock&) = delete;

  // A time-out of 0 only tries (1 when busy); any other waits without limit and gives 0.
  // [any thread]
  int32_t Acquire(int32_t timeout) override
  {
    if (timeout == 0)
      return section.try_lock() ? 0 : 1;
    section.lock();
    return 0;
  }
  // [any thread]
  void Release() override { section.unlock(); }

private:
  std::recursive_mutex section;
};

// Scoped hold of an RLock, inline and without the virtual calls of RSynchronizerGuard, for paths
// that take a lock once per audio block.
class RLockGuard
{
public:
  explicit RLockGuard(RLock& lock) : held(lock) { held.Acquire(-1); }
  ~RLockGuard() { held.Release(); }
  RLockGuard(const RLockGuard&) = delete;
  RLockGuard& operator=(const RLockGuard&) = delete;

private:
  RLock& held;
};

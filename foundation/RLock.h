#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/RSynchronizer.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
// ThreadSanitizer is told of the lock's operations, so that it checks lock order as for any mutex.
#define KELVANE_TSAN_MUTEX(operation, ...) __tsan_mutex_##operation(__VA_ARGS__)
#define KELVANE_TSAN_TRY_FLAGS(tried, failed) \
  (((tried) ? __tsan_mutex_try_lock : 0u) | ((failed) ? __tsan_mutex_try_lock_failed : 0u))
#else
#define KELVANE_TSAN_MUTEX(operation, ...) ((void)0)
#endif

// A re-entrant critical section: the holder may enter again and leaves as often as it entered.
// Entering a free lock and leaving it are one atomic operation each, inline; a thread that finds
// it held sleeps on the state word until the holder leaves.
class RLock final : public RSynchronizer
{
public:
  RLock();
  ~RLock();
  RLock(const RLock&) = delete;
  RLock& operator=(const RLock&) = delete;

  // Told, on the waiting thread, of every acquire that found the lock held by another thread
  // and slept until it was free: the lock and the nanoseconds waited. Tests set it; unset, it
  // costs only the waiting path one load. [any thread]
  using WaitObserver = void (*)(const RLock* lock, int64_t nanoseconds);
  static std::atomic<WaitObserver> waitObserver;

  // A time-out of 0 only tries (1 when busy); any other waits without limit and gives 0.
  // [any thread]
  int32_t Acquire(int32_t timeout) override
  {
    KELVANE_TSAN_MUTEX(pre_lock, this, KELVANE_TSAN_TRY_FLAGS(timeout == 0, false));
    const void* self = __builtin_thread_pointer();
    if (owner.load(std::memory_order_relaxed) != self)
    {
      int32_t expected = Free;
      if (!state.compare_exchange_strong(expected, Held, std::memory_order_acquire, std::memory_order_relaxed))
      {
        if (timeout == 0)
        {
          KELVANE_TSAN_MUTEX(post_lock, this, KELVANE_TSAN_TRY_FLAGS(true, true), 0);
          return 1;
        }
        WaitUntilFree();
      }
      owner.store(self, std::memory_order_relaxed);
    }
    ++depth;
    KELVANE_TSAN_MUTEX(post_lock, this, KELVANE_TSAN_TRY_FLAGS(timeout == 0, false), 0);
    return 0;
  }
  // [any thread]
  void Release() override
  {
    KELVANE_TSAN_MUTEX(pre_unlock, this, 0);
    if (--depth == 0)
    {
      owner.store(nullptr, std::memory_order_relaxed);
      if (state.exchange(Free, std::memory_order_release) == Contended)
        WakeOneWaiter();
    }
    KELVANE_TSAN_MUTEX(post_unlock, this, 0);
  }

private:
  enum : int32_t
  {
    Free = 0,
    Held = 1,
    Contended = 2  // held, and a thread may be sleeping on it
  };
  // Takes the lock, sleeping while another thread holds it.
  void WaitUntilFree();
  void WakeOneWaiter();

  std::atomic<int32_t> state{Free};
  // The holding thread (its thread pointer), null when free: only the holder ever finds
  // itself here. [any thread]
  std::atomic<const void*> owner{nullptr};
  int32_t depth = 0;  // entries of the holder, guarded by the lock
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

// Scoped try of an RLock: holds it when it was free or already this thread's, and never waits.
// A null lock is never held. [any thread]
class RLockTryGuard
{
public:
  explicit RLockTryGuard(RLock* lock) : held(lock != nullptr && lock->Acquire(0) == 0 ? lock : nullptr) {}
  ~RLockTryGuard()
  {
    if (held != nullptr)
      held->Release();
  }
  RLockTryGuard(const RLockTryGuard&) = delete;
  RLockTryGuard& operator=(const RLockTryGuard&) = delete;

  bool IsHeld() const { return held != nullptr; }

private:
  RLock* held;
};

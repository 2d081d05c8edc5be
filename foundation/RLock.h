#pragma once

#include <atomic>
#include <cassert>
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
// Entering a free lock is one atomic operation, inline. Leaving it is a plain store: a thread
// that is about to sleep on the lock first makes every other thread of the process pass a full
// barrier (the kernel's membarrier), so that any holder's leaving either shows it the lock free
// or sees it waiting and wakes it. Where the kernel refuses that barrier, leaving fences instead.
//
// Two locks may share one state word, each owning a half of it: a thread may then take both in
// one atomic operation and leave both with one store (TryAcquireBoth, ReleaseBoth), as an audio
// block does with the locks it tries.
class RLock final : public RSynchronizer
{
public:
  // The state of two locks, declared before them; each lock takes one half (0 or 1).
  struct SharedWord
  {
    std::atomic<uint64_t> bits{0};
  };

  RLock();
  RLock(SharedWord& word, int32_t half);
  ~RLock();
  RLock(const RLock&) = delete;
  RLock& operator=(const RLock&) = delete;

  // Told, on the waiting thread, of every acquire that found the lock held by another thread
  // and slept until it was free: the lock and the nanoseconds waited. Tests set it; unset, it
  // costs only the waiting path one load. [any thread]
  using WaitObserver = void (*)(const RLock* lock, int64_t nanoseconds);
  static std::atomic<WaitObserver> waitObserver;

  // True while the calling thread holds the lock. [any thread]
  bool IsHeldByThisThread() const
  {
    return owner.load(std::memory_order_relaxed) == __builtin_thread_pointer();
  }

  // A time-out of 0 only tries (1 when busy); any other waits without limit and gives 0.
  // [any thread]
  int32_t Acquire(int32_t timeout) override
  {
    KELVANE_TSAN_MUTEX(pre_lock, this, KELVANE_TSAN_TRY_FLAGS(timeout == 0, false));
    const void* self = __builtin_thread_pointer();
    if (owner.load(std::memory_order_relaxed) != self)
    {
      if (!TryTake())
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
      // Only the holder writes a held half; the partner of a shared word may change its own.
      if (Shared())
        word->fetch_and(~(uint64_t(Held) << shift), std::memory_order_release);
      else
        word->store(Free, std::memory_order_release);
      WakeAfterLeaving(this);
    }
    KELVANE_TSAN_MUTEX(post_unlock, this, 0);
  }

  // Takes both locks of one shared word in one atomic operation when neither is held, by this
  // thread or another; otherwise takes nothing and gives false. [any thread]
  static bool TryAcquireBoth(RLock& first, RLock& second)
  {
    assert(first.word == second.word && first.shift != second.shift);
    // A free word is neither lock held, by this thread or another.
    uint64_t expected = 0;
    // ThreadSanitizer hears of one lock after the other: its brackets must not nest.
    KELVANE_TSAN_MUTEX(pre_lock, &first, __tsan_mutex_try_lock);
    const bool taken = first.word->compare_exchange_strong(expected, Held | (uint64_t(Held) << 32),
                                                           std::memory_order_acquire, std::memory_order_relaxed);
    KELVANE_TSAN_MUTEX(post_lock, &first, KELVANE_TSAN_TRY_FLAGS(true, !taken), 0);
    KELVANE_TSAN_MUTEX(pre_lock, &second, __tsan_mutex_try_lock);
    KELVANE_TSAN_MUTEX(post_lock, &second, KELVANE_TSAN_TRY_FLAGS(true, !taken), 0);
    if (!taken)
      return false;
    const void* self = __builtin_thread_pointer();
    first.owner.store(self, std::memory_order_relaxed);
    second.owner.store(self, std::memory_order_relaxed);
    first.depth = 1;
    second.depth = 1;
    return true;
  }
  // Leaves both locks taken by TryAcquireBoth, each entered once more than left since.
  // [the thread that took them]
  static void ReleaseBoth(RLock& first, RLock& second)
  {
    assert(first.depth == 1 && second.depth == 1);
    KELVANE_TSAN_MUTEX(pre_unlock, &second, 0);
    KELVANE_TSAN_MUTEX(post_unlock, &second, 0);
    KELVANE_TSAN_MUTEX(pre_unlock, &first, 0);
    first.depth = 0;
    second.depth = 0;
    first.owner.store(nullptr, std::memory_order_relaxed);
    second.owner.store(nullptr, std::memory_order_relaxed);
    first.word->store(Free, std::memory_order_release);  // both halves are this thread's
    WakeAfterLeaving(&first, &second);
    KELVANE_TSAN_MUTEX(post_unlock, &first, 0);
  }

private:
  enum : uint32_t
  {
    Free = 0,
    Held = 1
  };
  // One atomic operation while the lock is free; a try of a held shared lock needs none.
  bool TryTake()
  {
    const uint64_t mine = uint64_t(Held) << shift;
    uint64_t expected = Shared() ? word->load(std::memory_order_relaxed) : 0;
    while ((expected & mine) == 0)
      if (word->compare_exchange_weak(expected, expected | mine, std::memory_order_acquire, std::memory_order_relaxed))
        return true;
    return false;
  }
  // True when a sleeper's barrier stands in for the leaving thread's fence: asked once.
  static bool SleepersBarrierOthers()
  {
    static const bool registered = RegisterBarrier();
    return registered;
  }
  static bool RegisterBarrier();
  // After a lock was left: wakes a sleeper of each lock given. The store that left comes before
  // the counts are read: in the processor by the sleepers' barrier (the signal fence keeps the
  // compiler from moving it), or else by reading each count with a full-barrier operation.
  template <class... Locks>
  static void WakeAfterLeaving(Locks*... locks)
  {
    if (SleepersBarrierOthers())
    {
      std::atomic_signal_fence(std::memory_order_seq_cst);
      ((locks->sleepers.load(std::memory_order_relaxed) != 0 ? locks->WakeOneSleeper() : void()), ...);
    }
    else
      ((locks->sleepers.fetch_add(0, std::memory_order_seq_cst) != 0 ? locks->WakeOneSleeper() : void()), ...);
  }
  // Takes the lock, sleeping while another thread holds it.
  void WaitUntilFree();
  void WakeOneSleeper();
  // This lock's half of the state word, as the kernel waits on it.
  uint32_t* Half() const;

  // Whether the state word is another lock's partner too.
  bool Shared() const { return word != &ownWord.bits; }

  SharedWord ownWord;
  std::atomic<uint64_t>* word;
  uint32_t shift;  // 0 or 32: the lock's half
  // Threads that may sleep on the lock, counted before their barrier. [any thread]
  std::atomic<int32_t> sleepers{0};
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

// When the emulated locks give the processor away. A yield hands the rest of the time slice to
// any other runnable thread of the machine, which on a loaded processor costs a whole slice of
// milliseconds, so a release yields only while another thread waits for the object. The
// suite counts the calling thread's yields by standing in for sched_yield.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/RERWLock.h"
#include "foundation/RLock.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "support/ThreadTestSupport.h"

namespace {
thread_local int64_t yields = 0;
} // namespace

// Every sched_yield of this program and of the libraries it loads, counted per thread.
extern "C" int sched_yield() noexcept
{
  ++yields;
  return int(syscall(SYS_sched_yield));
}

namespace {

constexpr uint32_t Shared = RERWLock::Shared;
constexpr uint32_t Exclusive = RERWLock::Exclusive;

TEST(RSynchronizationObjectYield, ALockNobodyWaitsForIsTakenAndFreedWithoutYielding)
{
  RERWLock lock;
  yields = 0;
  for (int32_t i = 0; i < 100; ++i)
  {
    ASSERT_EQ(lock.Acquire(Shared, -1), 0);
    ASSERT_EQ(lock.Acquire(Exclusive, 1000), 0);  // the only reader upgrades
    lock.Release(Exclusive);
    lock.Release(Shared);
    RSynchronizationObjectGuard guard(&lock, Exclusive, -1);
  }
  EXPECT_EQ(yields, 0);
}

// Whether a thread that holds nothing could take the lock for reading now; a waiting writer
// holds new readers back.
bool FreeForReading(RERWLock& lock)
{
  int32_t result = -1;
  std::thread probe([&] {
    result = lock.Acquire(Shared, 0);
    if (result == 0)
      lock.Release(Shared | RSynchronizationObject::NoYieldOnFree);
  });
  probe.join();
  return result == 0;
}

thread_local int64_t innerLockWaits = 0;

void CountInnerLockWait(const RLock*, int64_t)
{
  ++innerLockWaits;
}

// The holder's release still yields while a thread polls for the object, so the waiter can take
// it at once; the waiter's own polls yield between them. A release that finds the waiter holding
// the inner lock may also yield while it waits for it, so only a release that took the inner
// lock at once shows its own yield alone; rounds repeat until one did.
TEST(RSynchronizationObjectYield, AReleaseYieldsToAThreadThatWaits)
{
  RLock::waitObserver = CountInnerLockWait;
  for (const int32_t timeout : {-1, 60000})
  {
    SCOPED_TRACE(timeout);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool uncontended = false;
    while (!uncontended && std::chrono::steady_clock::now() < deadline)
    {
      RERWLock lock;
      ASSERT_EQ(lock.Acquire(Shared, -1), 0);
      std::atomic<int64_t> waiterYields{0};
      std::atomic<bool> acquired{false};
      std::thread waiter([&] {
        yields = 0;
        if (lock.Acquire(Exclusive, timeout) == 0)
        {
          acquired = true;
          lock.Release(Exclusive | RSynchronizationObject::NoYieldOnFree);
        }
        waiterYields = yields;
      });
      EXPECT_TRUE(WaitUntil([&] { return !FreeForReading(lock); }));
      yields = 0;
      innerLockWaits = 0;
      lock.Release(Shared);
      const int64_t releaseYields = yields;
      uncontended = innerLockWaits == 0;
      if (uncontended)
        EXPECT_EQ(releaseYields, 1);
      else
        EXPECT_GE(releaseYields, 1);
      waiter.join();
      EXPECT_TRUE(acquired);
      EXPECT_GT(waiterYields, 0);
    }
    EXPECT_TRUE(uncontended);
  }
  RLock::waitObserver = nullptr;
}

// A wait that ends, by time-out or by taking the object, leaves no waiter behind: later releases
// of a lock nobody waits for do not yield.
TEST(RSynchronizationObjectYield, AnEndedWaitLeavesNoWaiterBehind)
{
  RERWLock lock;
  ASSERT_EQ(lock.Acquire(Shared, -1), 0);
  std::thread([&] { EXPECT_EQ(lock.Acquire(Exclusive, 0), 1); }).join();
  std::thread([&] { EXPECT_EQ(lock.Acquire(Exclusive, 30), 1); }).join();
  yields = 0;
  lock.Release(Shared);
  EXPECT_EQ(yields, 0);

  ASSERT_EQ(lock.Acquire(Shared, -1), 0);
  std::thread waiter([&] {
    EXPECT_EQ(lock.Acquire(Exclusive, -1), 0);
    lock.Release(Exclusive | RSynchronizationObject::NoYieldOnFree);
  });
  EXPECT_TRUE(WaitUntil([&] { return !FreeForReading(lock); }));
  lock.Release(Shared);
  waiter.join();
  yields = 0;
  for (const uint32_t mode : {Shared, Exclusive})
  {
    ASSERT_EQ(lock.Acquire(mode, -1), 0);
    lock.Release(mode);
  }
  EXPECT_EQ(yields, 0);
}

} // namespace

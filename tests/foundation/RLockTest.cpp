#include "foundation/RLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "support/ThreadTestSupport.h"

namespace {

// Acquire(0) from another thread: 0 when the lock was free (it is released again).
int32_t TryFromOtherThread(RLock& lock)
{
  int32_t result = -1;
  std::thread other([&] {
    result = lock.Acquire(0);
    if (result == 0)
      lock.Release();
  });
  other.join();
  return result;
}

TEST(RLock, HolderEntersAgainAndMustLeaveAsOften)
{
  RLock lock;
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(lock.Acquire(i == 1 ? 0 : -1), 0);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(TryFromOtherThread(lock), 1) << "after " << i << " releases";
    lock.Release();
  }
  EXPECT_EQ(TryFromOtherThread(lock), 0);
}

TEST(RLock, OnlyTimeOutZeroTriesOthersWaitUntilFree)
{
  struct Case
  {
    int32_t timeout;
    int32_t result;
    bool waits;
  };
  const Case cases[] = {{0, 1, false}, {5, 0, true}, {-1, 0, true}, {1, 0, true}};
  for (const Case& c : cases)
  {
    RLock lock;
    std::atomic<bool> held{false};
    std::atomic<bool> releaseNow{false};
    std::thread holder([&] {
      lock.Acquire(-1);
      held = true;
      WaitUntil([&] { return releaseNow.load(); });
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      lock.Release();
    });
    ASSERT_TRUE(WaitUntil([&] { return held.load(); }));
    releaseNow = true;
    const auto start = std::chrono::steady_clock::now();
    const int32_t result = lock.Acquire(c.timeout);
    const long long elapsed = ElapsedMs(start);
    if (result == 0)
      lock.Release();
    holder.join();
    EXPECT_EQ(result, c.result) << "time-out " << c.timeout;
    if (c.waits)
      EXPECT_GE(elapsed, 30) << "time-out " << c.timeout;
    else
      EXPECT_LT(elapsed, 30) << "time-out " << c.timeout;
  }
}

TEST(RLock, ConcurrentNestedUpdatesAreNotLost)
{
  RLock lock;
  long long shared = 0;
  std::atomic<bool> stop{false};
  std::vector<long long> done(4, 0);
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&, w] {
      while (!stop.load(std::memory_order_relaxed))
      {
        lock.Acquire(-1);
        lock.Acquire(w % 2 == 0 ? -1 : 7);
        const long long seen = shared;
        shared = seen + 1;
        lock.Release();
        lock.Release();
        ++done[w];
      }
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  stop = true;
  for (std::thread& t : workers)
    t.join();
  long long total = 0;
  for (long long n : done)
  {
    EXPECT_GT(n, 0);
    total += n;
  }
  EXPECT_EQ(shared, total);
}

// The wait observer hears of an acquire that slept on another thread's hold, with about the
// time the holder kept it, and of nothing else: not a try, not a free lock, not re-entry.
std::atomic<int32_t> gObservedWaits{0};
std::atomic<int64_t> gObservedNanoseconds{0};
const RLock* gObservedLock = nullptr;

void ObserveWait(const RLock* lock, int64_t nanoseconds)
{
  if (lock != gObservedLock)
    return;
  gObservedWaits.fetch_add(1);
  gObservedNanoseconds.store(nanoseconds);
}

TEST(RLock, WaitObserverHearsOnlyOfWaitsOnAnotherThreadsHold)
{
  RLock lock;
  gObservedLock = &lock;
  gObservedWaits = 0;
  RLock::waitObserver.store(&ObserveWait);
  lock.Acquire(-1);
  lock.Acquire(-1);
  lock.Release();
  lock.Release();
  EXPECT_EQ(TryFromOtherThread(lock), 0);
  EXPECT_EQ(gObservedWaits.load(), 0);

  // A round: another thread holds the lock for 50 ms while this one tries, then waits. A
  // loaded machine may let the hold end before the wait begins, so rounds repeat until one
  // wait is seen.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int64_t longest = 0;
  while (gObservedWaits.load() == 0 && std::chrono::steady_clock::now() < deadline)
  {
    std::atomic<bool> held{false};
    std::thread holder([&] {
      lock.Acquire(-1);
      held = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      lock.Release();
    });
    ASSERT_TRUE(WaitUntil([&] { return held.load(); }));
    EXPECT_EQ(lock.Acquire(0), 1);
    EXPECT_EQ(gObservedWaits.load(), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(lock.Acquire(-1), 0);
    longest = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    lock.Release();
    holder.join();
  }
  RLock::waitObserver.store(nullptr);
  ASSERT_EQ(gObservedWaits.load(), 1);
  EXPECT_GT(gObservedNanoseconds.load(), 0);
  EXPECT_LE(gObservedNanoseconds.load(), longest);
}

} // namespace

#include "foundation/RLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "support/ThreadTestSupport.h"

namespace {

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

// Two locks over one state word, as the audio block's plug-in and processing locks.
struct LockPair
{
  RLock::SharedWord word;
  RLock first{word, 0};
  RLock second{word, 1};
};

TEST(RLock, PairIsTakenInOneStepAndLeftInOne)
{
  LockPair pair;
  ASSERT_TRUE(RLock::TryAcquireBoth(pair.first, pair.second));
  EXPECT_EQ(TryFromOtherThread(pair.first), 1);
  EXPECT_EQ(TryFromOtherThread(pair.second), 1);
  // The holder may still enter either again, as a block's product does.
  ASSERT_EQ(pair.second.Acquire(-1), 0);
  pair.second.Release();
  RLock::ReleaseBoth(pair.first, pair.second);
  EXPECT_EQ(TryFromOtherThread(pair.first), 0);
  EXPECT_EQ(TryFromOtherThread(pair.second), 0);
}

// Either lock held, by another thread or by this one: the pair takes nothing, and the other lock
// stays free for anyone; both work as single locks afterwards.
TEST(RLock, PairTakesNothingWhenEitherIsHeld)
{
  struct Case
  {
    bool heldIsFirst;
    bool byThisThread;
  };
  const Case cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  for (const Case& c : cases)
  {
    LockPair pair;
    RLock& held = c.heldIsFirst ? pair.first : pair.second;
    RLock& other = c.heldIsFirst ? pair.second : pair.first;
    TestActor actor;
    if (c.byThisThread)
      ASSERT_EQ(held.Acquire(-1), 0);
    else
      ASSERT_EQ(actor.Call([&] { return held.Acquire(-1); }), 0);
    EXPECT_FALSE(RLock::TryAcquireBoth(pair.first, pair.second)) << c.heldIsFirst << c.byThisThread;
    EXPECT_EQ(TryFromOtherThread(other), 0) << "the other lock was left taken";
    if (c.byThisThread)
      held.Release();
    else
      ASSERT_EQ(actor.Call([&] {
                  held.Release();
                  return 0;
                }),
                0);
    ASSERT_EQ(other.Acquire(0), 0);
    ASSERT_EQ(held.Acquire(0), 0);
    held.Release();
    other.Release();
    ASSERT_TRUE(RLock::TryAcquireBoth(pair.first, pair.second));
    RLock::ReleaseBoth(pair.first, pair.second);
  }
}

// Threads asleep on each lock of a pair wake when the pair is left; each lock wakes its own.
TEST(RLock, SleepersOnBothLocksOfAPairWakeWhenItIsLeft)
{
  LockPair pair;
  ASSERT_TRUE(RLock::TryAcquireBoth(pair.first, pair.second));
  std::atomic<int32_t> entered{0};
  std::vector<std::thread> sleepers;
  for (int32_t k = 0; k < 4; ++k)
    sleepers.emplace_back([&, k] {
      RLock& lock = k % 2 == 0 ? pair.first : pair.second;
      lock.Acquire(-1);
      entered.fetch_add(1);
      lock.Release();
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let them fall asleep
  EXPECT_EQ(entered.load(), 0);
  RLock::ReleaseBoth(pair.first, pair.second);
  const bool allEntered = WaitUntil([&] { return entered.load() == 4; }, 10000);
  EXPECT_TRUE(allEntered) << entered.load() << " of 4 woke";
  if (!allEntered)
    std::abort();  // a sleeper left asleep would hang the join
  for (std::thread& t : sleepers)
    t.join();
}

// Holders leave with a plain store; threads that must wait sleep. Under heavy contention of a
// single lock and of a pair, taken alone and together, no update is lost and no sleeper is left
// asleep: every thread finishes its rounds well within the deadline.
TEST(RLock, ContendedLocksLoseNoUpdateAndLeaveNoSleeperAsleep)
{
  RLock single;
  LockPair pair;
  RLock* const locks[3] = {&single, &pair.first, &pair.second};
  long long counts[3] = {};
  constexpr int32_t kThreads = 6;
  constexpr int32_t kRounds = 4000;
  std::atomic<long long> expected[3] = {};
  std::atomic<int32_t> finished{0};
  std::vector<std::thread> workers;
  for (int32_t w = 0; w < kThreads; ++w)
    workers.emplace_back([&, w] {
      uint32_t state = 977u * uint32_t(w + 1);
      long long mine[3] = {};
      for (int32_t round = 0; round < kRounds; ++round)
      {
        state = state * 1664525u + 1013904223u;
        const uint32_t pick = (state >> 16) % 4;
        if (pick == 3)
        {
          // The pair, as a block takes it, or one after the other when that fails.
          const bool both = RLock::TryAcquireBoth(pair.first, pair.second);
          if (!both)
          {
            pair.first.Acquire(-1);
            pair.second.Acquire(-1);
          }
          ++counts[1];
          ++counts[2];
          if (both)
            RLock::ReleaseBoth(pair.first, pair.second);
          else
          {
            pair.second.Release();
            pair.first.Release();
          }
          ++mine[1];
          ++mine[2];
          continue;
        }
        RLock& lock = *locks[pick];
        if (lock.Acquire((state >> 8) % 2 == 0 ? 0 : -1) != 0)
          lock.Acquire(-1);
        ++counts[pick];
        lock.Release();
        ++mine[pick];
      }
      for (int32_t k = 0; k < 3; ++k)
        expected[k].fetch_add(mine[k]);
      finished.fetch_add(1);
    });
  const bool allFinished = WaitUntil([&] { return finished.load() == kThreads; }, 60000);
  EXPECT_TRUE(allFinished) << finished.load() << " of " << kThreads << " threads finished";
  if (!allFinished)
    std::abort();  // a sleeper left asleep would hang the join
  for (std::thread& t : workers)
    t.join();
  for (int32_t k = 0; k < 3; ++k)
    EXPECT_EQ(counts[k], expected[k].load()) << "lock " << k;
}

} // namespace

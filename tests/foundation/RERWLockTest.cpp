#include "foundation/RERWLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "foundation/RException.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "support/RStringPrint.h"
#include "support/ThreadTestSupport.h"

namespace {

constexpr uint32_t Shared = RERWLock::Shared;
constexpr uint32_t Exclusive = RERWLock::Exclusive;

class RERWLockTest : public ::testing::Test
{
protected:
  std::function<int32_t()> Acquire(uint32_t mode, int32_t timeout)
  {
    return [this, mode, timeout] { return lock.Acquire(mode, timeout); };
  }
  std::function<int32_t()> Release(uint32_t mode)
  {
    return [this, mode] {
      lock.Release(mode);
      return 0;
    };
  }
  // Posts a blocking exclusive acquisition and returns once it waits, which shows in
  // new readers being held back.
  std::shared_ptr<TestActor::Task> PostWaitingWriter(TestActor& actor)
  {
    auto task = actor.Post(Acquire(Exclusive, -1));
    EXPECT_TRUE(WaitUntil([&] { return !FreeFor(Shared); }));
    return task;
  }
  // Whether a thread that holds nothing could take the mode right now.
  bool FreeFor(uint32_t mode)
  {
    TestActor probe;
    const int32_t result = probe.Call(Acquire(mode, 0));
    if (result == 0)
      probe.Call(Release(mode));
    return result == 0;
  }

  RERWLock lock;
  TestActor a;
  TestActor b;
  TestActor c;
};

TEST_F(RERWLockTest, ReadersHoldTogether)
{
  ASSERT_EQ(a.Call(Acquire(Shared, -1)), 0);
  EXPECT_EQ(b.Call(Acquire(Shared, 0)), 0);
  EXPECT_EQ(c.Call(Acquire(Shared, 0)), 0);
  EXPECT_FALSE(FreeFor(Exclusive));
  for (TestActor* reader : {&a, &b, &c})
    reader->Call(Release(Shared));
  EXPECT_TRUE(FreeFor(Exclusive));
}

TEST_F(RERWLockTest, WriterIsAloneAndTheGuardTimesOutWithTheMessage)
{
  ASSERT_EQ(a.Call(Acquire(Exclusive, -1)), 0);
  for (const uint32_t mode : {Shared, Exclusive})
    for (const int32_t timeout : {0, 30})
    {
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(b.Call(Acquire(mode, timeout)), 1) << "mode " << mode << " time-out " << timeout;
      EXPECT_GE(ElapsedMs(start), timeout - 5);
    }

  const int32_t thrown = b.Call([this] {
    try
    {
      RSynchronizationObjectGuard guard(&lock, Shared, 10);
      return 0;
    }
    catch (const RException& e)
    {
      EXPECT_EQ(e.GetMessage(), "Could not acquire emulated synchronization object.");
      EXPECT_EQ(e.GetSource(), "");
      EXPECT_EQ(e.GetCode(), 0);
      return 1;
    }
  });
  EXPECT_EQ(thrown, 1);

  a.Call(Release(Exclusive));
  // The failed guard neither holds nor released anything: the lock is entirely free.
  EXPECT_TRUE(FreeFor(Exclusive));
}

TEST_F(RERWLockTest, BothModesAreReentrantForTheWriter)
{
  // Mode words the writer stacks up; bit 30 only suppresses the yield on release.
  const uint32_t holds[] = {Exclusive, Shared, Exclusive | RSynchronizationObject::NoYieldOnFree, Shared, Exclusive};
  for (const uint32_t mode : holds)
    ASSERT_EQ(a.Call(Acquire(mode, 0)), 0) << mode;
  for (int i = 4; i >= 0; --i)
  {
    EXPECT_FALSE(FreeFor(Shared)) << "holds left " << i + 1;
    a.Call(Release(holds[i]));
  }
  EXPECT_TRUE(FreeFor(Shared));
  EXPECT_TRUE(FreeFor(Exclusive));
}

TEST_F(RERWLockTest, WaitingWriterGoesBeforeNewReadersButNotBeforeHolders)
{
  ASSERT_EQ(a.Call(Acquire(Shared, -1)), 0);
  const auto writer = PostWaitingWriter(b);
  EXPECT_FALSE(writer->done.load());

  EXPECT_EQ(c.Call(Acquire(Shared, 30)), 1) << "a new reader waits behind the writer";
  EXPECT_EQ(a.Call(Acquire(Shared, 0)), 0) << "a holder reads again at once";

  a.Call(Release(Shared));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(writer->done.load()) << "one shared hold is left";
  a.Call(Release(Shared));
  ASSERT_TRUE(writer->Wait());
  EXPECT_EQ(writer->result.load(), 0);
  b.Call(Release(Exclusive));
  EXPECT_TRUE(FreeFor(Shared));
}

TEST_F(RERWLockTest, ReaderUpgradesOnceTheOtherReaderLeaves)
{
  ASSERT_EQ(a.Call(Acquire(Shared, -1)), 0);
  ASSERT_EQ(b.Call(Acquire(Shared, -1)), 0);
  const auto upgrade = PostWaitingWriter(a);
  EXPECT_FALSE(upgrade->done.load());

  b.Call(Release(Shared));
  ASSERT_TRUE(upgrade->Wait());
  EXPECT_EQ(upgrade->result.load(), 0);
  EXPECT_FALSE(FreeFor(Shared));

  a.Call(Release(Exclusive));
  EXPECT_FALSE(FreeFor(Exclusive)) << "the reader's own shared hold remains";
  a.Call(Release(Shared));
  EXPECT_TRUE(FreeFor(Exclusive));
}

TEST_F(RERWLockTest, TwoReadersUpgradingTakeTurns)
{
  ASSERT_EQ(a.Call(Acquire(Shared, -1)), 0);
  ASSERT_EQ(b.Call(Acquire(Shared, -1)), 0);
  // Each upgrades, then gives everything back.
  const auto upgradeAndLeave = [this] {
    const int32_t result = lock.Acquire(Exclusive, -1);
    lock.Release(Exclusive);
    lock.Release(Shared);
    return result;
  };
  const auto first = a.Post(upgradeAndLeave);
  const auto second = b.Post(upgradeAndLeave);
  ASSERT_TRUE(first->Wait());
  ASSERT_TRUE(second->Wait());
  EXPECT_EQ(first->result.load(), 0);
  EXPECT_EQ(second->result.load(), 0);
  EXPECT_TRUE(FreeFor(Exclusive));
}

TEST_F(RERWLockTest, ExpiredExclusiveRequestLeavesNoTrace)
{
  for (const int32_t timeout : {0, 20, -5})
  {
    ASSERT_EQ(a.Call(Acquire(Shared, -1)), 0);
    ASSERT_EQ(b.Call(Acquire(Shared, -1)), 0);
    EXPECT_EQ(b.Call(Acquire(Exclusive, timeout)), 1) << timeout;
    // Had b's request stayed counted, a's request would now see every reader waiting.
    EXPECT_EQ(a.Call(Acquire(Exclusive, 20)), 1) << timeout;
    // And no writer is left waiting in front of new readers.
    EXPECT_TRUE(FreeFor(Shared)) << timeout;
    a.Call(Release(Shared));
    b.Call(Release(Shared));
    EXPECT_TRUE(FreeFor(Exclusive)) << timeout;
  }
}

TEST(RSynchronizationObjectGuard, NullObjectHoldsNothing)
{
  RSynchronizationObjectGuard guard(nullptr, RERWLock::Exclusive, 0);
}

TEST(RSynchronizationObjectGuard, HoldsTheModeForItsScope)
{
  RERWLock lock;
  TestActor other;
  const auto tryShared = [&] {
    return other.Call([&] {
      const int32_t result = lock.Acquire(RERWLock::Shared, 0);
      if (result == 0)
        lock.Release(RERWLock::Shared);
      return result;
    });
  };
  {
    RSynchronizationObjectGuard guard(&lock, RERWLock::Exclusive);
    EXPECT_EQ(tryShared(), 1);
  }
  EXPECT_EQ(tryShared(), 0);
}

// Readers check that the writers' two fields agree; writers, some by upgrading from a
// read, bump both. Bounded in time.
TEST(RERWLockStress, NoTornReadsNoLostUpdatesNoDeadlock)
{
  RERWLock lock;
  long long first = 0;
  long long second = 0;
  std::atomic<bool> stop{false};
  std::atomic<long long> torn{0};
  std::vector<long long> writes(3, 0);
  std::vector<long long> reads(4, 0);
  std::vector<std::thread> threads;
  for (int r = 0; r < 4; ++r)
    threads.emplace_back([&, r] {
      while (!stop.load(std::memory_order_relaxed))
      {
        RSynchronizationObjectGuard outer(&lock, RERWLock::Shared);
        RSynchronizationObjectGuard nested(&lock, RERWLock::Shared);
        if (first != second)
          ++torn;
        ++reads[r];
      }
    });
  for (int w = 0; w < 3; ++w)
    threads.emplace_back([&, w] {
      while (!stop.load(std::memory_order_relaxed))
      {
        const bool upgrade = (writes[w] + w) % 2 == 0;
        if (upgrade)
          lock.Acquire(RERWLock::Shared, -1);
        {
          RSynchronizationObjectGuard guard(&lock, RERWLock::Exclusive);
          RSynchronizationObjectGuard reread(&lock, RERWLock::Shared);
          ++first;
          std::this_thread::yield();
          ++second;
        }
        if (upgrade)
          lock.Release(RERWLock::Shared);
        ++writes[w];
      }
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  stop = true;
  for (std::thread& t : threads)
    t.join();

  long long totalWrites = 0;
  for (long long n : writes)
  {
    EXPECT_GT(n, 0);
    totalWrites += n;
  }
  for (long long n : reads)
    EXPECT_GT(n, 0);
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(first, totalWrites);
  EXPECT_EQ(second, totalWrites);
}

} // namespace

#include "foundation/RSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/ThreadTestSupport.h"

namespace {

TEST(RSemaphore, CountsReleasesAndTimesOut)
{
  RSemaphore semaphore(0, 2147483647, 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(semaphore.Acquire(30), 1);
  EXPECT_GE(ElapsedMs(start), 25);

  for (int i = 0; i < 3; ++i)
    semaphore.Release();
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(semaphore.Wait(0), 0) << i;
  EXPECT_EQ(semaphore.Acquire(0), 1);
}

TEST(RSemaphore, CountStopsAtItsMaximum)
{
  RSemaphore semaphore(0, 2, 1);
  for (int i = 0; i < 5; ++i)
    semaphore.Release();
  EXPECT_EQ(semaphore.Acquire(0), 0);
  EXPECT_EQ(semaphore.Acquire(0), 0);
  EXPECT_EQ(semaphore.Acquire(0), 1);
}

TEST(RSemaphore, WaitWithFlagZeroLeavesTheSignalSet)
{
  struct Case
  {
    int32_t flag;
    int32_t second;
  };
  for (const Case c : {Case{1, 1}, Case{0, 0}})
  {
    RSemaphore semaphore(0, 2147483647, c.flag);
    semaphore.Release();
    EXPECT_EQ(semaphore.Wait(0), 0);
    EXPECT_EQ(semaphore.Wait(0), c.second) << "flag " << c.flag;
  }
}

TEST(RSemaphore, ReleaseWakesAWaiterBeforeItsTimeOut)
{
  RSemaphore semaphore;
  std::atomic<int32_t> result{-1};
  long long elapsed = 0;
  std::thread waiter([&] {
    const auto start = std::chrono::steady_clock::now();
    result = semaphore.Wait(20000);
    elapsed = ElapsedMs(start);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  semaphore.Release();
  waiter.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_LT(elapsed, 5000);
}

} // namespace

#include "foundation/RMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/ThreadTestSupport.h"

namespace {

TEST(RMutex, OwnerAcquiresAgainOthersWaitUpToTheTimeOut)
{
  RMutex mutex;
  ASSERT_EQ(mutex.Acquire(-1), 0);
  ASSERT_EQ(mutex.Acquire(0), 0);

  struct Case
  {
    int32_t timeout;
    long long minimumMs;
  };
  for (const Case c : {Case{0, 0}, Case{40, 35}})
  {
    int32_t result = -1;
    long long elapsed = 0;
    std::thread other([&] {
      const auto start = std::chrono::steady_clock::now();
      result = mutex.Acquire(c.timeout);
      elapsed = ElapsedMs(start);
    });
    other.join();
    EXPECT_EQ(result, 1) << "time-out " << c.timeout;
    EXPECT_GE(elapsed, c.minimumMs) << "time-out " << c.timeout;
  }

  mutex.Release();
  std::atomic<int32_t> result{-1};
  std::thread waiter([&] {
    result = mutex.Acquire(5000);
    if (result == 0)
      mutex.Release();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(result.load(), -1) << "one hold is still left";
  mutex.Release();
  waiter.join();
  EXPECT_EQ(result.load(), 0);
}

} // namespace

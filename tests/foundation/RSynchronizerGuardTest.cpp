#include "foundation/RSynchronizerGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/RException.h"
#include "foundation/RLock.h"
#include "foundation/RMutex.h"
#include "foundation/RSemaphore.h"
#include "support/RStringPrint.h"
#include "support/ThreadTestSupport.h"

namespace {

// Records calls and answers Acquire with a fixed result.
struct RecordingSynchronizer : RSynchronizer
{
  explicit RecordingSynchronizer(int32_t result) : result(result) {}
  int32_t Acquire(int32_t timeout) override
  {
    ++acquires;
    lastTimeout = timeout;
    return result;
  }
  void Release() override { ++releases; }

  int32_t result;
  int acquires = 0;
  int releases = 0;
  int32_t lastTimeout = 0;
};

TEST(RSynchronizerGuard, HoldsForItsScope)
{
  RecordingSynchronizer synchronizer(0);
  {
    RSynchronizerGuard guard(synchronizer, 17);
    EXPECT_EQ(synchronizer.acquires, 1);
    EXPECT_EQ(synchronizer.lastTimeout, 17);
    EXPECT_EQ(synchronizer.releases, 0);
  }
  EXPECT_EQ(synchronizer.releases, 1);
  {
    RSynchronizerGuard guard(static_cast<RSynchronizer*>(nullptr));
  }
}

TEST(RSynchronizerGuard, FailedAcquisitionThrowsAndHoldsNothing)
{
  RecordingSynchronizer synchronizer(1);
  try
  {
    RSynchronizerGuard guard(&synchronizer, 0);
    FAIL() << "no exception";
  }
  catch (const RException& e)
  {
    EXPECT_EQ(e.GetMessage(), "Could not acquire mutex.");
    EXPECT_EQ(e.GetSource(), "");
    EXPECT_EQ(e.GetCode(), 0);
  }
  EXPECT_EQ(synchronizer.releases, 0);
}

// A guard with time-out 0 is a try-lock on each kind of simple lock.
TEST(RSynchronizerGuard, TimeOutZeroOnABusyLockThrows)
{
  RLock lock;
  RMutex mutex;
  RSemaphore semaphore;
  RSynchronizer* const kinds[] = {&lock, &mutex, &semaphore};
  for (RSynchronizer* kind : kinds)
  {
    std::atomic<bool> held{false};
    std::atomic<bool> done{false};
    std::thread holder([&] {
      if (kind != &semaphore)
        kind->Acquire(-1);
      held = true;
      WaitUntil([&] { return done.load(); });
      if (kind != &semaphore)
        kind->Release();
    });
    ASSERT_TRUE(WaitUntil([&] { return held.load(); }));
    EXPECT_THROW(RSynchronizerGuard(kind, 0), RException);
    done = true;
    holder.join();
    // The failed guard released nothing: the holder's release left the lock free.
    EXPECT_EQ(kind->Acquire(0), kind == &semaphore ? 1 : 0);
    if (kind != &semaphore)
      kind->Release();
  }
}

} // namespace

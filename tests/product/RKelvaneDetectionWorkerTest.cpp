#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "product/RKelvaneAudioEffectPlugin.h"
#include "product/RKelvaneDetectionWorker.h"
#include "tests/support/ThreadTestSupport.h"

namespace {

// The job of the worker under test: records its thread, then waits for release (a deadline).
std::atomic<int32_t> gRuns{0};
std::atomic<std::thread::id> gJobThread{};
std::atomic<bool> gRelease{true};

void Job()
{
  gJobThread.store(std::this_thread::get_id());
  WaitUntil([] { return gRelease.load(); }, 60000);
  gRuns.fetch_add(1);
}

// One job at a time, on the worker's own thread; numbers count up; a waiter sees its job end.
TEST(RKelvaneDetectionWorker, RunsOneClaimedJobAtATimeOnItsOwnThread)
{
  gRuns = 0;
  gRelease = false;
  RKelvaneDetectionWorker worker(&Job);
  EXPECT_EQ(worker.TryClaim(), 0u);  // no thread yet
  ASSERT_TRUE(worker.Start());
  EXPECT_TRUE(worker.IsRunning());
  const uint64_t first = worker.TryClaim();
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(worker.TryClaim(), 0u);  // claimed
  worker.Post();
  EXPECT_EQ(worker.TryClaim(), 0u);  // posted or running
  EXPECT_FALSE(worker.WaitForJob(first, 20));
  gRelease = true;
  EXPECT_TRUE(worker.WaitForJob(first, 60000));
  EXPECT_EQ(gRuns.load(), 1);
  EXPECT_NE(gJobThread.load(), std::this_thread::get_id());
  const uint64_t second = worker.TryClaim();
  EXPECT_EQ(second, 2u);
  worker.Post();
  EXPECT_TRUE(worker.WaitUntilIdle(60000));
  EXPECT_EQ(gRuns.load(), 2);
}

// Stop lets a posted job end, then nothing can be claimed until the next start.
TEST(RKelvaneDetectionWorker, StopEndsThePostedJobFirstAndRefusesClaims)
{
  gRuns = 0;
  gRelease = false;
  RKelvaneDetectionWorker worker(&Job);
  ASSERT_TRUE(worker.Start());
  ASSERT_EQ(worker.TryClaim(), 1u);
  worker.Post();
  std::thread release([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gRelease = true;
  });
  worker.Stop();
  release.join();
  EXPECT_EQ(gRuns.load(), 1);
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_EQ(worker.TryClaim(), 0u);
  EXPECT_TRUE(worker.WaitUntilIdle(0));
  ASSERT_TRUE(worker.Start());
  EXPECT_EQ(worker.TryClaim(), 2u);
  worker.Post();
  EXPECT_TRUE(worker.WaitUntilIdle(60000));
  EXPECT_EQ(gRuns.load(), 2);
}

// The instances' worker is made with the first instance and ended with the last.
TEST(RKelvaneDetectionWorker, TheLastInstanceEndsTheInstancesWorker)
{
  using Plugin = RKelvaneAudioEffectPlugin;
  ASSERT_FALSE(Plugin::sDetectionWorker.IsRunning());
  auto first = std::make_unique<Plugin>();
  EXPECT_TRUE(Plugin::sDetectionWorker.IsRunning());
  auto second = std::make_unique<Plugin>();
  first.reset();
  EXPECT_TRUE(Plugin::sDetectionWorker.IsRunning());
  second.reset();
  EXPECT_FALSE(Plugin::sDetectionWorker.IsRunning());
  Plugin again;
  EXPECT_TRUE(Plugin::sDetectionWorker.IsRunning());
}

}  // namespace

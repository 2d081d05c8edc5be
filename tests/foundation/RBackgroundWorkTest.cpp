// Background work runs on a thread of its own; its finish runs where the global event
// processor is drained, and not at all when the work throws or was stopped.

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/RBackgroundWork.h"
#include "foundation/REventProcessor.h"
#include "foundation/RException.h"

TEST(RBackgroundWork, TheWorkRunsElsewhereAndTheFinishWhereEventsAreDrained)
{
  const std::thread::id gui = std::this_thread::get_id();
  std::thread::id worker;
  std::thread::id finisher;
  int32_t value = 0;
  RRunInBackground([&] { worker = std::this_thread::get_id(), value = 42; }, [&] { finisher = std::this_thread::get_id(); });
  ASSERT_TRUE(RWaitForBackgroundWork(5000));
  EXPECT_EQ(finisher, std::thread::id());  // nothing drained yet
  // The end is posted just after the work returns.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (finisher == std::thread::id() && std::chrono::steady_clock::now() < deadline)
  {
    REventProcessor::Global().DispatchEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_NE(worker, gui);
  EXPECT_EQ(finisher, gui);
  EXPECT_EQ(value, 42);
}

TEST(RBackgroundWork, AWorkThatThrowsHasNoFinish)
{
  bool finished = false;
  RRunInBackground([] { throw RException(RString("a failure")); }, [&] { finished = true; });
  ASSERT_TRUE(RWaitForBackgroundWork(5000));
  // A finish would be posted at once: a while without one shows there is none.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  while (!finished && std::chrono::steady_clock::now() < deadline)
  {
    REventProcessor::Global().DispatchEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(finished);
}

namespace
{
// A work that waits as a socket does: on its stop descriptor, for at most the time.
void WaitLikeASocket(std::chrono::milliseconds most, std::atomic<bool>& woken)
{
  pollfd stop{RBackgroundStopDescriptor(), POLLIN, 0};
  ASSERT_NE(stop.fd, -1);
  woken = ::poll(&stop, 1, int(most.count())) == 1 && RBackgroundWorkStopped();
}

void Drain()
{
  for (int i = 0; i < 20; ++i)
  {
    REventProcessor::Global().DispatchEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
}  // namespace

// Ending the background work wakes every waiting work, joins the threads well before their
// waits would run out and drops the finishes; stopping one work leaves the others running.
TEST(RBackgroundWork, EndingWakesTheWaitsJoinsTheThreadsAndDropsTheFinishes)
{
  using Clock = std::chrono::steady_clock;
  EXPECT_EQ(RBackgroundStopDescriptor(), -1);
  std::atomic<bool> woken[3] = {false, false, false};
  std::atomic<int32_t> finished{0};
  uint64_t works[3] = {};
  for (int i = 0; i < 3; ++i)
    works[i] = RRunInBackground([&, i] { WaitLikeASocket(std::chrono::seconds(30), woken[i]); }, [&] { ++finished; });
  EXPECT_EQ(RGetBackgroundThreadCount(), 3);
  RStopBackgroundWork(works[0]);
  const auto stopped = Clock::now();
  while (!woken[0] && Clock::now() - stopped < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(woken[0].load());
  EXPECT_FALSE(woken[1].load());
  Drain();
  EXPECT_EQ(RGetBackgroundThreadCount(), 2);
  const auto ending = Clock::now();
  EXPECT_TRUE(REndBackgroundWork(10000));
  EXPECT_LT(Clock::now() - ending, std::chrono::seconds(5));
  EXPECT_EQ(RGetBackgroundThreadCount(), 0);
  EXPECT_TRUE(woken[1].load());
  EXPECT_TRUE(woken[2].load());
  Drain();
  EXPECT_EQ(finished.load(), 0);
  // Work started afterwards runs and finishes as before.
  RRunInBackground([] {}, [&] { ++finished; });
  ASSERT_TRUE(RWaitForBackgroundWork(5000));
  for (int i = 0; i < 5000 && finished.load() == 0; ++i)
  {
    REventProcessor::Global().DispatchEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(finished.load(), 1);
}

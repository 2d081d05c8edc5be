// Background work runs on a thread of its own; its finish runs where the global event
// processor is drained, and not at all when the work throws.

#include <gtest/gtest.h>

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

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "plugin/model/RMIDIInputQueue.h"

namespace
{
// Records the deltas of the messages it is handed.
class RecordingProcessor : public RMIDIProcessor
{
public:
  bool ProcessMIDIEvent(int32_t delta, const uint8_t*) override
  {
    deltas.push_back(delta);
    return true;
  }
  std::vector<int32_t> deltas;
};

const uint8_t kControlChange[3] = {0xB0, 7, 100};
}  // namespace

TEST(MIDIInputQueue, DeliversEachEventOnceInOrderAndNothingWhenEmpty)
{
  RMIDIInputQueue queue;
  RecordingProcessor processor;
  queue.Deliver(processor);
  EXPECT_TRUE(processor.deltas.empty());
  for (int32_t round = 0; round < 3; ++round)
  {
    processor.deltas.clear();
    for (int32_t n = 0; n <= round; ++n)
      ASSERT_TRUE(queue.PushMessage(10 * round + n, kControlChange));
    EXPECT_EQ(queue.GetCount(), round + 1);
    queue.Deliver(processor);
    ASSERT_EQ(int32_t(processor.deltas.size()), round + 1);
    for (int32_t n = 0; n <= round; ++n)
      EXPECT_EQ(processor.deltas[size_t(n)], 10 * round + n);
    EXPECT_EQ(queue.GetCount(), 0);
    queue.Deliver(processor);  // an empty queue adds nothing
    EXPECT_EQ(int32_t(processor.deltas.size()), round + 1);
  }
}

// A producer on another thread while blocks deliver: every event arrives exactly once, in the
// order pushed, none lost between a delivery's check and the next push.
TEST(MIDIInputQueue, EventsPushedDuringDeliveriesAllArriveOnce)
{
  RMIDIInputQueue queue;
  RecordingProcessor processor;
  constexpr int32_t kEvents = 20000;
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (int32_t n = 0; n < kEvents; ++n)
      while (!queue.PushMessage(n, kControlChange))
        std::this_thread::yield();
    done.store(true);
  });
  while (!done.load())
    queue.Deliver(processor);
  producer.join();
  queue.Deliver(processor);
  ASSERT_EQ(int32_t(processor.deltas.size()), kEvents);
  for (int32_t n = 0; n < kEvents; ++n)
    ASSERT_EQ(processor.deltas[size_t(n)], n);
}

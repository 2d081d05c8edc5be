// How long the longest single block of a group takes, in its own thread's processor time, while an
// analysis completes (from the block that completes the capture until every member has its
// result): every member on an audio thread of its own, 64-frame stereo blocks at 48 kHz, one
// barrier per host block, Analyse pressed between two blocks. Three analyses run one after the
// other; the best of them is held to the bound, so that a stall of the system (an interrupt
// charged to the thread) in one of them does not decide.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "platform/fft/RFFTWPlanCache.h"
#include "tests/support/KelvaneTestSupport.h"
#include "tests/support/ProcessorTime.h"

namespace {

using Plugin = RKelvaneAudioEffectPlugin;
using Clock = std::chrono::steady_clock;

constexpr int32_t kBlock = 64;
constexpr double kRate = 48000.0;
constexpr int32_t kOffsetStep = 5;     // member i arrives i * 5 samples after member 0
constexpr int32_t kArmBlock = 16;      // the blocks before it size the lines and copies
constexpr int32_t kBlocksAfter = 8;    // blocks run once the analysis is done
constexpr auto kRunLimit = std::chrono::seconds(120);

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kBoundHolds = false;  // the sanitizers' own work dwarfs the block
#else
constexpr bool kBoundHolds = true;
#endif
constexpr std::chrono::nanoseconds kLongestBlock = std::chrono::milliseconds(1);

class BlockTimeTest : public ::testing::TestWithParam<int32_t>
{
};

TEST_P(BlockTimeTest, LongestBlockWhileAnAnalysisCompletes)
{
  const int32_t count = GetParam();
  const int32_t latest = kOffsetStep * (count - 1);
  // The source repeats: after the capture the material no longer matters, and blocks run on
  // until the analysis is seen done.
  const int32_t period = 1 << 18;
  const std::vector<float> source = MakeSource(period + latest, kRate, 17);
  std::vector<std::unique_ptr<Plugin>> members;
  for (int32_t i = 0; i < count; ++i)
  {
    auto plugin = std::make_unique<Plugin>();
    plugin->parameters[Plugin::GroupParameter].data.enumeration.current = 6;
    plugin->mainTrack = i == 0;
    plugin->PrepareProcessing(2, kRate);
    members.push_back(std::move(plugin));
  }
  ASSERT_TRUE(RFFTWPlanCache::WaitForMeasuredPlans(120000));

  constexpr int32_t kAnalyses = 3;
  const int32_t half = members[0]->GetCaptureLength() / 2;
  std::vector<std::chrono::nanoseconds> longest(size_t(count), std::chrono::nanoseconds(0));
  std::vector<int32_t> longestAt(size_t(count), -1);
  std::vector<std::chrono::nanoseconds> analysisLongest;
  std::vector<int32_t> analysisAt;
  std::vector<std::vector<int32_t>> delays;
  std::atomic<int32_t> block{0};
  std::atomic<bool> measuring{false};
  std::atomic<bool> stop{false};
  int32_t armAt = kArmBlock;
  int32_t doneAt = -1;
  const Clock::time_point start = Clock::now();
  // Between two host blocks, on one of the audio threads: Analyse, the window of each analysis and
  // the end of the run.
  auto between = [&]() noexcept {
    const int32_t next = block.load(std::memory_order_relaxed) + 1;
    block.store(next, std::memory_order_relaxed);
    if (Clock::now() - start > kRunLimit)
      stop.store(true, std::memory_order_relaxed);
    if (next == armAt)
    {
      members[0]->ArmAnalysis();
      return;
    }
    if (next < armAt)
      return;
    if (!measuring.load(std::memory_order_relaxed) && doneAt < 0 && members[0]->captured.load() == half)
      measuring.store(true, std::memory_order_relaxed);  // the next block's group step hands it over
    if (doneAt < 0 && measuring.load(std::memory_order_relaxed) && members[0]->IsAnalysisDone())
      doneAt = next;
    if (doneAt < 0 || next < doneAt + kBlocksAfter)
      return;
    const auto worst = std::max_element(longest.begin(), longest.end());
    analysisLongest.push_back(*worst);
    analysisAt.push_back(longestAt[size_t(worst - longest.begin())]);
    delays.emplace_back();
    for (const auto& member : members)
      delays.back().push_back(member->requestedDelay.load());
    std::fill(longest.begin(), longest.end(), std::chrono::nanoseconds(0));
    measuring.store(false, std::memory_order_relaxed);
    doneAt = -1;
    armAt = next + 1;
    if (int32_t(analysisLongest.size()) == kAnalyses)
      stop.store(true, std::memory_order_relaxed);
  };
  std::barrier sync(count, between);
  std::vector<std::thread> threads;
  for (int32_t m = 0; m < count; ++m)
    threads.emplace_back([&, m] {
      float left[kBlock], right[kBlock];
      for (;;)
      {
        const int32_t b = block.load(std::memory_order_relaxed);
        const int32_t first = (b * kBlock) % period + latest - kOffsetStep * m;
        for (int32_t i = 0; i < kBlock; ++i)
        {
          left[i] = source[size_t(first + i)];
          right[i] = 0.5f * left[i];
        }
        float* channels[8] = {left, right};
        RProcessingContext context{120.0, b * kBlock * 2.0 / kRate, 0.0, 4, 4};
        const std::chrono::nanoseconds before = ThreadProcessorTime();
        members[size_t(m)]->Process(&context, channels, channels, kBlock);
        const std::chrono::nanoseconds took = ThreadProcessorTime() - before;
        if (measuring.load(std::memory_order_relaxed) && took > longest[size_t(m)])
        {
          longest[size_t(m)] = took;
          longestAt[size_t(m)] = b;
        }
        sync.arrive_and_wait();
        if (stop.load(std::memory_order_relaxed))
          return;
      }
    });
  for (std::thread& thread : threads)
    thread.join();

  ASSERT_EQ(int32_t(analysisLongest.size()), kAnalyses) << "not every analysis within " << kRunLimit.count() << " s";
  for (int32_t a = 0; a < kAnalyses; ++a)
  {
    std::printf("longest block with %d members while analysis %d completes: %.3f ms of its thread's processor "
                "time (block %d)\n",
                count, a + 1, std::chrono::duration<double, std::milli>(analysisLongest[size_t(a)]).count(),
                analysisAt[size_t(a)]);
    for (int32_t i = 0; i < count; ++i)
      EXPECT_EQ(delays[size_t(a)][size_t(i)], kOffsetStep * (count - 1 - i)) << "analysis " << a << " member " << i;
  }
  const std::chrono::nanoseconds best = *std::min_element(analysisLongest.begin(), analysisLongest.end());
  RecordProperty("LongestBlockMicroseconds", int(std::chrono::duration_cast<std::chrono::microseconds>(best).count()));
  if constexpr (kBoundHolds)
  {
    EXPECT_LE(best, kLongestBlock);
  }
}

INSTANTIATE_TEST_SUITE_P(Members, BlockTimeTest, ::testing::Values(2, 8, 16));

}  // namespace

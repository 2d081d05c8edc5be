// Analyses of a group whose members each run on an audio thread of their own while Analyse is
// pressed from another thread at random moments: every cycle all members process the same span
// of the timeline, of a random length, some in one block, some in two halves, some in random
// pieces, and now and then the timeline jumps (a loop, a relocation). Every analysis must end
// with every member's delay right.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <climits>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "platform/fft/RFFTWPlanCache.h"
#include "product/RKelvaneAudioEffectPlugin.h"
#include "tests/support/SeededRandom.h"

namespace {

using Plugin = RKelvaneAudioEffectPlugin;
using Clock = std::chrono::steady_clock;

// A low rate keeps the capture short: 16384 samples of buffer, 8192 captured, four cycles of the
// longest block.
constexpr double kRate = 4000.0;
constexpr double kTempo = 120.0;
constexpr int32_t kPeriod = 1 << 16;  // the source repeats
constexpr int32_t kSentinel = 999;    // the delay before each analysis; no detection gives it
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int32_t kAnalyses = 100;
#else
constexpr int32_t kAnalyses = 1000;
#endif
constexpr auto kAnalysisLimit = std::chrono::seconds(10);

struct Cycle
{
  int64_t start = 0;  // timeline sample
  int32_t count = 64;
  bool last = false;  // the members leave instead
};

class ThreadedGroup
{
public:
  ThreadedGroup(int32_t count, int32_t group, uint32_t seed) : random(seed), sync(count, Between{this})
  {
    std::mt19937 noise(seed + 1);
    std::normal_distribution<float> gauss(0.0f, 0.3f);
    source.resize(kPeriod);
    for (float& x : source)
      x = gauss(noise);
    int32_t latest = 0;
    for (int32_t i = 0; i < count; ++i)
    {
      offsets.push_back((i * 13) % 37);
      latest = std::max(latest, offsets.back());
    }
    for (int32_t i = 0; i < count; ++i)
    {
      expected.push_back(latest - offsets[size_t(i)]);
      auto plugin = std::make_unique<Plugin>();
      plugin->parameters[Plugin::GroupParameter].data.enumeration.current = group;
      plugin->parameters[Plugin::MaxDelayParameter].data.real.current = 0.05;
      plugin->mainTrack = i == 0;
      plugin->PrepareProcessing(2, kRate);
      members.push_back(std::move(plugin));
    }
  }

  ~ThreadedGroup()
  {
    stop.store(true);
    for (std::thread& thread : threads)
      thread.join();
  }

  void Start()
  {
    for (size_t m = 0; m < members.size(); ++m)
      threads.emplace_back([this, m] { Play(m); });
  }

  // Each member's delay is the sentinel until its result comes in.
  void SetSentinels()
  {
    for (auto& member : members)
      member->requestedDelay.store(kSentinel);
  }

  // Every member has taken its result (or was dropped).
  bool AllIdle() const
  {
    for (const auto& member : members)
      if (member->captureState.load() != INT_MAX || member->detectionReady.load())
        return false;
    return true;
  }

  bool DelaysRight() const
  {
    for (size_t i = 0; i < members.size(); ++i)
      if (members[i]->requestedDelay.load() != expected[i])
        return false;
    return true;
  }

  std::vector<std::unique_ptr<Plugin>> members;

private:
  struct Between
  {
    ThreadedGroup* group;
    // The next cycle: a random length, and now and then a jump of the timeline.
    void operator()() noexcept
    {
      ThreadedGroup& g = *group;
      Cycle next{g.cycle.start + g.cycle.count, std::uniform_int_distribution<int32_t>(32, 2048)(g.random)};
      if (std::uniform_int_distribution<int32_t>(0, 49)(g.random) == 0)
        next.start = std::uniform_int_distribution<int64_t>(0, 1 << 20)(g.random);
      next.last = g.stop.load();
      g.cycle = next;
    }
  };

  // The member's blocks of each cycle; member m % 3 == 0 in one block, 1 in two halves, 2 in
  // random pieces.
  void Play(size_t m)
  {
    std::mt19937 jitter(uint32_t(m) * 7919u + 1u);
    std::vector<float> left(2048), right(2048);
    for (;;)
    {
      sync.arrive_and_wait();
      const Cycle now = cycle;
      if (now.last)
        return;
      if (jitter() % 4 == 0)
        std::this_thread::yield();  // the members' order changes from cycle to cycle
      int32_t cuts[4] = {now.count, 0, 0, 0};
      int32_t pieces = 1;
      if (m % 3 == 1 && now.count >= 2)
      {
        cuts[0] = now.count / 2;
        cuts[1] = now.count - cuts[0];
        pieces = 2;
      }
      else if (m % 3 == 2)
      {
        int32_t rest = now.count;
        pieces = 0;
        while (rest > 0 && pieces < 3)
        {
          cuts[pieces] = std::uniform_int_distribution<int32_t>(1, rest)(jitter);
          rest -= cuts[pieces++];
        }
        if (rest > 0)
          cuts[pieces++] = rest;
      }
      int64_t t = now.start;
      for (int32_t p = 0; p < pieces; ++p)
      {
        const int32_t n = cuts[p];
        for (int32_t i = 0; i < n; ++i)
        {
          const int64_t at = ((t + i - offsets[m]) % kPeriod + kPeriod) % kPeriod;
          left[size_t(i)] = source[size_t(at)];
          right[size_t(i)] = 0.5f * left[size_t(i)];
        }
        float* channels[8] = {left.data(), right.data()};
        RProcessingContext context{kTempo, double(t) * kTempo / (60.0 * kRate), 0.0, 4, 4};
        members[m]->Process(&context, channels, channels, n);
        t += n;
      }
    }
  }

  std::mt19937 random;
  std::vector<float> source;
  std::vector<int32_t> offsets;
  std::vector<int32_t> expected;
  Cycle cycle;
  std::atomic<bool> stop{false};
  std::barrier<Between> sync;
  std::vector<std::thread> threads;
};

class AnalysisThreadsTest : public ::testing::TestWithParam<int32_t>
{
};

TEST_P(AnalysisThreadsTest, EveryAnalysisEndsWithEveryDelayRight)
{
  const int32_t count = GetParam();
  const uint32_t seed = FuzzSeed(uint32_t(count) * 101u + 3u);
  ThreadedGroup group(count, 20 + count % 6, seed);
  ASSERT_TRUE(RFFTWPlanCache::WaitForMeasuredPlans(120000));
  group.Start();
  std::mt19937 moments(seed + 2);
  int32_t wrong = 0, unfinished = 0, done = 0;
  for (; done < kAnalyses && unfinished < 10; ++done)
  {
    group.SetSentinels();
    // Analyse at a random moment of the blocks in flight.
    const auto at = Clock::now() + std::chrono::microseconds(std::uniform_int_distribution<int32_t>(0, 400)(moments));
    while (Clock::now() < at)
      std::this_thread::yield();
    group.members[0]->ArmAnalysis();
    const auto limit = Clock::now() + kAnalysisLimit;
    while (!group.AllIdle() && Clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (!group.AllIdle())
    {
      ++unfinished;
      group.members[0]->CompleteAnalysis();
      continue;
    }
    if (!group.DelaysRight())
    {
      if (wrong < 5)
      {
        std::printf("wrong:");
        for (auto& member : group.members)
          std::printf(" %d", member->requestedDelay.load());
        std::printf("\n");
      }
      ++wrong;
    }
  }
  std::printf("%d members: %d wrong, %d unfinished of %d analyses (seed %u)\n", count, wrong, unfinished, done, seed);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(unfinished, 0);
  EXPECT_EQ(done, kAnalyses);
}

INSTANTIATE_TEST_SUITE_P(Members, AnalysisThreadsTest, ::testing::Values(2, 3, 8, 16));

}  // namespace

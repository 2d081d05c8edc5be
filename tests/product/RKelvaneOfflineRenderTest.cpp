// An offline render with an analysis in it: the block that hands the detection over waits for
// it, so the same render gives the same output every time, however long the detection takes.
// The worker is slowed by a random time at each detection; members run on one thread in turn or
// each on its own thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "platform/fft/RFFTWPlanCache.h"
#include "product/RKelvaneAudioEffectPlugin.h"

namespace {

using Plugin = RKelvaneAudioEffectPlugin;

constexpr double kRate = 4000.0;
constexpr int32_t kBlock = 64;
constexpr int32_t kBlocks = 400;  // the capture of 8192 samples ends at about block 140
constexpr int32_t kArmBlock = 8;
constexpr int32_t kOffsets[] = {0, 9, 23};
constexpr int32_t kMembers = 3;

// Each detection starts after a random wait of up to 3 ms.
void SlowStart()
{
  thread_local std::mt19937 random{std::random_device{}()};
  std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int32_t>(0, 3000)(random)));
}

struct Render
{
  std::vector<std::vector<float>> outputs;
  std::vector<int32_t> delays;
};

// One render of the group: every member's channel 0 output.
Render RenderGroup(bool threaded, int32_t group)
{
  std::mt19937 noise(29);
  std::normal_distribution<float> gauss(0.0f, 0.3f);
  std::vector<float> source(size_t(kBlocks * kBlock + 64));
  for (float& x : source)
    x = gauss(noise);
  std::vector<std::unique_ptr<Plugin>> members;
  for (int32_t i = 0; i < kMembers; ++i)
  {
    members.push_back(std::make_unique<Plugin>());
    members.back()->parameters[Plugin::GroupParameter].data.enumeration.current = group;
    members.back()->mainTrack = i == 0;
    members.back()->PrepareProcessing(2, kRate);
  }
  EXPECT_TRUE(RFFTWPlanCache::WaitForMeasuredPlans(120000));
  Render render;
  render.outputs.assign(size_t(kMembers), std::vector<float>(size_t(kBlocks * kBlock)));
  auto block = [&](int32_t m, int32_t b) {
    float left[kBlock], right[kBlock];
    for (int32_t i = 0; i < kBlock; ++i)
    {
      left[i] = source[size_t(b * kBlock + i + 32 - kOffsets[m])];
      right[i] = 0.5f * left[i];
    }
    float* channels[8] = {left, right};
    RProcessingContext context{120.0, b * kBlock * 2.0 / kRate, 0.0, 4, 4};
    context.offline = true;
    members[size_t(m)]->Process(&context, channels, channels, kBlock);
    std::copy(left, left + kBlock, render.outputs[size_t(m)].begin() + b * kBlock);
  };
  if (threaded)
  {
    int32_t b = 0;
    auto between = [&]() noexcept {
      if (++b == kArmBlock)
        members[0]->ArmAnalysis();
    };
    std::barrier sync(kMembers, between);
    std::vector<std::thread> threads;
    for (int32_t m = 0; m < kMembers; ++m)
      threads.emplace_back([&, m] {
        for (int32_t at = 0; at < kBlocks; ++at)
        {
          block(m, at);
          sync.arrive_and_wait();
        }
      });
    for (std::thread& thread : threads)
      thread.join();
  }
  else
    for (int32_t b = 0; b < kBlocks; ++b)
    {
      if (b == kArmBlock)
        members[0]->ArmAnalysis();
      for (int32_t m = 0; m < kMembers; ++m)
        block(m, b);
    }
  for (const auto& member : members)
    render.delays.push_back(member->requestedDelay.load());
  return render;
}

class OfflineRenderTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(OfflineRenderTest, RepeatsBitForBit)
{
  Plugin::sDetectionStarting = &SlowStart;
  const Render first = RenderGroup(GetParam(), 12);
  const Render second = RenderGroup(GetParam(), 12);
  Plugin::sDetectionStarting = nullptr;
  // The analysis ended within the render.
  EXPECT_EQ(first.delays, (std::vector<int32_t>{23, 14, 0}));
  EXPECT_EQ(second.delays, first.delays);
  for (int32_t m = 0; m < kMembers; ++m)
  {
    const auto& a = first.outputs[size_t(m)];
    const auto& b = second.outputs[size_t(m)];
    const auto differs = std::mismatch(a.begin(), a.end(), b.begin());
    EXPECT_TRUE(differs.first == a.end()) << "member " << m << " differs from sample " << (differs.first - a.begin());
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, OfflineRenderTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "OwnThreads" : "OneThread"; });

}  // namespace

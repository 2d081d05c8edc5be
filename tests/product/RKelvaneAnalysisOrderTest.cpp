// Analyses of two members driven on one thread in a fixed order of blocks in every cycle, one
// member in one block, the other in two halves: whichever member's block comes first, both end
// with their delays, and the member that was pressed is done; pressed while the transport is
// stopped, the analysis ends once playback starts.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/fft/RFFTWPlanCache.h"
#include "product/RKelvaneAudioEffectPlugin.h"

namespace {

using Plugin = RKelvaneAudioEffectPlugin;

constexpr double kRate = 4000.0;
constexpr int32_t kCycle = 512;
constexpr int32_t kCycles = 200;  // the capture of 8192 samples takes 16
constexpr int32_t kOffsets[] = {0, 11};

// A block of the cycle: the member and which part of the cycle it processes.
enum Part
{
  Whole,      // member 0, the whole cycle
  FirstHalf,  // member 1
  SecondHalf  // member 1
};

struct OrderCase
{
  const char* name;
  std::vector<Part> order;
  int32_t pressed;  // the member whose Analyse is pressed
  int32_t stopped = 0;  // cycles after the press with the transport stopped
};

class AnalysisOrderTest : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(AnalysisOrderTest, BothMembersEndWithTheirDelays)
{
  const OrderCase& c = GetParam();
  std::mt19937 noise(41);
  std::normal_distribution<float> gauss(0.0f, 0.3f);
  std::vector<float> source(size_t(kCycles * kCycle + 64));
  for (float& x : source)
    x = gauss(noise);
  std::vector<std::unique_ptr<Plugin>> members;
  for (int32_t i = 0; i < 2; ++i)
  {
    members.push_back(std::make_unique<Plugin>());
    members.back()->parameters[Plugin::GroupParameter].data.enumeration.current = 9;
    members.back()->mainTrack = i == 0;
    members.back()->PrepareProcessing(2, kRate);
    members.back()->requestedDelay = 999;
  }
  ASSERT_TRUE(RFFTWPlanCache::WaitForMeasuredPlans(120000));
  auto block = [&](int32_t m, int64_t start, int32_t count, bool playing) {
    float left[kCycle], right[kCycle];
    for (int32_t i = 0; i < count; ++i)
    {
      left[i] = source[size_t(start + i + 32 - kOffsets[m])];
      right[i] = 0.5f * left[i];
    }
    float* channels[8] = {left, right};
    RProcessingContext context{120.0, playing ? double(start) * 2.0 / kRate : -1.0, 0.0, 4, 4};
    members[size_t(m)]->Process(&context, channels, channels, count);
  };
  int32_t b = 0;
  for (; b < kCycles; ++b)
  {
    if (b == 3)
      members[size_t(c.pressed)]->ArmAnalysis();
    // A detection handed over ends within a cycle's time, as for a host playing in real time.
    ASSERT_TRUE(Plugin::WaitForDetection(60000));
    if (b > 3 && members[0]->IsAnalysisDone() && members[1]->IsAnalysisDone() && !members[0]->detectionReady &&
        !members[1]->detectionReady)
      break;
    const int64_t start = int64_t(b) * kCycle;
    const bool playing = b < 3 || b >= 3 + c.stopped;
    for (Part part : c.order)
      if (part == Whole)
        block(0, start, kCycle, playing);
      else
        block(1, part == FirstHalf ? start : start + kCycle / 2, kCycle / 2, playing);
  }
  EXPECT_LT(b, kCycles) << "the analysis did not end";
  EXPECT_EQ(members[0]->requestedDelay.load(), kOffsets[1]);
  EXPECT_EQ(members[1]->requestedDelay.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, AnalysisOrderTest,
                         ::testing::Values(OrderCase{"WholeFirst", {Whole, FirstHalf, SecondHalf}, 0},
                                           OrderCase{"HalvesFirst", {FirstHalf, SecondHalf, Whole}, 0},
                                           OrderCase{"WholeBetweenTheHalves", {FirstHalf, Whole, SecondHalf}, 0},
                                           OrderCase{"WholeBetweenTheHalvesHalvesPressed", {FirstHalf, Whole, SecondHalf}, 1},
                                           OrderCase{"PlaybackStartsAfterThePress", {FirstHalf, Whole, SecondHalf}, 0, 40}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

}  // namespace

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "dsp/vector/RCpuFeatures.h"
#include "platform/fft/RFFTWPlanCache.h"
#include "product/RKelvaneAudioEffectPlugin.h"

// The FFT plans of the analysis: made at set-up (estimated, then measured by the plan cache's
// worker), never on the audio thread.
namespace {

using Plugin = RKelvaneAudioEffectPlugin;

// A completed capture of a length that no set-up prepares (a rate far beyond any host's): the
// audio thread's detection finds no plan and makes none; the member returns to idle unchanged.
TEST(RKelvanePlanning, TheDetectionNeverPlansOnTheAudioThread)
{
  constexpr int32_t kOrder = 23;
  constexpr int32_t kLength = int32_t(1) << kOrder;
  ASSERT_EQ(RFFTWPlanCache::Find(kOrder), nullptr);
  std::vector<std::unique_ptr<Plugin>> members;
  RList<RAudioEffectPlugin*> list;
  for (int32_t i = 0; i < 2; ++i)
  {
    members.push_back(std::make_unique<Plugin>());
    Plugin& member = *members.back();
    member.parameters[Plugin::GroupParameter].data.enumeration.current = 3;
    member.captureBuffers[0].AppendFilled(kLength, i == 0 ? 0.5f : -0.5f);
    member.requestedDelay = 7;
    list.Add(&member);
  }
  // Armed, and both captures complete for the group's request.
  members[0]->ArmAnalysis();
  RKelvaneCaptureStart::Request request;
  ASSERT_TRUE(Plugin::sGroupData[3].captureStart.Read(request));
  ASSERT_EQ(request.length, kLength);
  for (auto& member : members)
  {
    member->captureGeneration = request.generation;
    member->captured = kLength / 2;
  }
  members[0]->AnalyseGroup(list);
  EXPECT_EQ(RFFTWPlanCache::Find(kOrder), nullptr);
  for (auto& member : members)
  {
    EXPECT_EQ(member->requestedDelay.load(), 7);
    EXPECT_EQ(member->captured, 0);
  }
}

// Frames of noise through the cancellation analyser of two members of a group.
struct AnalysedPair
{
  explicit AnalysedPair(int32_t group)
  {
    for (auto& member : members)
    {
      member = std::make_unique<Plugin>();
      member->parameters[Plugin::GroupParameter].data.enumeration.current = group;
      member->PrepareProcessing(1, 44100.0);
    }
    this->group = group;
  }

  // One block of 1024 samples of both members, from the same noise for the same step.
  void Step(int32_t step)
  {
    std::mt19937 random{uint32_t(step)};
    std::normal_distribution<float> gauss(0.0f, 0.3f);
    RList<RAudioEffectPlugin*> list;
    for (auto& member : members)
    {
      if (member->outputCopy.GetCount() < 1024)
        member->outputCopy.AppendFilled(1024 - member->outputCopy.GetCount(), 0.0f);
      list.Add(member.get());
    }
    for (int32_t t = 0; t < 1024; ++t)
    {
      const float shared = gauss(random);
      members[0]->outputCopy.GetData()[t] = shared + 0.1f * gauss(random);
      members[1]->outputCopy.GetData()[t] = -0.7f * shared + 0.1f * gauss(random);
    }
    for (auto& member : members)
      member->outputCopyLength = 1024;
    members[0]->AnalyseGroup(list);
  }

  std::unique_ptr<Plugin> members[2];
  int32_t group = 0;
};

// While the worker measures, the audio thread goes on analysing with whichever plan is current
// and a host thread sets up another instance at new rates (planning those sizes, estimated); the
// results match a run on the measured plans within rounding.
TEST(RKelvanePlanning, AnalysisRunsOnWhileThePlansAreMeasured)
{
  DetectCpuFeatures();
  AnalysedPair during(5);
  ASSERT_NE(RFFTWPlanCache::Find(12), nullptr);
  EXPECT_FALSE(RFFTWPlanCache::Find(12)->measured);

  std::atomic<bool> measured{false};
  std::atomic<int32_t> steps{0};
  std::thread audio([&] {
    // Until the plans are measured, and then as many steps again.
    int32_t step = 0;
    for (; !measured.load(); ++step)
      during.Step(step % 64);
    const int32_t more = step + 64 - step % 64;
    for (; step < more; ++step)
      during.Step(step % 64);
    steps = step;
  });
  std::thread host([&] {
    Plugin other;
    other.parameters[Plugin::GroupParameter].data.enumeration.current = 6;
    for (const double rate : {96000.0, 48000.0, 192000.0})
      other.PrepareProcessing(1, rate);
  });
  const bool done = RFFTWPlanCache::WaitForMeasuredPlans(300000);
  measured = true;
  audio.join();
  host.join();
  ASSERT_TRUE(done);
  EXPECT_TRUE(RFFTWPlanCache::Find(12)->measured);
  EXPECT_NE(RFFTWPlanCache::Find(19), nullptr);  // 96 kHz

  AnalysedPair after(7);
  for (int32_t step = 0; step < steps.load(); ++step)
    after.Step(step % 64);
  const RKelvaneGroupData& a = Plugin::sGroupData[during.group];
  const RKelvaneGroupData& b = Plugin::sGroupData[after.group];
  for (int32_t k = 0; k < RKelvaneGroupData::BinCount; ++k)
  {
    ASSERT_NEAR(a.ratioCurve[k], b.ratioCurve[k], 1e-4f) << k;
    ASSERT_NEAR(a.weightedCurve[k], b.weightedCurve[k], 1e-4f) << k;
  }
  EXPECT_NEAR(a.deepestRatio.load(), b.deepestRatio.load(), 1e-4);
  EXPECT_LT(b.deepestRatio.load(), 0.9);  // the negated member cancels
}

} // namespace

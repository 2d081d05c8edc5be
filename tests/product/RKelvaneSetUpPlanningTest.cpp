// Which thread plans the analysis transforms. The set-up of an instance (its creation runs one)
// plans only the short frame transform that the first block needs; the detection's transform of
// the whole capture, many times longer, is planned by the plan cache's worker, and the Analyse
// command plans it at once should the worker not have come to it. Each test runs in a fresh
// process, so no plan exists before it; the suite sees every real-transform planner call.

#include <dlfcn.h>
#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/fft/RFFTWPlanCache.h"
#include "product/RKelvaneAudioEffectPlugin.h"

namespace {

struct PlannerCall
{
  std::thread::id thread;
  int32_t size;
};

std::mutex gCallsLock;
std::vector<PlannerCall> gCalls;

// The sizes planned on the calling thread so far.
std::vector<int32_t> SizesPlannedHere()
{
  std::lock_guard<std::mutex> guard(gCallsLock);
  std::vector<int32_t> sizes;
  for (const PlannerCall& call : gCalls)
    if (call.thread == std::this_thread::get_id())
      sizes.push_back(call.size);
  return sizes;
}

bool PlannedAnywhere(int32_t size)
{
  std::lock_guard<std::mutex> guard(gCallsLock);
  for (const PlannerCall& call : gCalls)
    if (call.size == size)
      return true;
  return false;
}

} // namespace

// Every forward real-transform plan of this program and the libraries it loads, recorded.
extern "C" fftwf_plan fftwf_plan_dft_r2c_1d(int n, float* in, fftwf_complex* out, unsigned flags)
{
  {
    std::lock_guard<std::mutex> guard(gCallsLock);
    gCalls.push_back({std::this_thread::get_id(), n});
  }
  using Planner = fftwf_plan (*)(int, float*, fftwf_complex*, unsigned);
  static const Planner planner = reinterpret_cast<Planner>(dlsym(RTLD_NEXT, "fftwf_plan_dft_r2c_1d"));
  return planner(n, in, out, flags);
}

namespace {

using Plugin = RKelvaneAudioEffectPlugin;

constexpr int32_t kFrame = Plugin::FrameSize;

TEST(RKelvaneSetUpPlanning, TheSetUpPlansTheFrameAndTheWorkerTheDetection)
{
  Plugin plugin;
  for (const double rate : {44100.0, 96000.0})
  {
    SCOPED_TRACE(rate);
    plugin.PrepareProcessing(2, rate);
    ASSERT_NE(RFFTWPlanCache::Find(12), nullptr);  // the frame: the first block transforms it
    EXPECT_EQ(RFFTWPlanCache::Find(12)->size, kFrame);
    const int32_t capture = plugin.GetCaptureLength();
    ASSERT_TRUE(RFFTWPlanCache::WaitForMeasuredPlans(300000));
    const RFFTWPlan* detection = RFFTWPlanCache::Find(rate < 50000.0 ? 18 : 19);
    ASSERT_NE(detection, nullptr);
    EXPECT_EQ(detection->size, capture);
    EXPECT_TRUE(PlannedAnywhere(capture));
  }
  const std::vector<int32_t> here = SizesPlannedHere();
  EXPECT_EQ(here, std::vector<int32_t>{kFrame});
}

// A capture longer than any set-up prepared (kept from an earlier rate) is planned by the
// Analyse command on its own thread, before the capture is armed, so the detection finds it.
TEST(RKelvaneSetUpPlanning, TheAnalyseCommandPlansACaptureNoSetUpPrepared)
{
  constexpr int32_t kOrder = 21;
  constexpr int32_t kLength = int32_t(1) << kOrder;
  Plugin plugin;
  plugin.parameters[Plugin::GroupParameter].data.enumeration.current = 9;
  plugin.PrepareProcessing(1, 48000.0);
  ASSERT_TRUE(RFFTWPlanCache::WaitForMeasuredPlans(300000));
  ASSERT_EQ(RFFTWPlanCache::Find(kOrder), nullptr);
  plugin.captureBuffers[0].AppendFilled(kLength, 0.0f);
  plugin.ArmAnalysis();
  ASSERT_NE(RFFTWPlanCache::Find(kOrder), nullptr);
  EXPECT_EQ(RFFTWPlanCache::Find(kOrder)->size, kLength);
  const std::vector<int32_t> here = SizesPlannedHere();
  EXPECT_NE(std::find(here.begin(), here.end(), kLength), here.end());
}

} // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

#include "dsp/vector/RArrayOperations.h"
#include "dsp/vector/RCpuFeatures.h"
#include "dsp/vector/RVectorLibrary.h"
#include "foundation/RRandom.h"
#include "foundation/RSynchronizerGuard.h"
#include "io/RXmlItem.h"
#include "platform/fft/RFFTWPlanCache.h"
#include "tests/support/KelvaneTestSupport.h"
#include "tests/support/ThreadTestSupport.h"

// The group analysis driven directly through AnalyseGroup with filled captures and output copies;
// the members take the detection's results as at the start of their next blocks.
namespace {

using Plugin = RKelvaneAudioEffectPlugin;

enum class Material
{
  Signal,      // the shared source, arriving offset samples late
  Silence,     // zeros
  BelowFloor,  // noise whose every sample is below the default noise floor (-80 dB)
};

struct Member
{
  int32_t offset = 0;
  Material material = Material::Signal;
  bool mainTrack = false;
  int32_t presetDelay = 0;
  bool presetInverted = false;
};

// Members of one group at 48 kHz whose captures are complete; member 0 runs the analysis.
class CapturedGroup
{
public:
  CapturedGroup(const std::vector<Member>& list, int32_t group, int32_t maxDelay)
  {
    int32_t latest = 0;
    for (const Member& m : list)
      latest = std::max(latest, m.offset);
    const std::vector<float> source = MakeSource(kHalf + latest, 48000.0, 11);
    std::mt19937 random(5);
    std::normal_distribution<float> gauss(0.0f, 0.003f);
    std::uniform_real_distribution<float> quiet(-0.99e-4f, 0.99e-4f);
    for (const Member& m : list)
    {
      auto plugin = std::make_unique<Plugin>();
      plugin->parameters[Plugin::GroupParameter].data.enumeration.current = group;
      plugin->PrepareProcessing(1, 48000.0);
      plugin->AllocateCapture();
      plugin->mainTrack = m.mainTrack;
      plugin->requestedDelay = m.presetDelay;
      plugin->invertPhase = m.presetInverted;
      float* capture = plugin->captureBuffers[0].GetData();
      for (int32_t t = 0; t < kHalf; ++t)
        capture[t] = m.material == Material::Signal    ? source[size_t(t + latest - m.offset)] + gauss(random)
                     : m.material == Material::Silence ? 0.0f
                                                       : quiet(random);
      members.push_back(std::move(plugin));
    }
    // Armed, and every capture complete for the group's request.
    members[0]->ArmAnalysis();
    RKelvaneCaptureStart::Request request;
    EXPECT_TRUE(Plugin::sGroupData[group].captureStart.Read(request));
    for (auto& member : members)
    {
      member->algorithm = 1;
      member->maxDelaySamples = maxDelay;
      member->captureGeneration = request.generation;
      member->captureState = 3;  // armed at a step before the group's current one
      member->captured = kHalf;
    }
  }

  // The group step of member 0: the detection goes to the worker.
  void HandOver()
  {
    RList<RAudioEffectPlugin*> list;
    for (auto& member : members)
      if (member)
        list.Add(member.get());
    members[0]->AnalyseGroup(list);
  }

  // The worker publishes the results; each member takes its own at its next block.
  void TakeResults()
  {
    ASSERT_TRUE(Plugin::WaitForDetection(60000));
    for (auto& member : members)
      if (member)
        member->ApplyDetectionResult();
  }

  void Analyse()
  {
    HandOver();
    TakeResults();
  }

  static constexpr int32_t kHalf = 131072;
  std::vector<std::unique_ptr<Plugin>> members;
};

struct Expected
{
  int32_t delay;
  bool inverted;
};

void ExpectResults(const CapturedGroup& group, const std::vector<Expected>& expected)
{
  for (size_t i = 0; i < expected.size(); ++i)
  {
    EXPECT_EQ(group.members[i]->requestedDelay.load(), expected[i].delay) << "member " << i;
    EXPECT_EQ(group.members[i]->invertPhase.load(), expected[i].inverted) << "member " << i;
    EXPECT_EQ(group.members[i]->captureState.load(), INT_MAX) << "member " << i;
    EXPECT_EQ(group.members[i]->captured, 0) << "member " << i;
  }
}

struct SilentCase
{
  const char* name;
  std::vector<Member> members;
  std::vector<Expected> expected;
};

void PrintTo(const SilentCase& c, std::ostream* os)
{
  *os << c.name;
}

class SilentMemberTest : public ::testing::TestWithParam<SilentCase>
{
};

// A silent member keeps its delay and polarity; a silent main track is not the reference.
TEST_P(SilentMemberTest, KeepsItsDelayAndPolarity)
{
  CapturedGroup group(GetParam().members, 11, 480);
  group.Analyse();
  ExpectResults(group, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Captures, SilentMemberTest,
    ::testing::Values(
        SilentCase{"SilentMember",
                   {{0, Material::Signal, true}, {20, Material::Signal}, {0, Material::Silence, false, 7, true}},
                   {{20, false}, {0, false}, {7, true}}},
        SilentCase{"MemberBelowTheNoiseFloor",
                   {{0, Material::Signal, true}, {20, Material::Signal}, {0, Material::BelowFloor, false, 7, true}},
                   {{20, false}, {0, false}, {7, true}}},
        SilentCase{"SilentMainTrack",
                   {{0, Material::Silence, true, 5, true}, {0, Material::Signal}, {20, Material::Signal}},
                   {{5, true}, {20, false}, {0, false}}},
        SilentCase{"MainTrackBelowTheNoiseFloor",
                   {{0, Material::Signal}, {0, Material::BelowFloor, true, 5, false}, {35, Material::Signal}},
                   {{35, false}, {5, false}, {0, false}}},
        SilentCase{"OnlyOneMemberWithSignal",
                   {{0, Material::Signal, false, 3}, {0, Material::Silence, true, 9, true}},
                   {{3, false}, {9, true}}}),
    [](const ::testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.name); });

// Whatever member the random draw makes the reference, the silent ones never are.
TEST(DetectionReferenceTest, RandomReferenceIsDrawnAmongMembersWithSignal)
{
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u})
  {
    CapturedGroup group({{0, Material::Silence, false, 4}, {10, Material::Signal}, {0, Material::Signal}, {0, Material::Silence, false, 6}},
                        12, 480);
    RRandom::SetState(seed);
    group.Analyse();
    ExpectResults(group, {{4, false}, {0, false}, {10, false}, {6, false}});
  }
}

// With a maximum delay of M, members M samples early and M samples late are both found.
TEST(DetectionWindowTest, OffsetsOfExactlyTheMaximumDelayAreFoundBothWays)
{
  for (int32_t maxDelay : {480, 37})
  {
    CapturedGroup group({{maxDelay, Material::Signal, true}, {0, Material::Signal}, {2 * maxDelay, Material::Signal}}, 13, maxDelay);
    group.Analyse();
    // The reference waits for the late member, the early member for both.
    ExpectResults(group, {{maxDelay, false}, {2 * maxDelay, false}, {0, false}});
  }
}

TEST(DetectionWindowTest, OffsetsOneBeyondTheMaximumDelayAreNotFound)
{
  for (int32_t offset : {0, 2 * 481})
  {
    CapturedGroup group({{481, Material::Signal, true}, {offset, Material::Signal}}, 14, 480);
    group.Analyse();
    EXPECT_NE(group.members[1]->computedDelay, 481 - offset) << offset;
    EXPECT_LE(std::abs(group.members[1]->computedDelay), 480) << offset;
  }
}

// A member left out at screening (another capture length) keeps its delay and is idle again.
TEST(DetectionScreeningTest, DroppedMemberReturnsToIdle)
{
  CapturedGroup group({{0, Material::Signal, true}, {30, Material::Signal}, {0, Material::Signal, false, 7, true}}, 15, 480);
  Plugin& other = *group.members[2];
  other.PrepareProcessing(1, 96000.0);
  other.AllocateCapture();
  other.captured = 262144;
  group.Analyse();
  ExpectResults(group, {{30, false}, {0, false}, {7, true}});

  // Of two members the lone one left is idle too, and nothing changes.
  CapturedGroup pair({{0, Material::Signal, true, 2}, {10, Material::Signal, false, 4}}, 16, 480);
  pair.members[1]->captured = 100;
  pair.Analyse();
  ExpectResults(pair, {{2, false}, {4, false}});
}

// The results wait for each member's next block: published, none has changed until it takes
// its own.
TEST(DetectionResultTest, EachMemberTakesItsResultAtItsNextBlock)
{
  CapturedGroup group({{0, Material::Signal, true, 1}, {20, Material::Signal, false, 2}, {0, Material::Signal}}, 18, 480);
  group.HandOver();
  ASSERT_TRUE(Plugin::WaitForDetection(60000));
  for (auto& member : group.members)
  {
    EXPECT_TRUE(member->detectionReady.load());
    EXPECT_NE(member->captureState.load(), INT_MAX);
  }
  std::vector<float> silence(64, 0.0f);
  float* channels[8] = {silence.data()};
  RProcessingContext context{120.0, -1.0, 0.0, 4, 4};
  group.members[1]->Process(&context, channels, channels, 64);
  EXPECT_EQ(group.members[0]->requestedDelay.load(), 1);
  EXPECT_EQ(group.members[1]->requestedDelay.load(), 0);
  EXPECT_EQ(group.members[1]->captureState.load(), INT_MAX);
  EXPECT_TRUE(group.members[1]->logDirty.load());
  group.members[0]->Process(&context, channels, channels, 64);
  group.members[2]->Process(&context, channels, channels, 64);
  ExpectResults(group, {{20, false}, {0, false}, {20, false}});
}

// The analysis is done once the member it was pressed on took its result: the others' results,
// published and not yet taken at a block of theirs (a host that stops playing then, or whose
// threads come late), are theirs once the analysis is marked done.
TEST(DetectionResultTest, AFinishedAnalysisGivesEveryMemberItsResult)
{
  CapturedGroup group({{0, Material::Signal, true, 1}, {20, Material::Signal, false, 2, true}, {0, Material::Signal}}, 19, 480);
  group.HandOver();
  ASSERT_TRUE(Plugin::WaitForDetection(60000));
  std::vector<float> silence(64, 0.0f);
  float* channels[8] = {silence.data()};
  RProcessingContext context{120.0, -1.0, 0.0, 4, 4};
  group.members[0]->Process(&context, channels, channels, 64);
  ASSERT_TRUE(group.members[0]->IsAnalysisDone());
  ASSERT_TRUE(group.members[1]->detectionReady.load());
  group.members[0]->CompleteAnalysis();
  ExpectResults(group, {{20, false}, {0, false}, {20, false}});
  for (auto& member : group.members)
    EXPECT_FALSE(member->detectionReady.load());
}

// Holds the detection worker at the start of its next detection, before it reads a capture,
// until opened.
class WorkerGate
{
public:
  WorkerGate()
  {
    current = this;
    Plugin::sDetectionStarting = &Hold;
  }
  ~WorkerGate()
  {
    Open();
    Plugin::WaitForDetection(60000);
    Plugin::sDetectionStarting = nullptr;
    current = nullptr;
  }
  WorkerGate(const WorkerGate&) = delete;
  WorkerGate& operator=(const WorkerGate&) = delete;

  bool WaitUntilHeld()
  {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(60), [this] { return held; });
  }
  void Open()
  {
    std::lock_guard<std::mutex> guard(mutex);
    open = true;
    changed.notify_all();
  }

private:
  static void Hold()
  {
    WorkerGate& gate = *current;
    std::unique_lock<std::mutex> lock(gate.mutex);
    gate.held = true;
    gate.changed.notify_all();
    gate.changed.wait_for(lock, std::chrono::seconds(60), [&gate] { return gate.open; });
  }

  static inline WorkerGate* current = nullptr;
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
  bool open = false;
};

// Members 0 ... 3 of the group below arrive 0, 20, 35 and 10 samples late; member 0 is the main
// track. Left alone, the detection gives them 35, 15, 0 and 25 samples.
const std::vector<Member> kWorkerGroup = {
    {0, Material::Signal, true, 0}, {20, Material::Signal, false, 3}, {35, Material::Signal, false, 5, true}, {10, Material::Signal, false, 7}};

struct WhileRunningCase
{
  const char* name;
  // Runs on a thread of its own while the worker holds the job.
  void (*event)(CapturedGroup& group);
  // Whether the event waits for the worker; then the gate opens once reached says it waits.
  bool waits;
  bool (*reached)(CapturedGroup& group);
  std::vector<Expected> expected;  // a closed member's entry is not checked
  bool armedAgain;                 // the members end armed (Analyse pressed again), else idle
};

void PrintTo(const WhileRunningCase& c, std::ostream* os)
{
  *os << c.name;
}

class WhileTheWorkerRunsTest : public ::testing::TestWithParam<WhileRunningCase>
{
};

// What the threads of the host and the GUI do while the worker runs a detection: a member set up
// again or loaded keeps what it has then, a closed member is let go only once the worker has left
// it, buffers that must grow for a new Analyse wait for the worker; nothing else changes.
TEST_P(WhileTheWorkerRunsTest, LeavesRebuiltMembersAloneAndTheOthersTheirResults)
{
  const WhileRunningCase& c = GetParam();
  CapturedGroup group(kWorkerGroup, 20, 480);
  {
    WorkerGate gate;
    group.HandOver();
    ASSERT_TRUE(gate.WaitUntilHeld());
    std::thread event([&] { c.event(group); });
    if (c.waits)
      ASSERT_TRUE(WaitUntil([&] { return c.reached(group); }, 60000));
    else
      event.join();
    gate.Open();
    if (event.joinable())
      event.join();
  }
  group.TakeResults();
  for (size_t i = 0; i < c.expected.size(); ++i)
  {
    const Plugin* member = group.members[i].get();
    if (member == nullptr)
      continue;
    EXPECT_EQ(member->requestedDelay.load(), c.expected[i].delay) << "member " << i;
    EXPECT_EQ(member->invertPhase.load(), c.expected[i].inverted) << "member " << i;
    EXPECT_EQ(member->captureState.load() != INT_MAX, c.armedAgain) << "member " << i;
    EXPECT_EQ(member->captured, 0) << "member " << i;
    EXPECT_FALSE(member->detectionReady.load()) << "member " << i;
  }
  Plugin::sGroupBypass[20] = false;
}

int32_t InstanceCount()
{
  RSynchronizerGuard guard(Plugin::sInstancesLock);
  return Plugin::sInstances.GetCount();
}

INSTANTIATE_TEST_SUITE_P(
    Events, WhileTheWorkerRunsTest,
    ::testing::Values(
        WhileRunningCase{"StateLoaded",
                         [](CapturedGroup& g) {
                           RXmlItem state;
                           g.members[2]->Store(&state);
                           state.SetAttributeInt("RequestedDelay", 11);
                           state.SetAttributeInt("InvertPhase", 0);
                           g.members[2]->Load(&state);
                         },
                         false, nullptr, {{35, false}, {15, false}, {11, false}, {25, false}}, false},
        WhileRunningCase{"SetUpAgain", [](CapturedGroup& g) { g.members[2]->PrepareProcessing(1, 48000.0); }, false,
                         nullptr, {{35, false}, {15, false}, {5, true}, {25, false}}, false},
        WhileRunningCase{"SampleRateChanged", [](CapturedGroup& g) { g.members[1]->PrepareProcessing(1, 96000.0); },
                         false, nullptr, {{35, false}, {3, false}, {0, false}, {25, false}}, false},
        WhileRunningCase{"BypassAll", [](CapturedGroup& g) { g.members[3]->OnBypassAll(); }, false, nullptr,
                         {{35, false}, {15, false}, {0, false}, {25, false}}, false},
        WhileRunningCase{"InstanceClosed", [](CapturedGroup& g) { g.members[3].reset(); }, true,
                         [](CapturedGroup&) { return InstanceCount() == 3; },
                         {{35, false}, {15, false}, {0, false}, {25, false}}, false},
        WhileRunningCase{"AnalysePressedAtANewRate",
                         [](CapturedGroup& g) {
                           g.members[1]->PrepareProcessing(1, 96000.0);
                           g.members[0]->ArmAnalysis();
                         },
                         true, [](CapturedGroup& g) { return g.members[1]->captureBuffers[0].GetCount() == 262144 &&
                                                             g.members[1]->captureState.load() == INT_MAX; },
                         {{35, false}, {3, false}, {0, false}, {25, false}}, true}),
    [](const ::testing::TestParamInfo<WhileRunningCase>& info) { return std::string(info.param.name); });

// The cancellation analyser over members whose blocks differ in length: a frame that another
// member's block completed early is not compared with one that is still being filled.
TEST(CancellationFrameTest, SpectralStepRunsOnlyOnTransformedFrames)
{
  Plugin a, b;
  for (Plugin* plugin : {&a, &b})
  {
    plugin->parameters[Plugin::GroupParameter].data.enumeration.current = 17;
    plugin->PrepareProcessing(1, 48000.0);
  }
  std::vector<float> tone(4096);
  for (size_t t = 0; t < tone.size(); ++t)
    tone[t] = float(0.5 * std::sin(2.0 * M_PI * 100.0 * double(t) / 4096.0));
  RProcessingContext context{120.0, 0.0, 0.0, 4, 4};
  for (int32_t block = 0; block < 6; ++block)
  {
    std::vector<float> x = tone, y(tone.begin(), tone.begin() + 1000);
    float* px[8] = {x.data()};
    float* py[8] = {y.data()};
    a.Process(&context, px, px, 4096);
    b.Process(&context, py, py, 1000);
    context.position += 1.0;
  }
  // Identical members: any comparison of transformed frames leaves the curves at 1.
  const RKelvaneGroupData& data = Plugin::sGroupData[17];
  for (int32_t k = 0; k < RKelvaneGroupData::BinCount; ++k)
  {
    ASSERT_NEAR(data.ratioCurve[k], 1.0f, 1e-3f) << k;
    ASSERT_NEAR(data.weightedCurve[k], 1.0f, 1e-3f) << k;
  }
  EXPECT_NEAR(data.deepestRatio.load(), 1.0, 1e-3);
}

// The frame's forward transform as the analyser runs it: the shared real plan on an aligned copy,
// its half spectrum packed as [Re X(0), Re X(N/2), Re X(1), Im X(1), ...].
struct PlanTransform4096
{
  PlanTransform4096() : plan(RFFTWPlanCache::Get(12)), real(RFFTWPlanCache::Allocate(4096)), spectrum(RFFTWPlanCache::Allocate(4098)) {}
  ~PlanTransform4096()
  {
    RFFTWPlanCache::Free(real);
    RFFTWPlanCache::Free(spectrum);
  }
  PlanTransform4096(const PlanTransform4096&) = delete;
  PlanTransform4096& operator=(const PlanTransform4096&) = delete;

  void Forward(float* frame)
  {
    std::copy(frame, frame + 4096, real);
    RFFTWPlanCache::ExecuteForward(plan, real, spectrum);
    frame[0] = spectrum[0];
    frame[1] = spectrum[4096];
    std::copy(spectrum + 2, spectrum + 4096, frame + 2);
  }

  const RFFTWPlan* plan;
  float* real;
  float* spectrum;
};

// The analyser as plain array operations, one pass each: the reference for the fused passes.
struct PlainAnalyser
{
  explicit PlainAnalyser(int32_t members) : frames(size_t(members), std::vector<float>(4096)), ratio(2048, 1.0f), weighted(2048, 1.0f)
  {
  }

  static double BandMean(const float* curve)
  {
    double loss = 0.0;
    int32_t bands = 0;
    for (int32_t s = 0; s < 2048; ++bands)
    {
      const int32_t b = std::min(s + 1, 2048 - s);
      loss += 1.0 - RVectorLibrary::Min(curve + s, b);
      s += b;
    }
    return 1.0 - loss / bands;
  }

  void Spectral(double f)
  {
    std::vector<float> sum(4096, 0.0f), mags(2048, 0.0f), w(2048);
    for (auto& frame : frames)
    {
      RVectorLibrary::AddInPlace(frame.data(), sum.data(), 4096);
      RVectorLibrary::Magnitude(frame.data(), frame.data(), 2048);
      RVectorLibrary::AddInPlace(frame.data(), mags.data(), 2048);
    }
    RVectorLibrary::Magnitude(sum.data(), sum.data(), 2048);
    float peak = std::max(RVectorLibrary::Max(mags.data(), 2048), 1e-10f);
    RVectorLibrary::ReplaceBelow(sum.data(), 2048, 1e-10f, 1e-10f);
    RVectorLibrary::ReplaceBelow(mags.data(), 2048, 1e-10f, 1e-10f);
    RVectorLibrary::Divide(sum.data(), mags.data(), sum.data(), 2048);
    const float ff = float(f);
    MultiplyByConstant(ratio.data(), ratio.data(), 2048, ff);
    AddProductOfConstant(ratio.data(), sum.data(), 2048, 1.0f - ff);
    MultiplyByConstantInPlace(mags.data(), 2048, 1.0f / peak);
    MultiplyElementwise(w.data(), sum.data(), mags.data(), 2048);
    RVectorLibrary::SubtractInPlace(mags.data(), w.data(), 2048);
    RVectorLibrary::AddConstantInPlace(1.0f, w.data(), 2048);
    MultiplyByConstant(weighted.data(), weighted.data(), 2048, ff);
    AddProductOfConstant(weighted.data(), w.data(), 2048, 1.0f - ff);
    auto fall = [f](double& value, double floor) { value = std::min(f * value + 1.0 - f, floor); };
    fall(meters[0], BandMean(ratio.data()));
    fall(meters[1], RVectorLibrary::Min(ratio.data(), 2048));
    fall(meters[2], BandMean(weighted.data()));
    fall(meters[3], RVectorLibrary::Min(weighted.data(), 2048));
  }

  // Blocks of equal length: members stay in step.
  void Blocks(const std::vector<std::vector<float>>& blocks, const float* window, double f)
  {
    const int32_t count = int32_t(blocks[0].size());
    for (int32_t m = 0; m < count;)
    {
      const int32_t n = std::min(4096 - position, count - m);
      for (size_t i = 0; i < frames.size(); ++i)
        std::copy(blocks[i].begin() + m, blocks[i].begin() + m + n, frames[i].begin() + position);
      position += n;
      m += n;
      if (position < 4096)
        return;
      for (auto& frame : frames)
      {
        MultiplyElementwise(frame.data(), frame.data(), window, 4096);
        fft.Forward(frame.data());
        RVectorLibrary::AddConstantInPlace(1e-15f, frame.data(), 4096);
      }
      Spectral(f);
      position = 0;
    }
  }

  PlanTransform4096 fft;
  std::vector<std::vector<float>> frames;
  std::vector<float> ratio, weighted;
  double meters[4] = {1.0, 1.0, 1.0, 1.0};
  int32_t position = 0;
};

// Members, and whether the vector paths are on (eight bins a step where the processor allows).
class FusedAnalyserTest : public ::testing::TestWithParam<std::tuple<int32_t, bool>>
{
};

TEST_P(FusedAnalyserTest, GivesThePlainOperationsResultsBitForBit)
{
  DetectCpuFeatures();  // as the module start does
  const RCpuFeatureFlags saved = CpuFeatures;
  CpuFeatures.hasSSE = std::get<1>(GetParam()) ? saved.hasSSE : 0;
  const int32_t kMembers = std::get<0>(GetParam());
  const int32_t slot = kMembers == 5 ? 3 : kMembers - 1;  // groups 18 ... 25, one per case
  const int32_t group = 18 + 2 * slot + (std::get<1>(GetParam()) ? 1 : 0);
  std::vector<std::unique_ptr<Plugin>> members;
  for (int32_t i = 0; i < kMembers; ++i)
  {
    members.push_back(std::make_unique<Plugin>());
    members.back()->parameters[Plugin::GroupParameter].data.enumeration.current = group;
    members.back()->PrepareProcessing(1, 44100.0);
  }
  // Both sides run the same plan: the measured one, which would otherwise replace the estimated
  // one part way.
  ASSERT_TRUE(RFFTWPlanCache::WaitForMeasuredPlans(300000));
  RList<RAudioEffectPlugin*> list;
  PlainAnalyser plain(kMembers);
  std::mt19937 random(9);
  std::normal_distribution<float> gauss(0.0f, 0.3f);
  for (int32_t step = 0; step < 40; ++step)
  {
    const int32_t count = step % 3 == 0 ? 3000 : 700;
    std::vector<std::vector<float>> blocks(size_t(kMembers), std::vector<float>(static_cast<size_t>(count)));
    for (int32_t t = 0; t < count; ++t)
    {
      const float shared = gauss(random);
      for (int32_t i = 0; i < kMembers; ++i)
        blocks[size_t(i)][size_t(t)] = (i == 2 ? -0.8f : 1.0f) * shared + 0.2f * gauss(random);
    }
    list.Clear();
    for (int32_t i = 0; i < kMembers; ++i)
    {
      Plugin& member = *members[size_t(i)];
      if (member.outputCopy.GetCount() < count)
        member.outputCopy.AppendFilled(count - member.outputCopy.GetCount(), 0.0f);
      std::copy(blocks[size_t(i)].begin(), blocks[size_t(i)].end(), member.outputCopy.GetData());
      member.outputCopyLength = count;
      list.Add(&member);
    }
    members[0]->AnalyseGroup(list);
    plain.Blocks(blocks, members[0]->analysisWindow.GetValues(), members[0]->smoothingFactor[0]);
  }
  const RKelvaneGroupData& data = Plugin::sGroupData[group];
  for (int32_t k = 0; k < RKelvaneGroupData::BinCount; ++k)
  {
    ASSERT_EQ(data.ratioCurve[k], plain.ratio[size_t(k)]) << k;
    ASSERT_EQ(data.weightedCurve[k], plain.weighted[size_t(k)]) << k;
  }
  EXPECT_EQ(data.averageRatio.load(), plain.meters[0]);
  EXPECT_EQ(data.deepestRatio.load(), plain.meters[1]);
  EXPECT_EQ(data.averageWeighted.load(), plain.meters[2]);
  EXPECT_EQ(data.deepestWeighted.load(), plain.meters[3]);
  if (kMembers > 2)
  {
    EXPECT_LT(data.deepestRatio.load(), 0.5);  // the negated member cancels
  }
  EXPECT_EQ(members[0]->analysisFramePosition, plain.position);
  CpuFeatures = saved;
}

INSTANTIATE_TEST_SUITE_P(MembersAndPaths, FusedAnalyserTest,
                         ::testing::Combine(::testing::Values(1, 2, 3, 5), ::testing::Bool()));

} // namespace

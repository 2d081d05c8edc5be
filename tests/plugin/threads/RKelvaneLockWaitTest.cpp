// How long the audio threads of a group wait on locks that other threads hold. Three alignment
// instances of one group, each behind the VST 2 adapter on an audio thread of its own with its
// own block size, play one timeline while the GUI thread presses Analyse and Bypass all and the
// host's thread loads states and asks for parameter texts. Every acquire that sleeps on another
// thread's hold is seen through the lock's wait observer.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/REventSystemLock.h"
#include "foundation/RLock.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "plugin/host/vst2/RAudioPluginVSTAdapter.h"
#include "product/RKelvaneAudioEffectPlugin.h"

namespace
{
using Clock = std::chrono::steady_clock;

constexpr double Rate = 48000.0;
constexpr int32_t BlockSizes[] = {64, 128, 256};
constexpr int32_t CycleLength = 256;
constexpr auto MinimumRun = std::chrono::seconds(2);
constexpr auto RunLimit = std::chrono::seconds(90);

// Each thread's own transport, which the host callback hands out; set on the audio threads.
thread_local VstTimeInfo tTime{};
thread_local bool tAudioThread = false;

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
  switch (opcode)
  {
    case audioMasterVersion:
      return 2400;
    case audioMasterGetTime:
      return reinterpret_cast<VstIntPtr>(&tTime);
    default:
      return 0;
  }
}

// The audio threads' waits: how many, the longest and its lock.
std::atomic<int32_t> gAudioWaits{0};
std::atomic<int64_t> gLongestWait{0};
std::atomic<const RLock*> gLongestLock{nullptr};

void ObserveWait(const RLock* lock, int64_t nanoseconds)
{
  if (!tAudioThread)
    return;
  gAudioWaits.fetch_add(1);
  int64_t longest = gLongestWait.load();
  while (nanoseconds > longest && !gLongestWait.compare_exchange_weak(longest, nanoseconds))
  {
  }
  if (nanoseconds >= longest)
    gLongestLock.store(lock);
}

// One instance as a VST 2 host holds it.
struct Member
{
  explicit Member(int32_t blockSize) : blockSize(blockSize)
  {
    model = new RAudioEffectPluginToAudioPluginAdapter();
    model->Initialize(RString("RKelvane"), RString("Ostrevo"), &RAudioEffectMultiPlugin<RKelvaneAudioEffectPlugin>::Entry,
                      450, 0);
    vst = std::make_unique<RAudioPluginVSTAdapter>(&Host, model);
    product = static_cast<RKelvaneAudioEffectPlugin*>(model->product);
    vst->setSampleRate(float(Rate));
    vst->setBlockSize(blockSize);
    vst->resume();
  }
  std::vector<uint8_t> State()
  {
    void* data = nullptr;
    const VstInt32 size = vst->getChunk(&data, false);
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }

  int32_t blockSize;
  RAudioEffectPluginToAudioPluginAdapter* model = nullptr;  // owned by the adapter
  std::unique_ptr<RAudioPluginVSTAdapter> vst;
  RKelvaneAudioEffectPlugin* product = nullptr;
};

// The name of a lock of the members, for the report.
const char* LockName(const RLock* lock, const std::vector<std::unique_ptr<Member>>& members)
{
  if (lock == &RKelvaneAudioEffectPlugin::sInstancesLock)
    return "the instance list lock";
  if (lock == static_cast<const void*>(REventSystemLock::GetLock()))
    return "the event system lock";
  for (const auto& member : members)
  {
    if (lock == &member->model->processingLock)
      return "a processing lock";
    if (lock == &member->model->pluginLock)
      return "a plug-in lock";
    for (const RKelvaneGroupData& data : RKelvaneAudioEffectPlugin::sGroupData)
      if (lock == &data.lock)
        return "a group's curve lock";
  }
  return lock != nullptr ? "another lock" : "none";
}

TEST(RKelvaneLockWaitTest, AudioThreadsOfAGroupNeverWaitWhileAnalyseStatesAndTextsRunBeside)
{
  std::vector<std::unique_ptr<Member>> members;
  for (int32_t size : BlockSizes)
    members.push_back(std::make_unique<Member>(size));
  const std::vector<uint8_t> states[2] = {members[0]->State(), [&] {
                                            members[0]->vst->setParameter(0, 0.75f);
                                            return members[0]->State();
                                          }()};
  const int32_t parameters = members[0]->vst->getAeffect()->numParams;
  ASSERT_GT(parameters, 0);

  gAudioWaits = 0;
  gLongestWait = 0;
  gLongestLock = nullptr;
  RLock::waitObserver.store(&ObserveWait);
  std::atomic<bool> stop{false};
  std::atomic<int64_t> blocks{0};
  std::atomic<int32_t> loads{0}, texts{0};
  // The host plays one timeline: each cycle every member processes the same span in blocks of
  // its own size. The threads leave together, at a cycle's start.
  bool last = false;
  std::barrier cycle(int32_t(members.size()), [&]() noexcept { last = stop.load(std::memory_order_relaxed); });
  std::vector<std::thread> audio;
  for (size_t m = 0; m < members.size(); ++m)
    audio.emplace_back([&, m] {
      tAudioThread = true;
      Member& member = *members[m];
      std::vector<float> left(size_t(member.blockSize)), right(size_t(member.blockSize));
      tTime = VstTimeInfo{};
      tTime.sampleRate = Rate;
      tTime.tempo = 120.0;
      tTime.timeSigNumerator = tTime.timeSigDenominator = 4;
      tTime.flags = kVstTransportPlaying | kVstTempoValid | kVstTimeSigValid | kVstPpqPosValid;
      uint32_t noise = 12345u + uint32_t(m);
      for (int64_t played = 0;; played += member.blockSize)
      {
        if (played % CycleLength == 0)
        {
          cycle.arrive_and_wait();
          if (last)
            break;
        }
        tTime.samplePos = double(played);
        tTime.ppqPos = double(played) * tTime.tempo / (60.0 * Rate);
        for (int32_t i = 0; i < member.blockSize; ++i)
        {
          noise = noise * 1664525u + 1013904223u;
          left[size_t(i)] = float(int32_t(noise >> 8) % 2001) / 4000.0f;
          right[size_t(i)] = 0.5f * left[size_t(i)];
        }
        float* channels[2] = {left.data(), right.data()};
        member.vst->processReplacing(channels, channels, member.blockSize);
        blocks.fetch_add(1, std::memory_order_relaxed);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    });
  std::thread host([&] {
    for (int32_t n = 0; !stop.load(std::memory_order_relaxed); ++n)
    {
      Member& member = *members[size_t(n) % members.size()];
      const VstInt32 index = n % parameters;
      char text[256] = {};
      member.vst->getParameterDisplay(index, text);
      member.vst->getParameterName(index, text);
      member.vst->setParameter(index, member.vst->getParameter(index));
      texts.fetch_add(1, std::memory_order_relaxed);
      if (n % 16 == 0)
      {
        const std::vector<uint8_t>& state = states[(n / 16) % 2];
        member.vst->setChunk(const_cast<uint8_t*>(state.data()), VstInt32(state.size()), false);
        loads.fetch_add(1, std::memory_order_relaxed);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });

  // The GUI thread: Analyse, polled until it is done, and Bypass all on and off, until an
  // analysis has run and the minimum time has passed.
  int32_t analyses = 0, presses = 0;
  const auto start = Clock::now();
  while ((analyses == 0 || Clock::now() - start < MinimumRun) && Clock::now() - start < RunLimit)
  {
    RKelvaneAudioEffectPlugin& pressed = *members[size_t(presses++) % members.size()]->product;
    pressed.ArmAnalysis();
    const auto poll = Clock::now() + std::chrono::seconds(20);
    while (!pressed.IsAnalysisDone() && Clock::now() < poll)
    {
      members[1]->product->OnBypassAll();
      members[1]->product->OnBypassAll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (pressed.IsAnalysisDone())
    {
      pressed.CompleteAnalysis();
      ++analyses;
    }
  }
  stop = true;
  for (std::thread& thread : audio)
    thread.join();
  host.join();
  RLock::waitObserver.store(nullptr);

  std::printf("%lld blocks, %d analyses, %d state loads, %d parameter text rounds: the audio threads waited %d times on "
              "a lock another thread held; longest wait %.1f us (%s)\n",
              static_cast<long long>(blocks.load()), analyses, loads.load(), texts.load(), gAudioWaits.load(),
              double(gLongestWait.load()) / 1000.0, LockName(gLongestLock.load(), members));
  EXPECT_GT(analyses, 0);
  EXPECT_GT(loads.load(), 0);
  // The audio threads only try the locks others hold: not one wait, however loaded the machine.
  EXPECT_EQ(gAudioWaits.load(), 0);
  members.clear();
}
}  // namespace

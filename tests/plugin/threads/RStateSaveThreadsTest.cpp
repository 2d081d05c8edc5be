// The built plug-in's state saved and loaded from several host threads at once while its
// parameters are read and an audio thread plays, through the VST 2 and VST 3 entries; and a
// tone played while another thread saves back to back, counting the blocks that went silent.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "platform/vst2/Vst2Interface.h"
#include "platform/vst3/Vst3Module.h"
#include "plugin/vst3/Vst3TestHost.h"
#include "support/KelvaneLibraryHost.h"

using namespace vst3test;

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int32_t BlockSize = 256;
constexpr auto RunTime = std::chrono::milliseconds(1200);
constexpr int32_t Savers = 3;

// A 440 Hz tone at half scale, both channels.
void FillTone(std::vector<float> (&in)[2], std::vector<float> (&out)[2], int64_t start)
{
  for (int32_t c = 0; c < 2; ++c)
  {
    in[c].resize(BlockSize);
    out[c].assign(BlockSize, 0.0f);
    for (int32_t n = 0; n < BlockSize; ++n)
      in[c][size_t(n)] = 0.5f * float(std::sin(2.0 * M_PI * 440.0 * double(start + n) / kelvanehost::Rate));
  }
}

bool Silent(const std::vector<float> (&out)[2])
{
  for (const std::vector<float>& channel : out)
    for (float y : channel)
      if (std::fabs(y) > 1e-6f)
        return false;
  return true;
}

// One instance behind either interface: a block, a save and a load, and parameter reads.
struct Instance
{
  std::function<void(float**, float**)> block;              // [audio thread]
  std::function<std::vector<uint8_t>()> save;                // [any thread]
  std::function<void(const std::vector<uint8_t>&)> load;     // [any thread]
  std::function<void(int32_t)> readParameter;                // [any thread]
  int32_t parameters = 0;
};

// What the threads of a run saw.
struct RunResult
{
  int64_t blocks = 0;
  int64_t silentBlocks = 0;
  int64_t saves = 0;
  double longestBlockMs = 0.0;
  double blockMs999 = 0.0;  // 99.9 % of the blocks took at most this
  bool savesReadBack = true;
};

// An audio thread plays the tone; the given numbers of threads save, load and read parameters
// until the run time is over. The first blocks play before any other thread starts. The loaders
// load the given states in turn, or the state of the start.
RunResult RunThreads(Instance& instance, int32_t savers, int32_t loaders, int32_t readers,
                     std::chrono::milliseconds time, const std::vector<std::vector<uint8_t>>& states = {})
{
  RunResult result;
  std::atomic<bool> stop{false}, started{false};
  std::atomic<int64_t> saves{0};
  std::atomic<bool> readBack{true};
  const std::vector<std::vector<uint8_t>> loaded =
      states.empty() ? std::vector<std::vector<uint8_t>>{instance.save()} : states;
  std::vector<double> blockTimes;
  blockTimes.reserve(1 << 20);
  std::vector<std::thread> threads;
  threads.emplace_back([&] {  // audio
    std::vector<float> in[2], out[2];
    for (int64_t block = 0; !stop; ++block)
    {
      FillTone(in, out, block * BlockSize);
      float* inputs[2] = {in[0].data(), in[1].data()};
      float* outputs[2] = {out[0].data(), out[1].data()};
      const auto before = Clock::now();
      instance.block(inputs, outputs);
      const double took = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
      if (block == 16)
        started = true;
      if (block < 16)
        continue;
      ++result.blocks;
      result.longestBlockMs = std::max(result.longestBlockMs, took);
      if (blockTimes.size() < blockTimes.capacity())
        blockTimes.push_back(took);
      if (Silent(out))
        ++result.silentBlocks;
    }
  });
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!started && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  for (int32_t i = 0; i < savers; ++i)
    threads.emplace_back([&] {
      while (!stop)
      {
        const std::vector<uint8_t> state = instance.save();
        if (state.size() < 16)
          readBack = false;
        saves.fetch_add(1, std::memory_order_relaxed);
      }
    });
  for (int32_t i = 0; i < loaders; ++i)
    threads.emplace_back([&, i] {
      for (size_t n = size_t(i); !stop; ++n)
      {
        instance.load(loaded[n % loaded.size()]);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  for (int32_t i = 0; i < readers; ++i)
    threads.emplace_back([&, i] {
      for (int32_t n = i; !stop; ++n)
        instance.readParameter(n % std::max(instance.parameters, 1));
    });
  std::this_thread::sleep_for(time);
  stop = true;
  for (std::thread& thread : threads)
    thread.join();
  result.saves = saves.load();
  if (!blockTimes.empty())
  {
    const size_t at = blockTimes.size() * 999 / 1000;
    std::nth_element(blockTimes.begin(), blockTimes.begin() + ptrdiff_t(at), blockTimes.end());
    result.blockMs999 = blockTimes[at];
  }
  result.savesReadBack = readBack.load();
  return result;
}

// An instance and the interface call the case is about.
struct NamedInstance
{
  const char* name;
  Instance instance;
};

// The state with the product's applied delay and polarity set as an analysis leaves them.
std::vector<uint8_t> WithAlignment(const std::vector<uint8_t>& state, int32_t delay, bool inverted)
{
  RMemoryStream in;
  in.Write(state.data(), int32_t(state.size()));
  in.Seek(0, RStream::kFromStart);
  RXmlItem settings;
  settings.LoadFromZlibOrPlainStream(in);
  settings.SetAttributeInt(RString("RequestedDelay"), delay);
  settings.SetAttributeInt(RString("InvertPhase"), inverted ? 1 : 0);
  RMemoryStream out;
  settings.SaveCompressed(out, RString("utf-8"));
  const uint8_t* bytes = static_cast<const uint8_t*>(out.GetData());
  return std::vector<uint8_t>(bytes, bytes + out.GetSize());
}

class RStateSaveThreads : public ::testing::Test
{
protected:
  // A VST 2 instance of the built library, closed at the end.
  Instance Vst2()
  {
    effect = kelvanehost::OpenVst2(vst2.library, BlockSize);
    Instance instance;
    if (effect == nullptr)
      return instance;
    AEffect* e = effect;
    instance.parameters = e->numParams;
    instance.block = [e](float** in, float** out) { e->processReplacing(e, in, out, BlockSize); };
    instance.save = [e] {
      void* data = nullptr;
      const VstIntPtr size = e->dispatcher(e, effGetChunk, 0, 0, &data, 0.0f);
      if (size <= 0 || data == nullptr)
        return std::vector<uint8_t>();
      return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    instance.load = [e](const std::vector<uint8_t>& bytes) {
      std::vector<uint8_t> copy = bytes;
      e->dispatcher(e, effSetChunk, 0, VstIntPtr(copy.size()), copy.data(), 0.0f);
    };
    instance.readParameter = [e](int32_t index) {
      (void)e->getParameter(e, index);
      char text[256] = {};
      e->dispatcher(e, effGetParamDisplay, index, 0, text, 0.0f);
    };
    return instance;
  }

  // A VST 3 instance of the built bundle: saves and loads alternate between the component's
  // and the controller's calls.
  Instance Vst3()
  {
    Instance instance;
    component = vst3.Create(BlockSize);
    if (component == nullptr)
      return instance;
    controller = Query<IEditController>(component);
    controller->initialize(&vst3.host);
    processor = Query<IAudioProcessor>(component);
    processor->setProcessing(1);
    IComponent* c = component;
    IEditController* e = controller;
    IAudioProcessor* p = processor;
    instance.parameters = e->getParameterCount();
    auto position = std::make_shared<int64_t>(0);
    instance.block = [p, position](float** in, float** out) {
      kelvanehost::ProcessVst3(p, in, out, BlockSize, *position);
      *position += BlockSize;
    };
    auto turn = std::make_shared<std::atomic<int32_t>>(0);
    instance.save = [c, e, turn] {
      Stream saved;
      if (turn->fetch_add(1) % 2 == 0)
        c->getState(&saved);
      else
        e->getState(&saved);
      return saved.data;
    };
    instance.load = [c, e, turn](const std::vector<uint8_t>& bytes) {
      Stream load(bytes);
      if (turn->fetch_add(1) % 2 == 0)
        c->setState(&load);
      else
        e->setState(&load);
    };
    instance.readParameter = [e](int32_t index) {
      ParameterInfo info{};
      if (e->getParameterInfo(index, info) != kResultOk)
        return;
      const ParamValue value = e->getParamNormalized(info.id);
      String128 text{};
      e->getParamStringByValue(info.id, value, text);
    };
    return instance;
  }

  void TearDown() override
  {
    if (effect != nullptr)
      effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    if (component != nullptr)
    {
      processor->setProcessing(0);
      processor->release();
      controller->release();
      EXPECT_EQ(kelvanehost::Vst3Bundle::Destroy(component), 0u);
    }
  }

  kelvanehost::Vst2Library vst2;
  kelvanehost::Vst3Bundle vst3;
  AEffect* effect = nullptr;
  IComponent* component = nullptr;
  IEditController* controller = nullptr;
  IAudioProcessor* processor = nullptr;
};

TEST_F(RStateSaveThreads, Vst2SavesLoadsAndParameterReadsFromSeveralThreadsAtOnce)
{
  ASSERT_NE(vst2.library, nullptr) << dlerror();
  Instance instance = Vst2();
  ASSERT_NE(effect, nullptr);
  const RunResult result = RunThreads(instance, Savers, 2, 2, RunTime);
  EXPECT_GT(result.blocks, 0);
  EXPECT_GT(result.saves, 0);
  EXPECT_TRUE(result.savesReadBack);
}

TEST_F(RStateSaveThreads, Vst3SavesLoadsAndParameterReadsFromSeveralThreadsAtOnce)
{
  ASSERT_NE(vst3.factory, nullptr);
  Instance instance = Vst3();
  ASSERT_NE(component, nullptr);
  const RunResult result = RunThreads(instance, Savers, 2, 2, RunTime);
  EXPECT_GT(result.blocks, 0);
  EXPECT_GT(result.saves, 0);
  EXPECT_TRUE(result.savesReadBack);
}

// The chunk handed to the host stays as it was while other threads save.
TEST_F(RStateSaveThreads, Vst2ChunkStaysValidWhileOtherThreadsSave)
{
  ASSERT_NE(vst2.library, nullptr) << dlerror();
  Instance instance = Vst2();
  ASSERT_NE(effect, nullptr);
  AEffect* e = effect;
  std::atomic<bool> stop{false};
  std::vector<std::thread> others;
  for (int32_t i = 0; i < Savers; ++i)
    others.emplace_back([&] {
      while (!stop)
        (void)instance.save();
    });
  int32_t changed = 0;
  const auto end = Clock::now() + std::chrono::milliseconds(600);
  while (Clock::now() < end)
  {
    void* data = nullptr;
    const VstIntPtr size = e->dispatcher(e, effGetChunk, 0, 0, &data, 0.0f);
    ASSERT_GT(size, 0);
    const std::vector<uint8_t> copy(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (std::memcmp(copy.data(), data, copy.size()) != 0)
      ++changed;
  }
  stop = true;
  for (std::thread& thread : others)
    thread.join();
  EXPECT_EQ(changed, 0);
}

// A tone plays while another thread saves back to back: no block goes silent. States the
// blocks' count, the silent ones and the audio thread's longest block call.
TEST_F(RStateSaveThreads, AToneStaysAudibleWhileAnotherThreadSavesBackToBack)
{
  ASSERT_NE(vst2.library, nullptr) << dlerror();
  ASSERT_NE(vst3.factory, nullptr);
  NamedInstance cases[] = {{"VST 2 effGetChunk", Vst2()}, {"VST 3 getState", Vst3()}};
  ASSERT_NE(effect, nullptr);
  ASSERT_NE(component, nullptr);
  for (NamedInstance& c : cases)
  {
    const RunResult quiet = RunThreads(c.instance, 0, 0, 0, std::chrono::milliseconds(300));
    const RunResult saving = RunThreads(c.instance, 1, 0, 0, std::chrono::milliseconds(1000));
    // A block's call holds its wait for the locks: the save's copy of the settings at most.
    std::printf("%s: without saves %lld blocks, %lld silent, block call 99.9 %% %.3f ms, longest %.3f ms; "
                "with %lld saves back to back %lld blocks, %lld silent (%.1f %%), block call 99.9 %% %.3f ms, "
                "longest %.3f ms\n",
                c.name, (long long)quiet.blocks, (long long)quiet.silentBlocks, quiet.blockMs999,
                quiet.longestBlockMs, (long long)saving.saves, (long long)saving.blocks,
                (long long)saving.silentBlocks,
                saving.blocks > 0 ? 100.0 * double(saving.silentBlocks) / double(saving.blocks) : 0.0,
                saving.blockMs999, saving.longestBlockMs);
    EXPECT_EQ(quiet.silentBlocks, 0) << c.name;
    EXPECT_GT(saving.saves, 0) << c.name;
    EXPECT_GT(saving.blocks, 0) << c.name;
    EXPECT_EQ(saving.silentBlocks, 0) << c.name;
  }
}

// A tone plays while other threads load states of other delays and polarities back to back,
// save and read parameters: no block goes silent, since a load applies its values without
// keeping the block out.
TEST_F(RStateSaveThreads, AToneStaysAudibleWhileOtherThreadsLoadStates)
{
  ASSERT_NE(vst2.library, nullptr) << dlerror();
  ASSERT_NE(vst3.factory, nullptr);
  NamedInstance cases[] = {{"VST 2 effSetChunk", Vst2()}, {"VST 3 setState", Vst3()}};
  ASSERT_NE(effect, nullptr);
  ASSERT_NE(component, nullptr);
  for (NamedInstance& c : cases)
  {
    const std::vector<uint8_t> initial = c.instance.save();
    ASSERT_FALSE(initial.empty()) << c.name;
    std::vector<std::vector<uint8_t>> states;
    for (const int32_t delay : {77, 300, 150})
      for (const bool inverted : {false, true})
        states.push_back(WithAlignment(initial, delay, inverted));
    c.instance.load(states[0]);
    const RunResult loading = RunThreads(c.instance, 1, 2, 1, std::chrono::milliseconds(1000), states);
    std::printf("%s: %lld blocks while states loaded, %lld silent, block call 99.9 %% %.3f ms, longest %.3f ms\n",
                c.name, (long long)loading.blocks, (long long)loading.silentBlocks, loading.blockMs999,
                loading.longestBlockMs);
    EXPECT_GT(loading.blocks, 0) << c.name;
    EXPECT_EQ(loading.silentBlocks, 0) << c.name;
  }
}
}  // namespace

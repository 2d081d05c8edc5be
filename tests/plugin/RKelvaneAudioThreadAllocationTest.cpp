// The built plug-in driven as a host drives it, through its VST 2 and VST 3 entries: four
// instances of one group with the transport playing, and every heap allocation on the audio
// thread counted once the blocks have warmed up. The counted blocks run on a thread of their
// own, started after the warm-up, as a host starts an audio thread when playback begins.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/AllocationCounter.h"
#include "support/KelvaneLibraryHost.h"

using namespace kelvanehost;

namespace
{
constexpr int32_t Announced = 512;
constexpr int32_t Instances = 4;
constexpr int32_t WarmUpBlocks = 64;
constexpr int32_t CountedBlocks = 64;

struct BlockCase
{
  const char* name;
  int32_t blockSize;      // samples per host block
  bool changeParameter;   // a new Delay value before every block, from the audio thread
};

void PrintTo(const BlockCase& c, std::ostream* os)
{
  *os << c.name;
}

const BlockCase kCases[] = {
    {"steady", Announced, false},
    {"a parameter change every block", Announced, true},
    {"blocks larger than announced", 4 * Announced + 100, false},
};

// A repeatable noise signal.
float Signal(int32_t channel, int64_t n)
{
  const uint32_t x = static_cast<uint32_t>(n * 2654435761u + channel * 40503u);
  return static_cast<float>((x >> 8) % 2001) / 1000.0f - 1.0f;
}

// The Delay values the changing case cycles through (normalised): up to the middle of the range
// (0 ... 16 samples) while warming up, then up to its top (32 samples), so that the counted
// blocks reach longer delays than any block before them. Each instance has its own turn.
float DelayValue(int32_t block, int32_t instance)
{
  static const float warming[] = {0.2f, 0.6f, 0.5f, 0.75f};
  static const float counted[] = {0.8f, 1.0f, 0.55f, 0.9f};
  const int32_t turn = (block + instance) % 4;
  return block < WarmUpBlocks ? warming[turn] : counted[turn];
}

// Per instance, stereo buffers of the largest block.
struct Buffers
{
  explicit Buffers(int32_t size) : in{std::vector<float>(size), std::vector<float>(size)},
                                   out{std::vector<float>(size), std::vector<float>(size)} {}
  void Fill(int32_t size, int64_t start)
  {
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t n = 0; n < size; ++n)
        in[c][static_cast<size_t>(n)] = Signal(c, start + n);
  }
  std::vector<float> in[2];
  std::vector<float> out[2];
  float* inputs[2] = {};
  float* outputs[2] = {};
};

class KelvaneAudioThreadTest : public ::testing::TestWithParam<BlockCase>
{
};

// Drives the blocks of a case through process: the warm-up on this thread, then the counted
// blocks on a new one; the allocations of the counted blocks. The first call on the new thread
// and the first of the larger blocks count too.
template <class Process>
int64_t CountAllocations(const BlockCase& c, Process&& process)
{
  for (int32_t block = 0; block < WarmUpBlocks; ++block)
    process(block, Announced);
  int64_t allocations = -1;
  std::thread audio([&] {
    ResetTransport();
    AllocationCounter::Start();
    for (int32_t block = WarmUpBlocks; block < WarmUpBlocks + CountedBlocks; ++block)
      process(block, c.blockSize);
    allocations = AllocationCounter::Stop();
  });
  audio.join();
  return allocations;
}

TEST_P(KelvaneAudioThreadTest, Vst2BlocksAllocateNothingAfterWarmUp)
{
  const BlockCase& c = GetParam();
  Vst2Library vst2;
  ASSERT_NE(vst2.library, nullptr) << dlerror();
  std::vector<AEffect*> effects;
  std::vector<std::unique_ptr<Buffers>> buffers;
  for (int32_t i = 0; i < Instances; ++i)
  {
    AEffect* effect = OpenVst2(vst2.library, Announced);
    ASSERT_NE(effect, nullptr);
    effects.push_back(effect);
    buffers.push_back(std::make_unique<Buffers>(c.blockSize));
  }
  VstInt32 delay = -1;
  for (VstInt32 i = 0; i < effects[0]->numParams; ++i)
  {
    char name[256] = {};
    effects[0]->dispatcher(effects[0], effGetParamName, i, 0, name, 0.0f);
    if (std::strcmp(name, "Delay") == 0)
      delay = i;
  }
  ASSERT_GE(delay, 0);
  {
    // The counter sees what the library allocates: saving state does.
    AllocationCounter::Start();
    void* chunk = nullptr;
    effects[0]->dispatcher(effects[0], effGetChunk, 0, 0, &chunk, 0.0f);
    ASSERT_GT(AllocationCounter::Stop(), 0);
  }

  int64_t samples = 0;
  const int64_t allocations = CountAllocations(c, [&](int32_t block, int32_t size) {
    PlayAt(samples);
    for (int32_t i = 0; i < Instances; ++i)
    {
      AEffect* effect = effects[static_cast<size_t>(i)];
      Buffers& b = *buffers[static_cast<size_t>(i)];
      b.Fill(size, samples + i);
      // In place, as many hosts process.
      b.inputs[0] = b.outputs[0] = b.in[0].data();
      b.inputs[1] = b.outputs[1] = b.in[1].data();
      // As a host automates: setParameter on the audio thread, before the block.
      if (c.changeParameter || block == 0)
        effect->setParameter(effect, delay, c.changeParameter ? DelayValue(block, i) : 0.9f);
      effect->processReplacing(effect, b.inputs, b.outputs, size);
    }
    samples += size;
  });
  EXPECT_EQ(allocations, 0) << c.name;
  for (AEffect* effect : effects)
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

TEST_P(KelvaneAudioThreadTest, Vst3BlocksAllocateNothingAfterWarmUp)
{
  const BlockCase& c = GetParam();
  Vst3Bundle bundle;
  ASSERT_NE(bundle.factory, nullptr);
  std::vector<IComponent*> components;
  std::vector<IAudioProcessor*> processors;
  std::vector<std::unique_ptr<Buffers>> buffers;
  for (int32_t i = 0; i < Instances; ++i)
  {
    IComponent* component = bundle.Create(Announced);
    ASSERT_NE(component, nullptr);
    components.push_back(component);
    processors.push_back(Query<IAudioProcessor>(component));
    buffers.push_back(std::make_unique<Buffers>(c.blockSize));
  }
  // The Delay parameter has the same number as in VST 2: its index among the parameters.
  ParamID delay = 0;
  {
    IEditController* controller = Query<IEditController>(components[0]);
    ASSERT_NE(controller, nullptr);
    bool found = false;
    for (int32 i = 0; i < controller->getParameterCount() && !found; ++i)
    {
      ParameterInfo info{};
      if (controller->getParameterInfo(i, info) == kResultOk && Narrow(info.title) == "Delay")
      {
        delay = info.id;
        found = true;
      }
    }
    controller->release();
    ASSERT_TRUE(found);
  }
  // Built before counting: the host's own objects are not the plug-in's allocations.
  Changes changes;
  changes.Add(delay, {0.9});
  Changes none;

  int64_t samples = 0;
  const int64_t allocations = CountAllocations(c, [&](int32_t block, int32_t size) {
    for (int32_t i = 0; i < Instances; ++i)
    {
      Buffers& b = *buffers[static_cast<size_t>(i)];
      b.Fill(size, samples + i);
      b.inputs[0] = b.in[0].data();
      b.inputs[1] = b.in[1].data();
      b.outputs[0] = b.out[0].data();
      b.outputs[1] = b.out[1].data();
      changes.queues[0]->values[0] = c.changeParameter ? DelayValue(block, i) : 0.9;
      ProcessVst3(processors[static_cast<size_t>(i)], b.inputs, b.outputs, size, samples,
                  c.changeParameter || block == 0 ? &changes : &none);
    }
    samples += size;
  });
  EXPECT_EQ(allocations, 0) << c.name;

  for (size_t i = 0; i < components.size(); ++i)
  {
    processors[i]->release();
    EXPECT_EQ(Vst3Bundle::Destroy(components[i]), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, KelvaneAudioThreadTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BlockCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           return name;
                         });

}  // namespace

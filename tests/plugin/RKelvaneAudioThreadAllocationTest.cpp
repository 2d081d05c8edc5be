// The built plug-in driven as a host drives it, through its VST 2 and VST 3 entries: four
// instances of one group with the transport playing, and every heap allocation on the audio
// thread counted once the blocks have warmed up.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/vst2/Vst2Interface.h"
#include "platform/vst3/Vst3Module.h"
#include "plugin/vst3/Vst3TestHost.h"
#include "support/AllocationCounter.h"

using namespace vst3test;

namespace
{
constexpr double Rate = 48000.0;
constexpr int32_t Announced = 512;
constexpr int32_t Instances = 4;
constexpr int32_t WarmUpBlocks = 64;
constexpr int32_t CountedBlocks = 64;

struct BlockCase
{
  const char* name;
  int32_t blockSize;      // samples per host block
  bool changeParameter;   // a new Delay value before every block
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

// The Delay values the changing case cycles through (normalised).
float DelayValue(int32_t block)
{
  static const float values[] = {0.2f, 0.9f, 0.5f, 0.75f};
  return values[block % 4];
}

VstTimeInfo hostTime{};

VstIntPtr Vst2Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
  switch (opcode)
  {
  case audioMasterVersion:
    return 2400;
  case audioMasterGetTime:
    return reinterpret_cast<VstIntPtr>(&hostTime);
  case audioMasterGetSampleRate:
    return static_cast<VstIntPtr>(Rate);
  default:
    return 0;
  }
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
protected:
  void SetUp() override
  {
    hostTime = VstTimeInfo{};
    hostTime.sampleRate = Rate;
    hostTime.tempo = 120.0;
    hostTime.timeSigNumerator = 4;
    hostTime.timeSigDenominator = 4;
    library = dlopen(KELVANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
  }
  void TearDown() override
  {
    if (library != nullptr)
      dlclose(library);
  }

  void* library = nullptr;
};

// Drives the blocks of a case through process; the audio thread's allocations of the counted
// blocks.
template <class Process>
int64_t CountAllocations(const BlockCase& c, Process&& process)
{
  for (int32_t block = 0; block < WarmUpBlocks; ++block)
    process(block, Announced);
  // The larger blocks come after a warm-up at the announced size: the first one counts too.
  AllocationCounter::Start();
  for (int32_t block = WarmUpBlocks; block < WarmUpBlocks + CountedBlocks; ++block)
    process(block, c.blockSize);
  return AllocationCounter::Stop();
}

TEST_P(KelvaneAudioThreadTest, Vst2BlocksAllocateNothingAfterWarmUp)
{
  const BlockCase& c = GetParam();
  auto entry = reinterpret_cast<VstPluginMainProc>(dlsym(library, "VSTPluginMain"));
  ASSERT_NE(entry, nullptr);
  std::vector<AEffect*> effects;
  std::vector<std::unique_ptr<Buffers>> buffers;
  for (int32_t i = 0; i < Instances; ++i)
  {
    AEffect* effect = entry(&Vst2Host);
    ASSERT_NE(effect, nullptr);
    effects.push_back(effect);
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(Rate));
    effect->dispatcher(effect, effSetBlockSize, 0, Announced, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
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
    hostTime.samplePos = static_cast<double>(samples);
    hostTime.ppqPos = static_cast<double>(samples) / Rate * 2.0;
    hostTime.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    for (int32_t i = 0; i < Instances; ++i)
    {
      AEffect* effect = effects[static_cast<size_t>(i)];
      Buffers& b = *buffers[static_cast<size_t>(i)];
      b.Fill(size, samples + i);
      // In place, as many hosts process.
      b.inputs[0] = b.outputs[0] = b.in[0].data();
      b.inputs[1] = b.outputs[1] = b.in[1].data();
      if (c.changeParameter || block == 0)
        effect->setParameter(effect, delay, c.changeParameter ? DelayValue(block + i) : 0.9f);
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
  std::string path = KELVANE_LIBRARY;
  path = path.substr(0, path.find_last_of('/')) + "/RKelvane.vst3/Contents/x86_64-linux/RKelvane.so";
  void* bundle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(bundle, nullptr) << dlerror();
  auto moduleEntry = reinterpret_cast<ModuleEntryProc>(dlsym(bundle, "ModuleEntry"));
  auto moduleExit = reinterpret_cast<ModuleExitProc>(dlsym(bundle, "ModuleExit"));
  auto getFactory = reinterpret_cast<GetFactoryProc>(dlsym(bundle, "GetPluginFactory"));
  ASSERT_TRUE(moduleEntry && moduleExit && getFactory);
  ASSERT_TRUE(moduleEntry(bundle));
  IPluginFactory* factory = getFactory();
  ASSERT_NE(factory, nullptr);
  HostApplication host;

  std::vector<IComponent*> components;
  std::vector<IAudioProcessor*> processors;
  std::vector<std::unique_ptr<Buffers>> buffers;
  for (int32_t i = 0; i < Instances; ++i)
  {
    void* object = nullptr;
    ASSERT_EQ(factory->createInstance("rtsOnevoRKlvRKlv", IComponent::iid, &object), kResultOk);
    auto* component = static_cast<IComponent*>(object);
    ASSERT_EQ(component->initialize(&host), kResultOk);
    IAudioProcessor* processor = Query<IAudioProcessor>(component);
    SpeakerArrangement stereo[] = {SpeakerArr::kStereo};
    EXPECT_EQ(processor->setBusArrangements(stereo, 1, stereo, 1), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, Announced, Rate};
    EXPECT_EQ(processor->setupProcessing(setup), kResultOk);
    EXPECT_EQ(component->setActive(1), kResultOk);
    components.push_back(component);
    processors.push_back(processor);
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
  ProcessContext context{};
  context.tempo = 120.0;
  context.timeSigNumerator = 4;
  context.timeSigDenominator = 4;
  context.sampleRate = Rate;

  int64_t samples = 0;
  const int64_t allocations = CountAllocations(c, [&](int32_t block, int32_t size) {
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                    ProcessContext::kProjectTimeMusicValid;
    context.projectTimeSamples = samples;
    context.projectTimeMusic = static_cast<double>(samples) / Rate * 2.0;
    for (int32_t i = 0; i < Instances; ++i)
    {
      Buffers& b = *buffers[static_cast<size_t>(i)];
      b.Fill(size, samples + i);
      b.inputs[0] = b.in[0].data();
      b.inputs[1] = b.in[1].data();
      b.outputs[0] = b.out[0].data();
      b.outputs[1] = b.out[1].data();
      AudioBusBuffers inBus{};
      inBus.numChannels = 2;
      inBus.channelBuffers32 = b.inputs;
      AudioBusBuffers outBus{};
      outBus.numChannels = 2;
      outBus.channelBuffers32 = b.outputs;
      changes.queues[0]->values[0] = c.changeParameter ? DelayValue(block + i) : 0.9;
      ProcessData data{};
      data.processMode = kRealtime;
      data.symbolicSampleSize = kSample32;
      data.numSamples = size;
      data.numInputs = 1;
      data.numOutputs = 1;
      data.inputs = &inBus;
      data.outputs = &outBus;
      data.inputParameterChanges = c.changeParameter || block == 0 ? &changes : &none;
      data.processContext = &context;
      processors[static_cast<size_t>(i)]->process(data);
    }
    samples += size;
  });
  EXPECT_EQ(allocations, 0) << c.name;

  for (size_t i = 0; i < components.size(); ++i)
  {
    components[i]->setActive(0);
    processors[i]->release();
    IEditController* controller = Query<IEditController>(components[i]);
    controller->terminate();
    controller->release();
    components[i]->terminate();
    components[i]->release();
  }
  factory->release();
  moduleExit();
  dlclose(bundle);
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

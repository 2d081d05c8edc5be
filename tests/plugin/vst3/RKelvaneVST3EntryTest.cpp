// The built VST 3 bundle loaded as a Linux host loads it, driven end to end and compared
// with the VST 2 entry of the same library.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Vst3TestHost.h"
#include "platform/vst2/Vst2Interface.h"
#include "platform/vst3/Vst3Module.h"
#include "support/HeldMemory.h"
#include "support/PeakMemory.h"
#include "support/ProcessorTime.h"
#include "support/ZlibBomb.h"

using namespace vst3test;

namespace
{
// Loads the built bundle with dlopen, takes the factory from its exported functions and drives
// real instances through save, restore and processing. The fixture's SetUp and TearDown bracket
// the library's life, and Create and Destroy bracket an instance's, with reference counts checked
// on the way out. The library's VST 2 entry serves twice: Settings asks it for the parameters to
// move, and RunVst2 gives the audio and state that RunVst3 has to match. Instances must be
// destroyed before TearDown, because their code is unloaded there.
constexpr int32_t BlockSize = 256;
// Twelve blocks of 256 samples are 3072 samples for each channel, 64 ms at 48 kHz.
constexpr int32_t BlockCount = 12;
constexpr double Rate = 48000.0;

// The VST 2 callback hands out this object's address, so it must outlive the effects. SetUp fills
// it afresh for each test.
VstTimeInfo hostTime{};

// Answers the version, the time and the sample rate, and 0 for other requests. It carries no
// pointer to a fixture, which is why the time lives in a global.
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

std::string BundlePath()
{
  // The bundle is expected in the directory of the library that the build names: /out/x.so leads
  // to /out/RKelvane.vst3/Contents/x86_64-linux/RKelvane.so.
  std::string library = KELVANE_LIBRARY;
  return library.substr(0, library.find_last_of('/')) + "/RKelvane.vst3/Contents/x86_64-linux/RKelvane.so";
}

// A repeatable noise signal for channel c.
float Signal(int32_t c, int32_t n)
{
  // The value depends on channel and sample number alone, so two runs get the same input without
  // sharing a generator. The product wraps as unsigned, and the result lies between -1 and 1 in
  // steps of 0.001: channel 0 starts with -1.0, and sample 1 gives 1708 / 1000 - 1 = 0.708.
  const uint32_t x = static_cast<uint32_t>(n * 2654435761u + c * 40503u);
  return static_cast<float>((x >> 8) % 2001) / 1000.0f - 1.0f;
}

// The model's own parameters with a value each: MIDI controller slots and preset triggers act
// at once and are left out.
struct Setting
{
  // The same number serves as the VST 2 parameter index and, cast, as the VST 3 parameter id.
  int32_t index;
  float value;
};

// Holds the loaded library, its entry points and the host objects for one test. The interfaces a
// test queries are its own to release, and that before Destroy, which expects the final count to
// be 0.
class KelvaneVST3Test : public ::testing::Test
{
protected:
  void SetUp() override
  {
    hostTime = VstTimeInfo{};
    hostTime.tempo = 120.0;
    hostTime.timeSigNumerator = 4;
    hostTime.timeSigDenominator = 4;
    hostTime.sampleRate = Rate;
    hostTime.flags = kVstTempoValid | kVstTimeSigValid | kVstPpqPosValid;
    // RTLD_NOW resolves the symbols at once, so a missing one fails here with a message and not in
    // the middle of a test. RTLD_LOCAL keeps the bundle's symbols from being used by libraries
    // loaded later.
    library = dlopen(BundlePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<ModuleEntryProc>(dlsym(library, "ModuleEntry"));
    exitProc = reinterpret_cast<ModuleExitProc>(dlsym(library, "ModuleExit"));
    getFactory = reinterpret_cast<GetFactoryProc>(dlsym(library, "GetPluginFactory"));
    ASSERT_TRUE(entry && exitProc && getFactory);
    // The module is entered before the factory is asked for, and left in TearDown after the
    // factory has been released.
    EXPECT_TRUE(entry(library));
    factory = getFactory();
    ASSERT_NE(factory, nullptr);
  }
  void TearDown() override
  {
    // SetUp may have stopped at a failed assertion, so each step asks whether its part was
    // reached. The library goes last, as the factory and the exit function are code inside it.
    if (factory != nullptr)
    {
      EXPECT_EQ(factory->release(), 0u);  // nothing the factory made holds it
    }
    if (exitProc != nullptr)
    {
      EXPECT_TRUE(exitProc());
    }
    // A count above 1 would mean that an instance kept the host or the handler after its
    // tear-down.
    EXPECT_EQ(host.ReferenceCount(), 1u);
    EXPECT_EQ(handler.ReferenceCount(), 1u);
    if (library != nullptr)
      dlclose(library);
  }

  // A new instance set up as a host does: component and controller initialised, connected,
  // set up for 48 kHz stereo and active.
  IComponent* Create()
  {
    // Starts null, so a failed creation ends in the early return and the caller gets null.
    void* object = nullptr;
    EXPECT_EQ(factory->createInstance(ClassId(), IComponent::iid, &object), kResultOk);
    auto* component = static_cast<IComponent*>(object);
    if (component == nullptr)
      return nullptr;
    EXPECT_EQ(component->initialize(&host), kResultOk);
    IEditController* controller = Query<IEditController>(component);
    EXPECT_NE(controller, nullptr);
    // Component and controller are one object, so this initialises it a second time, as a host
    // that knows nothing of that would, and has to succeed.
    EXPECT_EQ(controller->initialize(&host), kResultOk);
    EXPECT_EQ(controller->setComponentHandler(&handler), kResultOk);
    auto* a = Query<IConnectionPoint>(component);
    auto* b = Query<IConnectionPoint>(controller);
    EXPECT_EQ(a->connect(b), kResultOk);
    // The connection made through a covers both directions, so the one from the other side finds
    // it in place and is refused.
    EXPECT_EQ(b->connect(a), kResultFalse);  // one object: connected already
    a->release();
    b->release();
    controller->release();
    IAudioProcessor* processor = Query<IAudioProcessor>(component);
    SpeakerArrangement stereo[] = {SpeakerArr::kStereo};
    EXPECT_EQ(processor->setBusArrangements(stereo, 1, stereo, 1), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, BlockSize, Rate};
    EXPECT_EQ(processor->setupProcessing(setup), kResultOk);
    EXPECT_EQ(component->setActive(1), kResultOk);
    processor->release();
    // The caller receives the one reference that createInstance gave; those from the queries above
    // have been released.
    return component;
  }
  // The host's tear-down; the final release destroys the instance.
  void Destroy(IComponent* component)
  {
    // The object is its own partner, so it is disconnected from itself. terminate then runs twice,
    // through the controller and through the component, and both calls have to succeed.
    auto* connection = Query<IConnectionPoint>(component);
    EXPECT_EQ(connection->disconnect(connection), kResultOk);
    connection->release();
    EXPECT_EQ(component->setActive(0), kResultOk);
    IEditController* controller = Query<IEditController>(component);
    controller->setComponentHandler(nullptr);
    EXPECT_EQ(controller->terminate(), kResultOk);
    controller->release();
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(component->release(), 0u);
  }
  static std::vector<uint8_t> State(IComponent* component)
  {
    Stream stream;
    EXPECT_EQ(component->getState(&stream), kResultOk);
    return stream.data;
  }
  // Compared as 16 raw bytes, so the length is fixed; the string's closing zero is not part of the
  // id.
  static const char* ClassId() { return "rtsOnevoRKlvRKlv"; }
  // A state away from the defaults, set through the parameter queues.
  void MoveAwayFromTheDefaults(IComponent* component)
  {
    // A test that saved the defaults could not tell a state that was kept from one that was reset,
    // so the parameters are moved before the state is taken.
    IAudioProcessor* processor = Query<IAudioProcessor>(component);
    Changes changes;
    for (const Setting& s : Settings())
      changes.Add(static_cast<ParamID>(s.index), {static_cast<double>(s.value)});
    std::vector<float> l(64), r(64);
    float* channels[2] = {l.data(), r.data()};
    AudioBusBuffers bus{};
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;
    // No input bus is given; an output of 64 samples is enough for the changes to be applied.
    ProcessData data{};
    data.numSamples = 64;
    data.numOutputs = 1;
    data.outputs = &bus;
    data.inputParameterChanges = &changes;
    EXPECT_EQ(processor->process(data), kResultOk);
    processor->release();
  }

  std::vector<Setting> Settings()
  {
    auto vst2 = reinterpret_cast<VstPluginMainProc>(dlsym(library, "VSTPluginMain"));
    AEffect* effect = vst2(&Vst2Host);
    std::vector<Setting> settings;
    for (VstInt32 i = 0; i < effect->numParams; ++i)
    {
      char name[256] = {};
      effect->dispatcher(effect, effGetParamName, i, 0, name, 0.0f);
      // The filter works on the shortened VST 2 names: MIDI controllers - Controller 1 Enabled
      // arrives as MC 1 Enabled, the note controllers start with MNC, and a preset trigger keeps
      // the word trigger. If the shortening changes, these patterns have to follow. Indexes 1, 2
      // and 3 get 0.40, 0.77 and 0.14, so neighbours differ and a mixed-up index shows.
      if (std::strncmp(name, "MC ", 3) != 0 && std::strncmp(name, "MNC ", 4) != 0 &&
        std::strstr(name, " trigger") == nullptr)
        settings.push_back({i, static_cast<float>((i * 37 % 100 + 3) / 100.0)});
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    return settings;
  }

  // Block block of the test signal into in; out cleared.
  static void FillBlock(std::vector<float> (&in)[2], std::vector<float> (&out)[2], int32_t block)
  {
    // Sample numbers run on over the blocks, block 1 starting at 256, so the signal has no seam.
    // The output is cleared so that a processor that writes nothing gives silence and not the
    // block before.
    for (int32_t c = 0; c < 2; ++c)
    {
      in[c].resize(BlockSize);
      out[c].assign(BlockSize, 0.0f);
      for (int32_t n = 0; n < BlockSize; ++n)
        in[c][static_cast<size_t>(n)] = Signal(c, block * BlockSize + n);
    }
  }

  // The output of the VST 2 entry for the settings; its chunk into chunk.
  std::vector<float> RunVst2(const std::vector<Setting>& settings, std::vector<uint8_t>& chunk)
  {
    // Open, rate, block size, then switched on: the effect is set up before it gets parameters and
    // audio. The settings are in place before the first block, which matches RunVst3, where they
    // come with block 0.
    auto vst2 = reinterpret_cast<VstPluginMainProc>(dlsym(library, "VSTPluginMain"));
    AEffect* effect = vst2(&Vst2Host);
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(Rate));
    effect->dispatcher(effect, effSetBlockSize, 0, BlockSize, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    for (const Setting& s : settings)
      effect->setParameter(effect, s.index, s.value);
    std::vector<float> result;
    std::vector<float> in[2], out[2];
    for (int32_t block = 0; block < BlockCount; ++block)
    {
      FillBlock(in, out, block);
      // The note arrives in the second block at sample 7 and is handed over before that block is
      // processed. RunVst3 places the same one.
      if (block == 1)
      {
        VstMidiEvent note{};
        note.type = kVstMidiType;
        note.byteSize = sizeof(VstMidiEvent);
        note.deltaFrames = 7;
        note.midiData[0] = static_cast<char>(0x90);
        note.midiData[1] = 60;
        note.midiData[2] = 100;
        VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&note);
        effect->dispatcher(effect, effProcessEvents, 0, 0, &events, 0.0f);
      }
      float* inputs[2] = {in[0].data(), in[1].data()};
      float* outputs[2] = {out[0].data(), out[1].data()};
      effect->processReplacing(effect, inputs, outputs, BlockSize);
      // Left and right of a block are appended one after the other: 12 * 2 * 256 = 6144 values.
      // RunVst3 uses the same layout, so the results compare index by index.
      for (int32_t c = 0; c < 2; ++c)
        result.insert(result.end(), out[c].begin(), out[c].end());
    }
    void* data = nullptr;
    const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
    // The chunk is memory of the effect, so it is copied before effClose.
    chunk.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    return result;
  }

  // The same through VST 3: the settings arrive as parameter changes of the first block.
  std::vector<float> RunVst3(const std::vector<Setting>& settings, std::vector<uint8_t>& state)
  {
    IComponent* component = Create();
    IAudioProcessor* processor = Query<IAudioProcessor>(component);
    std::vector<float> result;
    std::vector<float> in[2], out[2];
    // The context stays the same for all blocks, with the position at 0 and marked valid. hostTime
    // does not move either, so both runs see the same transport.
    ProcessContext context{};
    context.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                    ProcessContext::kProjectTimeMusicValid;
    context.tempo = 120.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    context.sampleRate = Rate;
    for (int32_t block = 0; block < BlockCount; ++block)
    {
      FillBlock(in, out, block);
      StereoBlock buses(in[0].data(), in[1].data(), out[0].data(), out[1].data());
      Changes changes;
      if (block == 0)
        for (const Setting& s : settings)
          changes.Add(static_cast<ParamID>(s.index), {0.0, static_cast<double>(s.value)});
      Events events;
      if (block == 1)
        events.events.push_back(Events::NoteOn(7, 0, 60, 100.0f / 127.0f));
      Events output;
      ProcessData& data = buses.data;
      data.numSamples = BlockSize;
      data.inputParameterChanges = &changes;
      data.inputEvents = &events;
      data.outputEvents = &output;
      data.processContext = &context;
      EXPECT_EQ(processor->process(data), kResultOk);
      // The lists live for this one block, so the processor must not keep a reference to them.
      EXPECT_EQ(changes.ReferenceCount(), 1u);
      EXPECT_EQ(events.ReferenceCount(), 1u);
      for (int32_t c = 0; c < 2; ++c)
        result.insert(result.end(), out[c].begin(), out[c].end());
    }
    // State and values are read while the instance is still there; the values go to the fixture
    // for the comparison with a restored instance.
    state = State(component);
    IEditController* controller = Query<IEditController>(component);
    values.clear();
    for (const Setting& s : settings)
      values.push_back(controller->getParamNormalized(static_cast<ParamID>(s.index)));
    controller->release();
    processor->release();
    Destroy(component);
    return result;
  }

  // One block of the test signal through the processor with the changes; the left output.
  static std::vector<float> Block(IAudioProcessor* processor, Changes* changes, int32_t block)
  {
    // No events and no process context are passed, so the plug-in has to manage without a
    // transport here.
    std::vector<float> in[2], out[2];
    FillBlock(in, out, block);
    StereoBlock buses(in[0].data(), in[1].data(), out[0].data(), out[1].data());
    buses.data.numSamples = BlockSize;
    buses.data.inputParameterChanges = changes;
    EXPECT_EQ(processor->process(buses.data), kResultOk);
    return out[0];
  }
  // A flush: no samples and no buffers, parameter changes only.
  static void Flush(IAudioProcessor* processor, Changes* changes)
  {
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.inputParameterChanges = changes;
    EXPECT_EQ(processor->process(data), kResultOk);
  }
  // The host's preset load: component state, then the controller's sync and its own state.
  static void LoadPreset(IComponent* component, const std::vector<uint8_t>& state)
  {
    // Three streams over the same bytes, because reading moves a stream's position and each call
    // has to start at the beginning.
    Stream forComponent(state);
    EXPECT_EQ(component->setState(&forComponent), kResultOk);
    IEditController* controller = Query<IEditController>(component);
    Stream forSync(state);
    EXPECT_EQ(controller->setComponentState(&forSync), kResultOk);
    Stream forController(state);
    EXPECT_EQ(controller->setState(&forController), kResultOk);
    controller->release();
  }

  std::vector<double> values;  // the parameters at the end of RunVst3
  void* library = nullptr;
  ModuleExitProc exitProc = nullptr;
  GetFactoryProc getFactory = nullptr;
  IPluginFactory* factory = nullptr;
  // Their counts are checked in TearDown, after the factory has gone; as members they are still
  // alive then.
  HostApplication host;
  Handler handler;
};

TEST_F(KelvaneVST3Test, FactoryDescribesTheOneClass)
{
  // The second call answers the same factory with one more reference, so releasing it leaves the 1
  // that SetUp took.
  IPluginFactory* again = getFactory();
  EXPECT_EQ(again, factory);
  EXPECT_EQ(again->release(), 1u);
  PFactoryInfo info{};
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Ostrevo");
  EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
  EXPECT_GT(std::strlen(info.url), 0u);
  EXPECT_GT(std::strlen(info.email), 0u);
  ASSERT_EQ(factory->countClasses(), 1);
  auto* factory3 = Query<IPluginFactory3>(factory);
  ASSERT_NE(factory3, nullptr);
  PClassInfo2 two{};
  ASSERT_EQ(factory3->getClassInfo2(0, &two), kResultOk);
  // A class id has no closing zero, hence a comparison of 16 bytes and not of strings.
  EXPECT_EQ(std::memcmp(two.cid, ClassId(), 16), 0);
  EXPECT_EQ(two.cardinality, PClassInfo::kManyInstances);
  EXPECT_STREQ(two.category, "Audio Module Class");
  EXPECT_STREQ(two.name, "RKelvane");
  EXPECT_EQ(two.classFlags, 0u);
  EXPECT_STREQ(two.subCategories, "Fx|Tools");
  EXPECT_STREQ(two.vendor, "");
  EXPECT_STREQ(two.version, "7.10");
  EXPECT_STREQ(two.sdkVersion, "VST 3.5.2");
  PClassInfoW wide{};
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
  EXPECT_EQ(Narrow(wide.name), "RKelvane");
  EXPECT_EQ(Narrow(wide.version), "7.10");
  EXPECT_EQ(Narrow(wide.sdkVersion), "VST 3.5.2");
  EXPECT_EQ(factory3->getClassInfo2(1, &two), kInvalidArgument);
  factory3->release();

  // Starts non-null, so the check shows that an unknown class clears the pointer. The id tried
  // differs from the real one in its last character alone. Below, the class is right and the
  // interface is unknown.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->createInstance("rtsOnevoRKlvRKlX", IComponent::iid, &object), kNoInterface);
  EXPECT_EQ(object, nullptr);
  static constexpr RVst3Iid foreign{1, 2, 3, 4};
  EXPECT_EQ(factory->createInstance(ClassId(), foreign, &object), kNoInterface);
  EXPECT_EQ(object, nullptr);
}

TEST_F(KelvaneVST3Test, InstanceHasItsBusesAndParameters)
{
  IComponent* component = Create();
  ASSERT_NE(component, nullptr);
  BusInfo bus{};
  ASSERT_EQ(component->getBusCount(kAudio, kInput), 1);
  ASSERT_EQ(component->getBusInfo(kAudio, kInput, 0, bus), kResultOk);
  EXPECT_EQ(Narrow(bus.name), "Stereo In");
  EXPECT_EQ(bus.channelCount, 2);
  ASSERT_EQ(component->getBusCount(kAudio, kOutput), 1);
  ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
  EXPECT_EQ(Narrow(bus.name), "Stereo Out");
  IEditController* controller = Query<IEditController>(component);
  const int32 count = controller->getParameterCount();
  // The last 131 parameters are bypass and the 130 MIDI controllers, so a larger count means that
  // the model has parameters of its own, and bypass sits at count - 131.
  ASSERT_GT(count, 131);
  ParameterInfo info{};
  ASSERT_EQ(controller->getParameterInfo(count - 131, info), kResultOk);
  EXPECT_EQ(Narrow(info.title), "Bypass");
  EXPECT_EQ(info.id, 0x7fffu);
  ASSERT_EQ(controller->getParameterInfo(count - 1, info), kResultOk);
  EXPECT_EQ(info.id, 10129u);
  auto* mapping = Query<IMidiMapping>(component);
  ASSERT_NE(mapping, nullptr);
  ParamID id = 0;
  EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, 129, id), kResultOk);
  EXPECT_EQ(id, 10129u);
  mapping->release();
  String128 text{};
  EXPECT_EQ(controller->getParamStringByValue(0, 0.5, text), kResultOk);
  EXPECT_GT(Narrow(text).size(), 0u);
  controller->release();
  Destroy(component);
}

// Both entries wrap the same model, so the same settings, note and input must give the same sound,
// within 1e-6, and byte for byte the same saved state. A project can thus move its state from one
// format to the other.
TEST_F(KelvaneVST3Test, ProcessingAndStateEqualTheVst2Path)
{
  const std::vector<Setting> settings = Settings();
  ASSERT_FALSE(settings.empty());
  std::vector<uint8_t> chunk, state;
  const std::vector<float> vst2 = RunVst2(settings, chunk);
  const std::vector<float> vst3 = RunVst3(settings, state);
  ASSERT_EQ(vst2.size(), vst3.size());
  // Two silent runs would agree as well, so the sum makes certain that there was something to
  // compare.
  double energy = 0.0;
  for (size_t i = 0; i < vst2.size(); ++i)
  {
    ASSERT_NEAR(vst3[i], vst2[i], 1e-6) << i;
    energy += std::fabs(vst2[i]);
  }
  EXPECT_GT(energy, 0.0);
  EXPECT_EQ(state, chunk);

  // The state restores into a new instance exactly.
  IComponent* component = Create();
  Stream stream(state);
  EXPECT_EQ(component->setState(&stream), kResultOk);
  EXPECT_EQ(State(component), state);
  IEditController* controller = Query<IEditController>(component);
  for (size_t i = 0; i < settings.size(); ++i)
  {
    // Against the value sent, 0.01 is allowed, as the model may keep a value close to it; against
    // the value read before saving, the restored one must be exact.
    EXPECT_NEAR(values[i], settings[i].value, 0.01) << settings[i].index;
    EXPECT_EQ(controller->getParamNormalized(static_cast<ParamID>(settings[i].index)), values[i]) << i;
  }
  Stream controllerState;
  EXPECT_EQ(controller->getState(&controllerState), kResultOk);
  // The controller saves the same bytes as the component, the two being one object.
  EXPECT_EQ(controllerState.data, state);
  controller->release();
  EXPECT_EQ(stream.ReferenceCount(), 1u);
  Destroy(component);
}

TEST_F(KelvaneVST3Test, BadStatesNeverCrashAndKeepTheState)
{
  IComponent* component = Create();
  IEditController* controller = Query<IEditController>(component);
  MoveAwayFromTheDefaults(component);
  const std::vector<uint8_t> good = State(component);
  ASSERT_FALSE(good.empty());
  std::vector<std::vector<uint8_t>> bad{{}};
  // About 24 cuts spread over the state. The step is at least 1, or a state shorter than 24 bytes
  // would loop for ever.
  for (size_t cut = 1; cut < good.size(); cut += std::max<size_t>(1, good.size() / 24))
    bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
  uint32_t seed = 99;
  for (int32_t n = 0; n < 150; ++n)
  {
    std::vector<uint8_t> bytes(static_cast<size_t>(1 + n * 97 % 5000));
    for (uint8_t& byte : bytes)
      byte = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    // Three kinds in turn: noise behind a zlib header, noise behind the first half of a good state
    // where the length allows, and plain noise. The first two get further into the reading than
    // the third.
    if (n % 3 == 0 && bytes.size() > 2)
    {
      bytes[0] = 0x78;
      bytes[1] = 0xDA;
    }
    if (n % 3 == 1 && bytes.size() > good.size())
      std::memcpy(bytes.data(), good.data(), good.size() / 2);
    bad.push_back(bytes);
  }
  for (const std::vector<uint8_t>& bytes : bad)
  {
    // Both ways in are tried with a stream of their own. They answer kResultOk although nothing is
    // loaded, so the saved state is what shows whether something changed.
    Stream stream(bytes);
    EXPECT_EQ(component->setState(&stream), kResultOk);
    Stream again(bytes);
    EXPECT_EQ(controller->setState(&again), kResultOk);
    ASSERT_EQ(State(component), good) << bytes.size();
  }
  controller->release();
  Destroy(component);
}

// Inflating the whole document would take 512 MB and more, so a growth below 200 MB shows that the
// reading stopped on the way and did not first unpack and then refuse.
TEST_F(KelvaneVST3Test, AStateThatInflatesFarBeyondAnyStateIsRefusedEarly)
{
  IComponent* component = Create();
  IEditController* controller = Query<IEditController>(component);
  MoveAwayFromTheDefaults(component);
  const std::vector<uint8_t> good = State(component);
  // Half a MB of zlib data for a well-formed settings document of 512 MB.
  const std::vector<uint8_t> bomb = ZlibBomb("<settings><!--", ' ', int64_t(512) << 20, "--></settings>");
  // A peak does not fall again, so the difference covers both loads below, even if their memory
  // has been freed by the time it is taken.
  const int64_t before = PeakResidentBytes();
  Stream stream(bomb);
  EXPECT_EQ(component->setState(&stream), kResultOk);
  Stream again(bomb);
  EXPECT_EQ(controller->setState(&again), kResultOk);
  EXPECT_LT(PeakResidentBytes() - before, int64_t(200) << 20);
  EXPECT_EQ(State(component), good);
  controller->release();
  Destroy(component);
}

// Here the length is within bounds and the number of elements is the load: four characters of text
// become a whole node in a tree. The children are placed in the root and inside two named
// elements, so that reading those parts is covered too.
TEST_F(KelvaneVST3Test, StatesOfHugeTreesAreRefusedWithinMemoryAndTime)
{
  IComponent* component = Create();
  IEditController* controller = Query<IEditController>(component);
  MoveAwayFromTheDefaults(component);
  const std::vector<uint8_t> good = State(component);
  // About a million empty children, 4 MB inflated, within the inflate bound, from 4 kB.
  for (const char* where : {"", "Preset1", "Controllers"})
  {
    SCOPED_TRACE(where);
    const std::string inner(where);
    const std::string open = inner.empty() ? "<settings>" : "<settings><" + inner + ">";
    const std::string close = inner.empty() ? "</settings>" : "</" + inner + "></settings>";
    // (4194304 - 64) / 4 gives 1048560 children. The 64 bytes left over hold the opening and
    // closing tags, at most 48 characters for the longest name, so the document stays just under 4
    // MB.
    const std::vector<uint8_t> bomb = ZlibBomb(open, "<a/>", ((4 << 20) - 64) / 4, close);
    // Made before the two loads, as its count is held against the limit after them.
    const HeldMemory held;
    const auto started = ProcessorTime();
    Stream stream(bomb);
    EXPECT_EQ(component->setState(&stream), kResultOk);
    Stream again(bomb);
    EXPECT_EQ(controller->setState(&again), kResultOk);
    const double seconds = std::chrono::duration<double>(ProcessorTime() - started).count();
    EXPECT_LT(held.Bytes(), int64_t(64) << 20);
    // Two loads: the component's and the controller's.
    EXPECT_LT(seconds, kSanitizedBuild ? 6.0 : 2.0);
    EXPECT_EQ(State(component), good);
    std::printf("%s: %zu bytes, held %.1f MB, %.2f s\n", where, bomb.size(), double(held.Bytes()) / (1 << 20),
                seconds);
  }
  controller->release();
  Destroy(component);
}

TEST_F(KelvaneVST3Test, ControllerFlushAndProcessAgreeThroughSaveAndRestore)
{
  // Bypass and every parameter set through the controller, through a flush and through
  // process, then saved and restored: the controller and the processor agree each time.
  std::vector<Setting> settings = Settings();
  ASSERT_FALSE(settings.empty());
  const Setting bypassOn{static_cast<int32_t>(0x7fff), 1.0f};
  // Appended last, so that saved.back() below is the bypass.
  settings.push_back(bypassOn);
  IComponent* component = Create();
  IEditController* controller = Query<IEditController>(component);
  IAudioProcessor* processor = Query<IAudioProcessor>(component);

  Changes first;
  for (const Setting& s : settings)
  {
    const auto id = static_cast<ParamID>(s.index);
    // Straight after the call the controller answers exactly what it was given. Once the flush has
    // run, it answers what the processor holds, which may be slightly different, hence the
    // tolerance below.
    EXPECT_EQ(controller->setParamNormalized(id, s.value), kResultOk) << s.index;
    EXPECT_EQ(controller->getParamNormalized(id), static_cast<double>(s.value)) << s.index;
    first.Add(id, {static_cast<double>(s.value)});
  }
  Flush(processor, &first);
  std::vector<double> saved;
  for (const Setting& s : settings)
  {
    saved.push_back(controller->getParamNormalized(static_cast<ParamID>(s.index)));
    EXPECT_NEAR(saved.back(), s.value, 0.01) << s.index;
  }
  EXPECT_EQ(saved.back(), 1.0);
  const std::vector<uint8_t> state = State(component);
  Stream controllerState;
  EXPECT_EQ(controller->getState(&controllerState), kResultOk);
  EXPECT_EQ(controllerState.data, state);

  // Other values, and bypass off, through the controller and then a processed block.
  Changes second;
  for (const Setting& s : settings)
  {
    // The mirrored value, 0.40 becoming 0.60, moves the parameters away from what was saved, so
    // the restore has something to bring back. Bypass goes off, so that its return has to come
    // from the state.
    const double other = s.index == bypassOn.index ? 0.0 : 1.0 - s.value;
    const auto id = static_cast<ParamID>(s.index);
    controller->setParamNormalized(id, other);
    second.Add(id, {other});
  }
  Block(processor, &second, 0);
  EXPECT_EQ(controller->getParamNormalized(bypassOn.index), 0.0);
  EXPECT_NE(State(component), state);

  // Restored: both sides answer the saved values, and a second instance agrees.
  LoadPreset(component, state);
  // The second instance has seen none of the changes, so what it answers can come from the loaded
  // state alone.
  IComponent* other = Create();
  LoadPreset(other, state);
  IEditController* otherController = Query<IEditController>(other);
  IAudioProcessor* otherProcessor = Query<IAudioProcessor>(other);
  for (size_t i = 0; i < settings.size(); ++i)
  {
    const auto id = static_cast<ParamID>(settings[i].index);
    EXPECT_EQ(controller->getParamNormalized(id), saved[i]) << settings[i].index;
    EXPECT_EQ(otherController->getParamNormalized(id), saved[i]) << settings[i].index;
  }
  EXPECT_EQ(State(component), state);
  EXPECT_EQ(State(other), state);
  // Bypass on: the processor passes the input through on both.
  std::vector<float> in[2], out[2];
  FillBlock(in, out, 1);
  for (IAudioProcessor* p : {processor, otherProcessor})
  {
    // The same block number as in FillBlock above, so the output can be held against that input.
    // Passing it through unchanged proves that bypass reached the processors and not just the
    // controllers.
    const std::vector<float> left = Block(p, nullptr, 1);
    for (int32_t n = 0; n < BlockSize; ++n)
      ASSERT_NEAR(left[static_cast<size_t>(n)], in[0][static_cast<size_t>(n)], 1e-6) << n;
  }
  // The interfaces go back before Destroy, which expects its release to be the last.
  otherProcessor->release();
  otherController->release();
  Destroy(other);
  processor->release();
  controller->release();
  Destroy(component);
}

TEST_F(KelvaneVST3Test, IdsThatNameNothingReadAndChangeNothing)
{
  IComponent* component = Create();
  IEditController* controller = Query<IEditController>(component);
  IAudioProcessor* processor = Query<IAudioProcessor>(component);
  const std::vector<uint8_t> before = State(component);
  // The count less bypass and the 130 controllers is the number of the model's own parameters, and
  // so the first id that names none of them.
  const auto modelCount = static_cast<ParamID>(controller->getParameterCount() - 131);
  Changes changes;
  std::vector<ParamID> ids{modelCount, modelCount + 1, 4999u, 0xFFFFFFF9u, 0xFFFFFFFFu, 10130u, 100000u};
  uint32_t seed = 11;
  while (ids.size() < 64)  // seeded random ids that name nothing
  {
    seed = seed * 1664525u + 1013904223u;
    // The shift, 0 to 23 places, spreads the ids over small and large numbers; unshifted ones
    // would nearly all be huge and miss the gaps between the valid ranges. The filter drops the
    // model's ids, bypass and 10000 to 10129.
    const ParamID id = seed >> (seed % 24);
    if (id >= modelCount && id != 0x7fff && (id < 10000 || id >= 10130))
      ids.push_back(id);
  }
  for (ParamID id : ids)
  {
    String128 text{'x'};
    EXPECT_EQ(controller->getParamStringByValue(id, 0.5, text), kResultFalse) << id;
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(controller->setParamNormalized(id, 0.7), kResultFalse) << id;
    EXPECT_EQ(controller->getParamNormalized(id), 0.0) << id;
    changes.Add(id, {0.7});
  }
  // The same changes go through both ways in, a call without samples and a full block, and neither
  // may leave a trace in the state.
  Flush(processor, &changes);
  Block(processor, &changes, 0);
  EXPECT_EQ(State(component), before);
  processor->release();
  controller->release();
  Destroy(component);
}

}  // namespace

namespace
{
// VST 3 titles are not cut to the short field of VST 2: the two checked at the end are those that
// VST 2 shows as MC 1 Enabled and MNC 32 MaxValue. Titles must be unique, since a user tells
// parameters apart by them.
TEST_F(KelvaneVST3Test, EveryParameterTitleIsWholeAndNoTwoAreAlike)
{
  IComponent* component = Create();
  ASSERT_NE(component, nullptr);
  IEditController* controller = Query<IEditController>(component);
  const int32 count = controller->getParameterCount();
  ASSERT_GT(count, 250);
  std::set<std::string> seen;
  std::vector<std::string> titles;
  for (int32 i = 0; i < count; ++i)
  {
    ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
    const std::string title = Narrow(info.title);
    titles.push_back(title);
    EXPECT_FALSE(title.empty()) << i;
    // insert reports false for a title that is there already, so a repeat is named together with
    // its index.
    EXPECT_TRUE(seen.insert(title).second) << "parameter " << i << " repeats \"" << title << "\"";
  }
  EXPECT_EQ(titles[1], "MIDI controllers - Controller 1 Enabled");
  EXPECT_EQ(titles[256], "MIDI note controllers - Note controller 32 MaxValue");
  controller->release();
  Destroy(component);
}
}  // namespace

// The VST 3 adapter over a small model, driven through its interfaces as a host would.

#include <gtest/gtest.h>

#include <string>
#include <algorithm>
#include <iterator>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "Vst3TestHost.h"
#include "io/RXmlItem.h"
#include "plugin/host/vst3/RAudioPluginVST3Adapter.h"
#include "plugin/model/RAudioPlugin.h"

using namespace vst3test;

namespace
{
// Runs the adapter in process and checks both of its ends: the answers a host gets, and the
// values, notes and bytes that TestModel records. Plugin makes a model, hands it to a new adapter
// and initialises that with a counting host; its destructor terminates and releases the adapter
// and checks that nothing is still held. Parameter changes and events travel through process to
// the model, while values given to setParamNormalized stay on the controller's side. The flag
// below is cleared by Plugin's constructor and set by the model's destructor, so two Plugins must
// not be alive at once.
bool modelDeleted = false;

// A model with three parameters (the last on/off), settings of its own, and a record of
// what reached it.
class TestModel : public RAudioPlugin
{
public:
  // The pins are named by their numbers, and how many there are matters together with width: 4
  // inputs with a width of 2 make two input groups, which the bus test expects to see as a main
  // bus and a sidechain.
  TestModel(int32_t inputs, int32_t outputs, int32_t width)
  {
    name = RString("TestModel");
    for (int32_t i = 0; i < inputs; ++i)
      inputPins.Add(RString::FromInteger(i));
    for (int32_t i = 0; i < outputs; ++i)
      outputPins.Add(RString::FromInteger(i));
    groupWidth = width;
    receivesMIDI = true;
    sendsMIDI = true;
  }
  ~TestModel() override { modelDeleted = true; }
  // The base class initialises first, then the latency is reported from within the initialisation.
  // AutomationGoesToTheComponentHandler counts the restarts that such reports cause. A model
  // without an adapter has nobody to report to, hence the null check.
  void InitProcessing() override
  {
    RAudioPlugin::InitProcessing();
    if (hostAdapter != nullptr)
      hostAdapter->ReportLatency();
  }

  int32_t GetParameterCount() override { return 3; }
  // Indexes outside 0 to 2 are dropped, so a wrong id that got this far would not write past
  // values. The tests on unknown ids therefore look at the adapter's answers as well as at the
  // model.
  void SetParameterIfChanged(int32_t index, double value, int32_t) override
  {
    if (index >= 0 && index < 3)
      values[index] = value;
  }
  double GetParameter(int32_t index) override { return index >= 0 && index < 3 ? values[index] : 0.0; }
  RString GetParameterID(int32_t index) override { return RString("P").Append(RString::FromInteger(index)); }
  // Type 4 is what makes the third parameter an on/off one: the parameter table expects a step
  // count of 1 for it and of 0 for the two of type 1.
  int32_t GetParameterType(int32_t index) override { return index == 2 ? 4 : 1; }
  // Gives 0.1, 0.2 and 0.3, which differ from the starting contents of values, so a default
  // answered in place of a current value would show.
  double GetParameterDefaultValue(int32_t index) override { return 0.1 * (index + 1); }
  RString GetParameterValueNameFrom01(int32_t, double value) override { return RString::FromReal(value, 2); }
  int32_t GetProcessingTail() override { return tailValue; }
  // One method serves both directions, chosen by context.storing. The third value is not part of
  // the state, so a round trip says nothing about it.
  void Store(RStoreContext& context) override
  {
    if (context.storing)
    {
      context.item->SetAttributeDouble("a", values[0]);
      context.item->SetAttributeDouble("b", values[1]);
      return;
    }
    values[0] = RString::ToReal(context.item->GetRequiredAttribute("a"));
    values[1] = RString::ToReal(context.item->GetRequiredAttribute("b"));
  }
  // The event is copied, so the record stays readable after the call has returned.
  void ProcessNote(RMIDINoteEvent* event) override { notes.push_back(*event); }
  // Each entry is the sample offset followed by the three message bytes, for example {5, 0xB1, 7,
  // 100}. Three bytes are read whatever the status byte is.
  bool ProcessMIDIEvent(int32_t delta, const uint8_t* bytes) override
  {
    midiIn.push_back({delta, bytes[0], bytes[1], bytes[2]});
    return true;
  }
  // Writes the left output and no other: an input of 0.5 leaves as 1.0, which is how a test sees
  // that the block really reached the model.
  void Process(float** inputs, float** outputs, int32_t count) override
  {
    for (int32_t i = 0; i < count; ++i)
      outputs[0][i] = inputs[0][i] * 2.0f;
  }

  // Tests rely on these numbers as the sign of an untouched model, so a change here has to be
  // carried into their expectations.
  double values[3] = {0.25, 0.5, 0.0};
  int32_t tailValue = 0;
  std::vector<RMIDINoteEvent> notes;
  std::vector<std::vector<int32_t>> midiIn;
};

// Owns one reference to the adapter, and the adapter owns the model: releasing the first must
// delete the second, so there is no delete here. The model pointer is for looking inside and is
// dead once the adapter is gone.
struct Plugin
{
  Plugin(int32_t inputs = 2, int32_t outputs = 2, int32_t width = 2)
  {
    modelDeleted = false;
    model = new TestModel(inputs, outputs, width);
    adapter = new RAudioPluginVST3Adapter(model);
    EXPECT_EQ(adapter->initialize(&host), kResultOk);
  }
  // The order matters: terminate gives back the host and the component handler, then the last
  // release destroys adapter and model. A test that keeps an interface it queried makes release
  // answer more than 0 and fails here. The host's remaining count of 1 is its own.
  ~Plugin()
  {
    adapter->terminate();
    EXPECT_EQ(adapter->release(), 0u);
    EXPECT_TRUE(modelDeleted);
    EXPECT_EQ(host.ReferenceCount(), 1u);
  }
  std::vector<std::string> BusNames(BusDirection dir)
  {
    std::vector<std::string> names;
    for (int32 i = 0; i < adapter->getBusCount(kAudio, dir); ++i)
    {
      BusInfo info{};
      EXPECT_EQ(adapter->getBusInfo(kAudio, dir, i, info), kResultOk);
      names.push_back(Narrow(info.name));
    }
    return names;
  }
  // One block of 16 samples with the changes and events given.
  void Process(Changes* changes = nullptr, Events* in = nullptr, Events* out = nullptr,
               ProcessContext* context = nullptr, int32 samples = 16)
  {
    // The buffers hold 16 samples whatever samples says, so a caller may pass fewer but not more.
    // Left and right get different levels so that swapped channels would show in the output.
    std::vector<float> l(16, 0.5f), r(16, 0.25f), ol(16), orr(16);
    StereoBlock buses(l.data(), r.data(), ol.data(), orr.data());
    ProcessData& data = buses.data;
    data.numSamples = samples;
    data.inputParameterChanges = changes;
    data.inputEvents = in;
    data.outputEvents = out;
    data.processContext = context;
    EXPECT_EQ(adapter->process(data), kResultOk);
    // Keeps the left channel, the one the model writes.
    lastOutput = ol;
  }

  HostApplication host;
  TestModel* model;
  RAudioPluginVST3Adapter* adapter;
  std::vector<float> lastOutput;
};

// The count of 8 is the reference from construction plus one for each of the seven successful
// queries. IPluginBase is a base of both the component and the controller interface, so the query
// has to settle on one; the component's is expected.
TEST(VST3AdapterTest, OneObjectAnswersEveryInterfaceWithOneCount)
{
  Plugin plugin;
  FUnknown* unknown = Query<FUnknown>(static_cast<IComponent*>(plugin.adapter));
  ASSERT_NE(unknown, nullptr);
  auto* component = Query<IComponent>(unknown);
  auto* processor = Query<IAudioProcessor>(unknown);
  auto* controller = Query<IEditController>(unknown);
  auto* mapping = Query<IMidiMapping>(unknown);
  auto* connection = Query<IConnectionPoint>(unknown);
  auto* base = Query<IPluginBase>(unknown);
  ASSERT_TRUE(component && processor && controller && mapping && connection && base);
  EXPECT_EQ(static_cast<void*>(base), static_cast<void*>(component));
  EXPECT_EQ(plugin.adapter->ReferenceCount(), 8u);
  // Neither the controller's further interfaces nor a foreign id are answered.
  static constexpr RVst3Iid editController2{0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038};
  static constexpr RVst3Iid unitInfo{0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1};
  for (const RVst3Iid* iid : {&editController2, &unitInfo})
  {
    // The pointer starts out non-null, so the check below proves that a refused query clears it
    // rather than leaving it alone.
    void* answer = reinterpret_cast<void*>(1);
    EXPECT_EQ(controller->queryInterface(*iid, &answer), kNoInterface);
    EXPECT_EQ(answer, nullptr);
  }
  // All seven pointers are given back here, whichever interface they were obtained as, and they
  // must lower the same count.
  for (FUnknown* object : std::vector<FUnknown*>{unknown, component, processor, controller, mapping, connection, base})
    object->release();
  EXPECT_EQ(plugin.adapter->ReferenceCount(), 1u);
  EXPECT_EQ(RAudioPluginVST3Adapter::GetLiveCount(), 1);
}

// Plugin's constructor has initialised the adapter already, so the call here is the second one. If
// it built its lists again, the buses and parameters would be doubled and the host would be held
// twice.
TEST(VST3AdapterTest, SecondInitializeKeepsBusesAndParameters)
{
  Plugin plugin;
  EXPECT_EQ(plugin.adapter->initialize(&plugin.host), kResultOk);
  EXPECT_EQ(plugin.host.ReferenceCount(), 2u);  // one reference, taken once
  EXPECT_EQ(plugin.BusNames(kInput), std::vector<std::string>{"Stereo In"});
  EXPECT_EQ(plugin.BusNames(kOutput), std::vector<std::string>{"Stereo Out"});
  EXPECT_EQ(plugin.adapter->getBusCount(kEvent, kInput), 1);
  EXPECT_EQ(plugin.adapter->getBusCount(kEvent, kOutput), 1);
  BusInfo midi{};
  ASSERT_EQ(plugin.adapter->getBusInfo(kEvent, kInput, 0, midi), kResultOk);
  EXPECT_EQ(Narrow(midi.name), "Midi In");
  EXPECT_EQ(midi.channelCount, 16);
  EXPECT_EQ(midi.flags, BusInfo::kDefaultActive);
  ASSERT_EQ(plugin.adapter->getBusInfo(kEvent, kOutput, 0, midi), kResultOk);
  EXPECT_EQ(Narrow(midi.name), "Midi Out");
  EXPECT_EQ(RString::Compare(plugin.model->hostInterfaceName, RString("VST3")), 0);
  EXPECT_EQ(plugin.model->hostAdapter, static_cast<RAudioPluginAdapter*>(plugin.adapter));

  // The model's 3 parameters come first, then bypass, then 130 MIDI controllers: the 128 of MIDI,
  // channel pressure and pitch bend. A controller's id is 10000 plus its number from zero, so
  // index 133 is number 129, id 10129, and its title counts from one: Controller 130.
  ASSERT_EQ(plugin.adapter->getParameterCount(), 3 + 1 + 130);
  struct Expected
  {
    int32 index;
    ParamID id;
    const char* title;
    int32 steps;
    double defaultValue;
    int32 flags;
  };
  // The comparison of defaults is exact and the literals are floats: 0.1f widened to double is not
  // 0.1, so the model's default must have been narrowed to float on its way. The bypass flags
  // 0x10001 are the automation bit together with VST 3's bypass bit; the controllers carry no
  // flags.
  const Expected table[] = {
      {0, 0, "P0", 0, 0.1f, ParameterInfo::kCanAutomate},
      {2, 2, "P2", 1, 0.3f, ParameterInfo::kCanAutomate},
      {3, 0x7fff, "Bypass", 1, 0.0, 0x10001},
      {4, 10000, "Controller 1", 0, 0.0, 0},
      {133, 10129, "Controller 130", 0, 0.0, 0},
  };
  for (const Expected& e : table)
  {
    ParameterInfo info{};
    ASSERT_EQ(plugin.adapter->getParameterInfo(e.index, info), kResultOk);
    EXPECT_EQ(info.id, e.id);
    EXPECT_EQ(Narrow(info.title), e.title);
    EXPECT_EQ(info.stepCount, e.steps) << e.title;
    EXPECT_EQ(info.defaultNormalizedValue, e.defaultValue) << e.title;
    EXPECT_EQ(info.flags, e.flags) << e.title;
  }
  // Valid indexes end at 133, so 134 is the first one past the list.
  ParameterInfo info{};
  EXPECT_EQ(plugin.adapter->getParameterInfo(134, info), kResultFalse);
}

TEST(VST3AdapterTest, BusesFollowTheModelsGroups)
{
  struct Case
  {
    int32_t inputs, outputs, width;
    std::vector<std::string> in, out;
  };
  // With a width of 2, 6 outputs make three buses with numbers in their names, while 6 inputs,
  // three groups, are expected to give no input bus at all. In the last row one group of 8 still
  // carries the stereo name, since the names do not follow the channel count.
  const Case cases[] = {
      {4, 2, 2, {"Stereo In", "Sidechain"}, {"Stereo Out"}},
      {2, 6, 2, {"Stereo In"}, {"Stereo Out 1", "Stereo Out 2", "Stereo Out 3"}},
      {6, 2, 2, {}, {"Stereo Out"}},
      {0, 2, 2, {}, {"Stereo Out"}},
      {8, 8, 8, {"Stereo In"}, {"Stereo Out"}},
  };
  for (const Case& c : cases)
  {
    Plugin plugin(c.inputs, c.outputs, c.width);
    EXPECT_EQ(plugin.BusNames(kInput), c.in) << c.inputs;
    EXPECT_EQ(plugin.BusNames(kOutput), c.out) << c.outputs;
    // Two names mean main input and sidechain. The sidechain is auxiliary and has no
    // default-active flag, so a host has to switch it on itself.
    if (c.in.size() == 2)
    {
      BusInfo side{};
      ASSERT_EQ(plugin.adapter->getBusInfo(kAudio, kInput, 1, side), kResultOk);
      EXPECT_EQ(side.busType, kAux);
      EXPECT_EQ(side.flags, 0u);
      EXPECT_EQ(side.channelCount, 2);
    }
  }
}

// An arrangement with more channels than the group width of 2 is refused and must leave the stereo
// one in place; a narrower one is accepted and reaches the model as its channel count.
TEST(VST3AdapterTest, BusArrangementsWiderThanTheGroupsAreRefused)
{
  Plugin plugin;
  SpeakerArrangement eight[] = {SpeakerArr::k80Music};
  SpeakerArrangement stereo[] = {SpeakerArr::kStereo};
  SpeakerArrangement mono[] = {SpeakerArr::kMono};
  EXPECT_EQ(plugin.adapter->setBusArrangements(eight, 1, eight, 1), kResultFalse);
  EXPECT_EQ(plugin.adapter->inputArrangement, SpeakerArr::kStereo);
  EXPECT_EQ(plugin.adapter->outputArrangement, SpeakerArr::kStereo);
  EXPECT_EQ(plugin.adapter->setBusArrangements(stereo, 1, stereo, 1), kResultOk);
  EXPECT_EQ(plugin.adapter->setBusArrangements(mono, 1, mono, 1), kResultOk);
  EXPECT_EQ(plugin.adapter->inputArrangement, SpeakerArr::kMono);
  EXPECT_EQ(plugin.model->hostInputChannels, 1);
  // Zero is no answer for a mono bus, so the comparison proves that the call wrote the value. Bus
  // 1 does not exist, as the model has a single output group.
  SpeakerArrangement arrangement = 0;
  EXPECT_EQ(plugin.adapter->getBusArrangement(kOutput, 0, arrangement), kResultTrue);
  EXPECT_EQ(arrangement, SpeakerArr::kMono);
  EXPECT_EQ(plugin.adapter->getBusArrangement(kOutput, 1, arrangement), kResultFalse);
}

TEST(VST3AdapterTest, SetupProcessingRoundsTheRateAndIgnoresTinyOnes)
{
  Plugin plugin;
  // The rows run on the same adapter and depend on their order. A half rounds up, 44100.5 to
  // 44101, and the 90.0 after it is ignored, so the rate of the row before still stands.
  const double table[][2] = {{48000.4, 48000.0}, {44100.5, 44101.0}, {90.0, 44101.0}, {96000.0, 96000.0}};
  for (const auto& row : table)
  {
    ProcessSetup setup{kRealtime, kSample32, 512, row[0]};
    EXPECT_EQ(plugin.adapter->setupProcessing(setup), kResultOk);
    EXPECT_EQ(plugin.model->hostSampleRate, row[1]) << row[0];
  }
  EXPECT_EQ(plugin.adapter->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(plugin.adapter->canProcessSampleSize(kSample64), kResultFalse);
  const int32_t tails[][2] = {{0, 0}, {500, 500}};
  for (const auto& row : tails)
  {
    plugin.model->tailValue = row[0];
    EXPECT_EQ(plugin.adapter->getTailSamples(), static_cast<uint32>(row[1]));
  }
  // A negative tail from the model stands for one that does not end and must become kInfiniteTail,
  // not a huge number from a plain cast.
  plugin.model->tailValue = -1;
  EXPECT_EQ(plugin.adapter->getTailSamples(), kInfiniteTail);
  EXPECT_EQ(plugin.adapter->getLatencySamples(), 0u);
}

// Only an offline render lets the blocks wait.
TEST(VST3AdapterTest, SetupProcessingTellsAnOfflineRender)
{
  Plugin plugin;
  // Offline comes first and again last, so the test sees the mode switched off by the rows between
  // and on again, not just set once.
  const std::pair<int32, bool> modes[] = {{kOffline, true}, {kRealtime, false}, {kPrefetch, false}, {kOffline, true}};
  for (const auto& [mode, offline] : modes)
  {
    ProcessSetup setup{mode, kSample32, 512, 48000.0};
    EXPECT_EQ(plugin.adapter->setupProcessing(setup), kResultOk);
    RProcessingContext context{};
    plugin.model->GetProcessingContext(context);
    EXPECT_EQ(context.offline, offline) << mode;
  }
}

// Points within a queue are not played out over the block: of 0.1, 0.2 and 0.9 the model ends up
// with 0.9. Id 10007 is controller 7, the volume, taken as it is; id 10129 is pitch bend, spread
// from 0..1 to -1..1, so 0.75 becomes 2 * 0.75 - 1 = 0.5.
TEST(VST3AdapterTest, ParameterQueuesApplyTheirLastPoint)
{
  Plugin plugin;
  Changes changes;
  changes.Add(0, {0.1, 0.2, 0.9});
  changes.Add(0x7fff, {0.5});
  changes.Add(10129, {0.75});
  changes.Add(10007, {0.6});
  plugin.Process(&changes);
  EXPECT_EQ(plugin.model->values[0], 0.9);
  EXPECT_FALSE(plugin.model->bypass);  // exactly 0.5 is off
  EXPECT_DOUBLE_EQ(plugin.model->pitchBend, 0.5);
  EXPECT_DOUBLE_EQ(plugin.model->volume, 0.6);
  EXPECT_EQ(plugin.lastOutput[3], 1.0f);  // the model doubled the left input

  // Just above the middle counts as on, and the value read back is the switch's 1.0, not the 0.51
  // that was sent.
  Changes bypass;
  bypass.Add(0x7fff, {0.51});
  plugin.Process(&bypass);
  EXPECT_TRUE(plugin.model->bypass);
  EXPECT_EQ(plugin.adapter->getParamNormalized(0x7fff), 1.0);
}

// A flush: no samples and no buffers, only parameter changes.
void Flush(Plugin& plugin, Changes& changes)
{
  ProcessData data{};
  data.inputParameterChanges = &changes;
  EXPECT_EQ(plugin.adapter->process(data), kResultOk);
}

TEST(VST3AdapterTest, FlushCallAppliesItsChanges)
{
  Plugin plugin;
  Changes changes;
  changes.Add(0, {0.1, 0.9});
  changes.Add(0x7fff, {1.0});
  changes.Add(10129, {0.75});
  Events notes;
  // The note is there to be left out: a call without samples must apply the changes and queue no
  // events.
  notes.events.push_back(Events::NoteOn(0, 0, 60, 1.0f));
  ProcessData data{};
  data.inputParameterChanges = &changes;
  data.inputEvents = &notes;
  EXPECT_EQ(plugin.adapter->process(data), kResultOk);
  EXPECT_EQ(plugin.model->values[0], 0.9);
  EXPECT_TRUE(plugin.model->bypass);
  EXPECT_DOUBLE_EQ(plugin.model->pitchBend, 0.5);
  EXPECT_EQ(plugin.model->midiInput.GetCount(), 0);  // events belong to blocks with samples
}

// process does not wait for a busy lock: it answers kResultOk and the changes are kept. Parameter
// 1 is sent 0.6, then 0.2 and 0.75, and a later block must apply 0.75 alone. The value kept is one
// per parameter, whether it came by block, by flush or through ChangeParameter.
TEST(VST3AdapterTest, BusyPluginLockKeepsTheLastChangeForTheNextBlock)
{
  Plugin plugin;
  // Two flags hand over between the threads: held says that the lock is taken, release says that
  // it may go.
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    plugin.model->pluginLock.Acquire(-1);
    held = true;
    while (!release)
      std::this_thread::yield();
    plugin.model->pluginLock.Release();
  });
  // Without this wait the first block could get the lock before the holder does, and the change
  // would be applied at once.
  while (!held)
    std::this_thread::yield();
  Changes first;
  first.Add(1, {0.6});
  first.Add(0x7fff, {1.0});
  plugin.Process(&first);
  Changes second;
  second.Add(1, {0.2, 0.75});
  Flush(plugin, second);
  plugin.adapter->ChangeParameter(10007, 0.3);
  EXPECT_EQ(plugin.model->values[1], 0.5);
  EXPECT_FALSE(plugin.model->bypass);
  // The join makes certain that the lock has been given up before the next block tries for it.
  release = true;
  holder.join();
  plugin.Process();  // the first block that gets the lock applies the last of each
  EXPECT_EQ(plugin.model->values[1], 0.75);
  EXPECT_TRUE(plugin.model->bypass);
  EXPECT_DOUBLE_EQ(plugin.model->volume, 0.3);
  // Set back by hand, so that a change which stayed pending would show as 0.75 after the next
  // block.
  plugin.model->values[1] = 0.5;
  plugin.Process();  // and only once
  EXPECT_EQ(plugin.model->values[1], 0.5);
}

TEST(VST3AdapterTest, IdsThatNameNothingReadAndChangeNothing)
{
  Plugin plugin;
  Changes changes;
  // The ids sit at the edges of the valid ranges: 3 follows the model's last parameter and 10130
  // the last controller. 0xFFFFFFF9 and 0xFFFFFFFF turn into -7 and -1 when taken as signed
  // numbers, so a check against the upper end alone would let them through.
  for (ParamID id : {3u, 4999u, 0xFFFFFFF9u, 0xFFFFFFFFu, 10130u, 100000u})
  {
    changes.Add(id, {0.9});
    // The text starts as x so that the check of its first character proves an empty string was
    // written.
    String128 text{'x'};
    EXPECT_EQ(plugin.adapter->getParamStringByValue(id, 0.5, text), kResultFalse) << id;
    EXPECT_EQ(text[0], 0);
    char16_t input[] = u"0.5";
    ParamValue value = 0.0;
    EXPECT_EQ(plugin.adapter->getParamValueByString(id, input, value), kResultFalse) << id;
    EXPECT_EQ(plugin.adapter->setParamNormalized(id, 0.9), kResultFalse) << id;
    EXPECT_EQ(plugin.adapter->getParamNormalized(id), 0.0) << id;
  }
  plugin.Process(&changes);
  EXPECT_EQ(plugin.model->values[0], 0.25);
  EXPECT_EQ(plugin.model->values[1], 0.5);
  EXPECT_EQ(plugin.model->values[2], 0.0);
  EXPECT_EQ(plugin.model->volume, 0.5);
  EXPECT_FALSE(plugin.model->bypass);
}

// Channel c of bus g belongs at position g * 8 + c. In the third case the mono bus fills position
// 8, and 9 stays null: its one channel is not used twice.
TEST(VST3AdapterTest, HostBusesFillGroupsOfEightAndLeaveTheRestNull)
{
  float a[4], b[4], c[4];
  float* stereo[2] = {a, b};
  float* mono[1] = {c};
  struct Case
  {
    std::vector<AudioBusBuffers> buses;
    int32_t groups;
    std::vector<int32_t> filled;  // positions that are not null
  };
  auto bus = [](int32 channels, float** buffers) {
    AudioBusBuffers result{};
    result.numChannels = channels;
    result.channelBuffers32 = buffers;
    return result;
  };
  const Case cases[] = {
      {{bus(2, stereo)}, 1, {0, 1}},
      {{bus(2, stereo)}, 2, {0, 1}},                  // fewer buses than groups
      {{bus(2, stereo), bus(1, mono)}, 2, {0, 1, 8}},  // no channel repeated
      {{bus(2, stereo), bus(2, stereo)}, 1, {0, 1}},  // more buses than groups
      {{bus(2, nullptr), bus(2, stereo)}, 2, {8, 9}},
  };
  for (const Case& k : cases)
  {
    float* target[RAudioPluginVST3Adapter::MaxBuses * 8];
    // Each position starts as a valid pointer, so a null afterwards was written by FillGroups.
    // That covers the positions beyond the groups in use too.
    std::fill(std::begin(target), std::end(target), static_cast<float*>(a));
    RAudioPluginVST3Adapter::FillGroups(target, k.buses.data(), static_cast<int32_t>(k.buses.size()), k.groups);
    for (int32_t p = 0; p < RAudioPluginVST3Adapter::MaxBuses * 8; ++p)
    {
      const bool filled = std::find(k.filled.begin(), k.filled.end(), p) != k.filled.end();
      EXPECT_EQ(target[p] != nullptr, filled) << p;
      if (filled)
      {
        EXPECT_EQ(target[p], k.buses[static_cast<size_t>(p / 8)].channelBuffers32[p % 8]);
      }
    }
  }
}

// The controller's answers are a layer of their own over the model: setParamNormalized changes
// what is read back but not the model. A processed change or a loaded state replaces that layer.
TEST(VST3AdapterTest, ControllerValuesAndMapping)
{
  Plugin plugin;
  EXPECT_EQ(plugin.adapter->getParamNormalized(10005), 0.0);
  EXPECT_EQ(plugin.adapter->getParamNormalized(1), 0.5);
  EXPECT_EQ(plugin.adapter->getParamNormalized(0x7fff), 0.0);
  // The host syncs the controller: the values stand while no block runs.
  EXPECT_EQ(plugin.adapter->setParamNormalized(10005, 0.7), kResultTrue);
  EXPECT_EQ(plugin.adapter->setParamNormalized(20000, 0.7), kResultFalse);
  EXPECT_EQ(plugin.adapter->setParamNormalized(1, 0.9), kResultTrue);
  EXPECT_EQ(plugin.adapter->setParamNormalized(0x7fff, 1.0), kResultTrue);
  EXPECT_EQ(plugin.adapter->getParamNormalized(10005), 0.7);
  EXPECT_EQ(plugin.adapter->getParamNormalized(1), 0.9);
  EXPECT_EQ(plugin.adapter->getParamNormalized(0x7fff), 1.0);
  EXPECT_EQ(plugin.model->values[1], 0.5);  // the processor hears of it through process
  // A change the processor applies, and a loaded state, are what the controller answers next.
  Changes changes;
  changes.Add(1, {0.3});
  plugin.Process(&changes);
  EXPECT_EQ(plugin.adapter->getParamNormalized(1), 0.3);
  // The block carried no bypass change, so the controller's own 1.0 still stands. The sync below
  // drops it, even with a null stream, and the model's bypass, which was never on, shows again.
  EXPECT_EQ(plugin.adapter->getParamNormalized(0x7fff), 1.0);
  EXPECT_EQ(plugin.adapter->setComponentState(nullptr), kResultOk);
  EXPECT_EQ(plugin.adapter->getParamNormalized(0x7fff), 0.0);
  // Bus 3 does not exist and is still answered: the assignment depends on the controller number
  // alone, 129 giving 10000 + 129.
  for (int32 bus : {0, 3})
    for (int16 channel : {0, 15})
    {
      ParamID id = 0;
      EXPECT_EQ(plugin.adapter->getMidiControllerAssignment(bus, channel, 129, id), kResultOk);
      EXPECT_EQ(id, 10129u);
    }
  String128 text{};
  EXPECT_EQ(plugin.adapter->getParamStringByValue(0, 0.5, text), kResultOk);
  EXPECT_EQ(Narrow(text), "0.50");
  EXPECT_EQ(plugin.adapter->getParamStringByValue(0x7fff, 1.0, text), kResultOk);
  EXPECT_EQ(Narrow(text), "On");
}

TEST(VST3AdapterTest, TransportFromTheProcessContext)
{
  Plugin plugin;
  ProcessContext context{};
  context.state = ProcessContext::kPlaying | ProcessContext::kProjectTimeMusicValid | ProcessContext::kTempoValid |
                  ProcessContext::kTimeSigValid | ProcessContext::kBarPositionValid | ProcessContext::kCycleActive;
  context.projectTimeMusic = 1.0;
  context.tempo = 90.0;
  context.timeSigNumerator = 7;
  context.timeSigDenominator = 8;
  // With a denominator of 8 one beat is half a quarter note: 3.26 / 0.5 = 6.52 rounds to 7 beats,
  // which is 3.5 quarter notes.
  context.barPositionMusic = 3.26;  // to whole eighths: 3.5
  context.cycleStartMusic = 4.0;
  context.cycleEndMusic = 8.0;
  plugin.Process(nullptr, nullptr, nullptr, &context);
  EXPECT_EQ(plugin.model->position, 1.0);
  EXPECT_EQ(plugin.model->tempo, 90.0);
  EXPECT_EQ(plugin.model->timeSignatureNumerator, 7);
  EXPECT_EQ(plugin.model->barStart, 3.5);
  EXPECT_EQ(plugin.model->cycleStart, 4.0);
  EXPECT_EQ(plugin.model->cycleEnd, 8.0);
  EXPECT_TRUE(plugin.model->transportPlaying);
  EXPECT_TRUE(plugin.model->playingChanged);

  // A jump of more than 2 quarter notes; then a context without a position keeps it.
  context.projectTimeMusic = 10.0;
  context.state &= ~ProcessContext::kCycleActive;
  plugin.Process(nullptr, nullptr, nullptr, &context);
  EXPECT_TRUE(plugin.model->positionJumped);
  EXPECT_FALSE(plugin.model->playingChanged);
  EXPECT_EQ(plugin.model->cycleStart, -1.0);
  EXPECT_EQ(plugin.model->cycleEnd, -1.0);
  // The field says 50 but its flag is off, so the model must stay at 10 and must not take the
  // difference for a jump.
  context.state &= ~ProcessContext::kProjectTimeMusicValid;
  context.projectTimeMusic = 50.0;
  plugin.Process(nullptr, nullptr, nullptr, &context);
  EXPECT_EQ(plugin.model->position, 10.0);
  EXPECT_FALSE(plugin.model->positionJumped);
  context.state = 0;
  plugin.Process(nullptr, nullptr, nullptr, &context);
  EXPECT_FALSE(plugin.model->transportPlaying);
  EXPECT_TRUE(plugin.model->playingChanged);
}

// The rate must be set first, as it turns sample offsets into quarter notes: 480 samples at tempo
// 120 and 48 kHz are 0.02, so the first note's time is 2.02. Its offset is passed on as it came,
// although the helper's block has just 16 samples.
TEST(VST3AdapterTest, NoteAndDataEventsReachTheModel)
{
  Plugin plugin;
  ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
  plugin.adapter->setupProcessing(setup);
  ProcessContext context{};
  context.state = ProcessContext::kProjectTimeMusicValid | ProcessContext::kTempoValid;
  context.projectTimeMusic = 2.0;
  context.tempo = 120.0;
  Events in;
  in.events.push_back(Events::NoteOn(480, 3, 64, 0.5f));
  in.events.push_back(Events::NoteOff(960, 3, 64, 0.25f));
  const uint8_t bytes[3] = {0xB1, 7, 100};
  Event data{};
  data.sampleOffset = 5;
  data.type = Event::kDataEvent;
  data.data = DataEvent{3, 0, bytes};
  in.events.push_back(data);
  // An event of a type the model has no use for: the counts below show that it is passed over.
  Event other{};
  other.type = Event::kPolyPressureEvent;
  in.events.push_back(other);
  plugin.Process(nullptr, &in, nullptr, &context);
  ASSERT_EQ(plugin.model->notes.size(), 2u);
  const RMIDINoteEvent& on = plugin.model->notes[0];
  EXPECT_EQ(on.delta, 480);
  EXPECT_DOUBLE_EQ(on.time, 2.0 + 480 * 120.0 / (60.0 * 48000.0));
  EXPECT_EQ(on.channel, 3);
  EXPECT_EQ(on.note, 64);
  EXPECT_DOUBLE_EQ(on.velocity, 0.5);
  EXPECT_TRUE(on.on);
  EXPECT_FALSE(plugin.model->notes[1].on);
  EXPECT_DOUBLE_EQ(plugin.model->notes[1].velocity, 0.25);
  ASSERT_EQ(plugin.model->midiIn.size(), 1u);
  EXPECT_EQ(plugin.model->midiIn[0], (std::vector<int32_t>{5, 0xB1, 7, 100}));
}

TEST(VST3AdapterTest, GeneratedNotesLeaveAtTheEndOfTheBlock)
{
  Plugin plugin;
  // A note-on for channel 2, a note-off for channel 5 and a controller message. The first two
  // leave as events with their offsets 10 and 11, velocity 127 as 1.0; the third has no place in
  // the output list and is dropped.
  const uint8_t messages[][3] = {{0x92, 60, 127}, {0x85, 61, 0}, {0xB0, 7, 100}};
  for (int32_t i = 0; i < 3; ++i)
    plugin.adapter->GenerateMIDIEvent(10 + i, messages[i]);
  Events out;
  plugin.Process(nullptr, nullptr, &out);
  ASSERT_EQ(out.events.size(), 2u);
  const Event& on = out.events[0];
  EXPECT_EQ(on.type, Event::kNoteOnEvent);
  EXPECT_EQ(on.sampleOffset, 10);
  EXPECT_EQ(on.busIndex, 0);
  EXPECT_EQ(on.noteOn.channel, 2);
  EXPECT_EQ(on.noteOn.pitch, 60);
  EXPECT_EQ(on.noteOn.velocity, 1.0f);
  EXPECT_EQ(on.noteOn.noteId, -1);
  EXPECT_EQ(out.events[1].type, Event::kNoteOffEvent);
  EXPECT_EQ(out.events[1].noteOff.channel, 5);
  EXPECT_EQ(out.events[1].noteOff.pitch, 61);
  plugin.Process(nullptr, nullptr, &out);
  EXPECT_EQ(out.events.size(), 2u);  // the list was emptied
}

// Each edit must arrive as begin, perform, end. The two restarts come from the direct
// ReportLatency and from setupProcessing; the setActive between them must add none.
TEST(VST3AdapterTest, AutomationGoesToTheComponentHandler)
{
  Plugin plugin;
  Handler handler;
  EXPECT_EQ(plugin.adapter->setComponentHandler(&handler), kResultOk);
  plugin.adapter->SendAutomation(1, 0.4);
  plugin.adapter->SendAutomation(3, 0.4);  // beyond the model's parameters
  plugin.adapter->SendBypassAutomation(true);
  plugin.adapter->ReportLatency();
  EXPECT_EQ(plugin.adapter->setActive(1), kResultOk);  // no restart from inside setActive
  ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
  plugin.adapter->setupProcessing(setup);  // but from set-up outside it
  const std::vector<std::pair<ParamID, ParamValue>> edits{{1, 0.4}, {0x7fff, 1.0}};
  EXPECT_EQ(handler.edits, edits);
  const std::vector<std::pair<char, ParamID>> calls{{'b', 1},      {'p', 1},      {'e', 1},
                                                    {'b', 0x7fff}, {'p', 0x7fff}, {'e', 0x7fff}};
  EXPECT_EQ(handler.calls, calls);
  EXPECT_EQ(handler.restarts, (std::vector<int32>{kLatencyChanged, kLatencyChanged}));
  EXPECT_FALSE(plugin.adapter->ownEdit);
  // handler is declared after plugin and so destroyed before it. The adapter has to let go of it
  // here, or terminate would release an object that is gone.
  plugin.adapter->setComponentHandler(nullptr);
  EXPECT_EQ(handler.ReferenceCount(), 1u);
}

// Setting the handler it already has must not add a reference, and setting another must give the
// first one back.
TEST(VST3AdapterTest, ComponentHandlerIsCounted)
{
  Handler first, second;
  {
    Plugin plugin;
    EXPECT_EQ(plugin.adapter->setComponentHandler(&first), kResultOk);
    EXPECT_EQ(first.ReferenceCount(), 2u);
    EXPECT_EQ(plugin.adapter->setComponentHandler(&first), kResultTrue);
    EXPECT_EQ(first.ReferenceCount(), 2u);
    EXPECT_EQ(plugin.adapter->setComponentHandler(&second), kResultOk);
    EXPECT_EQ(first.ReferenceCount(), 1u);
    EXPECT_EQ(second.ReferenceCount(), 2u);
  }  // terminate gives it back
  EXPECT_EQ(second.ReferenceCount(), 1u);
  {
    // This adapter is never initialised or terminated, so its destructor is what has to return the
    // handler.
    auto* adapter = new RAudioPluginVST3Adapter(new TestModel(2, 2, 2));
    adapter->setComponentHandler(&first);
    EXPECT_EQ(adapter->release(), 0u);  // so does the destruction without terminate
  }
  EXPECT_EQ(first.ReferenceCount(), 1u);
}

TEST(VST3AdapterTest, StateRoundTripAndBadStreamsKeepTheState)
{
  Plugin plugin;
  plugin.model->values[0] = 0.125;
  Stream saved;
  EXPECT_EQ(plugin.adapter->getState(&saved), kResultOk);
  ASSERT_GT(saved.data.size(), 2u);
  EXPECT_EQ(saved.data[0], 0x78);  // zlib

  plugin.model->values[0] = 0.75;
  // Saving left the stream at its end, so it is wound back before it is read.
  saved.seek(0, IBStream::kIBSeekSet, nullptr);
  EXPECT_EQ(plugin.adapter->setState(&saved), kResultOk);
  EXPECT_EQ(plugin.model->values[0], 0.125);
  EXPECT_EQ(saved.ReferenceCount(), 1u);

  // Uncompressed settings are accepted as well. These values, 0.375 and 0.5, are the state that
  // the bad streams below must leave alone.
  const std::string plain = "<?xml version=\"1.0\" encoding=\"utf-8\"?><settings a=\"0.375\" b=\"0.5\"/>";
  Stream text(std::vector<uint8_t>(plain.begin(), plain.end()));
  EXPECT_EQ(plugin.adapter->setState(&text), kResultOk);
  EXPECT_EQ(plugin.model->values[0], 0.375);

  // An empty stream first, then beginnings of the saved state, each at least one byte short.
  std::vector<std::vector<uint8_t>> bad{{}};
  for (size_t cut = 1; cut < saved.data.size(); cut += 3)
    bad.emplace_back(saved.data.begin(), saved.data.begin() + static_cast<std::ptrdiff_t>(cut));
  // A fixed seed repeats the same bytes in each run. Every second block gets the first byte of
  // zlib data, so it is not turned away by that byte alone.
  uint32_t seed = 7;
  for (int32_t n = 0; n < 200; ++n)
  {
    std::vector<uint8_t> bytes(static_cast<size_t>(1 + n * 37 % 3000));
    for (uint8_t& byte : bytes)
      byte = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    if (n % 2 == 0)
      bytes[0] = 0x78;
    bad.push_back(bytes);
  }
  for (const std::vector<uint8_t>& bytes : bad)
  {
    Stream stream(bytes);
    // Bad contents still answer kResultOk; the values are what tells that nothing was loaded. A
    // null stream, below, is the case that gets an error code.
    EXPECT_EQ(plugin.adapter->setState(&stream), kResultOk);
    ASSERT_EQ(plugin.model->values[0], 0.375) << bytes.size();
    ASSERT_EQ(plugin.model->values[1], 0.5) << bytes.size();
  }
  EXPECT_EQ(plugin.adapter->setState(nullptr), kInvalidArgument);
  EXPECT_EQ(plugin.adapter->getState(nullptr), kInvalidArgument);
}

}  // namespace

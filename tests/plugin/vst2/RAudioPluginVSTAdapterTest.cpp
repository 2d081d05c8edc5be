// The VST 2 adapter over a small model, driven through the effect record as a host would.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "io/RMemoryStream.h"
#include "io/RModule.h"
#include "io/RXmlItem.h"
#include "plugin/host/vst2/RAudioPluginVSTAdapter.h"
#include "plugin/model/RAudioPlugin.h"

namespace
{
// What the host side saw. One host at a time in these tests.
struct HostRecord
{
  // Answered to audioMasterVersion. A test for an older host has to set it before it builds an
  // adapter; with 2400 a model of 4 inputs and 4 outputs keeps both counts, with 2200 the outputs
  // become 2.
  VstIntPtr version = 2400;
  // When false, audioMasterGetTime returns 0, as a host without time information does; the request
  // is still counted.
  bool answerTime = true;
  VstTimeInfo time{};
  int32_t timeRequests = 0;
  VstInt32 lastTimeFilter = 0;
  std::vector<std::pair<VstInt32, float>> automation;
  std::vector<VstMidiEvent> midiOut;
  // When true, an automation call is answered by setParameter with the same index and value before
  // the call returns, so the echo meets an adapter that is still inside SendAutomation.
  bool echoSetParameter = true;
  int32_t ioChanged = 0;
  VstIntPtr processLevel = 0;  // the answer to audioMasterGetCurrentProcessLevel
  // Every host call but the version query, with the effect it named.
  std::vector<std::pair<AEffect*, VstInt32>> calls;
  // Runs on the host's side of an automation call, before the echo.
  void (*duringAutomation)(AEffect* effect) = nullptr;
};
// Global because the callback is a plain function that gets no pointer of the test's own. SetUp
// replaces it before each test, so that a version or a hook set by one test does not reach the
// next.
HostRecord host;

// The callback each adapter here is built with. It records what was asked and answers from the
// record, so a test sets up the record first, drives the effect and then reads the record back.
VstIntPtr Host(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
  // The version query is left out because it may come while the adapter is being built;
  // HostIsCalledOnlyOnceItHoldsTheEffect expects an empty list at that point.
  if (opcode != audioMasterVersion)
    host.calls.emplace_back(effect, opcode);
  switch (opcode)
  {
  case audioMasterVersion:
    return host.version;
  case audioMasterGetTime:
    ++host.timeRequests;
    host.lastTimeFilter = static_cast<VstInt32>(value);
    // The adapter gets the address of the record's own time, so a test changes the transport by
    // writing host.time before the next block.
    return host.answerTime ? reinterpret_cast<VstIntPtr>(&host.time) : 0;
  case audioMasterAutomate:
    host.automation.emplace_back(index, opt);
    // The order matters: the call is already recorded when the hook runs, and the hook's own
    // changes come before the echo.
    if (host.duringAutomation != nullptr)
      host.duringAutomation(effect);
    if (host.echoSetParameter && effect != nullptr)
      effect->setParameter(effect, index, opt);  // a host's immediate echo
    return 0;
  case audioMasterProcessEvents:
  {
    auto* events = static_cast<VstEvents*>(ptr);
    // The events are copied by value, so that a test can still read them after the callback has
    // returned and the sender has reused its memory.
    for (VstInt32 i = 0; i < events->numEvents; ++i)
      host.midiOut.push_back(*reinterpret_cast<VstMidiEvent*>(events->events[i]));
    return 1;
  }
  case audioMasterIOChanged:
    ++host.ioChanged;
    return 1;
  case audioMasterGetCurrentProcessLevel:
    return host.processLevel;
  default:
    return 0;
  }
}

// A model with three parameters, settings of its own, and a record of what reached it.
class TestModel : public RAudioPlugin
{
public:
  // The pins are named by their index, so that a pin label read through the effect shows which pin
  // was asked for: output 7 is labelled "7".
  TestModel(int32_t inputs, int32_t outputs, int32_t width)
  {
    name = RString("TestModel");
    for (int32_t i = 0; i < inputs; ++i)
      inputPins.Add(RString::FromInteger(i));
    for (int32_t i = 0; i < outputs; ++i)
      outputPins.Add(RString::FromInteger(i));
    groupWidth = width;
  }

  int32_t GetParameterCount() override { return 3; }
  void SetParameter(int32_t index, double value, int32_t) override
  {
    // Counted before the range check, so that a call with an index outside 0 to 2 shows up in
    // setCalls although it changes no value.
    ++setCalls;
    if (index >= 0 && index < 3)
      values[index] = value;
  }
  double GetParameter(int32_t index) override { return index >= 0 && index < 3 ? values[index] : 0.0; }
  RString GetParameterID(int32_t index) override
  {
    // The first 24 characters of this name are "A parameter name that is", which is what
    // ParameterTextsAndValues expects to be left of it.
    return index == 0 ? RString("A parameter name that is longer than twenty-four") : RString("Gain");
  }
  RString GetParameterValueName(int32_t index) override { return RString::FromReal(values[index], 2); }
  RString GetParameterUnitsName(int32_t) override { return RString("dB"); }
  // One method for both directions, chosen by context.storing. The third value is not part of the
  // state, so a chunk does not carry it.
  void Store(RStoreContext& context) override
  {
    if (context.storing)
    {
      context.item->SetAttributeDouble("a", values[0]);
      context.item->SetAttributeDouble("b", values[1]);
      context.item->SetAttribute("text", text);
      return;
    }
    // The first value is assigned before "b" is looked up. A document that has "a" but no "b"
    // therefore fails with values[0] already overwritten, and BadChunksKeepTheState uses this to
    // check that the old state comes back.
    values[0] = RString::ToReal(context.item->GetRequiredAttribute("a"));
    values[1] = RString::ToReal(context.item->GetRequiredAttribute("b"));
    text = context.item->GetAttribute("text", RString());
  }
  bool ProcessMIDIEvent(int32_t delta, const uint8_t* bytes) override
  {
    // The three message bytes are widened to integers behind the delta, so a note on at frame 17
    // is recorded as {17, 0x90, 60, 100}.
    midiIn.push_back({delta, bytes[0], bytes[1], bytes[2]});
    return true;
  }
  void Process(float** inputs, float** outputs, int32_t count) override
  {
    ++processCalls;
    // Doubling tells processed output from a plain copy: an input of 1 gives 2. The first output
    // alone is written.
    for (int32_t i = 0; i < count; ++i)
      outputs[0][i] = inputs[0][i] * 2.0f;
  }

  double values[3] = {0.25, 0.5, 0.75};
  RString text = RString("initial");
  int32_t setCalls = 0;
  int32_t processCalls = 0;
  std::vector<std::vector<int32_t>> midiIn;
};

// A model and its adapter with the lifetime a host gives them. Nothing here deletes either: the
// destructor sends effClose, after which the three pointers must not be used. A test that has to
// change the model before the adapter is built makes the two by hand instead.
struct Effect
{
  Effect(int32_t inputs = 2, int32_t outputs = 2, int32_t width = 2)
  {
    model = new TestModel(inputs, outputs, width);
    adapter = new RAudioPluginVSTAdapter(&Host, model);
    effect = adapter->getAeffect();
  }
  ~Effect() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0)
  {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  std::vector<uint8_t> Chunk()
  {
    void* data = nullptr;
    const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // A copy, because the bytes behind the pointer belong to the adapter and may be replaced by a
    // later save.
    return std::vector<uint8_t>(bytes, bytes + size);
  }
  TestModel* model;
  RAudioPluginVSTAdapter* adapter;
  AEffect* effect;
};

class VSTAdapterTest : public ::testing::Test
{
protected:
  void SetUp() override { host = HostRecord{}; }
};

TEST_F(VSTAdapterTest, RecordCarriesIdentityFlagsAndChannels)
{
  Effect e;
  EXPECT_EQ(e.effect->magic, kEffectMagic);
  EXPECT_EQ(e.effect->uniqueID, VstFourCharacters('R', 'K', 'l', 'v'));
  // The first character goes into the highest byte: 'R' is 0x52, 'K' 0x4B, 'l' 0x6C and 'v' 0x76.
  EXPECT_EQ(e.effect->uniqueID, 0x524B6C76);
  EXPECT_NE(e.effect->flags & effFlagsCanReplacing, 0);
  EXPECT_NE(e.effect->flags & effFlagsProgramChunks, 0);
  EXPECT_EQ(e.effect->flags & effFlagsIsSynth, 0);
  EXPECT_EQ(e.effect->numParams, 3);
  EXPECT_EQ(e.effect->numPrograms, 0);
  EXPECT_EQ(e.model->hostInterfaceName, RString("VST"));
  // The cast makes the comparison one of base class pointers, the type under which the model knows
  // its adapter.
  EXPECT_EQ(e.model->hostAdapter, static_cast<RAudioPluginAdapter*>(e.adapter));
  EXPECT_GE(RAudioPluginVSTAdapter::GetLiveCount(), 1);
}

// Until the entry has handed the host its effect, the host cannot know it: the latency waits in
// the record, and the host hears of changes once it holds the effect.
TEST_F(VSTAdapterTest, HostIsCalledOnlyOnceItHoldsTheEffect)
{
  for (const bool midi : {false, true})
  {
    SCOPED_TRACE(midi ? "receives MIDI" : "no MIDI");
    // SetUp runs once for the test and not for each round, so the second round has to clear what
    // the first one left in the record.
    host.calls.clear();
    host.ioChanged = 0;
    auto* model = new TestModel(2, 2, 2);
    // Set between building the model and building the adapter, so that the adapter sees it from
    // the start; the Effect helper leaves no room for this.
    model->receivesMIDI = midi;
    auto* adapter = new RAudioPluginVSTAdapter(&Host, model);
    AEffect* effect = adapter->getAeffect();
    // The message is evaluated when the expectation fails, and then the list has at least one
    // entry, so calls[0] exists whenever it is read.
    EXPECT_TRUE(host.calls.empty()) << host.calls.size() << " calls, the first of opcode " << host.calls[0].second;
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    adapter->ReportLatency();
    // The count runs from the reset above, so it also shows that neither opening nor switching on
    // announced a change by itself: the single call is that of ReportLatency.
    EXPECT_EQ(host.ioChanged, 1);
    const bool askedForMIDI = std::any_of(host.calls.begin(), host.calls.end(),
                                          [](const auto& call) { return call.second == audioMasterWantMidi; });
    EXPECT_EQ(askedForMIDI, midi);
    for (const auto& call : host.calls)
      EXPECT_EQ(call.first, effect) << "opcode " << call.second;
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  }
}

TEST_F(VSTAdapterTest, HostVersionDecidesTheLayout)
{
  struct Case
  {
    VstIntPtr version;
    int32_t inputs, outputs, width;
    int32_t expectInputs, expectOutputs, expectWidth;
  };
  const Case cases[] = {
      {2400, 4, 4, 2, 4, 4, 2},  // a 2.4 host gets the model's totals
      {2200, 4, 4, 2, 4, 2, 2},  // an older host at most 2 outputs
      {2200, 8, 8, 8, 2, 2, 2},  // one surround group becomes one stereo pair
      {0, 1, 1, 1, 2, 1, 2},     // version 0 counts as 1: at least 2 inputs
  };
  for (const Case& c : cases)
  {
    // Set before the adapter is built, since the channel counts checked below are already in the
    // record when the constructor returns.
    host.version = c.version;
    Effect e(c.inputs, c.outputs, c.width);
    SCOPED_TRACE(c.version);
    EXPECT_EQ(e.effect->numInputs, c.expectInputs);
    EXPECT_EQ(e.effect->numOutputs, c.expectOutputs);
    EXPECT_EQ(e.model->groupWidth, c.expectWidth);
  }
}

// The flag needs both conditions: MIDI with 2 inputs is an effect that takes notes, and no inputs
// without MIDI is not a synth either.
TEST_F(VSTAdapterTest, SynthFlagOnlyForMIDIWithoutInputs)
{
  const struct
  {
    int32_t inputs;
    bool midi;
    bool synth;
  } cases[] = {{0, true, true}, {2, true, false}, {0, false, false}};
  for (const auto& c : cases)
  {
    auto* model = new TestModel(c.inputs, 2, 2);
    model->receivesMIDI = c.midi;
    auto* adapter = new RAudioPluginVSTAdapter(&Host, model);
    AEffect* effect = adapter->getAeffect();
    EXPECT_EQ((effect->flags & effFlagsIsSynth) != 0, c.synth);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  }
}

TEST_F(VSTAdapterTest, CanDoAnswers)
{
  Effect e;
  e.model->receivesMIDI = true;
  // In the VST 2 convention 1 means yes, -1 no and 0 don't know. The texts are compared with their
  // case: "receiveVstEvents" gets 1 while "receivevstevents" counts as unknown.
  const struct
  {
    const char* text;
    VstIntPtr answer;
  } cases[] = {{"receiveVstMidiEvent", 1}, {"receiveVstEvents", 1}, {"sendVstMidiEvent", -1}, {"sendVstEvents", -1},
               {"plugAsChannelInsert", 1}, {"canMono", 1},           {"plugAsSend", 1},        {"receiveVstTimeInfo", 1},
               {"bypass", -1},             {"offline", 0},           {"receivevstevents", 0}};
  for (const auto& c : cases)
  {
    std::string text = c.text;
    EXPECT_EQ(e.Dispatch(effCanDo, 0, 0, text.data()), c.answer) << c.text;
  }
}

TEST_F(VSTAdapterTest, ParameterTextsAndValues)
{
  Effect e;
  char text[256];
  // Filled with a letter so that the comparison below fails if the adapter leaves out the
  // terminating zero.
  std::memset(text, 'x', sizeof(text));
  e.Dispatch(effGetParamName, 0, 0, text);
  EXPECT_STREQ(text, "A parameter name that is");
  e.Dispatch(effGetParamName, 1, 0, text);
  EXPECT_STREQ(text, "Gain");
  e.Dispatch(effGetParamLabel, 1, 0, text);
  EXPECT_STREQ(text, "dB");
  // 0.25 is exact in single precision, so the value can be compared as a double after its way
  // through the float interface.
  e.effect->setParameter(e.effect, 1, 0.25f);
  EXPECT_DOUBLE_EQ(e.model->values[1], 0.25);
  EXPECT_FLOAT_EQ(e.effect->getParameter(e.effect, 1), 0.25f);
  e.Dispatch(effGetParamDisplay, 1, 0, text);
  EXPECT_STREQ(text, "0.25");

  char name[kVstMaxEffectNameLen];
  EXPECT_EQ(e.Dispatch(effGetEffectName, 0, 0, name), 1);
  EXPECT_STREQ(name, "TestModel");
  char vendor[kVstMaxVendorStrLen];
  EXPECT_EQ(e.Dispatch(effGetVendorString, 0, 0, vendor), 1);
  EXPECT_STREQ(vendor, "Ostrevo");
}

TEST_F(VSTAdapterTest, AutomationEchoIsIgnored)
{
  Effect e;
  const int32_t before = e.model->setCalls;
  e.adapter->SendAutomation(2, 0.9);
  ASSERT_EQ(host.automation.size(), 1u);
  EXPECT_EQ(host.automation[0].first, 2);
  EXPECT_FLOAT_EQ(host.automation[0].second, 0.9f);
  EXPECT_EQ(e.model->setCalls, before);  // neither the SDK's set nor the host's echo came back
  e.adapter->SendAutomation(3, 0.5);     // beyond the parameter count
  EXPECT_EQ(host.automation.size(), 1u);
  // The same parameter as the one automated above, so a guard left on for it would swallow this
  // change.
  e.effect->setParameter(e.effect, 2, 0.1f);  // the guard is off again
  EXPECT_EQ(e.model->setCalls, before + 1);
}

TEST_F(VSTAdapterTest, TransportFromTimeInformation)
{
  Effect e;
  float in[4] = {1, 2, 3, 4}, out[4] = {};
  float* inputs[2] = {in, in};
  float* outputs[2] = {out, out};
  struct Step
  {
    double ppq;
    bool playingFlag;
    bool playing, jumped, changed;
  };
  // All steps run on one adapter, and each row builds on the one before. A change is reported when
  // the playing state differs from the previous row's. At 6.0 the host says playing, but the move
  // of 2.3 from 3.7 is a jump, so the model stays stopped and the start is reported at 6.1.
  const Step steps[] = {
      {0.5, true, true, false, true},     // starts playing
      {3.5, true, true, true, false},     // a jump of 3: keeps playing as it was
      {3.6, true, true, false, false},    // 0.1 on: playing
      {3.7, false, false, false, true},   // stopped
      {6.0, true, false, true, false},    // starts with a jump: stays stopped
      {6.1, true, true, false, true},
  };
  for (const Step& s : steps)
  {
    host.time = VstTimeInfo{};
    host.time.ppqPos = s.ppq;
    host.time.tempo = 97.0;
    host.time.timeSigNumerator = 6;
    host.time.timeSigDenominator = 8;
    host.time.barStartPos = 3.3;
    host.time.cycleStartPos = 8.0;
    // Start and end are equal, so the cycle is empty and both ends reach the model as -1.
    host.time.cycleEndPos = 8.0;
    host.time.flags = s.playingFlag ? kVstTransportPlaying : 0;
    e.effect->processReplacing(e.effect, inputs, outputs, 4);
    SCOPED_TRACE(s.ppq);
    EXPECT_EQ(host.lastTimeFilter, 0x3EC7);
    EXPECT_EQ(e.model->transportPlaying, s.playing);
    EXPECT_EQ(e.model->positionJumped, s.jumped);
    EXPECT_EQ(e.model->playingChanged, s.changed);
    EXPECT_DOUBLE_EQ(e.model->position, s.ppq);
    EXPECT_DOUBLE_EQ(e.model->tempo, 97.0);
    EXPECT_EQ(e.model->timeSignatureNumerator, 6);
    EXPECT_EQ(e.model->timeSignatureDenominator, 8);
    EXPECT_DOUBLE_EQ(e.model->barStart, 3.5);  // 3.3 rounded to a whole eighth pair
    EXPECT_DOUBLE_EQ(e.model->cycleStart, -1.0);
    EXPECT_DOUBLE_EQ(e.model->cycleEnd, -1.0);
  }
}

// The host's process level at each block: only an offline render lets the blocks wait.
TEST_F(VSTAdapterTest, ProcessLevelTellsAnOfflineRender)
{
  Effect e;
  float in[4] = {1, 2, 3, 4}, out[4] = {};
  float* inputs[2] = {in, in};
  float* outputs[2] = {out, out};
  // Offline comes twice with other levels between and after, so the test fails both if the flag
  // sticks once set and if it is read just once.
  const std::pair<VstIntPtr, bool> levels[] = {{kVstProcessLevelUnknown, false}, {kVstProcessLevelOffline, true},
                                               {kVstProcessLevelRealtime, false}, {kVstProcessLevelPrefetch, false},
                                               {kVstProcessLevelOffline, true}, {kVstProcessLevelUser, false}};
  for (const auto& [level, offline] : levels)
  {
    host.processLevel = level;
    e.effect->processReplacing(e.effect, inputs, outputs, 4);
    RProcessingContext context{};
    e.model->GetProcessingContext(context);
    EXPECT_EQ(context.offline, offline) << level;
  }
  host.processLevel = 0;
}

TEST_F(VSTAdapterTest, BarStartAndCycle)
{
  // The bar start goes to the nearest step of a grid: a quarter note for the denominators 2 and 4,
  // half of that for 8 and a quarter of it for 16. Halves go up. 3.25 at 8 is 6.5 steps, so 7
  // steps or 3.5; 5.74 at 16 is 22.96 steps, so 23 steps or 5.75.
  const struct
  {
    double barStart;
    int32_t denominator;
    double expected;
  } cases[] = {{3.3, 4, 3.0}, {3.5, 4, 4.0}, {3.25, 8, 3.5}, {3.2, 2, 3.0}, {5.74, 16, 5.75}};
  for (const auto& c : cases)
  {
    Effect e;
    host.time = VstTimeInfo{};
    host.time.barStartPos = c.barStart;
    host.time.timeSigDenominator = c.denominator;
    host.time.cycleStartPos = 2.0;
    host.time.cycleEndPos = 10.0;
    // Called directly, since the transport is all this test looks at and no audio has to pass.
    e.adapter->PrepareProcessing();
    EXPECT_DOUBLE_EQ(e.model->barStart, c.expected) << c.barStart << " " << c.denominator;
    EXPECT_DOUBLE_EQ(e.model->cycleStart, 2.0);
    EXPECT_DOUBLE_EQ(e.model->cycleEnd, 10.0);
  }
}

TEST_F(VSTAdapterTest, NoTimeInformationAndZeroFrames)
{
  Effect e;
  float in[4] = {1, 2, 3, 4}, out[4] = {};
  float* inputs[2] = {in, in};
  float* outputs[2] = {out, out};
  // A value no host time supplies here; it must survive a block for which the host has no answer,
  // while the block itself is still processed.
  e.model->position = 7.0;
  host.answerTime = false;
  e.effect->processReplacing(e.effect, inputs, outputs, 4);
  EXPECT_DOUBLE_EQ(e.model->position, 7.0);
  EXPECT_EQ(e.model->processCalls, 1);

  host.answerTime = true;
  // Kept to show that a block of no frames and one without outputs return before the host is asked
  // for its time, and before the model is called.
  const int32_t requests = host.timeRequests;
  e.effect->processReplacing(e.effect, inputs, outputs, 0);
  e.effect->processReplacing(e.effect, inputs, nullptr, 4);
  EXPECT_EQ(host.timeRequests, requests);
  EXPECT_EQ(e.model->processCalls, 1);

  e.model->usesHostTime = false;
  e.effect->processReplacing(e.effect, inputs, outputs, 4);
  EXPECT_EQ(host.timeRequests, requests);
}

TEST_F(VSTAdapterTest, MIDIInAndOut)
{
  Effect e;
  VstMidiEvent note{};
  note.type = kVstMidiType;
  note.byteSize = sizeof(VstMidiEvent);
  note.deltaFrames = 17;
  note.midiData[0] = static_cast<char>(0x90);
  note.midiData[1] = 60;
  note.midiData[2] = 100;
  // An event of another type placed ahead of the note: it must be passed over without ending the
  // loop, and the model must receive one event and not two.
  VstEvent other{};
  other.type = kVstSysExType;
  VstEvents block{};
  block.numEvents = 2;
  block.events[0] = &other;
  block.events[1] = reinterpret_cast<VstEvent*>(&note);
  const int32_t requests = host.timeRequests;
  EXPECT_EQ(e.Dispatch(effProcessEvents, 0, 0, &block), 1);
  EXPECT_TRUE(e.model->midiIn.empty());  // waits for the block
  EXPECT_EQ(host.timeRequests, requests);  // and takes the block's transport

  const uint8_t off[3] = {0x80, 61, 0};
  e.adapter->GenerateMIDIEvent(5, off);
  EXPECT_TRUE(host.midiOut.empty());  // goes with the next block
  float in[4] = {}, out[4] = {};
  float* inputs[2] = {in, in};
  float* outputs[2] = {out, out};
  e.effect->processReplacing(e.effect, inputs, outputs, 4);
  ASSERT_EQ(e.model->midiIn.size(), 1u);
  EXPECT_EQ(e.model->midiIn[0], (std::vector<int32_t>{17, 0x90, 60, 100}));
  ASSERT_EQ(host.midiOut.size(), 1u);
  EXPECT_EQ(host.midiOut[0].type, kVstMidiType);
  // The size of the whole event record: six 4-byte fields, four MIDI bytes and four single bytes
  // make 32.
  EXPECT_EQ(host.midiOut[0].byteSize, 32);
  EXPECT_EQ(host.midiOut[0].deltaFrames, 5);
  // The MIDI bytes are plain chars, which may be signed, so 0x80 has to be made unsigned before
  // the comparison.
  EXPECT_EQ(static_cast<uint8_t>(host.midiOut[0].midiData[0]), 0x80);
  EXPECT_EQ(host.midiOut[0].midiData[1], 61);
  // A second block sends nothing more, which shows that the outgoing event was taken out of its
  // queue when it was sent.
  e.effect->processReplacing(e.effect, inputs, outputs, 4);
  EXPECT_EQ(host.midiOut.size(), 1u);
}

// Holds a lock on a thread of its own, as a host's other thread would, until released.
class LockHolder
{
public:
  explicit LockHolder(RLock& lock)
      : thread([this, &lock] {
          lock.Acquire(-1);
          held = true;
          while (!release)
            std::this_thread::yield();
          lock.Release();
        })
  {
    // The constructor returns once the lock is taken, so the statement after it is certain to meet
    // a busy lock.
    while (!held)
      std::this_thread::yield();
  }
  ~LockHolder()
  {
    // The join makes sure that the lock has been given back when the scope ends. Without it the
    // next block could still find the lock taken.
    release = true;
    thread.join();
  }

private:
  // Declared ahead of the thread, since members are built in the order of their declaration and
  // the thread uses both flags as soon as it starts.
  std::atomic<bool> held{false}, release{false};
  std::thread thread;
};

// Fills the caller's records with one note on and returns the block. The block points to the note
// and neither is copied, so both must live until the dispatch is over. The delta doubles as a mark
// by which a test recognises the event in midiIn.
VstEvents* NoteOnEvents(VstMidiEvent& note, VstEvents& block, int32_t delta)
{
  note = VstMidiEvent{};
  note.type = kVstMidiType;
  note.byteSize = sizeof(VstMidiEvent);
  note.deltaFrames = delta;
  note.midiData[0] = static_cast<char>(0x90);
  note.midiData[1] = 60;
  note.midiData[2] = 100;
  block = VstEvents{};
  block.numEvents = 1;
  block.events[0] = reinterpret_cast<VstEvent*>(&note);
  return &block;
}

TEST_F(VSTAdapterTest, MIDIWaitsForABlockThatGetsTheLock)
{
  Effect e;
  VstMidiEvent note;
  VstEvents block;
  float in[4] = {1, 1, 1, 1}, out[4] = {};
  float* inputs[2] = {in, in};
  float* outputs[2] = {out, out};
  {
    LockHolder busy(e.model->pluginLock);
    // The answer is 1 although the plug-in is locked: the event is queued without the lock, and
    // the block that gets the lock delivers it.
    EXPECT_EQ(e.Dispatch(effProcessEvents, 0, 0, NoteOnEvents(note, block, 3)), 1);
    e.effect->processReplacing(e.effect, inputs, outputs, 4);
    EXPECT_TRUE(e.model->midiIn.empty());
  }
  e.effect->processReplacing(e.effect, inputs, outputs, 4);
  ASSERT_EQ(e.model->midiIn.size(), 1u);
  EXPECT_EQ(e.model->midiIn[0][0], 3);

  // A full queue drops what does not fit and allocates nothing.
  for (int32_t n = 0; n < RMIDIInputQueue::Capacity + 100; ++n)
    e.Dispatch(effProcessEvents, 0, 0, NoteOnEvents(note, block, n));
  e.effect->processReplacing(e.effect, inputs, outputs, 4);
  // The one extra is the note delivered above, since midiIn is not cleared in between.
  ASSERT_EQ(e.model->midiIn.size(), 1u + RMIDIInputQueue::Capacity);
  // The deltas were counted up from 0, so a last one of Capacity - 1 shows that the oldest events
  // were kept and the 100 newest were dropped.
  EXPECT_EQ(e.model->midiIn.back()[0], RMIDIInputQueue::Capacity - 1);
}

TEST_F(VSTAdapterTest, BusyLockLeavesAnAccumulatingMixAlone)
{
  Effect e;
  float in[4] = {1, 1, 1, 1};
  // Different levels on the two sides, neither of them 0, so that silence, an addition or a mix-up
  // of the channels would show.
  float left[4] = {0.25f, 0.25f, 0.25f, 0.25f}, right[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  float* inputs[2] = {in, in};
  float* outputs[2] = {left, right};
  {
    LockHolder busy(e.model->pluginLock);
    e.effect->process(e.effect, inputs, outputs, 4);
    for (int32_t i = 0; i < 4; ++i)
    {
      EXPECT_EQ(left[i], 0.25f);
      EXPECT_EQ(right[i], 0.5f);
    }
    e.effect->processReplacing(e.effect, inputs, outputs, 4);  // a replacing block is silent
    for (int32_t i = 0; i < 4; ++i)
    {
      EXPECT_EQ(left[i], 0.0f);
      EXPECT_EQ(right[i], 0.0f);
    }
  }
  EXPECT_EQ(e.model->processCalls, 0);
  e.effect->process(e.effect, inputs, outputs, 4);  // with the lock free it adds
  // The silent replacing block left 0 here, and the model adds twice the input of 1, which gives
  // 2.
  EXPECT_NEAR(left[0], 2.0f, 1e-6f);
}

TEST_F(VSTAdapterTest, IndexesOutsideTheParametersNameReadAndChangeNothing)
{
  Effect e;
  // -1 and 3 lie directly beside the valid range of 0 to 2; the other two are far outside it.
  for (VstInt32 index : {-7, -1, 3, 100000})
  {
    char text[256];
    for (VstInt32 opcode : {effGetParamName, effGetParamDisplay, effGetParamLabel})
    {
      std::memset(text, 'x', sizeof(text));
      e.Dispatch(opcode, index, 0, text);
      EXPECT_STREQ(text, "") << opcode << " " << index;
    }
    e.effect->setParameter(e.effect, index, 0.9f);
    EXPECT_EQ(e.effect->getParameter(e.effect, index), 0.0f) << index;
  }
  // The model counts a call before it checks the index, so 0 shows that the adapter itself held
  // the calls back.
  EXPECT_EQ(e.model->setCalls, 0);
}

TEST_F(VSTAdapterTest, EchoGuardKeepsOtherThreadsChanges)
{
  // While the GUI thread sends automation, the host's automation thread sets another
  // parameter: that change is not an echo and reaches the model.
  Effect e;
  // The hook is a plain function pointer, so this lambda cannot capture. The inner thread is
  // joined before the hook returns, which puts its change in the middle of SendAutomation, while
  // the guard is on. The guard must therefore tell threads apart and not just be a flag for the
  // whole adapter.
  host.duringAutomation = [](AEffect* effect) {
    std::thread([effect] { effect->setParameter(effect, 0, 0.125f); }).join();
  };
  e.adapter->SendAutomation(2, 0.9);
  EXPECT_DOUBLE_EQ(e.model->values[0], 0.125);
  EXPECT_EQ(e.model->setCalls, 1);  // the echo of parameter 2 still stays out
}

TEST_F(VSTAdapterTest, PinPropertiesByGroupWidth)
{
  const struct
  {
    int32_t width;
    VstInt32 flags;
    VstInt32 arrangement;
  } cases[] = {{1, kVstPinIsActive, kSpeakerArrMono},
               {2, kVstPinIsActive | kVstPinIsStereo, kSpeakerArrStereo},
               {8, kVstPinIsActive | kVstPinUseSpeaker, kSpeakerArr80Music}};
  for (const auto& c : cases)
  {
    Effect e(8, 8, c.width);
    e.model->inputPins[3] = RString("A pin label far longer than sixty-four characters, so it has to be cut short");
    VstPinProperties pin;
    ASSERT_EQ(e.Dispatch(effGetInputProperties, 3, 0, &pin), 1);
    EXPECT_EQ(pin.flags, c.flags);
    EXPECT_EQ(pin.arrangementType, c.arrangement);
    // The label field holds 64 characters with the terminating zero, which leaves 63 for the text.
    EXPECT_EQ(std::strlen(pin.label), 63u);
    ASSERT_EQ(e.Dispatch(effGetOutputProperties, 7, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "7");
    // With 8 pins the last index is 7, so 8 is the first one refused, and -1 is refused as well.
    EXPECT_EQ(e.Dispatch(effGetOutputProperties, 8, 0, &pin), 0);
    EXPECT_EQ(e.Dispatch(effGetInputProperties, -1, 0, &pin), 0);
  }
}

TEST_F(VSTAdapterTest, SpeakerArrangements)
{
  Effect e(4, 4, 2);
  VstSpeakerArrangement mono{}, stereo{}, wide{};
  mono.numChannels = 1;
  stereo.numChannels = 2;
  wide.numChannels = 5;
  // A missing input arrangement is accepted and recorded as -1, a missing output as 1. Five
  // channels on either side refuse the pair, and then neither count is written: the zeros are
  // those set before the call.
  const struct
  {
    VstSpeakerArrangement* input;
    VstSpeakerArrangement* output;
    VstIntPtr answer;
    int32_t inputs, outputs;
  } cases[] = {{&mono, &stereo, 1, 1, 2}, {&stereo, &mono, 1, 2, 1}, {nullptr, nullptr, 1, -1, 1},
               {&wide, &stereo, 0, 0, 0}, {&stereo, &wide, 0, 0, 0}};
  for (const auto& c : cases)
  {
    e.model->hostInputChannels = 0;
    e.model->hostOutputChannels = 0;
    // The opcode carries two pointers: the input arrangement travels in the integer value and the
    // output arrangement in ptr.
    EXPECT_EQ(e.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(c.input), c.output), c.answer);
    EXPECT_EQ(e.model->hostInputChannels, c.inputs);
    EXPECT_EQ(e.model->hostOutputChannels, c.outputs);
  }
  // Both start out non-null, so the nulls found afterwards were written by the adapter although it
  // answers 0.
  VstSpeakerArrangement* in = &mono;
  VstSpeakerArrangement* out = &mono;
  EXPECT_EQ(e.Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 0);
  EXPECT_EQ(in, nullptr);
  EXPECT_EQ(out, nullptr);
}

TEST_F(VSTAdapterTest, ChunkRestoresASecondInstance)
{
  Effect first, second;
  // More digits than a float can hold, so the comparison below fails if the value passes through
  // single precision on its way into the text and back.
  first.model->values[0] = 0.123456789012;
  first.model->values[1] = 0.9;
  // A character outside ASCII together with an ampersand and angle brackets, which XML has to
  // encode or escape for the text to come back unchanged.
  first.model->text = RString(u"caf\u00e9 & <tags>");
  const std::vector<uint8_t> bytes = first.Chunk();
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes[0], 0x78);  // zlib
  EXPECT_EQ(second.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(bytes.size()), const_cast<uint8_t*>(bytes.data())),
            1);
  EXPECT_DOUBLE_EQ(second.model->values[0], first.model->values[0]);
  EXPECT_DOUBLE_EQ(second.model->values[1], 0.9);
  EXPECT_EQ(second.model->text, first.model->text);
  // Saving again gives the same bytes, so nothing the first instance stored was lost or altered by
  // the load.
  EXPECT_EQ(second.Chunk(), bytes);

  // The first bytes stay valid until the next getChunk.
  void* a = nullptr;
  const VstIntPtr sizeA = first.Dispatch(effGetChunk, 0, 0, &a);
  const std::vector<uint8_t> copy(static_cast<uint8_t*>(a), static_cast<uint8_t*>(a) + sizeA);
  void* b = nullptr;
  first.Dispatch(effGetChunk, 1, 0, &b);
  EXPECT_EQ(copy, bytes);
}

// The host's thread holds a chunk; each of many other threads saves, then reads its chunk
// while the others save: no thread's save frees another's chunk.
TEST_F(VSTAdapterTest, ChunksStayValidWhileManyThreadsSave)
{
  for (int32_t threads : {64, 100})
  {
    Effect e;
    void* held = nullptr;
    const VstIntPtr heldSize = e.Dispatch(effGetChunk, 0, 0, &held);
    const std::vector<uint8_t> heldCopy(static_cast<uint8_t*>(held), static_cast<uint8_t*>(held) + heldSize);
    // Comparing starts when all threads have saved in this round, so each chunk is read after the
    // other threads' saves and not just after its own. The barrier resets itself for the second
    // round.
    std::barrier allSaved(threads);
    std::atomic<int32_t> changed{0};
    std::vector<std::thread> savers;
    for (int32_t i = 0; i < threads; ++i)
      savers.emplace_back([&] {
        for (int32_t round = 0; round < 2; ++round)
        {
          void* data = nullptr;
          const VstIntPtr size = e.Dispatch(effGetChunk, 0, 0, &data);
          const std::vector<uint8_t> copy(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
          allSaved.arrive_and_wait();
          if (size <= 0 || std::memcmp(data, copy.data(), copy.size()) != 0)
            ++changed;
        }
      });
    for (std::thread& saver : savers)
      saver.join();
    EXPECT_EQ(changed.load(), 0) << threads << " threads";
    EXPECT_EQ(std::memcmp(held, heldCopy.data(), heldCopy.size()), 0) << threads << " threads";
  }
}

// A thread saves and ends; new threads save one after another; the first chunk is still as
// it was handed out.
TEST_F(VSTAdapterTest, ChunkOfAnEndedThreadStaysValidWhileNewThreadsSave)
{
  for (int32_t later : {64, 100})
  {
    Effect e;
    void* first = nullptr;
    VstIntPtr size = 0;
    // The join ends the thread and makes what it wrote to size and first visible here, so neither
    // needs to be atomic.
    std::thread([&] { size = e.Dispatch(effGetChunk, 0, 0, &first); }).join();
    ASSERT_GT(size, 0);
    const std::vector<uint8_t> copy(static_cast<uint8_t*>(first), static_cast<uint8_t*>(first) + size);
    // Each thread is joined before the next one starts, so the system may hand out the id of an
    // ended thread again. The first chunk has to outlast that too.
    for (int32_t i = 0; i < later; ++i)
      std::thread([&] {
        void* data = nullptr;
        e.Dispatch(effGetChunk, 0, 0, &data);
      }).join();
    EXPECT_EQ(std::memcmp(first, copy.data(), copy.size()), 0) << later << " later threads";
  }
}

// Chunks of threads that have ended are given back once held for the hold, while a thread
// that still runs keeps its chunk however long it holds it.
TEST_F(VSTAdapterTest, ChunksOfEndedThreadsAreGivenBackAfterTheHold)
{
  Effect e;
  constexpr auto Hold = std::chrono::milliseconds(100);
  // Shortened before the first save, so that the test can wait out the hold in a fraction of a
  // second.
  e.adapter->SetEndedThreadChunkHold(Hold);
  auto save = [&] {
    void* data = nullptr;
    e.Dispatch(effGetChunk, 0, 0, &data);
  };
  // The first latch makes the running thread's chunk older than the 200 that follow. The second
  // keeps that thread alive until the chunks have been counted.
  std::latch saved(1), release(1);
  bool kept = false;
  std::thread running([&] {
    void* data = nullptr;
    const VstIntPtr size = e.Dispatch(effGetChunk, 0, 0, &data);
    const std::vector<uint8_t> copy(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    saved.count_down();
    release.wait();
    kept = size > 0 && std::memcmp(data, copy.data(), copy.size()) == 0;
  });
  saved.wait();
  for (int32_t i = 0; i < 200; ++i)
    std::thread(save).join();
  // Longer than the hold by 100 ms, so that the chunk of the last of the 200 threads has outlived
  // it as well.
  std::this_thread::sleep_for(Hold + std::chrono::milliseconds(100));
  std::thread(save).join();
  // The running thread's chunk and the last one, still within its hold.
  EXPECT_EQ(e.adapter->GetHeldChunkCount(), 2u);
  release.count_down();
  running.join();
  // Read after the join, since kept is a plain bool written by the other thread.
  EXPECT_TRUE(kept);
}

TEST_F(VSTAdapterTest, PlainXMLChunkLoads)
{
  Effect e;
  // 0.0625 is a power of two and so exact as a double. The document is loaded without compression,
  // as the chunk of a host or user that kept it as text.
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><settings a=\"0.0625\" b=\"1\" text=\"plain\"/>";
  EXPECT_EQ(e.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(text.size()), text.data()), 1);
  EXPECT_DOUBLE_EQ(e.model->values[0], 0.0625);
  EXPECT_EQ(e.model->text, RString("plain"));
}

TEST_F(VSTAdapterTest, BadChunksKeepTheState)
{
  Effect e;
  e.model->values[0] = 0.3;
  e.model->text = RString("kept");
  const std::vector<uint8_t> good = e.Chunk();
  std::vector<std::vector<uint8_t>> bad;
  bad.push_back({});
  // One byte is half of a zlib header, two are the header alone, the half stops inside the data,
  // and the last cut lacks just the final byte of the checksum.
  for (size_t cut : {size_t(1), size_t(2), good.size() / 2, good.size() - 1})
    bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
  auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  bad.push_back(text("<settings a=\"0.7\""));              // unfinished
  bad.push_back(text("<other a=\"0.7\" b=\"0.7\"/>"));     // not a settings document
  bad.push_back(text("<settings a=\"0.7\"/>"));           // b missing: the load fails half-way
  bad.push_back(std::vector<uint8_t>(1 << 22, 0x78));      // huge
  // A fixed seed, so each run feeds the same bytes and a failure can be repeated. The unsigned
  // arithmetic wraps by definition.
  uint32_t seed = 99;
  for (int32_t n = 0; n < 200; ++n)  // random bytes, some behind a zlib header
  {
    std::vector<uint8_t> bytes(static_cast<size_t>(1 + n * 7));
    for (uint8_t& byte : bytes)
      byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    if (n % 2 == 0 && bytes.size() > 2)
    {
      // These two bytes form a valid zlib header, so the data gets past the header check and the
      // error has to be found while unpacking. The sizes run from 1 to 1394 bytes, and the single
      // byte of the first round has no room for a header.
      bytes[0] = 0x78;
      bytes[1] = 0xDA;
    }
    bad.push_back(bytes);
  }
  for (std::vector<uint8_t>& bytes : bad)
  {
    // The answer is 1 for a refused chunk too, so it says nothing about success; what counts is
    // the state compared after it. The empty chunk goes in as a null pointer with size 0.
    EXPECT_EQ(e.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(bytes.size()), bytes.empty() ? nullptr : bytes.data()),
              1);
    ASSERT_DOUBLE_EQ(e.model->values[0], 0.3) << bytes.size();
    ASSERT_EQ(e.model->text, RString("kept"));
  }
  // The whole state saved once more, which also covers the second value that the loop does not
  // compare.
  EXPECT_EQ(e.Chunk(), good);
}

TEST_F(VSTAdapterTest, RegroupingToGroupsOfEight)
{
  // Just the addresses matter: the samples are not initialised and must not be read.
  float a[1], b[1], c[1], d[1];
  float* host[4] = {a, b, c, d};
  float* grouped[16];
  RAudioPluginVSTAdapter::RegroupChannels(host, grouped, 2, 2);
  // Two groups of two become two groups of eight. The first channel keeps its place and the last
  // one of the group fills the places up to the eighth.
  float* expected[16] = {a, b, b, b, b, b, b, b, c, d, d, d, d, d, d, d};
  for (int32_t i = 0; i < 16; ++i)
    EXPECT_EQ(grouped[i], expected[i]) << i;

  // One missing channel empties its whole group, although b is there, and leaves the other group
  // as it was.
  float* withNull[4] = {nullptr, b, c, d};
  RAudioPluginVSTAdapter::RegroupChannels(withNull, grouped, 2, 2);
  for (int32_t i = 0; i < 8; ++i)
    EXPECT_EQ(grouped[i], nullptr);
  EXPECT_EQ(grouped[8], c);
  EXPECT_EQ(grouped[15], d);

  // With a width of 1 the single channel is also the last of its group, so it fills all eight
  // places.
  float* mono[2] = {a, b};
  RAudioPluginVSTAdapter::RegroupChannels(mono, grouped, 2, 1);
  for (int32_t i = 0; i < 8; ++i)
  {
    EXPECT_EQ(grouped[i], a);
    EXPECT_EQ(grouped[8 + i], b);
  }
}
TEST_F(VSTAdapterTest, LastAdapterDestroysTheModule)
{
  RSetModuleFactory([]() -> RModule* { return new RModule(); });
  REnsureModuleInstance();
  RModule* module = RGetModule();
  ASSERT_NE(module, nullptr);
  // On the heap, so that the test decides when each one closes. Both must exist before the first
  // is deleted, or the count of live adapters would reach zero too early and take the module with
  // it.
  auto* first = new Effect;
  auto* second = new Effect;
  delete first;
  EXPECT_EQ(RGetModule(), module);
  delete second;
  EXPECT_EQ(RGetModule(), nullptr);
  REnsureModuleInstance();  // the next instance builds a new one
  EXPECT_NE(RGetModule(), nullptr);
  // The module and the factory are shared by the whole process, so both are taken away again for
  // the tests that follow.
  RDestroyModuleInstance();
  RSetModuleFactory(nullptr);
}
}  // namespace

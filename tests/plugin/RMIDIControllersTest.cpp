#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/REventProcessor.h"
#include "foundation/REventSystemLock.h"
#include "support/ThreadTestSupport.h"

#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"

namespace
{
class KnobProduct : public RAudioEffectMultiPlugin<KnobProduct>
{
public:
  KnobProduct()
  {
    descriptions[0].SetupFloat("Knob", "Knob", "", 0.0, 1.0, 0.0, "", nullptr);
    state.descriptions = descriptions;
    state.descriptionCount = 1;
  }
  int32_t PrepareProcessing(int32_t, double) override { return 0; }
  void Process(RProcessingContext*, float**, float**, int32_t) override {}
  RParameterDescription descriptions[1];
};

using Adapter = RAudioEffectPluginToAudioPluginAdapter;

std::unique_ptr<Adapter> MakeAdapter()
{
  auto adapter = std::make_unique<Adapter>();
  adapter->Initialize("MIDI Test", "Ostrevo", &KnobProduct::Entry, 450, 0);
  return adapter;
}

double Knob(Adapter& adapter)
{
  return static_cast<KnobProduct*>(adapter.product)->descriptions[0].data.real.current;
}

Adapter::RController& Assign(Adapter& adapter, int32_t mode, double v, double m, double r)
{
  adapter.controllersEnabled = true;
  Adapter::RController& c = adapter.controllers[0];
  c.enabled.data.onOff.current = 1;
  c.parameterIndex = 0;
  c.rangeMode = mode;
  c.value.data.real.current = v;
  c.maxValue.data.real.current = m;
  c.range.data.real.current = r;
  c.controller = 1;
  return c;
}
// What the MIDI settings window hears of a learn.
class LearnListener : public REventTarget
{
public:
  int32_t Learn(RLearnParams* parameters)
  {
    heard.emplace_back(parameters->channel, parameters->number);
    return 0;
  }
  std::vector<std::pair<int32_t, int32_t>> heard;
};

// An adapter whose learns are posted to a processor of the test's and heard by a listener.
class MIDILearn : public ::testing::Test
{
protected:
  void SetUp() override
  {
    RPluginWindowSystem::Register(&processor, nullptr);
    adapter->controllerLearnEvent.AddHandler(&listener, &LearnListener::Learn);
  }
  void TearDown() override
  {
    adapter->controllerLearnEvent.RemoveHandlersOf(&listener);
    RPluginWindowSystem::Register(nullptr, nullptr);
  }

  // The processor outlives the adapter, whose learn event was posted to it.
  REventProcessor processor;
  std::unique_ptr<Adapter> adapter = MakeAdapter();
  LearnListener listener;
};

// A controller that arrives while the GUI thread holds the event system's lock (it dispatches)
// does not wait for it: the learn is kept and the next block posts it.
TEST_F(MIDILearn, WaitsForNoDispatchAndIsPostedByTheNextBlock)
{
  std::atomic<bool> held{false}, release{false}, delivered{false};
  std::thread gui([&] {
    REventSystemLock lock;
    held = true;
    WaitUntil([&] { return release.load(); }, 30000);
  });
  ASSERT_TRUE(WaitUntil([&] { return held.load(); }));
  std::thread midi([&] {
    adapter->ProcessMIDIController(0, 0.0, 2, 7, 0.5);
    delivered = true;
  });
  const bool waitedForNothing = WaitUntil([&] { return delivered.load(); }, 10000);
  release = true;
  gui.join();
  midi.join();
  EXPECT_TRUE(waitedForNothing);
  EXPECT_EQ(processor.GetQueuedCount(), 0);

  adapter->BeginBlock(nullptr, nullptr, 0, true);
  EXPECT_EQ(processor.GetQueuedCount(), 1);
  processor.DispatchEvents();
  EXPECT_EQ(listener.heard, (std::vector<std::pair<int32_t, int32_t>>{{3, 7}}));
  adapter->BeginBlock(nullptr, nullptr, 0, true);
  EXPECT_EQ(processor.GetQueuedCount(), 0);
}

// Controllers that move faster than the GUI thread takes their learns queue one learn, the
// latest, not a record for each message.
TEST_F(MIDILearn, LearnsNotYetTakenCollapseIntoTheLatest)
{
  for (int32_t message = 0; message < 1000; ++message)
    adapter->ProcessMIDIController(0, 0.0, 2, 7 + message % 3, double(message % 128) / 127.0);
  EXPECT_EQ(processor.GetQueuedCount(), 1);
  processor.DispatchEvents();
  EXPECT_EQ(listener.heard, (std::vector<std::pair<int32_t, int32_t>>{{3, 7 + 999 % 3}}));
  adapter->ProcessMIDIController(0, 0.0, 4, 1, 0.5);
  processor.DispatchEvents();
  EXPECT_EQ(listener.heard.back(), (std::pair<int32_t, int32_t>{5, 1}));
}

}  // namespace

TEST(MIDIControllers, RangeModes)
{
  struct Case
  {
    int32_t mode;
    double v, m, r;
    bool invert;
    double data;  // 0..127
    double expected;
  } cases[] = {
      {0, 0.2, 1.0, 1.0, false, 0, 0.0},      {0, 0.2, 1.0, 1.0, false, 127, 0.4},
      {1, 0.9, 1.0, 0.4, false, 0, 0.6},      {1, 0.9, 1.0, 0.4, false, 127, 1.0},
      {2, 0.3, 1.0, 0.5, false, 127, 0.8},    {3, 0.3, 1.0, 0.5, false, 127, 0.0},
      {4, 0.8, 0.2, 1.0, false, 127, 0.2},    {4, 0.8, 0.2, 1.0, true, 127, 0.8},
      {4, 0.8, 0.2, 1.0, true, 0, 0.2},       {9, 0.35, 0.2, 1.0, false, 127, 0.35},
  };
  for (const Case& c : cases)
  {
    auto adapter = MakeAdapter();
    Assign(*adapter, c.mode, c.v, c.m, c.r).invert.data.onOff.current = c.invert ? 1 : 0;
    adapter->ProcessMIDIController(0, 0.0, 0, 1, c.data / 127.0);
    EXPECT_NEAR(Knob(*adapter), c.expected, 1e-9) << "mode " << c.mode << " data " << c.data;
  }
}

TEST(MIDIControllers, ChannelsAndTheEnableSwitch)
{
  auto adapter = MakeAdapter();
  Adapter::RController& c = Assign(*adapter, 4, 0.0, 1.0, 1.0);
  c.channel = 5;
  adapter->ProcessMIDIController(0, 0.0, 3, 1, 1.0);
  EXPECT_EQ(Knob(*adapter), 0.0);
  adapter->ProcessMIDIController(0, 0.0, 4, 1, 1.0);
  EXPECT_EQ(Knob(*adapter), 1.0);
  adapter->controllersEnabled = false;
  adapter->ProcessMIDIController(0, 0.0, 4, 1, 0.0);
  EXPECT_EQ(Knob(*adapter), 1.0);
}

TEST(MIDIControllers, NoteControllerModes)
{
  auto adapter = MakeAdapter();
  adapter->noteControllersEnabled = true;
  Adapter::RNoteController& n = adapter->noteControllers[0];
  n.enabled.data.onOff.current = 1;
  n.parameterIndex = 0;
  n.mode = Adapter::RNoteController::Switch;
  n.note = 60;
  n.value.data.real.current = 0.1;
  n.maxValue.data.real.current = 0.9;
  auto note = [&](int32_t key, bool on) {
    RMIDINoteEvent event{0, 0.0, 0, int8_t(key), 0.8, on, 0, 0, false};
    adapter->ProcessNote(&event);
  };
  note(60, true);
  EXPECT_NEAR(Knob(*adapter), 0.9, 1e-9);
  note(60, false);
  EXPECT_NEAR(Knob(*adapter), 0.9, 1e-9);  // note offs do nothing
  note(60, true);
  EXPECT_NEAR(Knob(*adapter), 0.1, 1e-9);
  note(61, true);
  EXPECT_NEAR(Knob(*adapter), 0.1, 1e-9);

  n.mode = Adapter::RNoteController::Logarithmic;
  n.value.data.real.current = 0.0;
  n.maxValue.data.real.current = 1.0;
  note(60, true);
  const double f = 440.0 * std::pow(2.0, 0.25);
  EXPECT_NEAR(Knob(*adapter), (std::log10(f) - std::log10(20.0)) / 3.0, 1e-9);
}

TEST(MIDIControllers, PresetSwitchAndTriggers)
{
  auto adapter = MakeAdapter();
  static int32_t steps[8];
  static int32_t stepCount;
  stepCount = 0;
  Adapter::loadNextPreset = [](Adapter&, int32_t step) { steps[stepCount++ & 7] = step; };
  adapter->presetSwitchEnabled = true;
  adapter->presetSwitchController = 1;
  float* none[16] = {};
  const double wheel[] = {0.0, 0.5, 1.0, 0.55, 0.45, 0.6, 0.2};
  for (double value : wheel)
  {
    adapter->ProcessMIDIController(0, 0.0, 0, 1, value);
    adapter->PrepareForProcessingOnce(none, none, 1);  // no window system: the next block steps
  }
  // The switch starts at 0.5, so the first wheel position at 0 steps back.
  ASSERT_EQ(stepCount, 3);
  EXPECT_EQ(steps[0], -1);
  EXPECT_EQ(steps[1], 1);
  EXPECT_EQ(steps[2], -1);

  stepCount = 0;
  RParameterDescription::RealData& next = adapter->nextPresetTrigger.data.real;
  const double trigger[] = {0.5, 1.0, 1.0, 0.7, 0.8, 0.6, 0.7};
  for (double value : trigger)
  {
    next.current = value;
    adapter->PrepareForProcessingOnce(none, none, 1);
    adapter->PrepareForProcessingOnce(none, none, 1);
  }
  EXPECT_EQ(stepCount, 2);
  Adapter::loadNextPreset = nullptr;
}

TEST(MIDIControllers, ParametersOfTheAssignments)
{
  auto adapter = MakeAdapter();
  ASSERT_EQ(adapter->GetParameterCount(), 1 + 160 + 96 + 2);
  const std::pair<int32_t, const char*> ids[] = {{1, "MIDI controllers - Controller 1 Enabled"},
                                                 {160, "MIDI controllers - Controller 32 Invert"},
                                                 {161, "MIDI note controllers - Note controller 1 Enabled"},
                                                 {257, "Preset trigger - previous"},
                                                 {258, "Preset trigger - next"}};
  for (const auto& id : ids)
    EXPECT_TRUE(adapter->GetParameterID(id.first) == RString(id.second)) << id.second;
}

TEST(MIDIControllers, NoteControllersKeepTheEndsOfTheirRange)
{
  struct Case
  {
    int32_t mode;
    int32_t key;
    double expected;
  } cases[] = {
      {Adapter::RNoteController::Linear, 127, 0.8},      // above 20 kHz
      {Adapter::RNoteController::Logarithmic, 127, 0.8},
      {Adapter::RNoteController::Logarithmic, 0, 0.2},   // below 20 Hz
      {Adapter::RNoteController::Linear, 0, 0.2},
  };
  for (const Case& c : cases)
  {
    auto adapter = MakeAdapter();
    adapter->noteControllersEnabled = true;
    Adapter::RNoteController& n = adapter->noteControllers[0];
    n.enabled.data.onOff.current = 1;
    n.mode = c.mode;
    n.value.data.real.current = 0.2;
    n.maxValue.data.real.current = 0.8;
    RMIDINoteEvent event{0, 0.0, 0, int8_t(c.key), 0.8, true, 0, 0, false};
    adapter->ProcessNote(&event);
    EXPECT_NEAR(Knob(*adapter), c.expected, 1e-9) << "mode " << c.mode << " key " << c.key;
  }
}

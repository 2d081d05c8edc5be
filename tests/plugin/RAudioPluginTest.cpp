#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/REventProcessor.h"
#include "foundation/RRandom.h"
#include "io/RXmlItem.h"
#include "plugin/model/RAudioPlugin.h"
#include "support/RStringPrint.h"

namespace
{
// An adapter over plain values, recording what reaches it.
class ValueAdapter : public RAudioPlugin::AutomationAdapter
{
public:
  explicit ValueAdapter(int32_t count, bool interpolated = false, int32_t* deletions = nullptr)
      : values(count, 0.5), interpolated(interpolated), deletions(deletions)
  {
    parameterCount = count;
  }
  ~ValueAdapter() override
  {
    if (deletions != nullptr)
      ++*deletions;
  }
  void SetParameter(int32_t index, double value, bool silent) override
  {
    values[index] = value;
    sets.push_back({value, silent});
  }
  double GetParameter(int32_t index) override { return values[index]; }
  RString GetParameterName(int32_t index) override { return index == 0 ? name : RString(); }
  bool IsInterpolated(int32_t) override { return interpolated; }
  void SetInterpolationActive(int32_t, bool active) override { activity.push_back(active); }
  int32_t GetParameterType(int32_t) override { return 2; }
  void UpdateEditor() override { ++updates; }

  std::vector<double> values;
  std::vector<std::pair<double, bool>> sets;
  std::vector<bool> activity;
  RString name;
  bool interpolated;
  int32_t* deletions;
  int32_t updates = 0;
};

class RecordingHost : public RAudioPluginAdapter
{
public:
  void SendAutomation(int32_t index, double value) override { sent.push_back({index, value}); }
  void GenerateMIDIEvent(int32_t delta, const uint8_t* bytes) override
  {
    midi.push_back({delta, bytes[0], bytes[1], bytes[2]});
  }
  std::vector<std::pair<int32_t, double>> sent;
  std::vector<std::vector<int32_t>> midi;
};

class CountingPlugin : public RAudioPlugin
{
public:
  void OnParametersChanged() override { ++changes; }
  void InitProcessing() override { ++initialisations; }
  int32_t GetProcessingTail() override { return tail; }
  int32_t changes = 0;
  int32_t initialisations = 0;
  int32_t tail = -1;
};

TEST(RAudioPluginTest, NoAdaptersGivesFailureResults)
{
  RAudioPlugin plugin;
  EXPECT_EQ(plugin.GetParameterCount(), 0);
  EXPECT_EQ(plugin.GetParameter(0), 0.0);
  EXPECT_EQ(plugin.GetParameterType(0), 1);
  EXPECT_EQ(plugin.GetParameterDefaultValue(0), 0.5);
  EXPECT_EQ(plugin.GetParameterName(0), RString());
  EXPECT_EQ(plugin.ParseParameterValueName(0, "1"), 0.0);
  plugin.SetParameter(0, 1.0, 0);  // nothing happens
  EXPECT_EQ(plugin.vendor, RString("Ostrevo"));
  EXPECT_EQ(plugin.sampleRate, 44100.0);
}

TEST(RAudioPluginTest, LayoutAndLookup)
{
  RAudioPlugin plugin;
  auto* first = new ValueAdapter(3);
  auto* second = new ValueAdapter(5);
  second->temporary = true;
  plugin.AddAutomationAdapter(first);
  plugin.AddAutomationAdapter(second);
  plugin.UpdateParameterLayout();
  EXPECT_EQ(first->firstIndex, 0);
  EXPECT_EQ(second->firstIndex, 3);
  EXPECT_EQ(plugin.totalParameterCount, 8);
  // Temporary adapters are left out of the visible count.
  EXPECT_EQ(plugin.GetParameterCount(), 3);
  EXPECT_EQ(plugin.GetParameterType(4), 2);
  plugin.SetParameter(4, 0.9, 0);
  EXPECT_EQ(second->values[1], 0.9);
  EXPECT_EQ(first->plugin, &plugin);
}

TEST(RAudioPluginTest, SortsStablyByOrderKeyAndBisects)
{
  RAudioPlugin plugin;
  const int32_t keys[] = {5, 1, 5, 0, 1, 9, 0};
  const int32_t counts[] = {2, 1, 3, 1, 2, 4, 1};
  std::vector<ValueAdapter*> made;
  for (int32_t i = 0; i < 7; ++i)
  {
    made.push_back(new ValueAdapter(counts[i]));
    made.back()->orderKey = keys[i];
    plugin.AddAutomationAdapter(made.back());
  }
  plugin.UpdateParameterLayout();
  const int32_t order[] = {3, 6, 1, 4, 0, 2, 5};
  for (int32_t i = 0; i < 7; ++i)
    EXPECT_EQ(plugin.adapters[i], made[order[i]]) << i;
  // Every global index reaches its adapter and local index; beyond the end, the last.
  int32_t global = 0;
  for (int32_t i = 0; i < 7; ++i)
  {
    for (int32_t local = 0; local < plugin.adapters[i]->parameterCount; ++local, ++global)
    {
      EXPECT_EQ(plugin.FindAdapter(global), i) << global;
      EXPECT_EQ(global - plugin.adapters[plugin.FindAdapter(global)]->firstIndex, local);
    }
  }
  EXPECT_EQ(plugin.FindAdapter(global + 10), 6);
  EXPECT_EQ(plugin.FindAdapter(-3), 0);
}

TEST(RAudioPluginTest, ParameterIdentifiers)
{
  const struct
  {
    const char* prefix;
    const char* identifier;
    const char* expected;
  } cases[] = {{"Pre", "x", "Pre - x - Gain"}, {"", "x", "x - Gain"}, {"", "", "Gain"}, {"Pre", "", "Pre - Gain"}};
  for (const auto& c : cases)
  {
    RAudioPlugin plugin;
    auto* adapter = new ValueAdapter(1);
    adapter->prefix = c.prefix;
    adapter->identifier = c.identifier;
    adapter->name = "Gain";
    plugin.AddAutomationAdapter(adapter);
    plugin.UpdateParameterLayout();
    EXPECT_EQ(plugin.GetParameterID(0), RString(c.expected));
  }
}

TEST(RAudioPluginTest, SetParameterIfChangedThreshold)
{
  RAudioPlugin plugin;
  auto* adapter = new ValueAdapter(1);
  adapter->values[0] = 0.25;
  plugin.AddAutomationAdapter(adapter);
  plugin.UpdateParameterLayout();
  plugin.SetParameterIfChanged(0, 0.25 + 0.5e-7, 0);
  EXPECT_TRUE(adapter->sets.empty());
  plugin.SetParameterIfChanged(0, 0.25 + 2e-7, 1);
  ASSERT_EQ(adapter->sets.size(), 1u);
  EXPECT_TRUE(adapter->sets[0].second);
}

TEST(RAudioPluginTest, SmoothingRampsAcrossSubBlocks)
{
  CountingPlugin plugin;
  auto* adapter = new ValueAdapter(1, true);
  adapter->values[0] = 0.2;
  plugin.AddAutomationAdapter(adapter);
  plugin.UpdateParameterLayout();
  plugin.interpolationRestart = false;

  adapter->values[0] = 0.6;  // the host's new value
  adapter->sets.clear();
  ASSERT_TRUE(plugin.InterpolationPrepare(1000));
  for (int32_t count : {256, 256, 256})
    plugin.InterpolationProcess(count);
  plugin.InterpolationFinish();
  const double expected[] = {0.2, 0.3024, 0.4048, 0.5072, 0.6};
  ASSERT_EQ(adapter->sets.size(), 5u);
  for (int32_t i = 0; i < 5; ++i)
  {
    EXPECT_NEAR(adapter->sets[i].first, expected[i], 1e-12) << i;
    EXPECT_TRUE(adapter->sets[i].second);
  }
  EXPECT_EQ(adapter->activity, (std::vector<bool>{true, false}));
  EXPECT_EQ(plugin.changes, 5);
  EXPECT_NEAR(plugin.interpolations[0].step, 0.0004, 1e-15);
}

TEST(RAudioPluginTest, SmallChangesAndRestartAreNotRamped)
{
  CountingPlugin plugin;
  auto* adapter = new ValueAdapter(1, true);
  adapter->values[0] = 0.5;
  plugin.AddAutomationAdapter(adapter);
  plugin.UpdateParameterLayout();

  // After a restart the first block only records the values.
  adapter->values[0] = 0.7;
  EXPECT_FALSE(plugin.InterpolationPrepare(512));
  EXPECT_FALSE(plugin.interpolationRestart);
  EXPECT_EQ(plugin.interpolations[0].last, 0.7);
  EXPECT_TRUE(adapter->sets.empty());

  adapter->values[0] = 0.700005;
  EXPECT_FALSE(plugin.InterpolationPrepare(512));
  EXPECT_EQ(plugin.interpolations[0].last, 0.7);  // kept until a larger change
  EXPECT_TRUE(adapter->sets.empty());

  adapter->values[0] = 0.8;
  EXPECT_FALSE(plugin.InterpolationPrepare(1));  // a one-sample block ramps nothing
  EXPECT_TRUE(adapter->sets.empty());
  EXPECT_EQ(plugin.changes, 0);
}

TEST(RAudioPluginTest, AutomationToTheHost)
{
  RAudioPlugin plugin;
  RecordingHost host;
  auto* first = new ValueAdapter(2);
  auto* second = new ValueAdapter(2);
  first->values = {0.1, 0.2};
  second->values = {0.3, 0.4};
  plugin.AddAutomationAdapter(first);
  plugin.AddAutomationAdapter(second);
  plugin.UpdateParameterLayout();

  second->SendAutomation(1);  // no host adapter yet: nothing
  plugin.hostAdapter = &host;
  second->SendAutomationValueWithChange(0, 0.0);
  second->SendAutomationValueWithChange(1, 0.5);
  second->SendAllAutomation();
  plugin.SendAllParameters();
  const std::vector<std::pair<int32_t, double>> expected = {{2, 1e-10}, {2, 0.0}, {3, 0.5 - 1e-10}, {3, 0.5},
                                                            {2, 0.3},   {3, 0.4}, {0, 0.1},          {1, 0.2},
                                                            {2, 0.3},   {3, 0.4}};
  ASSERT_EQ(host.sent.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
  {
    EXPECT_EQ(host.sent[i].first, expected[i].first) << i;
    EXPECT_DOUBLE_EQ(host.sent[i].second, expected[i].second) << i;
  }

  ValueAdapter loose(1);
  loose.SendAutomationValue(0, 1.0);  // no plug-in: nothing
  EXPECT_EQ(host.sent.size(), expected.size());

  plugin.GenerateNote(12, 1, 60, 1.0, true);
  EXPECT_EQ(host.midi, (std::vector<std::vector<int32_t>>{{12, 0x91, 60, 127}}));
}

TEST(RAudioPluginTest, DestroyTemporaryAdapters)
{
  int32_t deleted = 0;
  RAudioPlugin plugin;
  auto* a = new ValueAdapter(1, false, &deleted);
  auto* b = new ValueAdapter(1, false, &deleted);
  ValueAdapter c(1, false, &deleted);
  b->temporary = true;
  c.temporary = true;
  c.owned = false;
  plugin.AddAutomationAdapter(a);
  plugin.AddAutomationAdapter(b);
  plugin.AddAutomationAdapter(&c);
  plugin.UpdateParameterLayout();
  plugin.NeedUpdateEditor(b);
  plugin.nameTablesBuilt[0] = plugin.nameTablesBuilt[1] = true;
  plugin.DestroyTemporaryAutomationAdapters();
  EXPECT_EQ(deleted, 1);
  ASSERT_EQ(plugin.adapters.GetCount(), 1);
  EXPECT_EQ(plugin.adapters[0], a);
  EXPECT_EQ(plugin.updateList.GetCount(), 0);
  EXPECT_FALSE(plugin.nameTablesBuilt[0] || plugin.nameTablesBuilt[1]);
}

TEST(RAudioPluginTest, UpdateListRefreshesEachAdapterOnce)
{
  RAudioPlugin plugin;
  auto* a = new ValueAdapter(1);
  auto* b = new ValueAdapter(1);
  plugin.AddAutomationAdapter(a);
  plugin.AddAutomationAdapter(b);
  plugin.NeedUpdateEditor(b);
  plugin.NeedUpdateEditor(a);
  plugin.NeedUpdateEditor(b);
  EXPECT_EQ(plugin.updateList.GetCount(), 2);
  plugin.updateThread.plugin = &plugin;
  plugin.updateThread.OnUpdate(nullptr);
  EXPECT_EQ(a->updates, 1);
  EXPECT_EQ(b->updates, 1);
  EXPECT_EQ(plugin.updateList.GetCount(), 0);
}

// A plug-in with one adapter and its update thread, a processor for the GUI thread, and a
// count of the forced executions the thread asks for.
class RAudioPluginUpdateThread : public ::testing::Test
{
protected:
  void SetUp() override
  {
    forced = 0;
    plugin.AddAutomationAdapter(adapter);
  }
  void TearDown() override
  {
    plugin.updateThread.RequestStop();
    plugin.updateThread.WaitForEnd(-1);
    plugin.updateThread.updateEvent.CancelPending();
    RPluginWindowSystem::Register(nullptr, nullptr);
  }
  void RegisterWindowSystem()
  {
    RPluginWindowSystem::Register(&processor, [] { ++forced; });
  }

  static inline std::atomic<int32_t> forced{0};
  REventProcessor processor;  // outlives the plug-in, whose update event was posted to it
  RAudioPlugin plugin;
  ValueAdapter* adapter = new ValueAdapter(1);
};

TEST_F(RAudioPluginUpdateThread, PostsOnlyWithAWindowSystem)
{
  plugin.StartAutomationUpdateThread();
  plugin.NeedUpdateEditor(adapter);
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  processor.DispatchEvents();
  EXPECT_EQ(adapter->updates, 0);  // nothing posted without a window system
  EXPECT_EQ(plugin.updateList.GetCount(), 1);

  RegisterWindowSystem();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (adapter->updates == 0 && std::chrono::steady_clock::now() < deadline)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    processor.DispatchEvents();
  }
  EXPECT_EQ(adapter->updates, 1);
  EXPECT_GE(forced, 1);
  // With an empty list nothing more is posted (after any post already on its way).
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  processor.DispatchEvents();
  const int32_t before = forced;
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  processor.DispatchEvents();
  EXPECT_EQ(forced, before);
  EXPECT_EQ(adapter->updates, 1);
}

// The thread asks again while the GUI thread has not taken its request; the requests wait as
// one record, however late the GUI thread comes.
TEST_F(RAudioPluginUpdateThread, RequestsWaitingForTheGuiThreadQueueOnce)
{
  RegisterWindowSystem();
  plugin.StartAutomationUpdateThread();
  plugin.NeedUpdateEditor(adapter);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (forced < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(forced, 3);
  EXPECT_EQ(processor.GetQueuedCount(), 1);
  processor.DispatchEvents();
  EXPECT_EQ(adapter->updates, 1);
}

TEST(RAudioPluginTest, Randomize)
{
  ValueAdapter adapter(3);
  adapter.values = {0.9, 0.9, 0.0};
  RRandom::SetState(12345);
  adapter.Randomize(0.25);
  for (double value : adapter.values)
  {
    EXPECT_GE(value, 0.0);
    EXPECT_LE(value, 1.0);
  }
  EXPECT_GE(adapter.values[0], 0.65);
  EXPECT_GE(adapter.values[1], 0.65);
  EXPECT_LE(adapter.values[2], 0.25);

  // Amount 1 ignores the current values: one draw per parameter in index order.
  RRandom::SetState(777);
  const double r0 = RRandom::Next() / 32767.0;
  const double r1 = RRandom::Next() / 32767.0;
  const double r2 = RRandom::Next() / 32767.0;
  RRandom::SetState(777);
  adapter.sets.clear();
  adapter.Randomize(1.0);
  EXPECT_EQ(adapter.values, (std::vector<double>{r0, r1, r2}));
  for (const auto& set : adapter.sets)
    EXPECT_TRUE(set.second);
}

TEST(RAudioPluginTest, TransportTailAndChannels)
{
  CountingPlugin plugin;
  plugin.tempo = 90.0;
  plugin.position = 12.0;
  plugin.barStart = 8.0;
  plugin.timeSignatureNumerator = 3;
  plugin.timeSignatureDenominator = 8;
  RProcessingContext context{};
  plugin.GetProcessingContext(context);
  EXPECT_EQ(context.tempo, 90.0);
  EXPECT_EQ(context.position, -1.0);
  EXPECT_EQ(context.barStart, -1.0);
  EXPECT_EQ(context.numerator, -1);
  EXPECT_EQ(context.denominator, -1);
  plugin.transportPlaying = true;
  plugin.GetProcessingContext(context);
  EXPECT_EQ(context.position, 12.0);
  EXPECT_EQ(context.barStart, 8.0);
  EXPECT_EQ(context.numerator, 3);
  EXPECT_EQ(context.denominator, 8);

  EXPECT_EQ(plugin.GetHostTail(), -1);
  plugin.tail = 1000;
  EXPECT_EQ(plugin.GetHostTail(), 1000);

  plugin.SetSampleRate(48000.0);
  EXPECT_EQ(plugin.hostSampleRate, 48000.0);
  EXPECT_EQ(plugin.sampleRate, 48000.0);

  plugin.SetHostChannelCounts(2, 2);
  plugin.SetHostChannelCounts(1, 2);
  EXPECT_EQ(plugin.initialisations, 1);
  EXPECT_EQ(plugin.hostInputChannels, 1);
  plugin.SetHostChannelCounts(8, 2);
  EXPECT_EQ(plugin.initialisations, 2);

  // Without input pins there are no input channels.
  EXPECT_EQ(plugin.GetInputChannelCount(), 0);
  for (int32_t i = 0; i < 16; ++i)
  {
    plugin.inputPins.Add(RString("In"));
    plugin.outputPins.Add(RString("Out"));
  }
  EXPECT_EQ(plugin.GetInputGroupCount(), 8);
  plugin.modeProcessedChannels = 1;
  plugin.channelMode = 1;  // "Left"
  EXPECT_EQ(plugin.GetInputChannelCount(), 1);
  EXPECT_EQ(plugin.GetOutputChannelCount(), 1);
  plugin.channelMode = 3;  // "Mono": both inputs reach the output
  plugin.carriedInputChannels = 2;
  EXPECT_EQ(plugin.GetOutputChannelCount(), 1);
  plugin.carriedInputChannels = 1;
  EXPECT_EQ(plugin.GetOutputChannelCount(), 8);
}
}  // namespace

namespace
{
TEST(RAudioPluginTest, PresetsFromAFile)
{
  const std::string path = testing::TempDir() + "kelvane-presets-" + std::to_string(getpid()) + ".xml";
  RAudioPlugin plugin;
  EXPECT_EQ(plugin.presetItems.GetCount(), 0);  // no module resources here
  plugin.LoadPresetsFromFile(RString::FromText(path.c_str()));  // missing: nothing changes
  EXPECT_EQ(plugin.presetItems.GetCount(), 0);

  {
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("<presets><preset name=\"a\"/><other/><preset name=\"b\"/></presets>", file);
    std::fclose(file);
  }
  plugin.LoadPresetsFromFile(RString::FromText(path.c_str()));
  ASSERT_EQ(plugin.presetItems.GetCount(), 2);
  EXPECT_EQ(plugin.presetItems[1]->GetAttribute("name", ""), RString("b"));

  {
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::fputs("<presets><preset name=\"c\"/><preset name=", file);  // broken: the old presets stay
    std::fclose(file);
  }
  plugin.LoadPresetsFromFile(RString::FromText(path.c_str()));
  EXPECT_EQ(plugin.presetItems.GetCount(), 2);
  std::remove(path.c_str());
}
}  // namespace

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "foundation/RException.h"
#include "io/RXmlItem.h"
#include "product/RKelvaneAudioEffectPlugin.h"
#include "tests/support/RStringPrint.h"
#include "tests/support/ThreadTestSupport.h"

namespace {

using Plugin = RKelvaneAudioEffectPlugin;

// Records the member lists handed to the group analysis.
class RecordingPlugin : public Plugin
{
public:
  explicit RecordingPlugin(int32_t group) { parameters[GroupParameter].data.enumeration.current = group; }

  void AnalyseGroup(RList<RAudioEffectPlugin*>& instances) override
  {
    std::vector<RAudioEffectPlugin*> list(instances.begin(), instances.end());
    lists.push_back(list);
    Plugin::AnalyseGroup(instances);
  }

  std::vector<std::vector<RAudioEffectPlugin*>> lists;
};

int32_t IndexInRegistry(const Plugin* plugin)
{
  for (int32_t i = 0; i < Plugin::sInstances.GetCount(); ++i)
    if (Plugin::sInstances[i] == plugin)
      return i;
  return -1;
}

TEST(KelvaneRegistryTest, InstancesJoinInOrderAndLeave)
{
  const int32_t before = Plugin::sInstances.GetCount();
  auto* a = new RecordingPlugin(11);
  auto* b = new RecordingPlugin(11);
  RecordingPlugin c(12);
  EXPECT_EQ(Plugin::sInstances.GetCount(), before + 3);
  EXPECT_LT(IndexInRegistry(a), IndexInRegistry(b));

  RList<Plugin*> members;
  b->GetGroupMembers(members);
  ASSERT_EQ(members.GetCount(), 2);
  EXPECT_EQ(members[0], a);
  EXPECT_EQ(members[1], b);

  delete a;
  EXPECT_EQ(IndexInRegistry(a), -1);
  b->Unregister();
  try
  {
    b->Unregister();
    FAIL() << "no exception";
  }
  catch (const RException& e)
  {
    EXPECT_EQ(Narrow(e.GetMessage()), "Index out of range.");
  }
  delete b;  // already out of the list: destruction stays quiet
  EXPECT_EQ(Plugin::sInstances.GetCount(), before + 1);
}

struct StepCase
{
  const char* name;
  std::vector<double> positions;  // one per host block
  std::vector<int32_t> steps;     // group step count after each block, relative to the start
};

class KelvaneStepTest : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(KelvaneStepTest, OneStepPerNewPositionAndGroup)
{
  const StepCase& c = GetParam();
  RecordingPlugin a1(13), a2(13), b1(14);
  for (Plugin* p : {static_cast<Plugin*>(&a1), static_cast<Plugin*>(&a2), static_cast<Plugin*>(&b1)})
    p->PrepareProcessing(1, 48000.0);
  const int32_t startA = Plugin::sGroupStep[13], startB = Plugin::sGroupStep[14];
  for (size_t i = 0; i < c.positions.size(); ++i)
  {
    RProcessingContext context{120.0, c.positions[i], 0.0, 4, 4};
    EXPECT_EQ(a2.StepGroup(&context) - startA, c.steps[i]) << "block " << i;
    EXPECT_EQ(a1.StepGroup(&context) - startA, c.steps[i]) << "block " << i;
    EXPECT_EQ(b1.StepGroup(&context) - startB, c.steps[i]) << "block " << i;
  }
  // Group A's analysis ran on the first of its members to see each new block, with both members
  // in construction order; group B's only with its own member.
  const int32_t stepCount = c.steps.back();
  ASSERT_EQ(int32_t(a2.lists.size()), stepCount);
  EXPECT_TRUE(a1.lists.empty());
  for (const auto& list : a2.lists)
  {
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], &a1);
    EXPECT_EQ(list[1], &a2);
  }
  ASSERT_EQ(int32_t(b1.lists.size()), stepCount);
  for (const auto& list : b1.lists)
    EXPECT_EQ(list, std::vector<RAudioEffectPlugin*>{&b1});
}

INSTANTIATE_TEST_SUITE_P(
    Positions, KelvaneStepTest,
    ::testing::Values(StepCase{"Advancing", {0.0, 0.25, 0.5, 0.75}, {0, 1, 2, 3}},
                      StepCase{"Repeated", {0.0, 0.25, 0.25, 0.5}, {0, 1, 1, 2}},
                      StepCase{"WithinTolerance", {1.0, 1.000008, 1.000016}, {0, 0, 1}},
                      StepCase{"Stopped", {-1.0, -1.0, -1.0}, {0, 0, 0}},
                      StepCase{"StartAfterStop", {-1.0, -1.0, 2.0, 2.25}, {0, 0, 0, 1}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(KelvaneStepTest, UndeliveredInstanceNeitherCollectedNorStepping)
{
  RecordingPlugin a(15), b(15);
  a.PrepareProcessing(1, 48000.0);
  b.PrepareProcessing(1, 48000.0);
  RProcessingContext context{120.0, 0.0, 0.0, 4, 4};
  a.StepGroup(&context);  // records the position
  b.StepGroup(&context);
  context.position = 1.0;
  a.StepGroup(&context);
  ASSERT_EQ(a.lists.size(), 1u);
  EXPECT_EQ(a.lists[0].size(), 2u);
  // Only a has processed since: b is collected neither by a's step nor can it trigger one.
  context.position = 2.0;
  a.StepGroup(&context);
  ASSERT_EQ(a.lists.size(), 2u);
  EXPECT_EQ(a.lists[1], std::vector<RAudioEffectPlugin*>{&a});
  b.PrepareProcessing(1, 48000.0);  // clears b's flag and the group time
  context.position = 3.0;
  const int32_t step = Plugin::sGroupStep[15];
  EXPECT_EQ(b.StepGroup(&context), step);
}

// A block that finds the list lock held (the Analyse command, another group's step) steps
// nothing; the group steps again at the members' next blocks, for a lone member and for a group
// whose members all missed the same block.
TEST(KelvaneStepTest, GroupStepsAgainAfterBlocksThatFoundTheLockHeld)
{
  for (int32_t count : {1, 2})
  {
    std::vector<std::unique_ptr<Plugin>> members;
    for (int32_t m = 0; m < count; ++m)
    {
      members.push_back(std::make_unique<Plugin>());
      members.back()->parameters[Plugin::GroupParameter].data.enumeration.current = 18;
      members.back()->PrepareProcessing(1, 48000.0);
    }
    std::vector<float> samples(64, 0.0f);
    float* channels[8] = {samples.data()};
    auto block = [&](double position) {
      for (auto& member : members)
      {
        RProcessingContext context{120.0, position, 0.0, 4, 4};
        member->Process(&context, channels, channels, 64);
      }
    };
    block(0.0);
    block(0.25);
    const int32_t before = Plugin::sGroupStep[18];
    TestActor holder;
    ASSERT_EQ(holder.Call([] { return Plugin::sInstancesLock.Acquire(-1); }), 0);
    block(0.5);
    holder.Call([] {
      Plugin::sInstancesLock.Release();
      return 0;
    });
    EXPECT_EQ(Plugin::sGroupStep[18], before) << count;
    block(0.75);
    block(1.0);
    EXPECT_EQ(Plugin::sGroupStep[18], before + 2) << count;
  }
}

TEST(KelvanePluginTest, Parameters)
{
  Plugin p;
  struct Expected
  {
    const char* id;
    const char* name;
    int32_t kind;
    bool host, affects;
  };
  const Expected table[] = {{"Group", "Group", RParameterDescription::Enumeration, false, false},
                            {"Algorithm", "Algorithm", RParameterDescription::Enumeration, false, false},
                            {"MaxDelay", "Maximum delay", RParameterDescription::Real, false, true},
                            {"Delay", "Delay", RParameterDescription::Integer, true, true},
                            {"NoiseFloor", "Noise floor", RParameterDescription::Real, false, false}};
  ASSERT_EQ(p.state.descriptions, p.parameters);
  ASSERT_EQ(p.state.descriptionCount, 5);
  for (int32_t i = 0; i < 5; ++i)
  {
    const RParameterDescription& d = p.parameters[i];
    EXPECT_TRUE(d.identifier == table[i].id) << i;
    EXPECT_TRUE(d.name == table[i].name) << i;
    EXPECT_EQ(d.kind, table[i].kind) << i;
    EXPECT_EQ((d.flags0 & RParameterDescription::HostParameter) != 0, table[i].host) << i;
    EXPECT_EQ((d.flags0 & RParameterDescription::AffectsOthers) != 0, table[i].affects) << i;
    EXPECT_FALSE(d.help.IsEmpty()) << i;
  }
  EXPECT_EQ(p.parameters[0].data.enumeration.count, 26);
  EXPECT_STREQ(p.parameters[0].data.enumeration.items[25], "Z");
  EXPECT_EQ(p.parameters[1].data.enumeration.current, 1);
  EXPECT_STREQ(p.parameters[1].data.enumeration.items[1], "Standard with phase");
  EXPECT_DOUBLE_EQ(p.parameters[2].data.real.current, 0.01);
  EXPECT_EQ(p.parameters[2].curve, 1);
  EXPECT_EQ(p.parameters[3].data.integer.minimum, -32);
  EXPECT_EQ(p.parameters[3].data.integer.maximum, 32);
  EXPECT_DOUBLE_EQ(p.parameters[4].data.real.current, 0.01);
  EXPECT_EQ(p.parameters[4].curve, 2);
  // Typed texts: milliseconds for the maximum delay, decibels of the squared noise floor.
  RString ignored;
  p.parameters[2].callback(ignored, p.parameters[2], "25");
  EXPECT_NEAR(p.parameters[2].data.real.current, 0.025, 1e-12);
  p.parameters[4].callback(ignored, p.parameters[4], "-60");
  EXPECT_NEAR(p.parameters[4].data.real.current, std::sqrt(0.001), 1e-9);
  EXPECT_EQ(p.GetGroup(), 0);
  p.parameters[0].data.enumeration.current = 3;
  EXPECT_EQ(p.GetGroup(), 3);
  EXPECT_EQ(p.captureState.load(), INT_MAX);
  EXPECT_EQ(p.analysisFrame.GetCount(), 4096);
}

TEST(KelvanePluginTest, TailAndLatency)
{
  Plugin p;
  EXPECT_EQ(p.GetTail(), 0);
  const int32_t table[][3] = {{10, -32, 0}, {10, 5, 15}, {0, -5, 0}, {300, 0, 300}};
  for (const auto& row : table)
  {
    p.requestedDelay = row[0];
    p.parameters[Plugin::DelayParameter].data.integer.current = row[1];
    EXPECT_EQ(p.GetTail(), row[2]);
    EXPECT_EQ(p.GetLatency(), 0);
  }
}

TEST(KelvanePluginTest, StoreAndLoadSettings)
{
  Plugin p;
  p.parameters[Plugin::GroupParameter].data.enumeration.current = 16;
  p.requestedDelay = 42;
  p.mainTrack = true;
  Plugin::sGroupBypass[16] = true;
  RXmlItem stored;
  p.Store(&stored);
  const char* expected[][2] = {{"RequestedDelay", "42"}, {"MainTrack", "1"}, {"InvertPhase", "0"}, {"GroupBypass", "1"}};
  for (const auto& row : expected)
    EXPECT_EQ(Narrow(stored.GetAttribute(row[0], "missing")), row[1]) << row[0];

  // Loading brings the Group parameter along; the bypass goes to the group it selects.
  Plugin q;
  Plugin::sGroupBypass[16] = false;
  q.Load(&stored);
  EXPECT_EQ(q.GetGroup(), 16);
  EXPECT_EQ(q.requestedDelay.load(), 42);
  EXPECT_TRUE(q.mainTrack.load());
  EXPECT_FALSE(q.invertPhase.load());
  EXPECT_TRUE(Plugin::sGroupBypass[16].load());

  RXmlItem inverted;
  inverted.SetAttributeInt("InvertPhase", 1);
  q.Load(&inverted);
  EXPECT_TRUE(q.invertPhase.load());

  // Missing keys read as 0 and clear the bypass of the (default) group.
  Plugin::sGroupBypass[0] = true;
  RXmlItem empty;
  q.Load(&empty);
  EXPECT_EQ(q.GetGroup(), 0);
  EXPECT_EQ(q.requestedDelay.load(), 0);
  EXPECT_FALSE(q.mainTrack.load());
  EXPECT_FALSE(q.invertPhase.load());
  EXPECT_FALSE(Plugin::sGroupBypass[0].load());
  Plugin::sGroupBypass[16] = false;
}

TEST(KelvanePluginTest, ParametersChangedMarksTheLogOnceARateIsKnown)
{
  Plugin p;
  p.OnParametersChanged();
  EXPECT_FALSE(p.logDirty);
  p.PrepareProcessing(2, 44100.0);
  EXPECT_NEAR(p.smoothingFactor[0], 0.6285, 1e-4);
  EXPECT_EQ(p.smoothingFactor[0], p.smoothingFactor[1]);
  p.OnParametersChanged();
  EXPECT_TRUE(p.logDirty);
}

// One instance alone in a group, fed a stereo ramp in blocks.
class KelvaneAudioPathTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    plugin.parameters[Plugin::GroupParameter].data.enumeration.current = 18;
    plugin.PrepareProcessing(2, 44100.0);
    Plugin::sGroupBypass[18] = false;
  }
  void TearDown() override { Plugin::sGroupBypass[18] = false; }

  static float Input(int64_t t, int32_t channel) { return float(std::sin(0.01 * double(t)) * (channel + 1)); }

  // Processes count samples in place and appends channel 0 and 1 of the output.
  void Block(int32_t count)
  {
    std::vector<float> left(static_cast<size_t>(count)), right(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
      left[size_t(i)] = Input(time + i, 0);
      right[size_t(i)] = Input(time + i, 1);
    }
    float* channels[8] = {left.data(), right.data()};
    RProcessingContext context{120.0, position, 0.0, 4, 4};
    plugin.Process(&context, channels, channels, count);
    out0.insert(out0.end(), left.begin(), left.end());
    out1.insert(out1.end(), right.begin(), right.end());
    time += count;
    position += 1.0;
  }

  Plugin plugin;
  std::vector<float> out0, out1;
  int64_t time = 0;
  double position = 0.0;
};

TEST_F(KelvaneAudioPathTest, NoDelayPassesOrInverts)
{
  const struct
  {
    bool bypass, invert;
    float sign;
  } table[] = {{false, false, 1.0f}, {true, false, 1.0f}, {false, true, -1.0f}, {true, true, 1.0f}};
  for (const auto& row : table)
  {
    Plugin::sGroupBypass[18] = row.bypass;
    plugin.invertPhase = row.invert;
    out0.clear();
    const int64_t start = time;
    Block(256);
    for (int32_t i = 0; i < 256; ++i)
      ASSERT_EQ(out0[size_t(i)], row.sign * Input(start + i, 0)) << i;
  }
}

TEST_F(KelvaneAudioPathTest, DelayAndBypassWithoutGap)
{
  plugin.requestedDelay = 100;
  for (int32_t b = 0; b < 4; ++b)
    Block(256);
  for (int64_t t = 100; t < 1024; ++t)
  {
    ASSERT_EQ(out0[size_t(t)], Input(t - 100, 0)) << t;
    ASSERT_EQ(out1[size_t(t)], Input(t - 100, 1)) << t;
  }
  Plugin::sGroupBypass[18] = true;
  Block(300);
  for (int64_t t = 1024; t < 1324; ++t)
    ASSERT_EQ(out0[size_t(t)], Input(t, 0)) << t;
  Plugin::sGroupBypass[18] = false;
  Block(256);
  for (int64_t t = 1324; t < 1580; ++t)
    ASSERT_EQ(out0[size_t(t)], Input(t - 100, 0)) << t;
}

TEST_F(KelvaneAudioPathTest, RaisingTheDelayStaysContinuous)
{
  plugin.requestedDelay = 100;
  for (int32_t b = 0; b < 4; ++b)
    Block(256);
  plugin.parameters[Plugin::DelayParameter].data.integer.current = 32;
  plugin.requestedDelay = 118;  // 150 in all
  for (int32_t b = 0; b < 4; ++b)
    Block(256);
  float jump = 0.0f;
  for (size_t t = 101; t < out0.size(); ++t)
    jump = std::max(jump, std::fabs(out0[t] - out0[t - 1]));
  EXPECT_LT(jump, 0.02f);
  EXPECT_EQ(out0.back(), Input(time - 1 - 150, 0));
}

TEST_F(KelvaneAudioPathTest, ArmedCaptureTakesHalfTheBufferThenStops)
{
  plugin.ArmAnalysis();
  ASSERT_EQ(plugin.captureBuffers[0].GetCount(), 262144);
  ASSERT_EQ(plugin.captureBuffers[1].GetCount(), 262144);
  EXPECT_EQ(plugin.captureBuffers[2].GetCount(), 0);
  // At a repeated position no group step runs, so no detection ends the capture; each block
  // continues the last, as the pieces of one host block do. The first block fixes the start at
  // its end.
  for (int32_t b = 0; b < 140; ++b)
  {
    Block(1000);
    position = 0.0;
  }
  EXPECT_EQ(plugin.captured, 131072);
  for (int64_t t : {0, 1000, 131071})
    EXPECT_EQ(plugin.captureBuffers[1][int32_t(t)], Input(t + 1000, 1)) << t;
  EXPECT_EQ(plugin.captureBuffers[0][131072], 0.0f);
}

TEST_F(KelvaneAudioPathTest, OutputCopyGrowsAndKeepsStorage)
{
  Block(600);
  EXPECT_EQ(plugin.outputCopy.GetCount(), 600);
  EXPECT_EQ(plugin.outputCopyLength, 600);
  const int32_t capacity = plugin.outputCopy.GetCapacity();
  Block(100);
  EXPECT_EQ(plugin.outputCopy.GetCount(), 600);
  EXPECT_EQ(plugin.outputCopy.GetCapacity(), capacity);
  EXPECT_EQ(plugin.outputCopyLength, 100);
  EXPECT_EQ(plugin.outputCopy[99], out0.back() + out1.back());
}

// The set-up makes room for the longest delay at its rate: delays changing between blocks up to
// the top of both the stored delay and the Delay parameter leave every line's storage in place.
TEST_F(KelvaneAudioPathTest, DelayChangesUpToTheLongestKeepTheLinesStorage)
{
  const int32_t longest = plugin.GetMaxAppliedDelay();
  ASSERT_EQ(longest, 2 * 44100 + 32);
  const float* storage[2] = {plugin.delayLines[0].GetBuffer().GetData(), plugin.delayLines[1].GetBuffer().GetData()};
  const int32_t capacity = plugin.delayLines[0].GetBuffer().GetCapacity();
  ASSERT_GE(capacity, longest);
  const int32_t rows[][2] = {{10, 0}, {3000, 32}, {88200, -32}, {88200, 32}, {500, 7}, {INT_MAX, 32}, {40000, -5}};
  for (const auto& row : rows)
  {
    plugin.requestedDelay = row[0];
    plugin.parameters[Plugin::DelayParameter].data.integer.current = row[1];
    Block(700);
    for (int32_t c = 0; c < 2; ++c)
    {
      EXPECT_EQ(plugin.delayLines[c].GetBuffer().GetData(), storage[c]) << row[0] << " + " << row[1];
      EXPECT_EQ(plugin.delayLines[c].GetBuffer().GetCapacity(), capacity) << row[0] << " + " << row[1];
    }
  }
  EXPECT_EQ(plugin.delayLines[0].GetLength(), 40000 - 5);
  // No room for channels the set-up does not carry.
  EXPECT_EQ(plugin.delayLines[2].GetBuffer().GetCapacity(), 0);
}

TEST_F(KelvaneAudioPathTest, MetersTakeTheFirstTwoChannels)
{
  plugin.meters.SetReady(true);
  Block(256);
  // Channel 1 carries twice channel 0: its peak is the In value.
  float peak = 0.0f;
  for (float v : out1)
    peak = std::max(peak, std::fabs(v));
  // Levels are held squared; the reduction items show one minus the gains fed to them.
  EXPECT_NEAR(plugin.meters.items[0].Level1(0), double(peak) * peak, 1e-9);
  const double ratio = std::max(0.0, 1.0 - Plugin::sGroupData[18].averageRatio.load());
  EXPECT_NEAR(plugin.meters.items[1].Level1(0), ratio * ratio, 1e-9);
  const double deepest = std::max(0.0, 1.0 - Plugin::sGroupData[18].deepestWeighted.load());
  EXPECT_NEAR(plugin.meters.items[2].Level2(0), deepest * deepest, 1e-9);
}

} // namespace

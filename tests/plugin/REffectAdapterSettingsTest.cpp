#include <gtest/gtest.h>

#include <cmath>

#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "support/RStringPrint.h"

namespace
{
const char* const kModes[] = {"Soft", "Hard", "Off"};

// A product with a description of every stored kind.
class SettingsProduct : public RAudioEffectMultiPlugin<SettingsProduct>
{
public:
  SettingsProduct()
  {
    descriptions[0].SetupFloat("Gain", "Gain", "", -24.0, 24.0, 0.0, "", nullptr);
    descriptions[1].SetupInteger("Steps", "Steps", "", 1, 16, 4, "", nullptr);
    descriptions[2].kind = RParameterDescription::Enumeration;
    descriptions[2].name = "Mode";
    descriptions[2].identifier = "Mode";
    descriptions[2].data.enumeration = {kModes, 3, 1, 1, 0, 0};
    descriptions[3].SetupBool("Active", "Active", "", true, false);
    descriptions[4].kind = RParameterDescription::Text;
    descriptions[4].identifier = "Label";
    descriptions[4].flags0 &= uint8_t(~RParameterDescription::HostParameter);
    state.descriptions = descriptions;
    state.descriptionCount = 5;
  }
  int32_t PrepareProcessing(int32_t, double) override { return 0; }
  void Process(RProcessingContext*, float** inputs, float** outputs, int32_t count) override
  {
    for (int32_t c = 0; c < 2; ++c)
      if (inputs[c] != outputs[c])
        for (int32_t i = 0; i < count; ++i)
          outputs[c][i] = inputs[c][i];
  }
  RParameterDescription descriptions[5];
};

std::unique_ptr<RAudioEffectPluginToAudioPluginAdapter> MakeAdapter()
{
  auto adapter = std::make_unique<RAudioEffectPluginToAudioPluginAdapter>();
  adapter->Initialize("Settings Test", "Ostrevo", &SettingsProduct::Entry, 450, 0);
  return adapter;
}

SettingsProduct& ProductOf(RAudioEffectPluginToAudioPluginAdapter& adapter)
{
  return *static_cast<SettingsProduct*>(adapter.product);
}

void StoreTree(RAudioEffectPluginToAudioPluginAdapter& adapter, RXmlItem& item)
{
  item.name = "settings";
  RStoreContext context{true, &item};
  adapter.Store(context);
}

void LoadTree(RAudioEffectPluginToAudioPluginAdapter& adapter, RXmlItem& item)
{
  RStoreContext context{false, &item};
  adapter.Store(context);
}
}  // namespace

TEST(EffectAdapterSettings, FreshAdapterWritesItsDefaults)
{
  auto adapter = MakeAdapter();
  ASSERT_NE(adapter->product, nullptr);
  RXmlItem item;
  StoreTree(*adapter, item);
  const char* expected[][2] = {{"Version", "461312"},      {"ChannelMode", "Left + Right"}, {"MaxLFOBlockSize", "32"},
                               {"CurrentPresetIndex", "0"}, {"parameterGain", "0"},          {"parameterSteps", "4"},
                               {"parameterModeEnum", "Hard"}, {"parameterActive", "1"}};
  for (const auto& row : expected)
    EXPECT_EQ(Narrow(item.GetAttribute(row[0], "missing")), row[1]) << row[0];
  for (const char* absent : {"Bypass", "ControllersEnabled", "NoteControllersEnabled", "SurroundChannelsEnable"})
    EXPECT_FALSE(item.HasAttribute(absent)) << absent;
  for (const char* child : {"PreviousNextPresetController", "Controllers", "NoteControllers"})
    EXPECT_TRUE(item.HasSubItem(child)) << child;
}

TEST(EffectAdapterSettings, EveryKindRoundTripsThroughTheCompressedState)
{
  auto first = MakeAdapter();
  SettingsProduct& p = ProductOf(*first);
  p.descriptions[0].data.real.current = -7.25;
  p.descriptions[1].data.integer.current = 11;
  p.descriptions[2].data.enumeration.current = 2;
  p.descriptions[3].data.onOff.current = 0;
  p.descriptions[4].textValue = "Kick & Snare";
  first->requestedChannelMode = 5;
  first->bypass = true;
  first->maxLFOBlockSize = 64;
  first->controllersEnabled = true;
  first->presetSwitchEnabled = true;
  first->presetSwitchController = 7;
  auto& controller = first->controllers[3];
  controller.enabled.data.onOff.current = 1;
  controller.parameterName = first->GetParameterID(0);
  controller.value.data.real.current = 0.25;
  controller.maxValue.data.real.current = 0.75;
  controller.range.data.real.current = 0.5;
  controller.rangeMode = RAudioEffectPluginToAudioPluginAdapter::RController::FullRange;
  controller.channel = 5;
  controller.controller = 74;
  auto& note = first->noteControllers[9];
  note.enabled.data.onOff.current = 1;
  note.parameterName = first->GetParameterID(1);
  note.mode = RAudioEffectPluginToAudioPluginAdapter::RNoteController::SwitchAllOctaves;
  note.note = 61;

  RXmlItem stored;
  StoreTree(*first, stored);
  EXPECT_EQ(stored.FindSubItem("Controllers")->GetSubItemCount(), 1);
  EXPECT_TRUE(stored.FindSubItem("Controllers")->HasSubItem("Controller3"));
  RMemoryStream bytes;
  stored.SaveCompressed(bytes, "utf-8");
  bytes.Seek(0, RStream::kFromStart);
  RXmlItem restored;
  restored.LoadFromZlibOrPlainStream(bytes);

  auto second = MakeAdapter();
  LoadTree(*second, restored);
  SettingsProduct& q = ProductOf(*second);
  EXPECT_DOUBLE_EQ(q.descriptions[0].data.real.current, -7.25);
  EXPECT_EQ(q.descriptions[1].data.integer.current, 11);
  EXPECT_EQ(q.descriptions[2].data.enumeration.current, 2);
  EXPECT_EQ(q.descriptions[3].data.onOff.current, 0);
  EXPECT_EQ(Narrow(q.descriptions[4].textValue), "Kick & Snare");
  EXPECT_EQ(second->channelMode, 5);  // loading ends with the processing set-up
  EXPECT_TRUE(second->bypass);
  EXPECT_EQ(second->maxLFOBlockSize.load(), 64);
  EXPECT_TRUE(second->controllersEnabled);
  EXPECT_TRUE(second->presetSwitchEnabled);
  EXPECT_EQ(second->presetSwitchController, 7);
  const auto& c = second->controllers[3];
  EXPECT_EQ(c.enabled.data.onOff.current, 1);
  EXPECT_EQ(c.parameterIndex, 0);
  EXPECT_DOUBLE_EQ(c.value.data.real.current, 0.25);
  EXPECT_DOUBLE_EQ(c.maxValue.data.real.current, 0.75);
  EXPECT_DOUBLE_EQ(c.range.data.real.current, 0.5);
  EXPECT_EQ(c.rangeMode, 1);
  EXPECT_EQ(c.channel, 5);
  EXPECT_EQ(c.controller, 74);
  const auto& n = second->noteControllers[9];
  EXPECT_EQ(n.parameterIndex, 1);
  EXPECT_EQ(n.mode, 5);
  EXPECT_EQ(n.note, 61);
  RXmlItem again;
  StoreTree(*second, again);
  RMemoryStream second_bytes;
  again.SaveCompressed(second_bytes, "utf-8");
  EXPECT_EQ(second_bytes.GetSize(), bytes.GetSize());
}

TEST(EffectAdapterSettings, MissingUnknownAndGarbageKeysGiveDefaults)
{
  auto adapter = MakeAdapter();
  SettingsProduct& p = ProductOf(*adapter);
  p.descriptions[0].data.real.current = 5.0;
  adapter->controllersEnabled = true;
  adapter->controllers[5].enabled.data.onOff.current = 1;
  adapter->controllers[5].channel = 3;
  adapter->bypass = true;
  adapter->requestedChannelMode = 2;

  RXmlItem item;
  item.name = "settings";
  const char* garbage[][2] = {{"parameterGain", "1e9"},      {"parameterSteps", "lots"},
                              {"parameterModeEnum", "nope"}, {"ChannelMode", "Sideways"},
                              {"MaxLFOBlockSize", "x"},      {"Unknown", "42"}};
  for (const auto& row : garbage)
    item.SetAttribute(row[0], row[1]);
  item.GetOrAddSubItem("Controllers")->GetOrAddSubItem("Controller7");  // no Controller5
  item.GetOrAddSubItem("Mystery")->SetAttribute("a", "b");
  LoadTree(*adapter, item);

  EXPECT_DOUBLE_EQ(p.descriptions[0].data.real.current, 24.0);  // clamped to the maximum
  EXPECT_EQ(p.descriptions[1].data.integer.current, 1);          // 0, clamped
  EXPECT_EQ(p.descriptions[2].data.enumeration.current, 1);      // the default
  EXPECT_EQ(p.descriptions[3].data.onOff.current, 1);            // missing: default
  EXPECT_EQ(adapter->channelMode, 0);
  EXPECT_EQ(adapter->channelState.version, RAudioEffectPluginToAudioPluginAdapter::OlderVersion);
  EXPECT_FALSE(adapter->bypass);
  EXPECT_FALSE(adapter->controllersEnabled);
  EXPECT_EQ(adapter->controllers[5].enabled.data.onOff.current, 0);
  EXPECT_EQ(adapter->controllers[5].channel, 3);  // switched off, fields kept
  EXPECT_EQ(adapter->maxLFOBlockSize.load(), 256);       // garbage reads as 0, which is no block size

  // The plug-in still processes.
  float left[64], right[64], outLeft[64], outRight[64];
  for (int32_t i = 0; i < 64; ++i)
    left[i] = right[i] = 0.5f;
  float* inputs[16] = {left, right};
  float* outputs[16] = {outLeft, outRight};
  adapter->ProcessBlock(inputs, outputs, 64, true);
  EXPECT_NEAR(outLeft[63], 0.5f, 1e-6);
}

TEST(EffectAdapterSettings, OlderSurroundKeys)
{
  struct Case
  {
    const char* key;
    const char* value;
    int32_t mode;
  } cases[] = {{"EnableSurroundProcessing", "1", 0}, {"ChannelMode", "surround", 0}, {"ChannelMode", "left", 1}};
  for (const Case& c : cases)
  {
    auto adapter = MakeAdapter();
    RXmlItem item;
    item.SetAttribute(c.key, c.value);
    LoadTree(*adapter, item);
    EXPECT_EQ(adapter->requestedChannelMode, c.mode) << c.key;  // two channels per group: no surround
  }
  auto adapter = MakeAdapter();
  RXmlItem item;
  item.SetAttribute("SurroundChannelsEnable", "10");
  adapter->requestedSurroundChannels[2] = false;
  LoadTree(*adapter, item);
  const bool expected[8] = {true, false, false, true, true, true, true, true};
  for (int32_t c = 0; c < 8; ++c)
    EXPECT_EQ(adapter->requestedSurroundChannels[c], expected[c]) << c;
}

// The presets of a plug-in's parameter group: the row in the group's panel, its buttons
// clicked through the window server, and the plug-in's randomisation of its groups.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/parameters/RPluginParameters.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "plugin/host/RPluginHost.h"
#include "presets/RPluginGroupPresets.h"
#include "tests/presets/PresetButtonsTestSupport.h"
#include "windowing/layout/RLayout.h"

namespace
{
enum Index : int32_t
{
  Filter = 0,  // the group with presets
  Cutoff,
  Resonance,
  Output,  // a group without
  Gain,
  Count
};

// Filter covers Cutoff and Resonance, the descriptions after it up to the next group, and Output
// covers Gain. Gain thus shows whether a preset of Filter reaches beyond its own group.
class GroupProduct : public RAudioEffectMultiPlugin<GroupProduct>
{
public:
  GroupProduct()
  {
    RParameterDescription* d = descriptions;
    for (int32_t group : {Filter, Output})
    {
      d[group].kind = RParameterDescription::Group;
      d[group].name = group == Filter ? "Filter" : "Output";
      d[group].identifier = d[group].name;
      d[group].flags1 |= RParameterDescription::CaptionedGroup;
    }
    d[Cutoff].SetupFloat("Cutoff", "Cutoff", "", 0.0, 1.0, 0.5, "", nullptr);
    d[Resonance].SetupFloat("Resonance", "Resonance", "", 0.0, 1.0, 0.1, "", nullptr);
    d[Gain].SetupFloat("Gain", "Gain", "", 0.0, 1.0, 0.7, "", nullptr);
    state.descriptions = descriptions;
    state.descriptionCount = Count;
  }
  int32_t PrepareProcessing(int32_t, double) override { return 0; }
  void Process(RProcessingContext*, float**, float**, int32_t) override {}
  // Counts the call and passes it on, so the base class still does its own work.
  void OnParametersChanged() override
  {
    ++parametersChanged;
    RAudioEffectMultiPlugin<GroupProduct>::OnParametersChanged();
  }

  RParameterDescription descriptions[Count];
  int32_t parametersChanged = 0;
};

// What the plug-in told its host: command and first argument.
std::vector<std::pair<int32_t, intptr_t>> hostCalls;
// The host callback is a plain function pointer with no object behind it, so the calls go into a
// namespace-level list that RecordHost and TearDown empty.
int32_t RecordHostCall(intptr_t, int32_t command, RPluginCallArguments* arguments)
{
  hostCalls.push_back({command, RPluginArgument(arguments, 0)});
  return 0;
}

class RGroupPresetsTest : public RPresetCaptionTest
{
protected:
  void SetUp() override
  {
    RPresetCaptionTest::SetUp();
    RInstallParameterPanelHooks();
    RInstallGroupPresets();
    adapter = std::make_unique<RAudioEffectPluginToAudioPluginAdapter>();
    adapter->Initialize("Group Test", "Ostrevo", &GroupProduct::Entry, 400, 0);
    ASSERT_NE(adapter->product, nullptr);
    // Constructing the row enters it in the Filter description's groupPresetRow slot, so it must
    // exist before OpenPanel for the group's caption to get its buttons.
    row = std::make_unique<RPluginGroupPresetRow>(product(), Filter, RString("GroupTestFilter"));
    // Answers the question for a preset's name without a dialog. The count is of presets already
    // stored, so the first one, with count 0, becomes "Group 1".
    presetNameQuestion = [](RXmlItem& preset, int32_t count, RControl*) {
      preset.SetAttribute("name", RString("Group ") + RString::FromInteger(count + 1));
      return true;
    };
  }
  void TearDown() override
  {
    // The order matters: the panel's end clears the row's redrawControl, and the row's end clears
    // its slot in a description that belongs to the adapter's product.
    window.reset();
    row.reset();
    adapter.reset();
    // A static member outlasts the fixture, so it is reset here to keep it from acting in later
    // tests.
    RPlugin::loadRandomGroupPreset = nullptr;
    hostCalls.clear();
    RPresetCaptionTest::TearDown();
  }
  GroupProduct& product() { return *static_cast<GroupProduct*>(adapter->product); }
  // Meant for the three float descriptions. The result refers to the stored value itself, so an
  // assignment through it changes the product without telling the panel or the host.
  double& Value(int32_t index) { return product().descriptions[index].data.real.current; }
  void SetValues(double cutoff, double resonance, double gain)
  {
    Value(Cutoff) = cutoff;
    Value(Resonance) = resonance;
    Value(Gain) = gain;
  }
  void ExpectValues(double cutoff, double resonance, double gain)
  {
    EXPECT_DOUBLE_EQ(Value(Cutoff), cutoff);
    EXPECT_DOUBLE_EQ(Value(Resonance), resonance);
    EXPECT_DOUBLE_EQ(Value(Gain), gain);
  }
  void OpenPanel()
  {
    window = std::make_unique<RTestWindow>(WindowX, WindowY, 420, 360);
    window->SetCaption(RString("Group Test"), CaptionNormal);
    panel = new RPluginParametersExt(window.get(), RString("parameters"), false, adapter.get());
    (new RLayoutVertical(window.get()))->AddControl(panel);
    adapter->parameterPanel = panel;
    panel->SetPlugin(adapter->pluginHost, false);
    Show();
    window->ProcessPendingMessages();
    Pump();
  }
  RControl* GroupPanel(int32_t index) { return static_cast<RControl*>(product().descriptions[index].standardControl); }
  // The host now hears the plug-in directly.
  void RecordHost()
  {
    // Takes the place of the callback the product had, so from here its notifications land in
    // hostCalls. Clearing the list leaves just the calls made after this point.
    product().hostCallback = &RecordHostCall;
    hostCalls.clear();
  }
  bool HostToldSettingsChanged() const
  {
    // Command 3 reports changed settings, and -1 in place of an index stands for all parameters at
    // once.
    for (auto& call : hostCalls)
      if (call.first == 3 && call.second == -1)
        return true;
    return false;
  }

  std::unique_ptr<RAudioEffectPluginToAudioPluginAdapter> adapter;
  std::unique_ptr<RPluginGroupPresetRow> row;
  RPluginParametersExt* panel = nullptr;
};

TEST_F(RGroupPresetsTest, OnlyTheGroupWithARowGetsRandomAndThePresetsButton)
{
  EXPECT_EQ(product().descriptions[Filter].groupPresetRow, row.get());
  OpenPanel();
  ASSERT_NE(GroupPanel(Filter), nullptr);
  ASSERT_NE(GroupPanel(Output), nullptr);
  using Names = std::vector<std::string>;
  EXPECT_EQ(Row(GroupPanel(Filter)), (Names{"Random", "presetbutton"}));
  EXPECT_EQ(Row(GroupPanel(Output)), Names{});
  // The row remembers its group's panel so that it can redraw it after a change of presets.
  EXPECT_EQ(row->redrawControl, GroupPanel(Filter));
  Pictures::SaveWindowPicture(HandleOf(window.get()), PicturePath("group-preset-row.png").c_str());

  // The panel going leaves the row with nothing to redraw; the row going clears its slot.
  window.reset();
  EXPECT_EQ(row->redrawControl, nullptr);
  row.reset();
  EXPECT_EQ(product().descriptions[Filter].groupPresetRow, nullptr);
}

TEST_F(RGroupPresetsTest, TheGroupPanelsSlidersShowTheirValues)
{
  OpenPanel();
  window->Redraw();
  Pump();
  const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(HandleOf(window.get()));
  ASSERT_GT(image.width, 0);
  // These three run from 0 to 1, so the filled share of a slider can be compared with the value
  // directly. The tolerance of 0.03 leaves room for whole pixels.
  for (int32_t index : {Cutoff, Resonance, Gain})
  {
    RControl* slider = panel->FindControl(index);
    ASSERT_NE(slider, nullptr) << index;
    EXPECT_NEAR(GeneratedStyles::SliderFill(image, *style, slider), Value(index), 0.03) << index;
  }
}

TEST_F(RGroupPresetsTest, AStoredGroupPresetLoadsBackOnlyItsGroupThroughThePresetsButton)
{
  // The preset is stored while Gain is 0.3. Gain is then set to 0.4 and must still be 0.4 after
  // loading, while Cutoff and Resonance return to 0.25 and 0.75.
  SetValues(0.25, 0.75, 0.3);
  row->AddPreset();
  RXmlItem tree;
  RPresetList list;
  ASSERT_TRUE(row->ReadPresets(tree, list));
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(Utf8(list[0]->GetAttribute("name", RString())), "Group 1");

  OpenPanel();
  SetValues(0.9, 0.2, 0.4);
  // Called after the panel is open, so that the recorded calls come from the click and not from
  // building the panel.
  RecordHost();
  const int32_t changedBefore = product().parametersChanged;
  Click(GroupPanel(Filter), "presetbutton", true);  // Ctrl: one preset drawn, here the only one
  ExpectValues(0.25, 0.75, 0.4);
  EXPECT_GT(product().parametersChanged, changedBefore);
  EXPECT_TRUE(HostToldSettingsChanged());

  // A plain click opens the family's preset window.
  Click(GroupPanel(Filter), "presetbutton");
  EXPECT_NE(row->presetWindow, nullptr);
}

TEST_F(RGroupPresetsTest, RandomButtonAndRandomizeAllPresetsBlendTheGroupsPresets)
{
  // Two presets of the same settings: any blend of them is those settings.
  SetValues(0.6, 0.4, 0.3);
  row->AddPreset();
  row->AddPreset();
  OpenPanel();

  struct Case
  {
    const char* how;
    bool byButton;
  };
  for (const Case& c : {Case{"Random button", true}, Case{"RandomizeAllPresets", false}})
  {
    SCOPED_TRACE(c.how);
    // Reset for each case, so the second cannot pass on the first one's result. Gain is 0.8 here
    // but was 0.3 when the presets were made, so a blend that touched it would show.
    SetValues(0.1, 0.9, 0.8);
    RecordHost();
    if (c.byButton)
      Click(GroupPanel(Filter), "Random");
    else
      product().RandomizeAllPresets();
    ExpectValues(0.6, 0.4, 0.8);
    EXPECT_TRUE(HostToldSettingsChanged());
    EXPECT_EQ(row->GetCurrentPresetIndex(), 0);  // a blend makes no preset current
  }
}

TEST_F(RGroupPresetsTest, WithoutPresetsRandomChangesNothing)
{
  OpenPanel();
  SetValues(0.1, 0.9, 0.8);
  RecordHost();
  // Both ways of randomising run before the checks, so a change or a host call from either would
  // fail them.
  Click(GroupPanel(Filter), "Random");
  product().RandomizeAllPresets();
  ExpectValues(0.1, 0.9, 0.8);
  EXPECT_FALSE(HostToldSettingsChanged());
}
}  // namespace

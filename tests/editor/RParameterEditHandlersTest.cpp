// The parameter panel's edit handlers over a plug-in with a host that records what it hears:
// a text typed into a parameter's edit field, controls shown in both panels, and a group's
// "enable" caption button.

#include <map>
#include <utility>
#include <vector>

#include "controls/RControlsTestSupport.h"
#include "controls/edit/REdit.h"
#include "editor/RParameterEditHandlers.h"
#include "plugin/effect/RParameterDescription.h"
#include "plugin/effect/RPlugin.h"
#include "plugin/effect/RPluginCallArguments.h"
#include "windowing/control/RCaptionButton.h"

namespace {

enum Index
{
  Gain,   // shown in both panels
  Name,   // a text
  Group,  // with an enable flag
  Solo,   // shown in the main panel only
  Count
};

// A panel as the parameter panel forwards to the handlers, keeping what they did to it.
class RFakePanel : public REventTarget, public RParameterEditHandlers::Panel
{
public:
  // Added to a control's OnNotify by Shows, so typing in the window takes the same way into the
  // handlers as a direct call.
  int32_t OnControlChange(ROnNotifyParams* params)
  {
    RParameterEditHandlers::OnParameterControlChange(*this, *params);
    return 0;
  }
  int32_t OnGroupChange(ROnItemParams<RCaptionButton*>* params)
  {
    RParameterEditHandlers::OnGroupEnableChange(*this, *params);
    return 0;
  }
  RPlugin* GetShownPlugin() override { return plugin; }
  bool IsAdvancedSettings() override { return advanced; }
  RControl& GetPanelControl() override { return *control; }
  // Writes to the shared order list as well as its own, because two separate lists could not tell
  // which of the two calls came first.
  void PostParameterChange(RControl* sender, int32_t index) override
  {
    order.push_back(0);
    posted.emplace_back(sender, index);
  }
  void OnParameterEdited(int32_t index) override
  {
    order.push_back(1);
    edited.push_back(index);
  }

  RControl* control = nullptr;
  // Not owned. Null means that the panel shows no plug-in.
  RPlugin* plugin = nullptr;
  bool advanced = false;
  std::vector<std::pair<RControl*, int32_t>> posted;
  std::vector<int32_t> edited;
  std::vector<int> order;  // 0 posted, 1 the hook
};

std::vector<std::pair<int32_t, intptr_t>> hostHeard;

// Keeps the code and first argument of each call. The handlers report an edited parameter as code
// 4 with its description index.
int32_t RecordingHost(intptr_t, int32_t code, RPluginCallArguments* arguments)
{
  hostHeard.emplace_back(code, RPluginArgument(arguments, 0));
  return 0;
}

class RParameterEditHandlersTest : public RControlsTest
{
protected:
  void SetUp() override
  {
    RControlsTest::SetUp();
    hostHeard.clear();
    descriptions[Gain].kind = RParameterDescription::Real;
    // Two bits, 0x04 and 0x08. Solo below has just 0x04 and belongs to the main panel alone, so
    // 0x08 is what adds the advanced panel.
    descriptions[Gain].flags2 = 0x0C;
    descriptions[Name].kind = RParameterDescription::Text;
    descriptions[Group].kind = RParameterDescription::Group;
    // The group's flag is the fixture's byte, so a test can switch the group by writing to enable.
    descriptions[Group].data.group.enable = &enable;
    descriptions[Solo].kind = RParameterDescription::Real;
    descriptions[Solo].flags2 = 0x04;
    plugin.state.descriptions = descriptions;
    plugin.state.descriptionCount = Count;
    plugin.hostCallback = &RecordingHost;
    panel.plugin = &plugin;
    panel.control = window.get();
  }
  void TearDown() override
  {
    // The array belongs to the fixture, so the plug-in's pointer to it is taken back before the
    // teardown goes on.
    plugin.state.descriptions = nullptr;
    RControlsTest::TearDown();
  }
  // A control of the panel showing the parameter, its change forwarded.
  template <class C>
  C* Shows(C* control, int32_t index)
  {
    // The handlers find the parameter through this tag. A change from a control without it is
    // ignored.
    RParameterEditHandlers::SetIndex(control->tags, index);
    control->OnNotify.AddHandler(&panel, &RFakePanel::OnControlChange);
    return control;
  }

  RParameterDescription descriptions[Count];
  uint8_t enable = 1;
  RPlugin plugin;
  RFakePanel panel;
};

TEST_F(RParameterEditHandlersTest, TypingIntoATextParameterTellsTheHostAndThePanel)
{
  auto* edit = Shows(Place(new REdit(window.get(), RString("name"), RString(), false), 10, 10, 150, 24), Name);
  Show();
  // Typed characters go to the focused control, so without this the edit would receive nothing.
  edit->SetFocus();
  for (char16_t c : std::u16string(u"Lead"))
    RWin32TestDriver::TypeCharacter(c);
  Pump();
  EXPECT_EQ(descriptions[Name].textValue, RString("Lead"));
  ASSERT_FALSE(hostHeard.empty());
  // The number of calls is left open, since typing four letters can report more than one change.
  // Each call must name this parameter, and each must have its matching post.
  for (const auto& [code, index] : hostHeard)
  {
    EXPECT_EQ(code, 4);
    EXPECT_EQ(index, Name);
  }
  ASSERT_EQ(panel.posted.size(), hostHeard.size());
  EXPECT_EQ(panel.posted.back(), std::make_pair(static_cast<RControl*>(edit), int32_t(Name)));
  EXPECT_EQ(panel.edited.back(), Name);
  // The change is posted before the panel's hook runs.
  EXPECT_EQ(panel.order[0], 0);
  EXPECT_EQ(panel.order[1], 1);
}

TEST_F(RParameterEditHandlersTest, AParameterShownInBothPanelsRedrawsItsOtherControl)
{
  auto* main = new RLoggingControl(window.get(), "main", 10, 10, 60, 20);
  // Starts at y 40, below the first control's end at 30, so painting one control does not also
  // cover the other.
  auto* advanced = new RLoggingControl(window.get(), "advanced", 10, 40, 60, 20);
  auto* counter = new RPaintCounter;
  counter->SetWindows(windows);
  style->SetRenderer(counter);
  Show();
  struct Case
  {
    Index index;
    bool advancedPanel;
    bool otherRedrawn;
  };
  const Case cases[] = {
      {Gain, false, true},
      {Gain, true, true},
      {Solo, false, false},
      {Solo, true, false},
  };
  for (const Case& c : cases)
  {
    // Both pointers are set for Solo too. Its twin thus stays unpainted because of the panel
    // flags, not because there was no control to redraw.
    descriptions[c.index].standardControl = main;
    descriptions[c.index].advancedControl = advanced;
    RControl* sender = c.advancedPanel ? static_cast<RControl*>(advanced) : main;
    RControl* other = c.advancedPanel ? static_cast<RControl*>(main) : advanced;
    RParameterEditHandlers::SetIndex(sender->tags, c.index);
    panel.advanced = c.advancedPanel;
    hostHeard.clear();
    // Runs the painting still waiting from Show or the previous case, so that the counts cleared
    // next hold just what the handler causes.
    Pump();
    counter->calls.clear();
    RParameterEditHandlers::OnParameterControlChange(panel, ROnNotifyParams{nullptr, sender});
    Pump();
    // The difference of the pointers is the case's position in the table, printed when a check
    // fails.
    EXPECT_EQ(counter->calls[other] > 0, c.otherRedrawn) << &c - cases;
    EXPECT_EQ(hostHeard, (std::vector<std::pair<int32_t, intptr_t>>{{4, c.index}})) << &c - cases;
    // The same two controls serve Gain and Solo in turn, so the links are undone before the next
    // case.
    descriptions[c.index].standardControl = descriptions[c.index].advancedControl = nullptr;
  }
}

TEST_F(RParameterEditHandlersTest, WithoutAPlugInOnlyThePanelHearsOfAControlChange)
{
  panel.plugin = nullptr;
  auto* edit = Shows(Place(new REdit(window.get(), RString("name"), RString(), false), 10, 10, 150, 24), Name);
  Show();
  // Calls the handler directly with the edit still empty. The panel must get its post and its hook
  // call even though there is no plug-in to take the text.
  RParameterEditHandlers::OnParameterControlChange(panel, ROnNotifyParams{nullptr, edit});
  EXPECT_TRUE(hostHeard.empty());
  EXPECT_TRUE(descriptions[Name].textValue.IsEmpty());
  EXPECT_EQ(panel.posted, (std::vector<std::pair<RControl*, int32_t>>{{edit, Name}}));
  EXPECT_EQ(panel.edited, std::vector<int32_t>{Name});
  // An untagged sender is nobody's parameter.
  RLoggingControl stranger(window.get(), "stranger", 0, 0, 10, 10);
  RParameterEditHandlers::OnParameterControlChange(panel, ROnNotifyParams{nullptr, &stranger});
  // Still the one post from the edit above, so the untagged control added none.
  EXPECT_EQ(panel.posted.size(), 1u);
}

TEST_F(RParameterEditHandlersTest, SwitchingAGroupOffClearsItsPanelsMarkAndTellsTheHost)
{
  auto* group = new RLoggingControl(window.get(), "group", 10, 10, 200, 100);
  group->active = true;
  auto* button = new RCaptionButton(RString("enable"), RSharedContentData(), true, RBinding<uint8_t>::Bind(&enable));
  RParameterEditHandlers::SetIndex(button->tags, Group);
  // Referenced means that the tag just points at the group and does not own it. The handler uses
  // it to get from the clicked button to the panel whose mark it changes.
  button->tags.Add(RParameterEditHandlers::GroupPanelTag, ROwnedPointer(group, ROwnedPointer::Referenced));
  button->OnItem.AddHandler(&panel, &RFakePanel::OnGroupChange);
  group->AddCaptionButton(button);
  Show();
  struct Case
  {
    RPlugin* plugin;
    uint8_t enable;
    bool active;
    size_t heard;
  };
  // The rows build on each other. The last one writes 0 to the flag without a plug-in, and the
  // mark must stay on as the second row left it.
  const Case cases[] = {{&plugin, 0, false, 1}, {&plugin, 1, true, 1}, {nullptr, 0, true, 0}};
  for (const Case& c : cases)
  {
    panel.plugin = c.plugin;
    panel.posted.clear();
    panel.edited.clear();
    panel.order.clear();
    hostHeard.clear();
    enable = c.enable;
    // The event is sent without a click, so nothing toggles the flag: the handler has to read the
    // value written just above and bring the mark into line with it.
    button->OnItem.Send(ROnItemParams<RCaptionButton*>{nullptr, group, button});
    EXPECT_EQ(group->active, c.active) << &c - cases;
    EXPECT_EQ(hostHeard.size(), c.heard) << &c - cases;
    if (c.heard)
    {
      EXPECT_EQ(hostHeard[0], (std::pair<int32_t, intptr_t>{4, Group}));
      EXPECT_EQ(panel.edited, std::vector<int32_t>{Group});
      // The sender is the group's panel, not the caption button that raised the event.
      EXPECT_EQ(panel.posted, (std::vector<std::pair<RControl*, int32_t>>{{group, Group}}));
      // The hook runs before the change is posted.
      EXPECT_EQ(panel.order, (std::vector<int>{1, 0}));
    }
    else
      EXPECT_TRUE(panel.posted.empty());
  }
}

}  // namespace

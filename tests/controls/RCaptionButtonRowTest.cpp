// The row of buttons in the caption bar of the textured style: the built-in buttons by the
// control's flags, caption buttons of its owner, their order from the right, their actions
// and the double click on the bar, driven through the window server.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/ControlTestSupport.h"
#include "controls/button/RButton.h"
#include "controls/caption/RCaptionButtonRow.h"
#include "tests/styles/TexturedTestSupport.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/control/RPanel.h"

namespace {

using Driver = RWin32TestDriver;
using Def = TexturedDefinition;
const RColor ButtonColor(30, 160, 60);

// Captions 14 pixels high whose buttons are 12 x 12 green squares.
TexturedDefinition RowDefinition()
{
  // Starts from the complete definition and replaces only the window, panel and captionbutton
  // elements, so everything else keeps its usual look. The ids "green" and "grey" must match the
  // image ids used further down.
  Def d = Def::Complete();
  d.base.parts.push_back({"green", SolidTGA(12, 12, ButtonColor), ""});
  d.base.parts.push_back({"grey", SolidTGA(9, 9, RColor(90, 90, 90)), ""});
  // The fixture gives its controls CaptionNormal, so 14 is the height that counts in these tests.
  // The double click test aims 7 pixels down, the middle of such a bar.
  const std::string captions = Def::Item("smallcaption", "captionheight=\"10\"") +
                               Def::Item("normalcaption", "captionheight=\"14\"") +
                               Def::Item("largecaption", "captionheight=\"20\"");
  for (const char* kind : {"window", "panel"})
    d.Element(kind) = Def::Group(kind, Def::Item("image", "", "<normal><image id=\"grey\"/></normal>") + captions);
  d.Element("captionbutton") = Def::Group("captionbutton", Def::Item("image", "", "<normal><image id=\"green\"/></normal>"));
  return d;
}

// A window with the textured style and a caption, and a captioned panel inside it.
class RCaptionRows : public RControlWindowTest
{
protected:
  void SetUp() override
  {
    RControlWindowTest::SetUp();
    // A fatal failure here ends SetUp, and gtest then skips the test body but still runs TearDown.
    // No test works on a half-read style.
    ASSERT_EQ(ReadTextured(textured, RowDefinition()), "");
    textured.Init(windows);
    RCaptionButtonRow::Install();
    MakeWindow(300, 200);
    window->SetStyle(&textured);
    // The Help button depends on this text. The panel below gets none, which the first test uses
    // to tell the two apart.
    window->SetHelp("Help of the window");
    window->SetCaption("Row", CaptionNormal);
    // Made as a child of the window and not deleted by the fixture. It comes after the window and
    // must not be used once TearDown has reset it.
    panel = new RPanel(window.get(), "panel", true);
    panel->SetPosition(20, 40);
    panel->SetSize(200, 100);
    panel->SetCaption("Panel", CaptionNormal);
    panel->SetCaptionFlags(0);
    // The lambda captures nothing because helpShown is static. For the same reason the list
    // outlives a single test and is cleared before each one.
    windows->showHelpWindow = [](int32_t mode, RControl* control) { helpShown.push_back({mode, control}); };
    helpShown.clear();
  }
  void TearDown() override
  {
    // The hooks live outside the fixture object, so a test that leaves them set would pass them on
    // to the next. windows is used here before the base TearDown ends the window system.
    windows->showHelpWindow = nullptr;
    RCaptionButtonRow::exportDocumentation = nullptr;
    RCaptionButtonRow::saveWindowScreenshot = nullptr;
    RControlWindowTest::TearDown();
    // Comes after the base TearDown, which destroys the window, so the row is still installed
    // while the window and its children go.
    RTexturedStyle::SetCaptionRow(nullptr);
  }
  // Null once the control has released its style resources. Shown and most tests dereference the
  // result without a check, so a layout must have built the row first.
  RTexturedStyle::ControlCaptionInstance* Row(RControl* control)
  {
    return RCaptionButtonRow::GetInstance(*control);
  }
  // The names of the shown buttons of the row, right to left.
  std::vector<std::string> Shown(RControl* control)
  {
    std::vector<std::pair<int32_t, std::string>> found;
    for (RControl* child : Row(control)->captionPanel->children)
      if (child->visible)
        found.push_back({child->GetPositionX(), Narrow(child->GetName())});
    // Sorting by position makes the result independent of the order in which the row created its
    // children. Of two buttons at x 288 and 276, the one at 288 comes first.
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<std::string> names;
    for (auto& f : found)
      names.push_back(f.second);
    return names;
  }
  // Changes to flags, help or buttons show in the row only after a layout, so tests call this
  // between a change and its check. Pump lets the posted work run.
  void Refresh()
  {
    window->Redraw();
    Pump();
  }
  // On the screen, where the native window stands now.
  RPoint2D Centre(RControl* control) const
  {
    // windowX and windowY count from the client area, and ClientToScreen adds the native window's
    // present place. The result goes stale when a layout moves the control, so take it just before
    // the click.
    POINT p{control->windowX + control->GetDisplayWidth() / 2, control->windowY + control->GetDisplayHeight() / 2};
    ClientToScreen(window->Handle(), &p);
    return {p.x, p.y};
  }

  // The window holds on to this style. As a member of the derived class it would be destroyed
  // before the base's window, had TearDown not already reset that window.
  RTestTexturedStyle textured;
  RPanel* panel = nullptr;
  static inline std::vector<std::pair<int32_t, RControl*>> helpShown;
};

TEST_F(RCaptionRows, BuiltInButtonsFollowTheFlags)
{
  Show();
  SaveWindowPicture(window->Handle(), "controls-caption-row.png");
  using Names = std::vector<std::string>;
  EXPECT_EQ(Shown(window.get()), (Names{"Close", "Maximize", "Minimize", "Help"}));
  // A child never gets Close, Maximize or Minimize, whatever its flags.
  EXPECT_EQ(Shown(panel), Names{});
  // The layout drops the Help flag of a control without help.
  panel->SetHelp("Help of the panel");
  // 0x0F asks for all four flagged buttons. It is set after the help text, because a layout
  // without help would drop the Help bit again.
  panel->SetCaptionFlags(0x0F);
  Refresh();
  EXPECT_EQ(Shown(panel), Names{"Help"});
  // Collapse has no bit in these flags: with flags 0 it appears as soon as the control is
  // collapsable.
  panel->SetCaptionFlags(0);
  panel->collapsable = true;
  Refresh();
  EXPECT_EQ(Shown(panel), Names{"Collapse"});

  struct Case
  {
    const char* what;
    bool resizableX, resizableY, collapsable, collapsed, parentHelp;
    uint8_t flags;
    Names shown;
  };
  // Maximize needs both directions resizable and the window not collapsed. Each case sets every
  // property anew, so none leans on the one before. The last leaves flags 1, which the caption
  // kind check after the loop relies on.
  const Case cases[] = {
      {"resizable one way", true, false, false, false, false, 0x0F, {"Close", "Minimize", "Help"}},
      {"collapsed", true, true, true, true, false, 0x0F, {"Close", "Minimize", "Collapse", "Help"}},
      {"expanded again", true, true, true, false, false, 0x0F, {"Close", "Maximize", "Minimize", "Collapse", "Help"}},
      {"help from the parent", true, true, false, false, true, 0x0F, {"Close", "Maximize", "Minimize"}},
      {"flags 0", true, true, false, false, false, 0, {}},
      {"close only", true, true, false, false, false, 1, {"Close"}},
  };
  RButton* const close = Row(window.get())->close;
  for (const Case& c : cases)
  {
    window->resizableX = c.resizableX;
    window->resizableY = c.resizableY;
    window->collapsable = c.collapsable;
    window->SetCollapsed(c.collapsed);
    window->useParentHelp = c.parentHelp;
    window->SetCaptionFlags(c.flags);
    Refresh();
    EXPECT_EQ(Shown(window.get()), c.shown) << c.what;
  }
  // The buttons are made once: the same Close button comes back.
  EXPECT_EQ(Row(window.get())->close, close);

  // Caption kind 0 hides the whole bar; back, the same buttons show again.
  window->SetCaptionType(CaptionNone);
  // The row survives without a caption: GetInstance still returns it and only its panel is hidden.
  Refresh();
  EXPECT_FALSE(Row(window.get())->captionPanel->visible);
  window->SetCaptionType(CaptionNormal);
  Refresh();
  EXPECT_TRUE(Row(window.get())->captionPanel->visible);
  EXPECT_EQ(Shown(window.get()), Names{"Close"});
}

// Keeps the sender of each OnItem event in order, so a test can check both how many events came
// and which button sent the last.
struct ItemWatcher : REventTarget
{
  int32_t OnItem(ROnItemParams<RCaptionButton*>* params)
  {
    items.push_back(params->item);
    return 0;
  }
  std::vector<RCaptionButton*> items;
};

// With outside given, the state is bound to that byte: a click writes it and a change from
// elsewhere reaches the button. Without it the state starts at 0. The caller hands the new button
// to AddCaptionButton.
RCaptionButton* UserButton(const char* name, bool toggle, uint8_t* outside = nullptr)
{
  const RBinding<uint8_t> state = outside ? RBinding<uint8_t>::Bind(outside) : RBinding<uint8_t>(uint8_t(0));
  return new RCaptionButton(RString(name), RSharedContentData(RString(name), 0), toggle, state);
}

TEST_F(RCaptionRows, CaptionButtonsStandLeftOfTheBuiltInOnesInTheirOrder)
{
  struct Case
  {
    const char* what;
    uint8_t flags;  // of the window
    std::vector<uint16_t> buttonFlags;  // flags set on A, B, C beyond the defaults; 0x100 clears visible
    std::vector<std::string> shown;  // right to left
    std::vector<int32_t> gaps;  // pixels between neighbours, right to left
  };
  // Flag 16 puts 8 pixels to the right of its button. In the third case it is on A, the leftmost,
  // so the gap is the last one, between Button1 and Button0. In the fourth, C has no right
  // neighbour and the flag has no effect.
  const Case cases[] = {
      {"after Help", 0x08, {0, 0, 0}, {"Help", "Button2", "Button1", "Button0"}, {0, 0, 0}},
      {"a gap right of C", 0x08, {0, 0, 16}, {"Help", "Button2", "Button1", "Button0"}, {8, 0, 0}},
      {"a gap right of A", 0x08, {16, 0, 0}, {"Help", "Button2", "Button1", "Button0"}, {0, 0, 8}},
      {"the rightmost never has one", 0, {0, 0, 16}, {"Button2", "Button1", "Button0"}, {0, 0}},
      {"hidden B keeps its place", 0x08, {0, 0x100, 0}, {"Help", "Button2", "Button0"}, {0, 0}},
  };
  for (const Case& c : cases)
  {
    RControl* control = window.get();
    // Removes the buttons of the previous case, so that numbering starts at Button0 again.
    control->ClearCaptionButtons();
    RCaptionButton* made[3] = {UserButton("A", false), UserButton("B", false), UserButton("C", false)};
    for (int32_t i = 0; i < 3; ++i)
    {
      // The mask strips the test's own mark: 0x100 & 0xFF is 0, so nothing is set for it. Clearing
      // visible needs the separate call below.
      made[i]->SetFlags(uint16_t(c.buttonFlags[i] & 0xFF), true);
      if (c.buttonFlags[i] & 0x100)
        made[i]->SetFlags(RCaptionButton::FlagVisible, false);
      control->AddCaptionButton(made[i]);
    }
    control->SetCaptionFlags(c.flags);
    if (!window->shown)
      Show();
    Refresh();
    EXPECT_EQ(Shown(control), c.shown) << c.what;
    // Buttons made for A, B, C are "Button0" to "Button2", the first leftmost.
    std::vector<RControl*> row;
    // Collects the controls in the expected order by name. A missing or doubled name changes the
    // count, and the assertion below then stops before row and gaps are indexed.
    for (const std::string& name : c.shown)
      for (RControl* child : Row(control)->captionPanel->children)
        if (Narrow(child->GetName()) == name)
          row.push_back(child);
    ASSERT_EQ(row.size(), c.shown.size()) << c.what;
    EXPECT_EQ(row[0]->windowX + row[0]->width, 300) << c.what;
    // Left edge of the right button minus right edge of its left neighbour. With Help at 288 and
    // Button2 covering 268 up to 280, that is 8. There is one gap fewer than there are buttons.
    for (size_t i = 0; i + 1 < row.size(); ++i)
      EXPECT_EQ(row[i]->windowX - (row[i + 1]->windowX + row[i + 1]->width), c.gaps[i]) << c.what << " " << i;
    for (int32_t i = 0; i < 3; ++i)
    {
      // A hidden caption button still has its control and its number, only not visible. That is
      // why Button1 exists in the last case though it is not shown.
      RButton* button = textured.GetSpecialCaptionButton(control, made[i]);
      ASSERT_NE(button, nullptr) << c.what;
      EXPECT_EQ(Narrow(button->GetName()), "Button" + std::to_string(i));
      EXPECT_EQ(button->visible, made[i]->HasFlags(RCaptionButton::FlagVisible)) << c.what;
    }
  }
  // Never added to a control, so the style has no button for it.
  RCaptionButton loose(RString("loose"), RSharedContentData(), false, RBinding<uint8_t>(uint8_t(0)));
  EXPECT_EQ(textured.GetSpecialCaptionButton(window.get(), &loose), nullptr);
  SaveWindowPicture(window->Handle(), "controls-caption-buttons.png");
}

TEST_F(RCaptionRows, ClicksRunTheButtonsActions)
{
  uint8_t bypass = 0;
  RCaptionButton* toggle = UserButton("Bypass", true, &bypass);
  RCaptionButton* push = UserButton("Push", false);
  toggle->SetHelp("Bypasses the effect");
  push->SetFlags(RCaptionButton::FlagEnabled, true);
  ItemWatcher watcher;
  toggle->OnItem.AddHandler(&watcher, &ItemWatcher::OnItem);
  push->OnItem.AddHandler(&watcher, &ItemWatcher::OnItem);
  panel->AddCaptionButton(push);
  panel->AddCaptionButton(toggle);
  panel->collapsable = true;
  Show();
  Refresh();
  RButton* toggleButton = textured.GetSpecialCaptionButton(panel, toggle);
  RButton* pushButton = textured.GetSpecialCaptionButton(panel, push);
  ASSERT_NE(toggleButton, nullptr);
  EXPECT_EQ(toggleButton->help, RString("Bypasses the effect"));

  struct Case
  {
    RButton* button;
    uint8_t bypassAfter;
    size_t items;
  };
  // The toggle takes bypass from 0 to 1 and back to 0. The push button leaves it at 0 but still
  // sends its event, the third.
  const Case cases[] = {{toggleButton, 1, 1}, {toggleButton, 0, 2}, {pushButton, 0, 3}};
  for (const Case& c : cases)
  {
    const RPoint2D at = Centre(c.button);
    Driver::Click(Driver::Left, at.x, at.y);
    // Moves the clock on so that the next click on the same button does not count as the second
    // half of a double click.
    Driver::AdvanceClock(1000);
    Pump();
    EXPECT_EQ(bypass, c.bypassAfter);
    ASSERT_EQ(watcher.items.size(), c.items);
    EXPECT_EQ(watcher.items.back(), c.button == toggleButton ? toggle : push);
  }
  // An outside change of the byte shows at the next layout as the switched state.
  bypass = 1;
  Refresh();
  EXPECT_TRUE(toggleButton->IsSwitched());

  // Collapse button and double click on the bar collapse and expand the panel.
  const RPoint2D collapse = Centre(Row(panel)->collapse);
  Driver::Click(Driver::Left, collapse.x, collapse.y);
  Pump();
  EXPECT_TRUE(panel->collapsed);
  const RPoint2D bar = Centre(Row(panel)->captionPanel);
  // On the screen this is 100 + 20 + 10 = 130, near the panel's left edge and away from the
  // buttons at its right end.
  const RPoint2D free{WindowX + panel->windowX + 10, bar.y};
  Driver::AdvanceClock(1000);
  // No clock step between these two clicks, so they form a double click. The step before them
  // keeps the collapse click out of the pair.
  Driver::Click(Driver::Left, free.x, free.y);
  Driver::Click(Driver::Left, free.x, free.y);
  Pump();
  EXPECT_FALSE(panel->collapsed);

  // Help shows the help window for the control, once per click.
  const RPoint2D help = Centre(Row(window.get())->help);
  Driver::AdvanceClock(1000);
  Driver::Click(Driver::Left, help.x, help.y);
  Pump();
  ASSERT_EQ(helpShown.size(), 1u);
  EXPECT_EQ(helpShown[0].first, 1);
  EXPECT_EQ(helpShown[0].second, window.get());
}

TEST_F(RCaptionRows, DoubleClickOnAWindowsBarMaximisesAndRestores)
{
  Show();
  ASSERT_FALSE(window->IsMaximized());
  const RPoint2D bar{WindowX + 20, WindowY + 7};
  Driver::SetVirtualClock(1000);
  Driver::Click(Driver::Left, bar.x, bar.y);
  Driver::Click(Driver::Left, bar.x, bar.y);
  Pump();
  EXPECT_TRUE(window->IsMaximized());
  // The layout brings the button's switched state up to date and moves it to the end of the wider
  // bar, so its centre is taken only afterwards.
  Refresh();
  EXPECT_TRUE(Row(window.get())->maximize->IsSwitched());
  const RPoint2D maximize = Centre(Row(window.get())->maximize);
  Driver::AdvanceClock(1000);
  Driver::Click(Driver::Left, maximize.x, maximize.y);
  Pump();
  EXPECT_FALSE(window->IsMaximized());
  Driver::UseRealClock();
}

TEST_F(RCaptionRows, DeveloperShortcutsGoOnlyToTheirHooks)
{
  // Static because the hooks are plain function pointers, whose lambdas cannot capture a local. It
  // is cleared here and before each case.
  static std::vector<std::string> calls;
  calls.clear();
  Show();
  const RPoint2D help = Centre(Row(window.get())->help);
  struct Case
  {
    bool keys;
    bool hooks;
    Driver::Button button;
    std::vector<std::string> calls;
    size_t helpWindows;
  };
  // With the three keys held, a left click exports and a right click takes a screenshot, and
  // neither opens the help window, even when no hook is set. A plain left click opens help
  // although the hooks are set.
  const Case cases[] = {
      {false, true, Driver::Right, {}, 0},  // a right release without the keys does nothing
      {true, true, Driver::Left, {"export"}, 0},
      {true, true, Driver::Right, {"screenshot"}, 0},
      {true, false, Driver::Left, {}, 0},  // without a hook nothing is written
      {false, true, Driver::Left, {}, 1},
  };
  Driver::SetVirtualClock(1000);
  for (const Case& c : cases)
  {
    calls.clear();
    helpShown.clear();
    void (*exportHook)(RControl*) = [](RControl*) { calls.push_back("export"); };
    void (*screenshotHook)(RControl*) = [](RControl*) { calls.push_back("screenshot"); };
    RCaptionButtonRow::exportDocumentation = c.hooks ? exportHook : nullptr;
    RCaptionButtonRow::saveWindowScreenshot = c.hooks ? screenshotHook : nullptr;
    // Written for both values, so keys held in one case are released in the next that does not
    // want them.
    for (int32_t key : {VK_CONTROL, VK_MENU, VK_SHIFT})
      Driver::SetKeyState(key, c.keys);
    Driver::AdvanceClock(1000);
    Driver::Click(c.button, help.x, help.y);
    Pump();
    EXPECT_EQ(calls, c.calls) << c.keys << " " << c.button;
    EXPECT_EQ(helpShown.size(), c.helpWindows) << c.keys << " " << c.button;
  }
  for (int32_t key : {VK_CONTROL, VK_MENU, VK_SHIFT})
    Driver::SetKeyState(key, false);
  Driver::UseRealClock();
}

TEST_F(RCaptionRows, ReleasingTheStyleRemovesTheRow)
{
  RCaptionButton* button = UserButton("A", false);
  panel->AddCaptionButton(button);
  Show();
  Refresh();
  ASSERT_NE(textured.GetSpecialCaptionButton(panel, button), nullptr);
  // Counted after the layout, so it includes the row's panel. The buttons are children of that
  // panel, not of this one, so the release takes away exactly one.
  const int32_t children = panel->GetChildCount();
  panel->ReleaseStyleResources();
  EXPECT_EQ(Row(panel), nullptr);
  EXPECT_EQ(textured.GetSpecialCaptionButton(panel, button), nullptr);
  EXPECT_EQ(panel->GetChildCount(), children - 1);
  // The next layout builds it again.
  Refresh();
  EXPECT_NE(textured.GetSpecialCaptionButton(panel, button), nullptr);
}

TEST_F(RCaptionRows, DeletingTheChildrenOfAControlTakesTheRowsOfCaptionedGrandchildren)
{
  // A captioned panel with caption buttons inside a container whose children are deleted.
  auto* container = new RPanel(window.get(), "container", false);
  container->SetPosition(10, 150);
  container->SetSize(250, 40);
  auto* inner = new RPanel(container, "inner", true);
  inner->SetSize(240, 36);
  inner->SetCaption("Inner", CaptionNormal);
  inner->AddCaptionButton(UserButton("A", true));
  inner->AddCaptionButton(UserButton("B", false));
  Show();
  Refresh();
  // Makes sure the inner row really exists, as the deletion below would otherwise prove nothing.
  ASSERT_NE(textured.GetSpecialCaptionButton(inner, inner->captionButtons[0]), nullptr);
  // Deletes inner together with its row, so inner must not be used from here on. The container
  // itself stays.
  container->DeleteChildren(0);
  EXPECT_EQ(container->GetChildCount(), 0);
  // The window still lays out and paints.
  Refresh();
}

}  // namespace

// The tab set driven through the window server: clicks, keys and indicators, scroll buttons
// held on the virtual clock, fit-all geometry, pages, bindings, the context-menu hook, XML,
// state and help.

#include <cstring>
#include <string>
#include <vector>

#include "controls/RControlsTestSupport.h"
#include "controls/button/RRepeaterButton.h"
#include "controls/menu/RMenu.h"
#include "controls/tab/RTabSet.h"
#include "io/RXmlItem.h"
#include "windowing/control/RPanel.h"

namespace {

using Driver = RWin32TestDriver;

// Fixes the tab borders, the overlap and two flat colours, so that tab positions and pixels can be
// worked out by hand.
class RTabTestStyle : public RControlTestStyle
{
public:
  static inline const RColor TabColor{180, 180, 200};
  static inline const RColor SelectedColor{250, 250, 250};
  int32_t GetStdValue(int32_t value) override
  {
    // Each tab becomes 5 + 5 pixels wider than its content, and the next one starts 2 pixels
    // before its end.
    if (value == StdValueTabsetleftsize || value == StdValueTabsetrightsize)
      return 5;
    if (value == StdValueTabsetoverlapsize)
      return 2;
    return RControlTestStyle::GetStdValue(value);
  }
  void DrawTab(RControl*, RDrawer& drawer, RRectangle r, uint8_t selected) override
  {
    drawer.FillRectangle(r, selected ? SelectedColor : TabColor, ColorOpCopy);
  }
};

// Keeps the items in the order they were reported, so a test can check both how often an event
// came and for which tab.
struct ItemRecorder : REventTarget
{
  int32_t OnItem(ROnItemParams<int32_t>* params)
  {
    items.push_back(params->item);
    return 0;
  }
  std::vector<int32_t> items;
};

// Tabs of 40, 60 and 50 pixels in a tab set of 300 x 24 at window (10, 30).
class RTabSetWindow : public RControlsTest
{
protected:
  RTestStyle* CreateStyle() override { return new RTabTestStyle; }
  void SetUp() override
  {
    RControlsTest::SetUp();
    tabs = Place(new RTabSet(window.get(), "tabs", false), 10, 10, 300, 24);
    for (int32_t i = 0; i < 3; ++i)
    {
      // The pages are children of the window and share one place. Which of them can be seen
      // depends only on the tab set switching their visibility.
      pages.push_back(Place(new RPanel(window.get(), "page", true), 10, 40, 300, 100));
      // The widths come out as 40, 60 and 50. They differ so that a mix-up of tabs shows in the
      // geometry.
      tabs->AddTab(RSharedContentData(RString::FromInteger(i), 16), pages.back(), 40 + (i == 1 ? 20 : i * 5));
    }
    tabs->OnNotify.AddHandler(&recorder, &REventRecorder::OnNotify);
    tabs->OnItem.AddHandler(&items, &ItemRecorder::OnItem);
    Show();
    // The arrow keys in the tests go to the control with the focus.
    tabs->SetFocus();
    Pump();
    // From here on time moves only when a test advances it, which makes held buttons repeat the
    // same way in every run.
    Driver::SetVirtualClock(0);
  }
  void TearDown() override
  {
    // The clock belongs to the driver and not to this fixture, so it is put back for whatever test
    // runs next.
    Driver::UseRealClock();
    RControlsTest::TearDown();
  }
  // Asks for the rectangle on every call, so the point stays right after the tabs have scrolled or
  // changed width.
  int32_t TabMiddle(int32_t index)
  {
    const RRectangle r = tabs->GetTabRectangle(index);
    return (r.x1 + r.x2) / 2;
  }

  RTabSet* tabs = nullptr;
  std::vector<RControl*> pages;
  ItemRecorder items;
};

TEST_F(RTabSetWindow, TabsAdvanceByTheirWidthsAndOverlap)
{
  const RRectangle area = tabs->GetTabArea();
  // With borders the tabs are 50, 70 and 60 wide. The second starts at 50 - 2 = 48 and the third
  // at 48 + 70 - 2 = 116.
  const int32_t starts[] = {0, 48, 116};
  const int32_t widths[] = {50, 70, 60};
  for (int32_t i = 0; i < 3; ++i)
  {
    const RRectangle r = tabs->GetTabRectangle(i);
    EXPECT_EQ(r.x1, area.x1 + starts[i]) << i;
    // x2 is the last pixel inside the rectangle, hence the + 1.
    EXPECT_EQ(r.x2 - r.x1 + 1, widths[i]) << i;
  }
  tabs->SetFitAllButtons(true);
  Pump();
  // The hidden buttons leave the whole width to the tabs.
  const RRectangle all = tabs->GetTabArea();
  EXPECT_LT(all.x1, area.x1);
  // The tabs are stretched to end exactly on the last pixel of the area, with no rest left over
  // from the division.
  EXPECT_EQ(tabs->GetTabRectangle(2).x2, all.x2);
  EXPECT_EQ(tabs->GetTabRectangle(0).x1, all.x1);
  EXPECT_FALSE(tabs->GetScrollBackButton()->visible);
  EXPECT_EQ(tabs->GetStretchAxes(), 0);
  // Fit-all: the right button opens no menu.
  Driver::PressButton(Driver::Right, ScreenX(tabs, 20), ScreenY(tabs, 10));
  Driver::ReleaseButton(Driver::Right, ScreenX(tabs, 20), ScreenY(tabs, 10));
  Pump();
  EXPECT_EQ(tabs->GetContextMenu(), nullptr);
}

TEST_F(RTabSetWindow, ClicksKeysAndIndicatorsSelectAndToggle)
{
  uint8_t flag = 0;
  tabs->GetTab(2)->indicator = &flag;
  // The new indicator is taken in by a repaint before the cases click inside its indicatorRect.
  tabs->RepaintNow();
  Pump();
  enum Act { Click, RightClick, KeyLeft, KeyRight, Indicator };
  struct Case
  {
    const char* name;
    std::vector<std::pair<Act, int32_t>> inputs;
    int32_t selected;
    int32_t notifies;
    int32_t menus;
    std::vector<int32_t> itemEvents;
  };
  // Only a real change of the selection notifies. Right, right, left goes 0, 1, 2, 1 and gives
  // three notifications, while a key at either end gives none. Clicks on an indicator are reported
  // through OnItem instead and leave the selection alone.
  const Case cases[] = {
      {"a click selects", {{Click, 1}}, 1, 1, 0, {}},
      {"a click on the selected tab changes nothing", {{Click, 0}}, 0, 0, 0, {}},
      {"right then left", {{KeyRight, 0}, {KeyRight, 0}, {KeyLeft, 0}}, 1, 3, 0, {}},
      {"left on the first tab stays", {{KeyLeft, 0}}, 0, 0, 0, {}},
      {"right on the last tab stays", {{Click, 2}, {KeyRight, 0}}, 2, 1, 0, {}},
      {"the right button shows the menu", {{RightClick, 1}}, 0, 0, 1, {}},
      {"an indicator toggles without selecting", {{Indicator, 2}, {Indicator, 2}}, 0, 0, 0, {2, 2}},
  };
  for (const Case& c : cases)
  {
    tabs->SetSelected(RBinding<int32_t>(0), false);
    Pump();
    // Cleared after the pump, so nothing caused by going back to tab 0 is counted for the case.
    recorder.notifies.clear();
    items.items.clear();
    // The tab set may still return the menu of an earlier case, so only a pointer that differs
    // from this one counts as a new menu.
    RMenu* menuBefore = tabs->GetContextMenu();
    for (const auto& [act, index] : c.inputs)
    {
      // The virtual clock stands still by itself. Without this step the two clicks on the
      // indicator would carry the same time.
      Driver::AdvanceClock(1000);
      switch (act)
      {
        case Click: ClickAt(tabs, TabMiddle(index), 10); break;
        case RightClick:
          Driver::PressButton(Driver::Right, ScreenX(tabs, TabMiddle(index)), ScreenY(tabs, 10));
          Driver::ReleaseButton(Driver::Right, ScreenX(tabs, TabMiddle(index)), ScreenY(tabs, 10));
          Pump();
          break;
        case KeyLeft: Key(37, true), Key(37, false); break;
        case KeyRight: Key(39, true), Key(39, false); break;
        // Aims just inside the right edge of the indicator, which is part of the tab but must not
        // select it.
        case Indicator: ClickAt(tabs, tabs->GetTab(index)->indicatorRect.x2 - 1, 10); break;
      }
    }
    Pump();
    EXPECT_EQ(tabs->GetSelected(), c.selected) << c.name;
    EXPECT_EQ(int32_t(recorder.notifies.size()), c.notifies) << c.name;
    EXPECT_EQ(tabs->GetContextMenu() != menuBefore, c.menus != 0) << c.name;
    if (RMenu* menu = tabs->GetContextMenu(); menu && menu != menuBefore)
    {
      EXPECT_EQ(menu->GetItemCount(), 3) << c.name;
      // An open menu would get the next case's input in place of the tab set.
      menu->CloseWindow();
      Pump();
    }
    EXPECT_EQ(items.items, c.itemEvents) << c.name;
    // Exactly the selected tab's page may be visible, also in the cases where the selection did
    // not change.
    for (int32_t i = 0; i < 3; ++i)
      EXPECT_EQ(pages[size_t(i)]->visible, i == c.selected) << c.name << " page " << i;
  }
  // The last case toggled the indicator twice, so the flag went from 0 to set and back.
  EXPECT_EQ(flag, 0);
  // A tab chosen in the menu is selected, with one notification.
  recorder.notifies.clear();
  Driver::PressButton(Driver::Right, ScreenX(tabs, TabMiddle(0)), ScreenY(tabs, 10));
  Driver::ReleaseButton(Driver::Right, ScreenX(tabs, TabMiddle(0)), ScreenY(tabs, 10));
  Pump();
  RMenu* menu = tabs->GetContextMenu();
  // Stops the test here, as the menu is used directly below.
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->IsWindowVisible());
  SaveWindowPicture(RWindowSystemMSWindows::GetDescriptor(menu)->hwnd, "tabset-menu.png");
  // Three times Down and then Enter. The first Down moves to the first item, so the third reaches
  // the item of tab 2.
  for (int32_t key : {40, 40, 40, 13})
  {
    Key(key, true);
    Key(key, false);
  }
  Pump();
  EXPECT_EQ(tabs->GetSelected(), 2);
  EXPECT_EQ(recorder.notifies.size(), 1u);
}

TEST_F(RTabSetWindow, HeldScrollButtonsBringTheLastTabInWithoutSpaceAfterIt)
{
  // Each new tab is 60 wide and adds 58. The last one starts at 522 and ends after 582 pixels, far
  // more than the 300 of the tab set. These tabs have no page.
  for (int32_t i = 3; i < 10; ++i)
    tabs->AddTab(RSharedContentData(RString::FromInteger(i), 16), nullptr, 50);
  Pump();
  RRepeaterButton* forward = tabs->GetScrollForwardButton();
  RRepeaterButton* back = tabs->GetScrollBackButton();
  // At the first tab there is nothing to scroll back to, so only the forward button works.
  EXPECT_TRUE(forward->enabled);
  EXPECT_FALSE(back->enabled);
  Driver::PressButton(Driver::Left, ScreenX(forward, 3), ScreenY(forward, 3));
  Pump();
  // Time advances in small steps with a pump after each, so that the held button's repeats are
  // handled as they fall due. There are more steps than the way to the end needs, which also tests
  // that scrolling stops there.
  for (int32_t i = 0; i < 40; ++i)
  {
    Driver::AdvanceClock(100);
    Pump();
  }
  Driver::ReleaseButton(Driver::Left, ScreenX(forward, 3), ScreenY(forward, 3));
  Pump();
  EXPECT_FALSE(forward->enabled);
  EXPECT_TRUE(back->enabled);
  const RRectangle area = tabs->GetTabArea();
  // The last tab must end exactly at the area's edge. A scroll step that went past it would leave
  // a gap.
  EXPECT_EQ(tabs->GetTabRectangle(9).x2, area.x2);
  SaveWindowPicture(window->Handle(), "tabset.png");
  // Holding the other button scrolls back to the first tab.
  Driver::PressButton(Driver::Left, ScreenX(back, 3), ScreenY(back, 3));
  Pump();
  for (int32_t i = 0; i < 40; ++i)
  {
    Driver::AdvanceClock(100);
    Pump();
  }
  Driver::ReleaseButton(Driver::Left, ScreenX(back, 3), ScreenY(back, 3));
  Pump();
  EXPECT_EQ(tabs->GetScrollOffset(), 0);
  EXPECT_FALSE(back->enabled);
  EXPECT_TRUE(forward->enabled);
}

TEST_F(RTabSetWindow, BindingsClampAndStateRoundTrips)
{
  int32_t outside = 5;
  tabs->SetSelected(RBinding<int32_t>::Bind(&outside), false);
  // With three tabs the index is held to 0 to 2, and the corrected value is written back to the
  // bound variable.
  EXPECT_EQ(outside, 2);
  EXPECT_TRUE(pages[2]->visible);
  // A plain value goes through the existing binding instead of replacing it: 7 is held to 2 here,
  // and the 1 set next arrives in the variable too.
  tabs->SetSelected(RBinding<int32_t>(7), false);
  EXPECT_EQ(outside, 2);
  tabs->SetSelected(RBinding<int32_t>(1), false);
  EXPECT_EQ(outside, 1);
  tabs->SetSelected(RBinding<int32_t>(), false);
  EXPECT_EQ(tabs->GetSelected(), 0);

  tabs->SetSelected(RBinding<int32_t>(2), false);
  RXmlItem state;
  ASSERT_TRUE(tabs->StoreState(state));
  EXPECT_EQ(state.GetAttribute(RString("selected"), RString()), RString("2"));
  // Moves away from the stored tab first, so that the state has to bring it back.
  tabs->SetSelected(RBinding<int32_t>(0), false);
  tabs->LoadState(state);
  EXPECT_EQ(tabs->GetSelected(), 2);
  // Numbers outside the range go to the nearest tab and text that is no number counts as 0, but a
  // missing attribute keeps the present selection.
  const std::pair<const char*, int32_t> hostile[] = {
      {"<t selected=\"99\"/>", 2}, {"<t selected=\"-5\"/>", 0}, {"<t selected=\"abc\"/>", 0}, {"<t/>", 1}};
  for (const auto& [text, expected] : hostile)
  {
    // Starting from the middle tab tells a kept selection apart from one held to 0 or 2.
    tabs->SetSelected(RBinding<int32_t>(1), false);
    RXmlItem bad;
    Parse(bad, text);
    tabs->LoadState(bad);
    EXPECT_EQ(tabs->GetSelected(), expected) << text;
  }
}

// A field that takes every key itself.
struct RKeyTaker : RControl
{
  using RControl::RControl;
  int32_t ProcessEvent(RSystemEvent* event) override
  {
    if (event->type != RSystemEvent::KeyDown)
      return RControl::ProcessEvent(event);
    // Returning 1 marks the key as taken, so any key that gets here goes no further. Only key
    // presses are counted, not releases.
    ++taken;
    return 1;
  }
  int32_t taken = 0;
};

struct ShortcutCounter : REventTarget
{
  int32_t OnKey(ROnKeyboardShortcutParams*)
  {
    ++count;
    return 0;
  }
  int32_t count = 0;
};

TEST_F(RTabSetWindow, KeysPassingThroughGoFirstToTheSelectedPagesShortcuts)
{
  // Pages inside the tab set, each with a field that takes keys and a shortcut on K.
  auto* inner = Place(new RTabSet(window.get(), "inner", false), 10, 150, 300, 120);
  // One counter per page, because both pages use the same key and the test has to tell which one
  // answered.
  ShortcutCounter counters[2];
  RKeyTaker* fields[2];
  for (int32_t i = 0; i < 2; ++i)
  {
    // Unlike the fixture's pages, these are children of the tab set itself, so keys for their
    // fields pass through it.
    auto* page = Place(new RPanel(inner, "page", true), 0, 30, 300, 80);
    fields[i] = Place(new RKeyTaker(page, "field"), 5, 5, 50, 20);
    page->OnKeyboardShortcut.AddShortcut(75, 0, false, false, 0, 0, &counters[i], &ShortcutCounter::OnKey);
    inner->AddTab(RSharedContentData(RString::FromInteger(i), 16), page, 40);
  }
  inner->SetSelected(RBinding<int32_t>(1), false);
  Pump();
  // The field has the focus and would take K. The shortcut can count only if the tab set asks the
  // selected page before the key reaches the field.
  fields[1]->SetFocus();
  Pump();
  Key(75, true);
  Key(75, false);
  Pump();
  EXPECT_EQ(counters[1].count, 1);
  EXPECT_EQ(counters[0].count, 0);
  EXPECT_EQ(fields[1]->taken, 0);
  // Other keys reach the field.
  Key(76, true);
  Key(76, false);
  Pump();
  EXPECT_EQ(fields[1]->taken, 1);
}

TEST_F(RTabSetWindow, XmlTabsHelpAndLooks)
{
  auto* built = Place(new RTabSet(window.get(), "built", false), 10, 200, 300, 24);
  RXmlItem element;
  // The second item has no size, so its tab has to find a width of its own, which must be above 0.
  Parse(element, "<tabset fitallbuttons=\"1\"><items><item text=\"One\" size=\"30\"/><item text=\"Two\"/>"
                 "</items></tabset>");
  built->LoadFromXml(element);
  EXPECT_TRUE(built->IsFitAll());
  ASSERT_EQ(built->GetTabCount(), 2);
  EXPECT_EQ(built->GetTab(0)->width, 30);
  EXPECT_GT(built->GetTab(1)->width, 0);
  RXmlItem help;
  built->StoreHelpInfo(help);
  EXPECT_EQ(help.GetAttribute(RString("controlname"), RString()), RString("Tab-set"));
  EXPECT_EQ(help.GetSubItemCount(), 4);

  auto* empty = Place(new RTabSet(window.get(), "empty", false), 10, 240, 300, 24);
  Pump();
  // The width starts at 5 so that a result of 0 proves the call has set it.
  int32_t w = 5, h = 0;
  empty->GetContentSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_FALSE(empty->GetScrollForwardButton()->visible);

  tabs->SetSelected(RBinding<int32_t>(1), false);
  Pump();
  // Selecting must change the look of both tabs: the new one is drawn as selected and tab 0 goes
  // back to the plain colour.
  EXPECT_EQ(Pixel(tabs, TabMiddle(1), 2), Bgra(RTabTestStyle::SelectedColor));
  EXPECT_EQ(Pixel(tabs, TabMiddle(0), 2), Bgra(RTabTestStyle::TabColor));
  RCursor* cursor = nullptr;
  EXPECT_EQ(tabs->GetCursorAt(TabMiddle(0), 5, cursor), StdCursorLink);
}

}  // namespace

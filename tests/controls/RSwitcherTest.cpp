// The switcher: its repeating buttons, wheel and keys step the value; on a discrete value a
// click or Enter opens the step menu.

#include "ValueControlTestSupport.h"
#include "controls/button/RRepeaterButton.h"
#include "controls/value/RSwitcher.h"

namespace {

using Driver = RWin32TestDriver;

// Drives a switcher through injected wheel, key and mouse input and checks what reaches its value.
// Do turns an act into driver calls aimed at the switcher or at its up and down buttons, and the
// tests then compare the value, the counted notifications and the popups that were recorded. Make
// has to run before Do, since it gives the switcher its size, its laid-out buttons and the focus
// that the key acts rely on. The clock is advanced by hand, so a held button repeats at known
// times.
enum class Act { Wheel, Key, ClickUp, ClickDown, HoldUp, ClickText };

class RSwitcherWindow : public RValueControlWindow
{
protected:
  // With owns false the caller keeps the value and must delete the switcher before the value goes.
  RSwitcher* Make(RValue* value, bool owns)
  {
    auto* made = new RSwitcher(window.get(), "switcher", value, owns);
    Place(made, 200, 24);
    // A switcher added to a shown window lays its buttons out at the next refresh.
    window->InvalidateMinimalSize();
    window->RefreshWindow();
    Pump();
    made->SetFocus();
    Pump();
    // Counting is attached last, after layout and focus have settled.
    CountNotifications(made);
    return made;
  }
  void ClickOn(RControl* c, int32_t x, int32_t y)
  {
    // A second between clicks keeps two of them from merging into a double click.
    Driver::AdvanceClock(1000);
    Driver::Click(Driver::Left, ScreenX(c, x), ScreenY(c, y));
    Pump();
  }
  void Hold(RControl* c, int32_t milliseconds)
  {
    Driver::AdvanceClock(1000);
    Driver::PressButton(Driver::Left, ScreenX(c, 5), ScreenY(c, 5));
    Pump();
    // The clock goes on one millisecond at a time with a pump after each, so that every repeat is
    // handled when it falls due. One jump of 400 ms could not show the repeats at 200 and 380 ms
    // one by one.
    for (int32_t t = 0; t < milliseconds; ++t)
    {
      Driver::AdvanceClock(1);
      Pump();
    }
    Driver::ReleaseButton(Driver::Left, ScreenX(c, 5), ScreenY(c, 5));
    Pump();
  }
  void Do(RSwitcher* s, Act act, int32_t arg)
  {
    switch (act)
    {
    case Act::Wheel:
      Driver::Wheel(arg, ScreenX(s, 20), ScreenY(s, 10));
      Pump();
      break;
    case Act::Key:
      Driver::KeyDown(arg);
      Driver::KeyUp(arg);
      Pump();
      break;
    case Act::ClickUp:
      ClickOn(s->up, 5, 5);
      break;
    case Act::ClickDown:
      ClickOn(s->down, 5, 5);
      break;
    case Act::HoldUp:
      Hold(s->up, arg);
      break;
    case Act::ClickText:
      ClickOn(s, 20, 10);
      break;
    }
  }
};

TEST_F(RSwitcherWindow, ButtonsWheelAndKeysStepTheValue)
{
  const struct
  {
    const char* name;
    Act act;
    int32_t arg;
    double value;
    // Steps logged by the value itself. Only the wheel rows have entries: keys and buttons change
    // the value too, but leave this log empty.
    std::vector<int32_t> fineSteps;
    // A wheel turn of two notches is one change of -2 steps, 50 to 49.5, and so notifies once;
    // three repeats of a held button notify three times.
    int32_t notifications;
  } cases[] = {
      {"WheelNotch", Act::Wheel, 120, 50.25, {1}, 1},
      {"WheelTwoNotchesDown", Act::Wheel, -240, 49.5, {-2}, 1},
      {"KeyUp", Act::Key, VK_UP, 50.25, {}, 1},
      {"KeyDown", Act::Key, VK_DOWN, 49.75, {}, 1},
      {"KeyRightGoesOn", Act::Key, VK_RIGHT, 50, {}, 0},
      {"UpButton", Act::ClickUp, 0, 50.25, {}, 1},
      {"DownButton", Act::ClickDown, 0, 49.75, {}, 1},
      // Clicks at 0, 200 and 380 ms.
      {"UpButtonHeld", Act::HoldUp, 400, 50.75, {}, 3},
      {"ClickOnAContinuousValue", Act::ClickText, 0, 50, {}, 0},
      {"EnterOnAContinuousValue", Act::Key, VK_RETURN, 50, {}, 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    RLoggingValue value;
    RSwitcher* switcher = Make(&value, false);
    // Drops whatever was counted before the act, so the expected numbers belong to the act alone.
    counter.count = 0;
    Do(switcher, c.act, c.arg);
    EXPECT_DOUBLE_EQ(value.GetValue(), c.value);
    EXPECT_EQ(value.steps, c.fineSteps);
    EXPECT_EQ(Notified(), c.notifications);
    EXPECT_EQ(Utf8(switcher->GetContent().GetText()), Utf8(value.GetDisplayContent().GetText()));
    EXPECT_TRUE(popups.menuSizes.empty());
    // The switcher refers to this iteration's value without owning it, so it goes first.
    delete switcher;
  }
}

TEST_F(RSwitcherWindow, ADiscreteValueOffersItsSteps)
{
  // The range 0 to 9 has ten steps, which is the menu size expected below, once for the click and
  // once for Enter.
  RSwitcher* switcher = Make(new RValueInt(RBinding<int>(4), 0, 9), true);
  RCursor* cursor = nullptr;
  EXPECT_EQ(switcher->GetCursorAt(20, 10, cursor), StdCursorLink);
  Do(switcher, Act::ClickText, 0);
  Do(switcher, Act::Key, VK_RETURN);
  EXPECT_EQ(popups.menuSizes, (std::vector<int32_t>{10, 10}));
  // Two menus were opened, yet a single popup is left.
  EXPECT_EQ(popups.live, 1);
  // The buttons still step it.
  Do(switcher, Act::ClickUp, 0);
  // From 4 up to 5, with no third menu opened by the button.
  EXPECT_EQ(switcher->value->GetStepIndex(), 5);
  EXPECT_EQ(popups.menuSizes.size(), 2u);

  RLoggingValue continuous;
  auto* plain = new RSwitcher(window.get(), "plain", &continuous, false);
  EXPECT_EQ(plain->GetCursorAt(20, 10, cursor), StdCursorArrow);
}

TEST_F(RSwitcherWindow, ItsButtonsSitAtTheRightAndShareItsHelp)
{
  RLoggingValue value;
  RSwitcher* switcher = Make(&value, false);
  EXPECT_EQ(switcher->controlType, ControlTypeSwitcher);
  EXPECT_TRUE(switcher->tabStop);
  EXPECT_EQ(switcher->GetStretchAxes(), 1);
  EXPECT_EQ(Utf8(switcher->up->GetName()), "Up");
  EXPECT_EQ(Utf8(switcher->down->GetName()), "Down");
  for (RControl* button : {static_cast<RControl*>(switcher->up), static_cast<RControl*>(switcher->down)})
  {
    EXPECT_EQ(button->controlType, ControlTypeNobackground);
    EXPECT_TRUE(button->useParentHelp);
  }
  // From the right edge leftwards come the up button and then the down button, without a gap.
  EXPECT_EQ(switcher->up->GetPositionX() + switcher->up->width, switcher->width);
  EXPECT_EQ(switcher->down->GetPositionX() + switcher->down->width, switcher->up->GetPositionX());

  RXmlItem help;
  switcher->StoreHelpInfo(help);
  EXPECT_EQ(Utf8(help.GetAttribute(RString("controlname"), RString())), "Switcher");
  ASSERT_EQ(help.GetSubItemCount(), 2);
  EXPECT_NE(help.GetSubItem(1)->value.FindNoCase(RString("<control>buttons</control>")), -1);
}

}  // namespace

// Check boxes and radio groups driven through the window server, with their saved state
// and XML attributes.

#include "controls/RControlsTestSupport.h"
#include "controls/button/RCheckBox.h"
#include "foundation/RException.h"
#include "io/RXmlItem.h"

namespace {

class RCheckBoxes : public RControlsTest
{
protected:
  // Boxes made here share the fixture's recorder, so its notify count covers all of them together.
  // Without a state argument the box is unbound and starts off.
  RCheckBox* MakeBox(const char* name, int32_t y, const RBinding<int8_t>& state = RBinding<int8_t>(CheckBoxOff))
  {
    auto* box = Place(new RCheckBox(window.get(), RString::FromText(name), RSharedContentData(RString("Option"), 0), state),
                      20, y, 120, 24);
    box->OnNotify.AddHandler(&recorder, &REventRecorder::OnNotify);
    return box;
  }
  void Later()
  {
    // Clicks far enough apart not to make a double click.
    Driver::AdvanceClock(1000);
  }
  void SetUp() override
  {
    RControlsTest::SetUp();
    // With a virtual clock the tests decide whether two clicks are close enough to pair up,
    // however fast the machine runs.
    Driver::SetVirtualClock(1000);
  }
};

TEST_F(RCheckBoxes, ClicksStepTheStateOnThePress)
{
  struct Case
  {
    const char* name;
    bool threeState;
    int8_t start;
    // Expected state after each click; the length of the list is also the number of clicks made.
    std::vector<int8_t> afterClicks;
  };
  // Two-state boxes alternate 0 and 1, and a grayed one (2) steps to 0 first. Three-state boxes go
  // 0, 1, 2 and back to 0, so starting at 2 a single click gives 0.
  const Case cases[] = {
      {"two-state", false, 0, {1, 0, 1}},
      {"two-state from grayed", false, 2, {0, 1}},
      {"three-state", true, 0, {1, 2, 0, 1}},
      {"three-state from grayed", true, 2, {0}},
  };
  for (const Case& c : cases)
  {
    RCheckBox* box = MakeBox("box", 20, RBinding<int8_t>(c.start));
    box->SetThreeState(c.threeState);
    Show();
    // The recorder outlives the box of one case, so it is emptied before the clicks that are
    // counted.
    recorder.notifies.clear();
    for (size_t i = 0; i < c.afterClicks.size(); ++i)
    {
      Later();
      Press(box);
      // Toggled by the press already.
      EXPECT_EQ(box->GetState(), c.afterClicks[i]) << c.name << i;
      Release(box);
      EXPECT_EQ(box->GetState(), c.afterClicks[i]) << c.name << i;
    }
    Pump();
    // One notify per click: the press and the release do not each send their own.
    EXPECT_EQ(recorder.notifies.size(), c.afterClicks.size()) << c.name;
    // The next case puts its box on the same spot of the same window, so this one has to be gone
    // before the next is clicked.
    delete box;
  }
}

TEST_F(RCheckBoxes, TheSecondPressOfADoubleClickTogglesAgain)
{
  RCheckBox* box = MakeBox("box", 20);
  // Three states make the second toggle visible as 2. A two-state box would be back at 0, the same
  // as if neither press had counted.
  box->SetThreeState(true);
  Show();
  ClickAt(box);
  EXPECT_EQ(box->GetState(), 1);
  // The box leaves the double click untaken; it comes back as a press.
  Driver::AdvanceClock(50);
  ClickAt(box);
  EXPECT_EQ(box->GetState(), 2);
  Pump();
  EXPECT_EQ(recorder.notifies.size(), 2u);
}

TEST_F(RCheckBoxes, EveryEnterKeyDownToggles)
{
  RCheckBox* box = MakeBox("box", 20);
  Show();
  // Keys go to the focused control, so the box needs the focus before the first key.
  box->SetFocus();
  Key(VK_RETURN, true);
  EXPECT_EQ(box->GetState(), 1);
  // A second key down with no key up in between, as a held key repeats it, takes the box from 1
  // back to 0. The key up that follows changes nothing.
  Key(VK_RETURN, true);
  EXPECT_EQ(box->GetState(), 0);
  Key(VK_RETURN, false);
  EXPECT_EQ(box->GetState(), 0);
  RCursor* cursor = nullptr;
  EXPECT_EQ(box->GetCursorAt(1, 1, cursor), StdCursorLink);
}

TEST_F(RCheckBoxes, ABoundVariableIsClampedAndFollowsTheClicks)
{
  // Above the highest state, 2. Binding clamps the value and writes it back, so the variable
  // itself changes before any click, and the default state takes the clamped value too.
  int8_t outside = 5;
  RCheckBox* box = MakeBox("box", 20, RBinding<int8_t>::Bind(&outside));
  EXPECT_EQ(outside, 2);
  EXPECT_EQ(box->GetDefaultState(), 2);
  Show();
  ClickAt(box);
  // The box is two-state, so it leaves 2 for 0 and the next click gives 1.
  EXPECT_EQ(outside, 0);
  Later();
  ClickAt(box);
  EXPECT_EQ(outside, 1);
  // Unbound again, the box shows its own byte.
  box->SetState(RBinding<int8_t>());
  // The box's own byte is still 0 although the variable last held 1: unbinding does not copy the
  // value over, and it leaves the variable alone.
  EXPECT_EQ(box->GetState(), 0);
  EXPECT_EQ(outside, 1);
}

TEST_F(RCheckBoxes, ARadioGroupKeepsExactlyTheLastChosenBoxOn)
{
  RCheckBoxGroup group;
  RCheckBox* a = group.Add(MakeBox("a", 20, RBinding<int8_t>(CheckBoxOn)));
  RCheckBox* b = group.Add(MakeBox("b", 50, RBinding<int8_t>(CheckBoxOn)));
  RCheckBox* c = group.Add(MakeBox("c", 80));
  // The second box that was on joined turned off.
  EXPECT_EQ(group.GetSelected(), a);
  EXPECT_EQ(b->GetState(), 0);
  Show();
  struct Case
  {
    RCheckBox* clicked;
    std::vector<int8_t> states;
  };
  // The steps build on each other: each starts from the states the one before left. Choosing b
  // twice in a row shows that a click cannot turn the chosen box off.
  const Case cases[] = {{b, {0, 1, 0}}, {b, {0, 1, 0}}, {c, {0, 0, 1}}, {a, {1, 0, 0}}};
  for (const Case& step : cases)
  {
    // The three boxes report to the same recorder. The count of 1 below therefore also means that
    // the box turned off by the group sends no notify of its own.
    recorder.notifies.clear();
    Later();
    ClickAt(step.clicked);
    EXPECT_EQ((std::vector<int8_t>{a->GetState(), b->GetState(), c->GetState()}), step.states);
    EXPECT_EQ(group.GetSelected(), step.clicked);
    // Clicking the box that is on keeps it on and still notifies.
    EXPECT_EQ(recorder.notifies.size(), 1u);
  }
  // A new binding makes its box the one that is on and writes 1 into the variable.
  int8_t outside = 0;
  c->SetState(RBinding<int8_t>::Bind(&outside));
  EXPECT_EQ(outside, 1);
  // The last step had left a on, so making c the chosen box has to turn a off, though nothing was
  // clicked.
  EXPECT_EQ(a->GetState(), 0);
  // An empty group takes a box that is on as its chosen one.
  RCheckBoxGroup other;
  RCheckBox* d = other.Add(MakeBox("d", 110, RBinding<int8_t>(CheckBoxOn)));
  EXPECT_EQ(other.GetSelected(), d);
  EXPECT_EQ(d->GetState(), 1);
}

TEST_F(RCheckBoxes, SavedStateRoundTripsAndIsClamped)
{
  struct Case
  {
    const char* stored;  // null: no attribute
    int32_t defaultState;
    int8_t loaded;
  };
  // Out of range numbers clamp to 0..2: "7" gives 2 and "-4" gives 0. "257" gives 1, the value of
  // its low byte, where clamping the full number would give 2. Text that is no number, "on", loads
  // as 0 and not as the default 2; only a missing attribute falls back to the default.
  const Case cases[] = {{"1", 0, 1}, {"2", 0, 2}, {"7", 0, 2}, {"-4", 0, 0}, {"257", 0, 1},
                        {"on", 2, 0},  {nullptr, 2, 2}, {nullptr, 0, 0}};
  for (const Case& c : cases)
  {
    RCheckBox box(window.get(), "box", RSharedContentData(RString("x"), 0));
    RXmlItem defaults;
    defaults.SetAttributeInt(RString("default"), c.defaultState);
    // Has to come before LoadState, which uses the default state set here when the "check"
    // attribute is missing.
    box.LoadFromXml(defaults);
    RXmlItem state;
    if (c.stored)
      state.SetAttribute(RString("check"), RString::FromText(c.stored));
    box.LoadState(state);
    EXPECT_EQ(box.GetState(), c.loaded) << (c.stored ? c.stored : "none");
    // Whatever was stored, the box paints: its state has a picture.
    uint8_t alpha = 0;
    EXPECT_EQ(box.GetStateImage(box.GetState(), alpha), nullptr);
    EXPECT_EQ(alpha, 255);
    RXmlItem stored;
    EXPECT_TRUE(box.StoreState(stored));
    // What is written is the state in use, not the text that was loaded: "7" comes back as "2".
    EXPECT_EQ(stored.GetAttribute(RString("check"), RString()), RString::FromInteger(int32_t(c.loaded)));
  }
  RCheckBox box(window.get(), "box", RSharedContentData(RString("x"), 0));
  uint8_t alpha = 0;
  // 3 is the first value past the valid states. The picture lookup throws on it, which is why
  // loaded and bound values must be clamped first.
  EXPECT_THROW(box.GetStateImage(3, alpha), RException);
}

TEST_F(RCheckBoxes, XmlAttributesConfigureTheBox)
{
  struct Case
  {
    std::vector<std::pair<const char*, const char*>> attributes;
    bool threeState;
    int8_t state;
    int32_t defaultState;
  };
  // "threestate" turns the mode on for "1" but not for "2". "check" clamps 9 to 2 even on a
  // two-state box, and "default" alone leaves the current state at 0.
  const Case cases[] = {
      {{{"threestate", "1"}, {"check", "2"}}, true, 2, 0},
      {{{"threestate", "2"}}, false, 0, 0},
      {{{"check", "9"}}, false, 2, 0},
      {{{"default", "2"}}, false, 0, 2},
  };
  for (const Case& c : cases)
  {
    RCheckBox box(window.get(), "box", RSharedContentData());
    RXmlItem item;
    item.SetAttribute(RString("text"), RString("Read"));
    for (const auto& [name, value] : c.attributes)
      item.SetAttribute(RString::FromText(name), RString::FromText(value));
    box.LoadFromXml(item);
    EXPECT_EQ(box.GetContent().GetText(), RString("Read"));
    EXPECT_EQ(box.IsThreeState(), c.threeState);
    EXPECT_EQ(box.GetState(), c.state);
    EXPECT_EQ(box.GetDefaultState(), c.defaultState);
  }
}

TEST_F(RCheckBoxes, TheContentStandsRightOfTheBox)
{
  RCheckBox* box = MakeBox("box", 20);
  Show();
  int32_t w = 0;
  int32_t h = 0;
  box->GetContentSize(w, h);
  // Same text and same second argument as in MakeBox, so the two widths differ by the check box
  // picture alone. Heights are not compared; h is merely reused.
  RControlContent plain(window.get(), "plain", RSharedContentData(RString("Option"), 0));
  int32_t plainW = 0;
  plain.GetContentSize(plainW, h);
  EXPECT_EQ(w, plainW + style->GetStdValue(StdValueCheckboxiconsize));
  SaveWindowPicture(window->Handle(), "controls-checkbox.png");
}

}  // namespace

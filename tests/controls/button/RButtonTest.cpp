// Buttons driven through the window server: clicks, Enter, default buttons, switched state,
// groups, result codes, saved state and XML.

#include "controls/RControlsTestSupport.h"
#include "controls/button/RButton.h"
#include "io/RXmlItem.h"

namespace {

// Drives buttons with mouse and keyboard input and checks their clicks, draw state, painted face
// and stored values. A test makes its buttons, shows the window, sends input and compares what the
// shared recorder collected. That recorder serves every button made by the fixture's helper, so
// tests clear it before counting. Switched state comes from two places, the button's own or bound
// byte and a value shared by a group, and several tests pin down which of them decides.
class RButtons : public RControlsTest
{
protected:
  // Makes a button 80 x 30 with the text "Go" and sends both its clicks and its notify events to
  // the recorder. The checks at pixel (2, 2) rely on that point showing the face and not the text.
  RButton* MakeButton(const char* name, int32_t x = 20, int32_t y = 20)
  {
    auto* button = Place(new RButton(window.get(), RString::FromText(name), RSharedContentData(RString("Go"), 0)), x,
                         y, 80, 30);
    button->OnButtonClick.AddHandler(&recorder, &REventRecorder::OnClick);
    button->OnNotify.AddHandler(&recorder, &REventRecorder::OnNotify);
    return button;
  }
  // The colour the test style paints for a button in the given draw state, in the form in which
  // pixels are read back.
  static uint32_t Face(uint8_t state) { return Bgra(RTestStyle::ColorFor(ControlTypeButton, state)); }
};

TEST_F(RButtons, MouseInputClicksOnlyOnAReleaseOverTheButton)
{
  struct Case
  {
    const char* name;
    int32_t releaseX;  // in the button's coordinates
    size_t clicks;
  };
  // The button is 80 wide, so its columns run from 0 to 79: a release at 79 still clicks and one
  // at 80 does not.
  const Case cases[] = {{"inside", 40, 1}, {"outside", 200, 0}, {"just past the edge", 80, 0}, {"last column", 79, 1}};
  RButton* button = MakeButton("b");
  Show();
  for (const Case& c : cases)
  {
    recorder.clicks.clear();
    Press(button, 10, 10);
    EXPECT_EQ(Pixel(button, 2, 2), Face(RDrawStateEnabled | RDrawStateFocused | RDrawStateClicked)) << c.name;
    Driver::MoveMouse(ScreenX(button, c.releaseX), ScreenY(button, 10));
    Pump();
    // Dragged off, the button still looks pressed until the release.
    EXPECT_TRUE(button->GetDrawState() & RDrawStateClicked) << c.name;
    Release(button, c.releaseX, 10);
    EXPECT_FALSE(button->GetDrawState() & RDrawStateClicked) << c.name;
    EXPECT_EQ(Pixel(button, 2, 2), Face(RDrawStateEnabled | RDrawStateFocused)) << c.name;
    EXPECT_EQ(recorder.clicks.size(), c.clicks) << c.name;
  }
  RCursor* cursor = nullptr;
  EXPECT_EQ(button->GetCursorAt(1, 1, cursor), StdCursorLink);
}

TEST_F(RButtons, EachReleaseOfADoubleClickClicks)
{
  struct Case
  {
    const char* name;
    int32_t gapMs;
    bool switchable;
    size_t clicks;
    bool switchedAfter;
  };
  // Each case switches an even number of times and ends off, so the next one starts from the same
  // state. If the second click of a fast pair were lost, the switchable button would stay on.
  const Case cases[] = {{"double click", 50, false, 2, false},
                        {"double click toggles twice", 50, true, 2, false},
                        {"two slow clicks", 2000, true, 2, false}};
  Driver::SetVirtualClock(1000);
  RButton* button = MakeButton("b");
  Show();
  for (const Case& c : cases)
  {
    button->SetSwitchable(c.switchable);
    // Keeps the first click of a case from pairing with the last click of the case before.
    Driver::AdvanceClock(5000);
    recorder.clicks.clear();
    ClickAt(button);
    Driver::AdvanceClock(c.gapMs);
    ClickAt(button);
    EXPECT_EQ(recorder.clicks.size(), c.clicks) << c.name;
    EXPECT_EQ(button->IsSwitched(), c.switchedAfter) << c.name;
    EXPECT_FALSE(button->GetDrawState() & RDrawStateClicked) << c.name;
  }
}

TEST_F(RButtons, EnterClicksTheFocusedButtonOnKeyUp)
{
  RButton* button = MakeButton("b");
  Show();
  button->SetFocus();
  Key(VK_RETURN, true);
  // The key press alone only makes the button look pressed; the click waits for the key to come
  // up.
  EXPECT_TRUE(recorder.clicks.empty());
  EXPECT_TRUE(button->GetDrawState() & RDrawStateClicked);
  Key(VK_RETURN, false);
  EXPECT_EQ(recorder.clicks.size(), 1u);
  EXPECT_FALSE(button->GetDrawState() & RDrawStateClicked);
  // A key-up without its key-down still clicks.
  Key(VK_RETURN, false);
  EXPECT_EQ(recorder.clicks.size(), 2u);
}

TEST_F(RButtons, UntakenEnterGoesToTheFirstDefaultButton)
{
  auto* focused = new RLoggingControl(window.get(), "field", 20, 100, 80, 30);
  RButton* first = MakeButton("first", 120, 20);
  RButton* second = MakeButton("second", 220, 20);
  RButton* plain = MakeButton("plain", 20, 20);
  // The second button becomes default before the first, although it was created later. This
  // separates the order of becoming default from the order of creation.
  second->MakeDefault();
  first->MakeDefault();
  EXPECT_TRUE(first->HasFlag(RButton::FlagDefault));
  EXPECT_EQ(first->font, StdFontBold);
  Show();
  focused->SetFocus();
  Key(VK_RETURN, true);
  // Made default first, it takes Enter and looks pressed; the others get nothing.
  EXPECT_TRUE(second->GetDrawState() & RDrawStateClicked);
  EXPECT_FALSE(first->GetDrawState() & RDrawStateClicked);
  Key(VK_RETURN, false);
  // Comparing the whole list checks both that there was one click and that it came from the right
  // button.
  EXPECT_EQ(recorder.clicks, std::vector<RControl*>{second});
  EXPECT_FALSE(second->GetDrawState() & RDrawStateClicked);
  EXPECT_FALSE(plain->GetDrawState() & RDrawStateClicked);
}

TEST_F(RButtons, ASwitchableButtonFlipsItsBoundByte)
{
  struct Case
  {
    uint8_t start;
    uint8_t afterClick;
  };
  // Any byte other than 0 counts as on, so a click turns 2 into 0 and does not flip a bit.
  const Case cases[] = {{0, 1}, {1, 0}, {2, 0}};
  RButton* button = MakeButton("b");
  button->SetSwitchable(true);
  Show();
  for (const Case& c : cases)
  {
    uint8_t outside = c.start;
    // The button now refers to a variable that ends with this pass of the loop, so it must be
    // given other storage before then.
    button->SetSwitchedStorage(RBinding<uint8_t>::Bind(&outside));
    EXPECT_EQ(button->IsSwitched(), c.start != 0);
    recorder.notifies.clear();
    ClickAt(button);
    EXPECT_EQ(outside, c.afterClick) << int(c.start);
    EXPECT_EQ(recorder.notifies.size(), 1u);
    // The pressed face must appear exactly when the new byte is on, so the two truth values are
    // compared.
    EXPECT_EQ(Pixel(button, 2, 2) == Face(RDrawStateEnabled | RDrawStateFocused | RDrawStateClicked),
              c.afterClick != 0);
    // Back to its own byte, which kept its value; a given value is written there.
    button->SetSwitchedStorage(RBinding<uint8_t>());
    button->SetSwitchedStorage(RBinding<bool>(true));
    // The value given with the second binding went to the button's own byte and left the formerly
    // bound variable alone.
    EXPECT_EQ(outside, c.afterClick);
    EXPECT_TRUE(button->IsSwitched());
    // Clears the button's own byte, which is kept from one case to the next.
    button->SetSwitched(false);
  }
  // A plain button changes no state.
  RButton* plain = MakeButton("plain", 200, 20);
  Pump();
  ClickAt(plain);
  EXPECT_FALSE(plain->IsSwitched());
}

TEST_F(RButtons, GroupedButtonsChooseTheGroupsValue)
{
  struct Case
  {
    const char* name;
    bool switchable;
    bool unswitchable;
    std::vector<int32_t> clicked;  // the buttons clicked, by switched value
    int32_t group;
  };
  // A click on a switchable button writes its switched value to the group. A second click on the
  // chosen one writes the unswitched value, here -1, if it may be switched off, so {1, 1} ends at
  // -1 and {1, 1, 1} at 1. Without the switchable flag the clicks are still reported but the group
  // stays at 0.
  const Case cases[] = {
      {"choose one", true, true, {1}, 1},
      {"choose another", true, true, {1, 2}, 2},
      {"switch the chosen off", true, true, {1, 1}, -1},
      {"and on again", true, true, {1, 1, 1}, 1},
      {"chosen stays chosen", true, false, {1, 1}, 1},
      {"not switchable", false, true, {1, 2}, 0},
  };
  for (const Case& c : cases)
  {
    // Starts at the first button's value, so that button is chosen before any click.
    int32_t group = 0;
    RButton* buttons[3];
    for (int32_t i = 0; i < 3; ++i)
    {
      buttons[i] = MakeButton("g", 20 + 90 * i, 20);
      buttons[i]->SetSwitchable(c.switchable);
      buttons[i]->SetUnswitchable(c.unswitchable);
      buttons[i]->SetGroupValue(&group);
      buttons[i]->SetSwitchedValue(i);
      buttons[i]->SetNextInGroup(nullptr);
    }
    // A ring, so that choosing redraws the one chosen before.
    buttons[0]->SetNextInGroup(buttons[1]);
    buttons[1]->SetNextInGroup(buttons[2]);
    buttons[2]->SetNextInGroup(buttons[0]);
    Show();
    recorder.clicks.clear();
    for (int32_t index : c.clicked)
      ClickAt(buttons[index]);
    EXPECT_EQ(group, c.group) << c.name;
    EXPECT_EQ(recorder.clicks.size(), c.clicked.size()) << c.name;
    for (int32_t i = 0; i < 3; ++i)
    {
      // With the group at -1 no button matches, so none of them may look switched.
      EXPECT_EQ(buttons[i]->IsSwitched(), group == i) << c.name << i;
      // The test style shows the pressed look over the focus.
      EXPECT_EQ(Pixel(buttons[i], 2, 2) == Face(RDrawStateClicked), group == i) << c.name << i;
    }
    // The buttons hold a pointer to the local group value, so they have to go before it does.
    for (RButton* b : buttons)
      delete b;
  }
}

TEST_F(RButtons, SwitchedContentFollowsTheStateByteOnly)
{
  int32_t group = 0;
  RButton* button = MakeButton("b");
  button->SetSwitchedContent(RSharedContentData(RString("On"), 0));
  EXPECT_EQ(button->GetContent().GetText(), RString("Go"));
  button->SetSwitched(true);
  EXPECT_EQ(button->GetContent().GetText(), RString("On"));
  // Contents are centred, whatever they came with.
  EXPECT_EQ(button->GetContent()->alignment, AlignCenterCenter);
  // Still switched on, the button falls back to its normal text once the other is gone.
  button->ClearSwitchedContent();
  EXPECT_EQ(button->GetContent().GetText(), RString("Go"));
  button->SetSwitchedContent(RSharedContentData(RString("On"), 0));
  button->SetSwitched(false);
  button->SetGroupValue(&group);
  // The group holds 0, which equals the button's switched value, so the button counts as on. Its
  // own byte is still off, and that byte picks the text, hence "Go".
  EXPECT_TRUE(button->IsSwitched());
  EXPECT_EQ(button->GetContent().GetText(), RString("Go"));
}

TEST_F(RButtons, SavedStateRoundTripsAndAppliesTheGroupRule)
{
  struct Case
  {
    const char* name;
    bool grouped;
    bool switchable;
    const char* stored;  // null: no attribute
    int32_t groupBefore;
    bool switchedAfter;
    int32_t groupAfter;
  };
  // Ungrouped, the low byte of the number is the state, so 256 reads as 0, and text that is no
  // number reads as 0 too. Grouped, a nonzero state acts like a click: it changes the group from 5
  // to the button's value 2, but a group already at 2 is switched off to -1. A stored 0 leaves the
  // group as it was.
  const Case cases[] = {
      {"switchable on", false, true, "1", 0, true, 0},
      {"switchable low byte", false, true, "256", 0, false, 0},
      {"switchable missing keeps", false, true, nullptr, 0, false, 0},
      {"switchable text", false, true, "on", 0, false, 0},
      {"grouped chooses", true, false, "1", 5, true, 2},
      {"grouped chosen unswitchable", true, false, "1", 2, false, -1},
      {"grouped zero", true, false, "0", 5, false, 5},
  };
  for (const Case& c : cases)
  {
    int32_t group = c.groupBefore;
    RButton button(window.get(), "b", RSharedContentData(RString("x"), 0));
    button.SetSwitchable(c.switchable);
    button.SetUnswitchable(true);
    button.SetSwitchedValue(2);
    if (c.grouped)
      button.SetGroupValue(&group);
    RXmlItem state;
    // A null text leaves the attribute out, which differs from storing an empty one.
    if (c.stored)
      state.SetAttribute(RString("switched"), RString::FromText(c.stored));
    button.LoadState(state);
    EXPECT_EQ(button.IsSwitched(), c.switchedAfter) << c.name;
    // An ungrouped button must not touch the variable, so there the value from before is expected.
    EXPECT_EQ(group, c.grouped ? c.groupAfter : c.groupBefore) << c.name;
    RXmlItem stored;
    EXPECT_TRUE(button.StoreState(stored)) << c.name;
    EXPECT_EQ(stored.GetAttribute(RString("switched"), RString()), RString(c.switchedAfter ? "1" : "0")) << c.name;
  }
  RButton plain(window.get(), "plain", RSharedContentData(RString("x"), 0));
  RXmlItem stored;
  plain.StoreState(stored);
  // A button that is neither switchable nor grouped has no state to save.
  EXPECT_FALSE(stored.HasAttribute(RString("switched")));
}

TEST_F(RButtons, StandardButtonsCloseAModalWindowWithTheirResult)
{
  struct Case
  {
    int32_t kind;
    const char* text;
    int32_t icon;
    int32_t result;
  };
  const Case cases[] = {{StandardButtonOk, "Ok", StdIconOk, ModalOk},
                        {StandardButtonCancel, "Cancel", StdIconCancel, ModalCancel},
                        {StandardButtonClose, "Close", StdIconCancel, ModalCancel},
                        {StandardButtonYes, "Yes", StdIconOk, ModalYes},
                        {StandardButtonNo, "No", StdIconCancel, ModalNo}};
  // Clicks the button from inside the modal loop. ShowModal returns only when the dialog closes,
  // so the test cannot send the click itself once the dialog is up.
  struct Clicker : REventTarget
  {
    RControl* button = nullptr;
    int32_t OnNotify(ROnNotifyParams*)
    {
      // The 120 repeats the dialog's screen position given below; if one changes, the other must
      // follow.
      Driver::Click(Driver::Left, 120 + button->windowX + 5, 120 + button->windowY + 5);
      return 0;
    }
  };
  Driver::SetVirtualClock(1000);
  for (const Case& c : cases)
  {
    // Far enough apart not to make a double click.
    Driver::AdvanceClock(1000);
    RTestWindow dialog(120, 120, 200, 100);
    auto* button = Place(new RButton(&dialog, "b", c.kind), 10, 10, 80, 30);
    button->OnButtonClick.AddHandler(&recorder, &REventRecorder::OnClick);
    EXPECT_EQ(button->GetContent().GetText(), RString::FromText(c.text));
    EXPECT_EQ(button->GetContent()->iconKind, RContentData::IconStdIcon);
    EXPECT_EQ(int32_t(button->GetContent()->iconValue), c.icon);
    EXPECT_EQ(button->GetResultCode(), c.result);
    Clicker clicker;
    clicker.button = button;
    dialog.OnNotify.AddHandler(&clicker, &Clicker::OnNotify);
    // Posted before the dialog runs, the event waits in the queue until the modal loop delivers it
    // to the clicker.
    dialog.PostNotify();
    recorder.clicks.clear();
    EXPECT_EQ(dialog.ShowModal(window.get()), c.result) << c.text;
    // Delivers the click event, which may still be queued when the dialog has closed.
    Pump();
    EXPECT_EQ(recorder.clicks.size(), 1u) << c.text;
  }
  // This kind has an icon but no result of its own, so it gives ModalNone.
  RButton process(window.get(), "p", StandardButtonProcess);
  EXPECT_EQ(process.GetResultCode(), ModalNone);
  EXPECT_EQ(int32_t(process.GetContent()->iconValue), StdIconProcess);
  // A number that is no standard kind gives a button without content and with result 0.
  RButton unknown(window.get(), "u", 9);
  EXPECT_TRUE(unknown.GetContent().IsEmpty());
  EXPECT_EQ(unknown.GetResultCode(), 0);
}

TEST_F(RButtons, XmlAttributesConfigureTheButton)
{
  struct Case
  {
    std::vector<std::pair<const char*, const char*>> attributes;
    bool switchable;
    bool unswitchable;
    bool switched;
    int32_t result;
    RControlType kind;
  };
  // The two flags follow the low bit of the number: 2 leaves switchable off and 3 turns
  // unswitchable on. Result names are matched without regard to case, and an unknown one gives
  // ModalNone. For showbackground, text that is no number counts as 0 and removes the background.
  const Case cases[] = {
      {{{"switchable", "1"}, {"switched", "1"}}, true, false, true, 0, ControlTypeButton},
      {{{"switchable", "1"}}, true, false, false, 0, ControlTypeButton},
      {{{"switchable", "2"}, {"unswitchable", "3"}}, false, true, false, 0, ControlTypeButton},
      {{{"modalvalue", "cancel"}}, false, false, false, ModalCancel, ControlTypeButton},
      {{{"modalvalue", "YES"}}, false, false, false, ModalYes, ControlTypeButton},
      {{{"modalvalue", "maybe"}}, false, false, false, ModalNone, ControlTypeButton},
      {{{"showbackground", "0"}}, false, false, false, 0, ControlTypeNobackground},
      {{{"showbackground", "x"}}, false, false, false, 0, ControlTypeNobackground},
  };
  for (const Case& c : cases)
  {
    RButton button(window.get(), "b", RSharedContentData());
    RXmlItem item;
    item.SetAttribute(RString("text"), RString("Read"));
    for (const auto& [name, value] : c.attributes)
      item.SetAttribute(RString::FromText(name), RString::FromText(value));
    button.LoadFromXml(item);
    EXPECT_EQ(button.GetContent().GetText(), RString("Read"));
    EXPECT_EQ(button.HasFlag(RButton::FlagSwitchable), c.switchable);
    EXPECT_EQ(button.HasFlag(RButton::FlagUnswitchable), c.unswitchable);
    EXPECT_EQ(button.IsSwitched(), c.switched);
    EXPECT_EQ(button.GetResultCode(), c.result);
    EXPECT_EQ(button.controlType, c.kind);
  }
  RButton values(window.get(), "v", RSharedContentData());
  RXmlItem item;
  item.SetAttribute(RString("switchedvalue"), RString("7"));
  item.SetAttribute(RString("unswitchedvalue"), RString("-3"));
  values.LoadFromXml(item);
  EXPECT_EQ(values.GetSwitchedValue(), 7);
  EXPECT_EQ(values.GetUnswitchedValue(), -3);
}

TEST_F(RButtons, AButtonWithoutBackgroundPaintsOnlyItsHighlight)
{
  RButton* flat = MakeButton("flat");
  flat->SetControlType(ControlTypeNobackground);
  // Something else to hold the focus, so that the flat button has no reason to draw a highlight.
  auto* other = new RLoggingControl(window.get(), "other", 200, 200, 20, 20);
  Show();
  other->SetFocus();
  Pump();
  const uint32_t background = Bgra(RTestStyle::ColorFor(ControlTypeWindow, 0));
  EXPECT_EQ(Pixel(flat, 2, 2), background);
  // Held: the text colour (white here) at alpha 230 over the window colour, under the text
  // written inverted.
  Press(flat);
  const uint32_t pressed = Pixel(flat, 2, 2);
  EXPECT_NE(pressed, background);
  // White at alpha 230 contributes 230 to each colour channel whatever lies below, so the lowest
  // byte must exceed 200.
  EXPECT_GT(pressed & 0xFF, 200u);
  // Released away from the button, the press makes no click and the highlight has to vanish.
  Release(flat, 300, 200);
  EXPECT_EQ(Pixel(flat, 2, 2), background);
  // Switched on it keeps the inverted look.
  flat->SetSwitchable(true);
  ClickAt(flat);
  // The switched look must match the held look to the exact pixel value.
  EXPECT_EQ(Pixel(flat, 2, 2), pressed);
  SaveWindowPicture(window->Handle(), "controls-button-flat.png");
}

}  // namespace

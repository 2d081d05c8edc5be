// The parameter panel over a product with a parameter of every kind, driven through the
// window server as a user drives it.

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <thread>

#include "ParameterPanelTestSupport.h"
#include "controls/button/RButton.h"
#include "controls/button/RCheckBox.h"
#include "controls/button/RStatic.h"
#include "controls/caption/RActiveMark.h"
#include "controls/edit/REdit.h"
#include "controls/panel/RSelector.h"
#include "controls/value/RKnob.h"
#include "controls/value/RSwitcher.h"
#include "controls/value/RTracker.h"
#include "controls/value/RValueButton.h"
#include "foundation/RSynchronizerGuard.h"
#include "styles/textured/RTexturedStyle.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/control/RMeasuringDrawer.h"

namespace {

using namespace ParameterPanelTest;
using Driver = RWin32TestDriver;
using RParameterPanel = ParameterPanelTest::Window;

// A plain function template, so the tables below can hold its instances as function pointers. A
// null control gives false.
template <class T>
bool Is(RControl* control)
{
  return dynamic_cast<T*>(control) != nullptr;
}

// Value controls and selectors each have their own GetValue, so both types are tried. Any other
// control, and null, gives an empty text.
RString DisplayText(RControl* control)
{
  if (auto* valueControl = dynamic_cast<RControlValue*>(control))
    return valueControl->GetValue()->GetDisplayText();
  if (auto* selector = dynamic_cast<RSelector*>(control))
    return selector->GetValue()->GetDisplayText();
  return RString();
}

TEST_F(RParameterPanel, EachKindGetsItsControlAndLabel)
{
  Open(0);
  // The expected types hold for editor mode 0. Other modes show Drive, Tone and Steps as knobs or
  // value buttons.
  const struct
  {
    int32_t index;
    bool (*kind)(RControl*);
    const char* label;  // null: no label of its own
  } cases[] = {
      {Drive, &Is<RTracker>, "DriveLabel"},  {Tone, &Is<RTracker>, "ToneLabel"},
      {Steps, &Is<RTracker>, "StepsLabel"},  {Voices, &Is<RSwitcher>, "VoicesLabel"},
      {Mode, &Is<RSelector>, "ModeLabel"},   {Rate, &Is<RSwitcher>, "RateLabel"},
      {Hold, &Is<RCheckBox>, nullptr},       {Sync, &Is<RButton>, nullptr},
      {Name, &Is<REdit>, "NameLabel"},       {Reset, &Is<RButton>, nullptr},
      {Main, &Is<RPanel>, nullptr},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.index);
    RControl* control = Control(c.index);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(c.kind(control));
    // The way back from a control to its description, which edits rely on to find their parameter.
    EXPECT_EQ(RPluginParameters::IndexOf(control), c.index);
    if (c.label != nullptr)
    {
      ASSERT_NE(control->label, nullptr);
      EXPECT_EQ(Narrow(control->label->GetName()), c.label);
    }
    else
      EXPECT_EQ(control->label, nullptr);
    EXPECT_GT(control->GetDisplayWidth(), 0);
    EXPECT_GT(control->GetDisplayHeight(), 0);
  }
  // The caption toggle sits in the captioned group's caption; hidden and advanced-only
  // descriptions have no control here.
  EXPECT_EQ(Control(Active), nullptr);
  // Active has no control of its own, so it has to be looked up among the caption buttons.
  ASSERT_NE(panel->FindCaptionButton(Active), nullptr);
  EXPECT_EQ(Control(Secret), nullptr);
  EXPECT_EQ(Control(Expert), nullptr);
  EXPECT_EQ(Narrow(Control(Main)->caption), "Saturation");
  // The group's enable button and the toggle of Active.
  EXPECT_EQ(Control(Main)->captionButtons.GetCount(), 2);
}

TEST_F(RParameterPanel, KnobsCarryTheirNameAndValueButtonsShowTheValue)
{
  const struct
  {
    // A knob shows its parameter's name itself, so it is the one kind here without a separate
    // label.
    int32_t mode;
    bool (*kind)(RControl*);
    bool labelled;
  } cases[] = {{0, &Is<RTracker>, true}, {1, &Is<RKnob>, false}, {2, &Is<RValueButton>, true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.mode);
    // Each Open replaces the window and the panel, so the controls are fetched anew inside the
    // loop.
    Open(c.mode);
    for (int32_t index : {Drive, Tone, Steps})
    {
      EXPECT_TRUE(c.kind(Control(index))) << index;
      EXPECT_EQ(Control(index)->label != nullptr, c.labelled) << index;
    }
    // The switcher style wins over every editor mode.
    EXPECT_TRUE(Is<RSwitcher>(Control(Voices)));
  }
}

TEST_F(RParameterPanel, ValueTextsFollowFormatsAndCallbacks)
{
  Open(0);
  // The format's 0.1 asks for one decimal, so 6 becomes "6.0 dB". Tone has no format, and its
  // callback turns 0.05 into "50.0 ms".
  EXPECT_EQ(Narrow(DisplayText(Control(Drive))), "6.0 dB");
  EXPECT_EQ(Narrow(DisplayText(Control(Tone))), "50.0 ms");
  EXPECT_EQ(Narrow(DisplayText(Control(Mode))), "Soft");
  EXPECT_EQ(Narrow(DisplayText(Control(Rate))), "1/8");
  // Typed text goes through the same callback.
  auto* tone = static_cast<RControlValue*>(Control(Tone));
  // 250 times 0.001 is 0.25, inside Tone's range of 0.001 to 1.
  tone->GetValue()->SetValueText(RString("250"));
  EXPECT_DOUBLE_EQ(description(Tone).data.real.current, 0.25);
}

TEST_F(RParameterPanel, HelpShowsTheRangeOnlyWhereThereIsHelp)
{
  Open(0);
  // The limits and the default go through the parameter's own format, which is why they carry the
  // decimal and the unit.
  EXPECT_EQ(Narrow(Control(Drive)->help),
            "How hard the stage is driven.<p><range>Range: -12.0 dB to 36.0 dB, default 6.0 dB</range>");
  EXPECT_EQ(Narrow(Control(Steps)->help), "Number of steps.<p><range>Range: 1 to 16, default 4</range>");
  // Tone has a range as well, but its description gives no help, so no range is added.
  EXPECT_EQ(Narrow(Control(Tone)->help), "");
  // Making the texts left the values alone.
  EXPECT_DOUBLE_EQ(description(Drive).data.real.current, 6.0);
  EXPECT_EQ(description(Steps).data.integer.current, 4);
}

TEST_F(RParameterPanel, EveryControlChangesItsParameterAndTheHostSeesIt)
{
  Open(0);
  RTexturedStyle& style = looks;
  RCaptionButton* toggle = panel->FindCaptionButton(Active);
  // The caption holds two buttons in an order this test does not assume: the one that is not the
  // toggle is the enable button.
  RCaptionButton* enable = Control(Main)->captionButtons[0] == toggle ? Control(Main)->captionButtons[1]
                                                                       : Control(Main)->captionButtons[0];
  // The actions are functions, so click positions are worked out when a case runs and not when the
  // table is built.
  struct Case
  {
    const char* what;
    int32_t index;
    std::function<void()> act;
    std::function<bool()> changed;
  };
  // Copied before any click. Where the click lands on the slider's scale depends on the layout, so
  // the test asks for a different value, not for a certain one.
  const double driveBefore = description(Drive).data.real.current;
  // The group enable stands last on purpose: it switches off the group's children, and clicks on
  // controls inside a disabled group would no longer change them.
  const Case cases[] = {
      {"slider", Drive, [&] { ClickAt(At(Control(Drive), 20, Control(Drive)->GetDisplayHeight() / 2)); },
       [&] { return description(Drive).data.real.current != driveBefore; }},
      {"switcher", Voices,
       [&] {
         // The first child is one of the switcher's own buttons. Voices starts at 2 within 1 to 8,
         // so a step either way is possible and counts as a change.
         RControl* up = Control(Voices)->GetChild(0);
         ClickAt(Centre(up));
       },
       [&] { return description(Voices).data.integer.current != 2; }},
      {"selector", Mode, [&] { ClickAt(At(Control(Mode), static_cast<RSelector*>(Control(Mode))->GetChoiceRectangle(2).x1 + 3, 5)); },
       [&] { return description(Mode).data.enumeration.current == 2; }},
      {"check box", Hold, [&] { ClickAt(At(Control(Hold), 6, Control(Hold)->GetDisplayHeight() / 2)); },
       [&] { return description(Hold).data.onOff.current == 1; }},
      {"push button", Sync, [&] { ClickAt(Centre(Control(Sync))); },
       [&] { return description(Sync).data.onOff.current == 1; }},
      {"caption toggle", Active, [&] { ClickAt(Centre(style.GetSpecialCaptionButton(Control(Main), toggle))); },
       [&] { return description(Active).data.onOff.current == 0; }},
      {"group enable", Main, [&] { ClickAt(Centre(style.GetSpecialCaptionButton(Control(Main), enable))); },
       [&] { return product().enabled == 0 && !Control(Main)->childrenEnabled; }},
  };
  {
    // Prints which control lies under the check box's click point, for reading a failed run; it
    // expects nothing. The hit test takes window coordinates, while the printed point is on the
    // screen.
    RControl* hold = Control(Hold);
    RControl* hit = window->GetDeepestChildAt(hold->windowX + 6, hold->windowY + 5);
    RPoint2D p = At(hold, 6, 5);
    printf("hit=%s input=%d p=%d,%d enabled=%d tree=%d\n", hit ? Narrow(hit->GetName()).c_str() : "none", int(window->IsInputAllowed()), p.x, p.y, int(hold->enabled), int(hold->IsEnabledInTree()));
  }
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Emptied for each case, so a record left by an earlier control cannot satisfy the checks.
    recorder.sent.clear();
    product().changed.clear();
    c.act();
    EXPECT_TRUE(c.changed());
    // The host records the parameter's new value, and the product heard of the change.
    const int32_t hostIndex = HostIndex(c.index);
    // This also proves that something was sent: with no record LastSent gives -1, which no host
    // value equals.
    EXPECT_DOUBLE_EQ(LastSent(hostIndex), adapter->GetParameter(hostIndex));
    EXPECT_NE(std::find(product().changed.begin(), product().changed.end(), c.index), product().changed.end());
  }
}

TEST_F(RParameterPanel, TextAndButtonDescriptionsReachTheProduct)
{
  Open(0);
  auto* edit = static_cast<REdit*>(Control(Name));
  // The click gives the edit the focus and puts the caret somewhere in the text. End then moves it
  // behind "Lead", so that the typed " 2" is appended.
  ClickAt(Centre(edit));
  Driver::KeyDown(0x23);  // End
  Driver::KeyUp(0x23);
  for (char16_t c : std::u16string(u" 2"))
    Driver::TypeCharacter(c);
  Settle();
  EXPECT_EQ(Narrow(description(Name).textValue), "Lead 2");
  EXPECT_NE(std::find(product().changed.begin(), product().changed.end(), Name), product().changed.end());
  ClickAt(Centre(Control(Reset)));
  // SetUp zeroed the counter, so this is the single click above.
  EXPECT_EQ(presses, 1);
}

TEST_F(RParameterPanel, PluginNotificationsRefreshTheControls)
{
  Open(0);
  // Code 3 with an index refreshes that control.
  description(Drive).data.real.current = 12.0;
  // The value was written straight into the description, which no control notices. The
  // notification is what makes the slider read it again.
  product().NotifyHostSettingsChanged(Drive);
  Settle();
  // Reads the content the control draws, not its value object, because the content is what a
  // refresh has to renew.
  EXPECT_EQ(Narrow(static_cast<RControlValue*>(Control(Drive))->GetContent().GetText()), "12.0 dB");
  // With -1 every control.
  description(Steps).data.integer.current = 9;
  description(Rate).data.enumeration.current = 2;
  // Steps and Rate were both changed in silence, so one call has to bring both controls up to
  // date.
  product().NotifyHostSettingsChanged(-1);
  Settle();
  EXPECT_EQ(Narrow(static_cast<RControlValue*>(Control(Steps))->GetContent().GetText()), "9");
  EXPECT_EQ(Narrow(static_cast<RControlValue*>(Control(Rate))->GetContent().GetText()), "1/16");
  // Code 2 takes the enabled flags: a disabled description disables its control and label.
  description(Steps).flags1 &= uint8_t(~RParameterDescription::Enabled);
  // As with values, clearing the flag does nothing to a control that already exists until the
  // product sends this notification.
  product().NotifyHostGroupLoaded();
  Settle();
  EXPECT_FALSE(Control(Steps)->enabled);
  EXPECT_FALSE(Control(Steps)->label->enabled);
  EXPECT_TRUE(Control(Drive)->enabled);
}

TEST_F(RParameterPanel, PositionShiftsOfTheEditorModeReorderTheControls)
{
  // The shifts are indexed by editor mode and read while the controls are built, so they are set
  // before Open. Moving Drive two places gives Tone, Steps, Drive, Voices, Mode, Rate, and moving
  // Rate one place back then puts it ahead of Mode.
  description(Drive).positionShifts[0] = 2;  // two places later
  description(Rate).positionShifts[0] = -1;  // one place earlier
  description(Steps).positionShifts[1] = 5;  // another mode's shift is ignored
  Open(0);
  // The parameters stand below each other in this mode, so a smaller windowY means an earlier
  // place.
  auto top = [&](int32_t index) { return Control(index)->windowY; };
  // Table order Drive, Tone, Steps, Voices, Mode, Rate becomes Tone, Steps, Drive, Voices, Rate, Mode.
  EXPECT_LT(top(Tone), top(Steps));
  EXPECT_LT(top(Steps), top(Drive));
  EXPECT_LT(top(Drive), top(Voices));
  EXPECT_LT(top(Voices), top(Rate));
  EXPECT_LT(top(Rate), top(Mode));
}

TEST_F(RParameterPanel, AdvancedOnlyDescriptionsGoToTheAdvancedWindow)
{
  // Both flags together give Drive one control in each panel. They have to be set before Open
  // builds the panels.
  description(Drive).flags2 = RParameterDescription::StandardPanel | RParameterDescription::AdvancedPanel;
  Open(0);
  RPluginParameters* advanced = panel->GetAdvancedPanel();
  ASSERT_NE(advanced, nullptr);
  EXPECT_TRUE(advanced->IsTopLevel());
  EXPECT_EQ(Narrow(advanced->caption), "Advanced settings");
  ASSERT_NE(advanced->FindControl(Expert), nullptr);
  ASSERT_NE(advanced->FindControl(Drive), nullptr);
  EXPECT_EQ(advanced->FindControl(Tone), nullptr);
  // The description keeps both controls, and through this pair an edit in one panel finds its twin
  // in the other.
  EXPECT_EQ(description(Drive).advancedControl, advanced->FindControl(Drive));
  EXPECT_EQ(description(Drive).standardControl, Control(Drive));

  // The button opens the window; an edit there reaches the host and the twin control.
  RControl* button = nullptr;
  // The button belongs to no description, so FindControl cannot give it and it is looked up by
  // name.
  for (int32_t i = 0; i < panel->GetContent()->GetChildCount(); ++i)
    if (Narrow(panel->GetContent()->GetChild(i)->GetName()) == "AdvancedButton")
      button = panel->GetContent()->GetChild(i);
  ASSERT_NE(button, nullptr);
  ClickAt(Centre(button));
  EXPECT_TRUE(advanced->IsWindowVisible());
  auto* twin = static_cast<RControlValue*>(advanced->FindControl(Drive));
  recorder.sent.clear();
  // Normalised 1.0 is the top of the range from -12 to 36. The description must then hold 36.0,
  // while the host hears the normalised 1.0.
  twin->SetNormalizedValue(1.0, false);
  Settle();
  EXPECT_DOUBLE_EQ(description(Drive).data.real.current, 36.0);
  EXPECT_EQ(Narrow(static_cast<RControlValue*>(Control(Drive))->GetContent().GetText()), "36.0 dB");
  EXPECT_DOUBLE_EQ(LastSent(HostIndex(Drive)), 1.0);
}

TEST_F(RParameterPanel, DetachingRemovesTheControlsAndTheHostsHandlers)
{
  Open(0);
  RAudioEffectPluginHost* host = adapter->pluginHost;
  // The cast goes through RControl, so that the pointer compared is the RObject of that base.
  EXPECT_EQ(host->tags.GetObject(RTagPanelOfHost), static_cast<RObject*>(static_cast<RControl*>(panel)));
  EXPECT_NE(host->handlers[2], nullptr);
  // The host already shown changes nothing.
  RControl* drive = Control(Drive);
  // The same control pointer afterwards shows that the panel did not rebuild its controls for a
  // host it already shows.
  panel->SetPlugin(host, false);
  EXPECT_EQ(Control(Drive), drive);
  // A null host is how a panel is detached. Its content goes, and the host loses both the tag and
  // the handlers that led to this panel.
  panel->SetPlugin(nullptr, false);
  EXPECT_EQ(Control(Drive), nullptr);
  EXPECT_EQ(panel->GetContent(), nullptr);
  EXPECT_EQ(host->tags.GetObject(RTagPanelOfHost), nullptr);
  EXPECT_EQ(host->handlers[1], nullptr);
  EXPECT_EQ(host->handlers[2], nullptr);
  // A notification after detaching reaches no panel.
  product().NotifyHostSettingsChanged(Drive);
  // No expectation follows. The test passes here if the notification and the rounds after it run
  // without reaching the controls that are gone.
  Settle();
}

TEST_F(RParameterPanel, ThePanelIsDrawnWithEveryControlKind)
{
  for (int32_t mode : {0, 1})
  {
    // Knobs stand three to a row, so their window is wider and lower than the one for the sliders.
    Open(mode, mode == 0 ? 460 : 560, mode == 0 ? 520 : 420);
    Settle();
    const std::string file = mode == 0 ? "parameter-panel-sliders.png" : "parameter-panel-knobs.png";
    SaveWindowPicture(window->Handle(), file.c_str());
    const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(window->Handle());
    // Counts the different colours in the picture. A window left blank or filled flat has a
    // handful, while the textured style with its texts gives well over fifty.
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < image.height; ++y)
      for (int32_t x = 0; x < image.width; ++x)
        colours.insert(image.At(x, y));
    EXPECT_GT(colours.size(), 50u) << file;
    // Every control lies inside the window.
    for (int32_t index : {Drive, Tone, Steps, Voices, Mode, Rate, Hold, Sync, Name, Reset})
    {
      // The control's lower right corner on the screen. The window stands at X, Y, so adding the
      // picture's size gives the edges it must not pass.
      const RPoint2D p = At(Control(index), Control(index)->GetDisplayWidth(), Control(index)->GetDisplayHeight());
      EXPECT_LE(p.x, X + image.width) << index;
      EXPECT_LE(p.y, Y + image.height) << index;
    }
  }
}

// The sliders' value boxes share one width, the widest text's, and each text stands whole
// inside its box with room on both sides.
TEST_F(RParameterPanel, SliderValueBoxesHoldTheirWholeTexts)
{
  Open(0, 460, 520);
  Settle();
  const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(window->Handle());
  ASSERT_GT(image.width, 0);
  // Below zero until the first slider sets the width that the others must match.
  int32_t boxWidth = -1;
  for (int32_t index : {Drive, Tone, Steps})
  {
    RControl* slider = Control(index);
    ASSERT_NE(slider, nullptr) << index;
    // Relative to the slider, so windowX and windowY are added before a pixel is read. Both ends
    // belong to the box, as the loops up to and including x2 - 3 show.
    const RRectangle box = looks.GetTrackerValueButtonRectangle(slider);
    ASSERT_GE(box.x2, box.x1) << index;
    if (boxWidth < 0)
      boxWidth = box.x2 - box.x1;
    EXPECT_EQ(box.x2 - box.x1, boxWidth) << index;
    // The text's ink in the box's middle row: pixels far from the row's commonest colour,
    // inside the box's border (up to three pixels).
    const int32_t y = slider->windowY + (box.y1 + box.y2) / 2;
    // The text covers less of the row than the box's background, so the commonest colour is taken
    // as the ground. This needs no knowledge of the style's colours.
    std::map<uint32_t, int32_t> counts;
    for (int32_t x = box.x1 + 3; x <= box.x2 - 3; ++x)
      ++counts[image.At(slider->windowX + x, y)];
    uint32_t ground = 0;
    int32_t most = 0;
    for (const auto& [colour, count] : counts)
      if (count > most)
        most = count, ground = colour;
    int32_t first = -1, last = -1;
    for (int32_t x = box.x1 + 3; x <= box.x2 - 3; ++x)
    {
      const uint32_t p = image.At(slider->windowX + x, y);
      int32_t distance = 0;
      // Adds up the differences of the three colour channels. Against a ground of 240 each, a
      // pixel of 200 each gives 120 and does not count, while one of 190 each gives 150 and does.
      // Soft edges and shading thus stay out of the ink.
      for (int32_t shift : {0, 8, 16})
        distance += std::abs(int32_t((p >> shift) & 255) - int32_t((ground >> shift) & 255));
      if (distance > 120)
      {
        if (first < 0)
          first = x;
        last = x;
      }
    }
    // Still -1 if no ink was found, which would make the distances below meaningless.
    ASSERT_GE(first, 0) << index;
    // The scan starts three pixels in, so a distance of five means at least two clear columns
    // between border and text. The next check asks the same of the right side.
    EXPECT_GE(first - box.x1, 5) << index;
    EXPECT_GE(box.x2 - last, 5) << index;
    // The whole text, unit included: its ink near the width the text measures without the
    // content's borders.
    auto* value = static_cast<RControlValue*>(slider);
    RMeasuringDrawer measuring(slider);
    ASSERT_NE(measuring.Get(), nullptr);
    int32_t w = 0, h = 0;
    const RSharedContentData shown = value->GetContent();
    shown.GetSize(*measuring.Get(), w, h);
    // GetSize includes the borders, and the first of the pair is taken off once for each side.
    const int32_t text = w - 2 * shown->GetBorders(*measuring.Get()).first;
    // One row of pixels can miss the outermost strokes of the letters, so three quarters of the
    // width less two pixels is enough: a text of 40 needs ink across 28. A text cut off before its
    // unit falls short of that.
    EXPECT_GE(last - first + 1, text * 3 / 4 - 2) << index << " " << Narrow(value->GetContent().GetText());
  }
}

TEST_F(RParameterPanel, EditsWriteTheValueUnderTheProductsLock)
{
  Open(0);
  auto* drive = static_cast<RControlValue*>(Control(Drive));
  // Atomic because both threads use it: the edit must not start before the other thread has the
  // lock.
  std::atomic<bool> held{false};
  double seenWhileHeld = 0.0;
  // The audio thread's view: the value does not change while it holds the lock.
  std::thread audio([&] {
    // Held until the thread function returns, so the read after the pause still happens under the
    // lock.
    RSynchronizerGuard guard(adapter->processingLock);
    held = true;
    // Real time, not the virtual clock. It gives the edit a chance to write too early, which would
    // show up as 36 in place of 6.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    seenWhileHeld = description(Drive).data.real.current;
  });
  while (!held)
    std::this_thread::yield();
  // Has to wait for the lock inside this call, so it returns after the other thread has let go.
  drive->SetNormalizedValue(1.0, false);
  // The join comes before the checks, because seenWhileHeld is a plain double and may be read here
  // just once the thread has ended.
  audio.join();
  EXPECT_DOUBLE_EQ(seenWhileHeld, 6.0);
  EXPECT_DOUBLE_EQ(description(Drive).data.real.current, 36.0);
}

}  // namespace

TEST_F(RParameterPanel, GroupEnableMarksTheGroupAndNamesItAsSender)
{
  Open(0);
  RTexturedStyle& style = looks;
  RControl* group = Control(Main);
  ASSERT_NE(EnableButton(), nullptr);
  EXPECT_TRUE(RHasActiveMark(group));
  ChangeListener listener;
  panel->changeEvent.AddHandler(&listener, &ChangeListener::Changed);
  // Off comes first because the product starts enabled. The second click has to bring the flag,
  // the mark and the children back.
  for (const bool on : {false, true})
  {
    SCOPED_TRACE(on ? "on" : "off");
    listener.heard.clear();
    product().changed.clear();
    ClickAt(Centre(style.GetSpecialCaptionButton(group, EnableButton())));
    EXPECT_EQ(product().enabled, on ? 1 : 0);
    EXPECT_EQ(RHasActiveMark(group), on);
    EXPECT_EQ(group->childrenEnabled, on);
    EXPECT_NE(std::find(product().changed.begin(), product().changed.end(), Main), product().changed.end());
    // Exactly one event for each click, although the flag, the mark and the children all change.
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].panel, panel);
    // Listeners get the group's panel as the control, not the caption button that was clicked.
    EXPECT_EQ(listener.heard[0].control, group);
    EXPECT_EQ(listener.heard[0].index, Main);
  }
  // The listener is local and ends before the panel does, so it is taken off the event first.
  panel->changeEvent.RemoveHandlersOf(&listener);
}

// With no plug-in shown, a control's edit still reaches the panel's listeners and its hook,
// but no text value and no host; the group's enable button does nothing.
TEST_F(RParameterPanel, WithoutAPluginOnlyControlEditsReachTheListeners)
{
  Open(0);
  RTexturedStyle& style = looks;
  ChangeListener listener;
  panel->changeEvent.AddHandler(&listener, &ChangeListener::Changed);
  RAudioEffectPluginHost* shown = panel->host;
  // Set directly and not through SetPlugin(nullptr), which would also remove the controls this
  // test has to click.
  panel->host = nullptr;
  struct Case
  {
    const char* what;
    int32_t index;
    std::function<void()> act;
    bool posts;
    // False for the edit, because Name is not a host parameter and so has no automation to send.
    bool automates;
  };
  const Case cases[] = {
      {"slider", Drive, [&] { ClickAt(At(Control(Drive), 20, Control(Drive)->GetDisplayHeight() / 2)); }, true,
       true},
      {"edit", Name,
       [&] {
         ClickAt(Centre(Control(Name)));
         Driver::TypeCharacter(u'x');
         Settle();
       },
       true, false},
      {"group enable", Main, [&] { ClickAt(Centre(style.GetSpecialCaptionButton(Control(Main), EnableButton()))); },
       false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    listener.heard.clear();
    recorder.sent.clear();
    product().changed.clear();
    c.act();
    // Holds for all three cases: without a host to go through, the product hears of none of the
    // edits.
    EXPECT_TRUE(product().changed.empty());
    if (c.posts)
    {
      ASSERT_FALSE(listener.heard.empty());
      EXPECT_EQ(listener.heard.back().index, c.index);
      EXPECT_EQ(listener.heard.back().control, Control(c.index));
      // The panel's hook sends the parameter's automation.
      if (c.automates)
      {
        // LastSent gives -1 when nothing was recorded, so any value from 0 up proves that
        // automation was sent.
        EXPECT_GE(LastSent(HostIndex(c.index)), 0.0);
      }
    }
    else
    {
      EXPECT_TRUE(listener.heard.empty());
      EXPECT_TRUE(RHasActiveMark(Control(Main)));
      EXPECT_TRUE(recorder.sent.empty());
    }
  }
  // The edit's text is not taken.
  EXPECT_EQ(Narrow(description(Name).textValue), "Lead");
  // Put back before the teardown, so that the panel goes down with the host its handlers are still
  // attached to.
  panel->host = shown;
  panel->changeEvent.RemoveHandlersOf(&listener);
}

TEST_F(RParameterPanel, AChangeOfAllParametersRedrawsBothPanelsAndRefreshesNoSingleOne)
{
  description(Drive).flags2 = RParameterDescription::StandardPanel | RParameterDescription::AdvancedPanel;
  Open(0);
  RPluginParameters* advanced = panel->GetAdvancedPanel();
  ASSERT_NE(advanced, nullptr);
  description(Drive).data.real.current = 12.0;
  // Emptied after the silent change of Drive, so whatever is found below must come from the posted
  // event.
  recorder.sent.clear();
  // Index -1 stands for all parameters, and there is no sending control. The event is posted, not
  // sent, so nothing happens until Settle runs the queue.
  panel->changeEvent.Post(&REventProcessor::Global(), ROnPluginParameterChangeParams{nullptr, panel, nullptr, -1});
  Settle();
  // No single refresh and no added operation: nothing reaches the host.
  EXPECT_TRUE(recorder.sent.empty());
  EXPECT_EQ(Narrow(static_cast<RControlValue*>(Control(Drive))->GetContent().GetText()), "12.0 dB");
  // The advanced-settings window got the same record.
  EXPECT_EQ(Narrow(static_cast<RControlValue*>(advanced->FindControl(Drive))->GetContent().GetText()), "12.0 dB");
  // An index refreshes that parameter and passes it to the added operation.
  panel->changeEvent.Post(&REventProcessor::Global(), ROnPluginParameterChangeParams{nullptr, panel, nullptr, Drive});
  Settle();
  // The recorder was still empty before this second post, so a value here can come from nothing
  // else.
  EXPECT_GE(LastSent(HostIndex(Drive)), 0.0);
}

TEST_F(RParameterPanel, StatesChangedWithoutAPluginChangeNeitherPanel)
{
  description(Drive).flags2 = RParameterDescription::StandardPanel | RParameterDescription::AdvancedPanel;
  Open(0);
  RPluginParameters* advanced = panel->GetAdvancedPanel();
  ASSERT_NE(advanced, nullptr);
  ASSERT_NE(advanced->FindControl(Expert), nullptr);
  // Expert has its control in the advanced window and Steps in the main panel, so between them
  // they show whether each panel took the states.
  description(Expert).flags1 &= uint8_t(~RParameterDescription::Enabled);
  description(Steps).flags1 &= uint8_t(~RParameterDescription::Enabled);
  RAudioEffectPluginHost* host = panel->host;
  // The event below still arrives, but the panel has no plug-in to read the flags from, so the
  // controls must stay as they were built.
  panel->host = nullptr;
  panel->notifyEvent.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, panel});
  Settle();
  EXPECT_TRUE(Control(Steps)->enabled);
  EXPECT_TRUE(advanced->FindControl(Expert)->enabled);
  // With the plug-in both panels take the states, the advanced window's under the main
  // panel's lock.
  panel->host = host;
  panel->notifyEvent.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, panel});
  Settle();
  // The flags have not been touched since they were cleared above. The host's return alone makes
  // the same event take effect.
  EXPECT_FALSE(Control(Steps)->enabled);
  EXPECT_FALSE(advanced->FindControl(Expert)->enabled);
}

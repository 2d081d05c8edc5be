// The value control base: its value operations, text entry, step menu, saved state, XML,
// ownership and help; the knob's caption and the controls' looks.

#include <cmath>
#include <list>

#include "ValueControlTestSupport.h"
#include "controls/panel/RSelector.h"
#include "controls/value/RKnob.h"
#include "controls/value/RSwitcher.h"
#include "controls/value/RTracker.h"
#include "controls/value/RValueButton.h"
#include "foundation/RStringList.h"
#include "graphics/font/RFont.h"
#include "tests/io/XmlTestSupport.h"
#include "values/RValueList.h"

namespace {

using TextList = RValueList<RString, const RStringList&, int>;

// A value that tells when it is destroyed.
class RWatchedValue : public RLoggingValue
{
public:
  // Takes a reference, so the bool must outlive the value: the test reads it after the value is
  // gone. The flag is only ever set here, so each test starts it at false.
  explicit RWatchedValue(bool& gone) : gone(gone) {}
  ~RWatchedValue() override { gone = true; }
  bool& gone;
};

// Adds list values with step texts to the window fixture. The tests pass what Steps returns to a
// control that owns it (last argument true), so they never delete it themselves.
class RValueControlBase : public RValueControlWindow
{
protected:
  // n step texts: "<word> i" when a word is given, else the bare numbers.
  TextList* Steps(int32_t n, const char* word)
  {
    // A std::list keeps its elements in place as it grows, so the reference handed to an earlier
    // value stays valid when a later call adds another list. A std::vector could move them.
    RStringList& texts = lists.emplace_back();
    // Texts count from 1 while step indices count from 0: Steps(5, "Mode") shows "Mode 4" at index
    // 3.
    for (int32_t i = 1; i <= n; ++i)
      texts.Add(word ? RString(word) + RString(" ") + RString::FromInteger(i) : RString::FromInteger(i));
    return new TextList(RBinding<int>(0), texts, n);
  }
  // The texts of every list value made; each list lives as long as the test.
  std::list<RStringList> lists;
};

TEST_F(RValueControlBase, NormalizedPositionsAreClampedAndRepeatedOnesPostNothing)
{
  RLoggingValue value;
  auto* knob = new RKnob(window.get(), "knob", &value, false);
  Place(knob);
  CountNotifications(knob);
  const struct
  {
    // The rows run in order on one value, and each starts where the last one ended. 1.0 counts as
    // a repeat only because 1.7 was clamped to the top just before, and NAN must leave the 0 set
    // by the rows above it.
    double x;
    bool changed;
    double value;
  } steps[] = {{1.7, true, 100}, {1.0, false, 100}, {-0.2, true, 0}, {0.0, false, 0}, {NAN, false, 0}, {0.5, true, 50}};
  // A running total, since the counter is not reset between rows: it goes 1, 1, 2, 2, 2, 3.
  int32_t expected = 0;
  for (const auto& s : steps)
  {
    SCOPED_TRACE(s.x);
    EXPECT_EQ(knob->SetNormalizedValue(s.x, false), s.changed);
    EXPECT_DOUBLE_EQ(value.GetValue(), s.value);
    expected += s.changed;
    EXPECT_EQ(Notified(), expected);
  }
  // A step of zero must be stopped in the control: the result is false and the value's own log of
  // steps stays empty.
  EXPECT_FALSE(knob->StepValue(0, false));
  EXPECT_TRUE(value.steps.empty());
  // The shown text follows the value.
  EXPECT_EQ(Utf8(knob->GetContent().GetText()), Utf8(value.GetDisplayContent().GetText()));
}

TEST_F(RValueControlBase, OperationsOnAControlWithoutValueDoNothing)
{
  auto* knob = new RKnob(window.get(), "knob", nullptr, false);
  Place(knob);
  EXPECT_FALSE(knob->StepValue(3, false));
  EXPECT_FALSE(knob->SetNormalizedValue(0.5, false));
  EXPECT_FALSE(knob->ResetToDefault());
  EXPECT_FALSE(knob->IsDiscrete());
  EXPECT_FALSE(knob->CycleStep(1));
  // These calls return nothing, so the empty popup log below is what shows that neither entry nor
  // the menu opened.
  knob->EditValueText(false);
  knob->EditValueText(true);
  knob->ShowValueMenu();
  EXPECT_TRUE(popups.textEntries.empty());
  EXPECT_TRUE(popups.menuSizes.empty());
  EXPECT_TRUE(knob->GetContent().GetText().IsEmpty());
}

TEST_F(RValueControlBase, AnIntervalResetsBothLimitsAndIsNeverDiscrete)
{
  RValueInt low(RBinding<int>(3), 0, 9);
  RValueInt high(RBinding<int>(7), 0, 9);
  // Each default differs from the current value (3 and 7) and from the range ends 0 and 9, so a
  // reset that skipped one limit or went to a range end would show.
  low.defaultValue = 1;
  high.defaultValue = 8;
  auto* tracker = new RTracker(window.get(), "tracker", &low, false, &high, false);
  Place(tracker, 221);
  // Both values are integers, yet with a second limit there is no single step to choose, so the
  // control is not discrete and the menu call below opens nothing.
  EXPECT_FALSE(tracker->IsDiscrete());
  tracker->ShowValueMenu();
  EXPECT_TRUE(popups.menuSizes.empty());
  EXPECT_TRUE(tracker->ResetToDefault());
  EXPECT_EQ(low.GetValue(), 1);
  EXPECT_EQ(high.GetValue(), 8);
  EXPECT_EQ(Utf8(tracker->GetContent().GetText()), "1 .. 8");
  // The maximum text entry edits the top limit.
  tracker->EditValueText(true);
  ASSERT_EQ(popups.textEntries.size(), 1u);
  EXPECT_EQ(popups.textEntries[0].title, "Enter new maximum value");
  EXPECT_EQ(popups.textEntries[0].text, "8");
  ROnStringParams typed{nullptr, nullptr, RString("5")};
  // The handler is called directly with the typed text in place of a dialog run. 5 lies above the
  // low limit of 1 and inside 0..9, so it arrives unchanged.
  tracker->OnMaxValueTextEntered(&typed);
  EXPECT_EQ(high.GetValue(), 5);
}

TEST_F(RValueControlBase, TheTextEntryIsOneDialogAndAlwaysNotifies)
{
  RLoggingValue value;
  auto* knob = new RKnob(window.get(), "knob", &value, false);
  Place(knob);
  CountNotifications(knob);
  knob->EditValueText(false);
  ASSERT_NE(knob->GetTextEntry(), nullptr);
  // Opening again replaces the first dialog: the log holds two openings, but only one popup is
  // still alive.
  knob->EditValueText(false);
  EXPECT_EQ(popups.live, 1);
  ASSERT_EQ(popups.textEntries.size(), 2u);
  EXPECT_EQ(popups.textEntries[1].text, Utf8(value.GetDisplayText()));
  // No maximum value: its text entry does nothing.
  knob->EditValueText(true);
  EXPECT_EQ(popups.textEntries.size(), 2u);

  ROnStringParams typed{nullptr, nullptr, RString("75")};
  knob->OnValueTextEntered(&typed);
  EXPECT_DOUBLE_EQ(value.GetValue(), 75);
  // The same text again leaves the value at 75 and still notifies, which makes two notifications
  // for one change. SetNormalizedValue differs: it posts nothing for a repeated position.
  knob->OnValueTextEntered(&typed);
  EXPECT_EQ(Notified(), 2);
}

TEST_F(RValueControlBase, TheStepMenuIsPlainOrGroupedByTheStepTexts)
{
  const struct
  {
    const char* name;
    int32_t steps;
    const char* word;
    int32_t plainMenus;
    // The expected column starts of the grouped window; empty when the plain menu is expected
    // instead.
    std::vector<int32_t> groups;
  } cases[] = {
      {"NineteenWordStepsArePlain", 19, "Band", 1, {}},
      {"TwentyWordStepsAreOneGroup", 20, "Band", 0, {0}},
      {"TwentyBareNumbersArePlain", 20, nullptr, 1, {}},
      {"LowerCaseWordsGroupToo", 25, "band", 0, {0}},
  };
  // The grouped window needs both enough steps and words in their texts: 19 "Band" steps stay
  // plain, 20 are grouped, and 20 bare numbers stay plain. One shared word gives the single column
  // start 0.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each row counts from an empty log. The previous row's button is deleted before this, so its
    // menu does not linger into the new count.
    popups = RPopupLog();
    auto* button = new RValueButton(window.get(), "button", Steps(c.steps, c.word), true);
    button->ShowValueMenu();
    EXPECT_EQ(int32_t(popups.menuSizes.size()), c.plainMenus);
    if (c.plainMenus)
    {
      EXPECT_EQ(popups.menuSizes[0], c.steps);
    }
    // An ASSERT, because the check below reads element 0, which must exist.
    ASSERT_EQ(popups.groupedStarts.size(), c.groups.empty() ? 0u : 1u);
    if (!c.groups.empty())
    {
      EXPECT_EQ(popups.groupedStarts[0], c.groups);
    }
    delete button;
  }
}

TEST_F(RValueControlBase, AChosenStepIsTakenAndAClosedMenuChangesNothing)
{
  auto* button = new RValueButton(window.get(), "button", Steps(5, "Mode"), true);
  Place(button);
  CountNotifications(button);
  // -1 stands for a menu closed without a choice: step 0 must stay and nothing may be posted.
  popups.chosen = -1;
  button->ShowValueMenu();
  // The test delivers the closing event itself, with the open menu as its sender.
  ROnNotifyParams closed{nullptr, button->GetValueMenu()};
  button->OnValueMenuClosed(&closed);
  EXPECT_EQ(button->value->GetStepIndex(), 0);
  EXPECT_EQ(Notified(), 0);
  // A second menu replaces the first.
  popups.chosen = 3;
  button->ShowValueMenu();
  EXPECT_EQ(popups.live, 1);
  // The second call made a new menu, so the sender has to be fetched again; the old pointer
  // belongs to the menu that was replaced.
  closed.sender = button->GetValueMenu();
  button->OnValueMenuClosed(&closed);
  EXPECT_EQ(button->value->GetStepIndex(), 3);
  EXPECT_EQ(Notified(), 1);
  // Without the menu bit nothing opens.
  button->valueFlags &= uint8_t(~RControlValue::MenuAllowed);
  button->ShowValueMenu();
  EXPECT_EQ(popups.menuSizes.size(), 2u);
  // The control takes its menu with it.
  delete button;
  EXPECT_EQ(popups.live, 0);

  // The grouped window: a result of 100 + j takes step j, any other nothing.
  auto* grouped = new RValueButton(window.get(), "grouped", Steps(24, "Band"), true);
  CountNotifications(grouped);
  popups.groupedResult = 2;
  // No closing handler is called for the grouped window: ShowValueMenu applies the result before
  // it returns. 2 is below 100, so step 0 stays.
  grouped->ShowValueMenu();
  EXPECT_EQ(grouped->value->GetStepIndex(), 0);
  EXPECT_EQ(Notified(), 1);
  // 105 - 100 gives step 5.
  popups.groupedResult = 105;
  grouped->ShowValueMenu();
  EXPECT_EQ(grouped->value->GetStepIndex(), 5);
  EXPECT_EQ(Notified(), 2);
}

// Plain functions without a control, so no window fixture is needed. Each expected number is the
// index of the first step in a column: "Low 1", "Low 2", "High 1", "High 2", "Mid" change their
// word at 2 and 4, which gives {0, 2, 4}. "Pair" and "pair" share a column, so letter case does
// not count.
TEST(RValueStepGroups, StepsSplitIntoColumnsByTheirLeadingWord)
{
  const struct
  {
    std::vector<const char*> texts;
    std::vector<int32_t> starts;
  } cases[] = {
      {{"Band 1", "Band 2", "Band 3"}, {0}},
      {{"Low 1", "Low 2", "High 1", "High 2", "Mid"}, {0, 2, 4}},
      {{"Solo", "Pair 1", "pair 2"}, {0, 1}},
      {{"1", "2", "3"}, {0, 1}},
      {{"Solo", "Other", "x 1", "x 2"}, {0, 1, 2}},
  };
  for (const auto& c : cases)
  {
    // Grouping sees only the keys and never the full texts, so they are made first, one per step
    // and in step order.
    RList<RString> keys;
    for (const char* t : c.texts)
      keys.Add(ValueStepKey(RString(t)));
    const RList<int32_t> starts = GroupValueSteps(keys);
    // Copied into a std::vector so that the test library can compare and print it.
    std::vector<int32_t> got;
    for (int32_t i = 0; i < starts.GetCount(); ++i)
      got.push_back(starts[i]);
    EXPECT_EQ(got, c.starts) << c.texts[0];
  }
  // The key is the word before the number and its sign, without the space. A text without a number
  // is its own key, and one that begins with a digit has an empty key even though letters follow.
  EXPECT_EQ(Utf8(ValueStepKey(RString("Gain +3 dB"))), "Gain");
  EXPECT_EQ(Utf8(ValueStepKey(RString("Gain"))), "Gain");
  EXPECT_TRUE(ValueStepKey(RString("3 dB")).IsEmpty());
}

TEST_F(RValueControlBase, TheStateRoundTripsWithTheTopLimitInItsOwnChild)
{
  RLoggingValue low;
  RLoggingValue high;
  low.Set01(0.3);
  high.Set01(0.9);
  auto* tracker = new RTracker(window.get(), "tracker", &low, false, &high, false);
  // The tracker borrows the two local values, while the knob owns the one made here. With a single
  // value its state must have no "MaxValue" child.
  auto* knob = new RKnob(window.get(), "knob", new RLoggingValue, true);
  Place(tracker, 221);
  RXmlItem saved;
  EXPECT_TRUE(tracker->StoreState(saved));
  ASSERT_NE(saved.FindSubItem(RString("MaxValue")), nullptr);
  RXmlItem knobState;
  EXPECT_TRUE(knob->StoreState(knobState));
  EXPECT_EQ(knobState.FindSubItem(RString("MaxValue")), nullptr);

  low.Set01(0.0);
  // Puts the top limit at 10, below the saved low limit of 30. The load must still end at 30 and
  // 90, so neither limit may be held back by the other's old value.
  high.Set01(0.1);
  int32_t calls = 0;
  struct Listener : REventTarget
  {
    int32_t* calls;
    int32_t On(ROnNotifyParams*)
    {
      ++*calls;
      return 0;
    }
  } listener;
  listener.calls = &calls;
  tracker->OnChange.AddHandler(&listener, &Listener::On);
  tracker->LoadState(saved);
  // Two values change, but the load reports them as one change.
  EXPECT_EQ(calls, 1);
  EXPECT_DOUBLE_EQ(low.GetValue(), 30);
  EXPECT_DOUBLE_EQ(high.GetValue(), 90);
  EXPECT_EQ(Utf8(tracker->GetContent().GetText()), "30.00 .. 90.00");
}

TEST_F(RValueControlBase, XmlGivesNewOwnedValues)
{
  bool gone = false;
  // Lent to the knob with false, so the test has to delete it at the end.
  auto* borrowed = new RWatchedValue(gone);
  auto* knob = new RKnob(window.get(), "knob", borrowed, false);
  RMemoryStream stream;
  FillStream(stream, "<knob><value type=\"int32\" min=\"0\" max=\"10\" value=\"7\"/></knob>");
  RXmlItem item;
  ASSERT_TRUE(item.LoadFromStream(stream));
  // Loading puts a new value in place of the borrowed one and sets OwnsValue. The knob must drop
  // the old pointer without deleting it.
  knob->LoadFromXml(item);
  // The borrowed value stays its owner's.
  EXPECT_FALSE(gone);
  ASSERT_NE(knob->value, nullptr);
  EXPECT_NE(knob->value, borrowed);
  EXPECT_TRUE(knob->valueFlags & RControlValue::OwnsValue);
  EXPECT_EQ(Utf8(knob->GetContent().GetText()), "7");
  // Frees the value made from the XML, which the knob now owns, and leaves the borrowed one alone.
  delete knob;
  EXPECT_FALSE(gone);
  delete borrowed;

  // An owned value goes with its control; a borrowed one stays.
  bool ownedGone = false;
  delete new RKnob(window.get(), "owner", new RWatchedValue(ownedGone), true);
  EXPECT_TRUE(ownedGone);
  bool keptGone = false;
  // A local object: a tracker that deleted it would free memory that did not come from new.
  RWatchedValue kept(keptGone);
  delete new RTracker(window.get(), "borrower", &kept, false);
  EXPECT_FALSE(keptGone);

  // An interval tracker from XML.
  auto* tracker = new RTracker(window.get(), "tracker", nullptr, false);
  // The tracker starts without any value, so both limits of the interval come from the XML alone.
  RMemoryStream second;
  FillStream(second, "<tracker><value type=\"int32\" value=\"2\"/><maxvalue type=\"int32\" value=\"9\"/></tracker>");
  RXmlItem element;
  ASSERT_TRUE(element.LoadFromStream(second));
  tracker->LoadFromXml(element);
  EXPECT_EQ(Utf8(tracker->GetContent().GetText()), "2 .. 9");
  EXPECT_EQ(tracker->valueFlags & 3, 3);
}

TEST_F(RValueControlBase, HelpListsTheUsageLinesThatApply)
{
  RLoggingValue value;
  RLoggingValue top;
  const struct
  {
    const char* name;
    RControlValue* control;
    const char* title;
    // The number of usage lines while text entry is allowed, then without it. An interval has a
    // text entry for each limit and so loses two lines (7 to 5), the others lose one.
    int32_t withText;
    int32_t withoutText;
  } cases[] = {
      {"Tracker", new RTracker(window.get(), "t", &value, false), "Tracker", 6, 5},
      {"Interval", new RTracker(window.get(), "i", &value, false, &top, false), "Interval tracker", 7, 5},
      {"Knob", new RKnob(window.get(), "k", &value, false), "Knob", 6, 5},
      {"Rotator", new RRotator(window.get(), "r", &value, false), "Knob", 6, 5},
      {"ValueButton", new RValueButton(window.get(), "v", &value, false), "Value button", 5, 4},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.control->HasHelpInfo());
    RXmlItem help;
    c.control->StoreHelpInfo(help);
    EXPECT_EQ(Utf8(help.GetAttribute(RString("controlname"), RString())), c.title);
    EXPECT_FALSE(help.GetAttribute(RString("control"), RString()).IsEmpty());
    EXPECT_EQ(help.GetSubItemCount(), c.withText);
    for (int32_t i = 0; i < help.GetSubItemCount(); ++i)
    {
      EXPECT_EQ(Utf8(help.GetSubItem(i)->name), "controlitem");
      EXPECT_NE(help.GetSubItem(i)->value.FindNoCase(RString("<control>")), -1);
    }
    // The lines that mention Shift belong to text entry, so none may be left once the bit is
    // cleared. A fresh item takes the second help, because the first already holds its lines.
    c.control->valueFlags &= uint8_t(~RControlValue::TextEntryAllowed);
    RXmlItem plain;
    c.control->StoreHelpInfo(plain);
    EXPECT_EQ(plain.GetSubItemCount(), c.withoutText);
    for (int32_t i = 0; i < plain.GetSubItemCount(); ++i)
      EXPECT_EQ(plain.GetSubItem(i)->value.FindNoCase(RString("Shift")), -1);
  }
}

TEST_F(RValueControlBase, TheKnobCaptionIsItsOwnCopy)
{
  RLoggingValue value;
  auto* knob = new RKnob(window.get(), "knob", &value, false);
  // Flags 8 here against 25 on the knob's caption: the knob changes the flags of its copy, and a
  // shared block would carry that change back to the caller's content.
  const RSharedContentData shared(RString("Gain"), 8);
  knob->SetCaption(shared);
  EXPECT_EQ(Utf8(knob->GetCaption().GetText()), "Gain");
  EXPECT_EQ(knob->GetCaption().GetTextFlags(), 25);
  EXPECT_EQ(shared.GetTextFlags(), 8);
  EXPECT_FALSE(knob->GetCaption().SharesBlockWith(shared));
}

// Fonts by index: bold is twice as large as every other.
class RFontedValueStyle : public RValueTestStyle
{
public:
  // Every index but bold gets the same font, so the measured height tells whether bold was asked
  // for.
  RFont* GetStdFont(int32_t index, RControl*, uint8_t) override { return index == StdFontBold ? bold : font; }
  RFont* bold = nullptr;
};

TEST_F(RValueControlBase, AKnobCaptionInTheNormalFontIsMeasuredBold)
{
  RFont normal;
  normal.LoadFromFile(RTestFontFile());
  normal.SetSize(-12, -12);
  RFont bold;
  bold.LoadFromFile(RTestFontFile());
  bold.SetSize(-24, -24);
  auto* fonted = new RFontedValueStyle;
  fonted->font = &normal;
  fonted->bold = &bold;
  fonted->Init(windows);
  window->SetStyle(fonted);
  // Without a value the text is empty, yet it still takes one line of the normal font, which is
  // the second term of the expected height.
  auto* knob = new RKnob(window.get(), "knob", nullptr, false);
  knob->SetCaption(RSharedContentData(RString("Gain"), 0));
  const struct
  {
    int32_t font;
    int32_t height;
  } cases[] = {{StdFontNormal, bold.GetLineHeight()}, {StdFontLarge1, normal.GetLineHeight()}};
  for (const auto& c : cases)
  {
    knob->font = c.font;
    int32_t w = 0;
    int32_t h = 0;
    knob->GetContentSize(w, h);
    // The caption above the (empty) value text in the normal font.
    EXPECT_EQ(h, c.height + normal.GetLineHeight()) << c.font;
    // Measuring with the bold font must not leave the control's own font index changed.
    EXPECT_EQ(knob->font, c.font);
  }
  // The window lets go of the style first, then the knob goes, and the style last, all before the
  // local fonts it points to are destroyed.
  window->SetStyle(nullptr);
  delete knob;
  delete fonted;
}

TEST_F(RValueControlBase, ThePictureShowsEveryKindInItsStates)
{
  RFont normal;
  normal.LoadFromFile(RTestFontFile());
  normal.SetSize(-12, -12);
  style->font = &normal;
  RLoggingValue a, b, c, d, e;
  a.Set01(0.25);
  b.Set01(0.6);
  d.Set01(0.8);
  auto* knob = new RKnob(window.get(), "knob", &a, false);
  knob->SetCaption(RSharedContentData(RString("Gain"), 0));
  knob->SetPosition(10, 30);
  knob->SetSize(150, 40);
  auto* rotator = new RRotator(window.get(), "rotator", &b, false);
  rotator->SetPosition(10, 80);
  rotator->SetSize(150, 40);
  auto* tracker = new RTracker(window.get(), "tracker", &c, false, &d, false);
  tracker->SetPosition(10, 130);
  tracker->SetSize(221, 30);
  auto* button = new RValueButton(window.get(), "button", &e, false);
  // Set on the value itself after the button was made, so the bar has to be painted from the value
  // as it is at paint time.
  e.Set01(0.5);
  button->SetPosition(10, 170);
  button->SetSize(200, 24);
  auto* stepped = new RValueButton(window.get(), "stepped", Steps(4, "Mode"), true);
  stepped->SetPosition(10, 200);
  stepped->SetSize(200, 24);
  auto* switcher = new RSwitcher(window.get(), "switcher", new RValueInt(RBinding<int>(3), 0, 9), true);
  switcher->SetPosition(10, 230);
  switcher->SetSize(200, 24);
  auto* selector = new RSelector(window.get(), "selector", Steps(3, "Band"), true);
  selector->SetPosition(10, 262);
  selector->SetSize(240, 24);
  selector->SetSelected(RBinding<int32_t>(1), false);
  window->ShowWindow();
  Pump();
  tracker->SetFocus();
  Pump();
  SaveWindowPicture(window->Handle(), "value-controls.png");

  // The value button's bar covers the left half of its client area at alpha 50.
  const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(window->Handle());
  // Only two pixels below the top: the row must cross bar and background alone, since a pixel of
  // text would upset the equalities below.
  const int32_t y = button->windowY + 2;
  const uint32_t left = image.At(button->windowX + 5, y);
  const uint32_t right = image.At(button->windowX + 190, y);
  EXPECT_NE(left, right);
  // Half of 200 pixels puts the bar's end near 100, so 95 must match the filled side and 105 the
  // empty one.
  EXPECT_EQ(image.At(button->windowX + 95, y), left);
  EXPECT_EQ(image.At(button->windowX + 105, y), right);
  // The font is a local of this test while the style belongs to the fixture, so the pointer is
  // cleared before the font is destroyed.
  style->font = nullptr;
}

}  // namespace

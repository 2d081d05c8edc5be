// The value controls driven by injected mouse, wheel and keys: what each input does to the
// value, the posted notifications, the text entry, the step menu and the pointer lock.

#include <cmath>

#include "ValueControlTestSupport.h"
#include "controls/value/RKnob.h"
#include "controls/value/RTracker.h"
#include "controls/value/RValueButton.h"

namespace {

using Driver = RWin32TestDriver;

// Runs value controls through tables of injected input and compares the outcome with each row.
// Make builds the control for a Kind, Apply plays one Input with its modifiers and clock steps,
// and the parameterized test checks the value, the logged steps, the notifications and the popups.
// Separate tests cover the pointer lock, the pressed look, a release outside the window and the
// cursor. Input positions are relative to the control and become screen positions just before they
// are injected. The controls share the fixture's logging values, except for the discrete buttons,
// which own theirs.
enum class Kind { Knob, Rotator, Tracker, IntervalTracker, ValueButton, SteppedButton, CyclingButton, WideButton };
enum class Do { Press, QuickPress, Release, Click, DoubleClick, Move, Wheel, Key };
constexpr uint8_t Ctrl = 1, Shift = 2, Alt = 4;

// One user action. The modifiers hold for this action alone, so a drag with Ctrl has to name Ctrl
// on the press and again on the move.
struct Input
{
  Do what;
  int32_t x = 0;
  int32_t y = 0;
  // Its meaning depends on the action; a move ignores it.
  int32_t arg = 0;  // button, wheel delta or key
  uint8_t mods = 0;
};
Input Press(int32_t x, int32_t y, int32_t button = Driver::Left, uint8_t mods = 0) { return {Do::Press, x, y, button, mods}; }
// A press soon after the last click: a double click.
Input QuickPress(int32_t x, int32_t y) { return {Do::QuickPress, x, y, Driver::Left, 0}; }
// Takes no modifiers: a drag begun with Ctrl is released without it.
Input Release(int32_t x, int32_t y, int32_t button = Driver::Left) { return {Do::Release, x, y, button, 0}; }
Input Click(int32_t x, int32_t y, int32_t button = Driver::Left, uint8_t mods = 0) { return {Do::Click, x, y, button, mods}; }
Input Double(int32_t x, int32_t y) { return {Do::DoubleClick, x, y, Driver::Left, 0}; }
Input Move(int32_t x, int32_t y, uint8_t mods = 0) { return {Do::Move, x, y, 0, mods}; }
// The pointer is always at 20, 20 of the control. A delta of 120 is one notch; on the knob a
// quarter notch of 30 still makes a whole step, so 120, -240 and 30 give 1, -2 and 1 and end where
// they began, at 50.
Input Wheel(int32_t delta, uint8_t mods = 0) { return {Do::Wheel, 20, 20, delta, mods}; }
// End and Home set the value without logging a step, while arrows log one each: End, Home, Up,
// Right, Left goes 100, 0, 0.25, 0.5, 0.25, with five notifications but three logged steps.
Input Key(int32_t vk, uint8_t mods = 0) { return {Do::Key, 0, 0, vk, mods}; }

// A row of the table. A fine step is 0.25, and a knob makes four of them per pixel: a drag up by
// 10 pixels logs 40 and takes 50 to 60. With Ctrl it makes one per pixel, so the same drag logs 10
// and ends at 52.5.
struct Case
{
  const char* name;
  Kind kind;
  std::vector<Input> inputs;
  // Stays empty where the value is set directly, as by a tracker's jump to the pointer or a reset,
  // and for discrete controls, whose own value keeps no such log.
  std::vector<int32_t> fineSteps;  // what the value was asked to step
  // For the discrete buttons this is the step index, not the value's position on a scale.
  double value;                    // the value afterwards
  // Escape during a drag counts as a change of its own: the knob goes to 60 and back to 50, two
  // notifications, and the release adds none.
  int32_t notifications;
  // The sign picks the expected title and limit, the magnitude the number of entries.
  int32_t textEntries = 0;         // text entries opened (the last one for the maximum: -1)
  int32_t menus = 0;               // step menus opened
  // NAN means that the top limit is not checked, and then maximumSteps is not looked at either.
  double maximum = NAN;            // the interval tracker's top limit afterwards
  std::vector<int32_t> maximumSteps = {};
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Knobs and rotators are 200 x 40 (a knob's dial is its left 40 pixels); trackers 221 x 40,
// with the track 0..200 and the value button at 201..220.
const Case cases[] = {
    {"KnobDragUpTenPixels", Kind::Knob, {Press(20, 20), Move(20, 10), Release(20, 20)}, {40}, 60, 1},
    {"KnobCtrlDragIsFine", Kind::Knob, {Press(20, 20, Driver::Left, Ctrl), Move(20, 10, Ctrl), Release(20, 20)}, {10}, 52.5, 1},
    {"KnobDragDown", Kind::Knob, {Press(20, 20), Move(20, 25), Release(20, 20)}, {-20}, 45, 1},
    {"KnobWheelNotches", Kind::Knob, {Wheel(120), Wheel(-240), Wheel(30)}, {1, -2, 1}, 50, 3},
    {"KnobRightPressResets", Kind::Knob, {Click(20, 20, Driver::Right)}, {}, 20, 1},
    {"KnobEndHomeAndArrows", Kind::Knob, {Key(VK_END), Key(VK_HOME), Key(VK_UP), Key(VK_RIGHT), Key(VK_LEFT)}, {1, 1, -1}, 0.25, 5},
    {"KnobEscapeRestoresDuringDrag", Kind::Knob, {Press(20, 20), Move(20, 10), Key(VK_ESCAPE), Release(20, 20)}, {40}, 50, 2},
    {"KnobBackspaceWithoutDragGoesOn", Kind::Knob, {Key(VK_BACK), Key(VK_ESCAPE)}, {}, 50, 0},
    {"KnobShiftClickTypesTheValue", Kind::Knob, {Click(20, 20, Driver::Left, Shift)}, {}, 50, 0, 1},
    {"KnobClickRightOfTheDialTypesTheValue", Kind::Knob, {Click(100, 20)}, {}, 50, 0, 1},
    {"KnobDoubleClickDragsAgain", Kind::Knob, {Click(20, 20), QuickPress(20, 20), Move(20, 19), Release(20, 20)}, {4}, 51, 1},
    {"RotatorDragsRightOfItsDial", Kind::Rotator, {Press(100, 20), Move(100, 15), Release(100, 20)}, {20}, 55, 1},
    {"RotatorShiftClickTypesTheValue", Kind::Rotator, {Click(100, 20, Driver::Left, Shift)}, {}, 50, 0, 1},
    {"TrackerPressJumpsAndFollows", Kind::Tracker, {Press(50, 20), Move(150, 30), Release(150, 20)}, {}, 75, 2},
    {"TrackerReleaseOutsideClampsToTheEnd", Kind::Tracker, {Press(50, 20), Move(300, 30), Release(300, 30)}, {}, 100, 2},
    {"TrackerRightPressResets", Kind::Tracker, {Click(50, 20, Driver::Right)}, {}, 20, 1},
    {"TrackerCtrlDragStepsPerPixel", Kind::Tracker, {Press(50, 20, Driver::Left, Ctrl), Move(50, 10, Ctrl), Release(50, 20)}, {10}, 52.5, 1},
    {"TrackerMiddleDragStepsPerPixel", Kind::Tracker, {Press(50, 20, Driver::Middle), Move(50, 30), Release(50, 20, Driver::Middle)}, {-10}, 47.5, 1},
    {"TrackerWheelStepsFourPerNotch", Kind::Tracker, {Wheel(120)}, {4}, 51, 1},
    {"TrackerValueButtonTypesTheValue", Kind::Tracker, {Click(210, 20)}, {}, 50, 0, 1},
    {"TrackerShiftClickTypesTheValue", Kind::Tracker, {Click(50, 20, Driver::Left, Shift)}, {}, 50, 0, 1},
    {"TrackerEscapeRestoresAJumpDrag", Kind::Tracker, {Press(150, 20), Key(VK_ESCAPE), Release(150, 20)}, {}, 50, 2},
    {"TrackerEndAndDown", Kind::Tracker, {Key(VK_END), Key(VK_DOWN)}, {-1}, 99.75, 2},
    {"IntervalRightPressDragsTheTop", Kind::IntervalTracker, {Press(150, 20, Driver::Right), Move(160, 20), Release(160, 20, Driver::Right)}, {}, 50, 2, 0, 0, 80},
    {"IntervalAltWheelStepsTheTop", Kind::IntervalTracker, {Wheel(120, Alt)}, {}, 50, 1, 0, 0, 71, {4}},
    {"IntervalAltEndSetsTheTop", Kind::IntervalTracker, {Key(VK_END, Alt), Key(VK_HOME)}, {}, 0, 2, 0, 0, 100},
    {"IntervalShiftRightClickTypesTheTop", Kind::IntervalTracker, {Click(50, 20, Driver::Right, Shift)}, {}, 50, 0, -1, 0, 70},
    {"ValueButtonDragsLikeAKnob", Kind::ValueButton, {Press(20, 20), Move(20, 10), Release(20, 20)}, {40}, 60, 1},
    {"ValueButtonEscapeKeepsTheDrag", Kind::ValueButton, {Press(20, 20), Move(20, 10), Key(VK_ESCAPE), Release(20, 20)}, {40}, 60, 1},
    {"ValueButtonDoubleClickTypesTheValue", Kind::ValueButton, {Double(20, 20)}, {}, 50, 0, 1},
    {"ValueButtonShiftClickTypesTheValue", Kind::ValueButton, {Click(20, 20, Driver::Left, Shift)}, {}, 50, 0, 1},
    {"SteppedButtonClickOpensTheMenu", Kind::SteppedButton, {Click(20, 20)}, {}, 2, 0, 0, 1},
    {"SteppedButtonRightClickResets", Kind::SteppedButton, {Click(20, 20, Driver::Right)}, {}, 0, 1},
    {"CyclingButtonClicksStepAround", Kind::CyclingButton, {Click(20, 20), Click(20, 20), Click(20, 20), Click(20, 20, Driver::Right)}, {}, 4, 4},
    {"CyclingButtonCtrlRightClickResets", Kind::CyclingButton, {Click(20, 20, Driver::Right, Ctrl)}, {}, 0, 1},
    {"WideButtonClickDragsWithoutMenu", Kind::WideButton, {Press(20, 20), Move(20, 18), Release(20, 20)}, {}, 12, 1},
};

// A discrete value 0..n-1 starting at 2 (default 0).
RValueInt* Stepped(int32_t n)
{
  // The upper limit is inclusive, so n steps have the indices 0 to n-1. With five steps, three
  // clicks on the cycling button go 3, 4, 0 and the right click goes back round to 4.
  auto* v = new RValueInt(RBinding<int>(2), 0, n - 1);
  // Differs from the start at 2, so that a reset can be seen.
  v->defaultValue = 0;
  return v;
}

class RValueControlInput : public RValueControlWindow, public ::testing::WithParamInterface<Case>
{
protected:
  // The continuous kinds get the fixture's values and do not own them; the discrete ones own a new
  // value. The test later tells the two apart by comparing the control's value pointer with the
  // fixture's.
  RControlValue* Make(Kind kind)
  {
    RControlValue* made = nullptr;
    switch (kind)
    {
    case Kind::Knob:
      made = new RKnob(window.get(), "knob", &value, false);
      break;
    case Kind::Rotator:
      made = new RRotator(window.get(), "rotator", &value, false);
      break;
    case Kind::Tracker:
      made = new RTracker(window.get(), "tracker", &value, false);
      break;
    case Kind::IntervalTracker:
      // The top starts at 70 above the lower value at 50, so a change of the wrong end shows up.
      top.Set01(0.7);
      made = new RTracker(window.get(), "tracker", &value, false, &top, false);
      break;
    case Kind::ValueButton:
      made = new RValueButton(window.get(), "button", &value, false);
      break;
    case Kind::SteppedButton:
      made = new RValueButton(window.get(), "button", Stepped(5), true);
      break;
    case Kind::CyclingButton:
      made = new RValueButton(window.get(), "button", Stepped(5), true);
      // This flag is all that separates the cycling button from the stepped one: with it a click
      // steps on instead of opening the menu.
      made->valueFlags |= RControlValue::KindBit6;
      break;
    case Kind::WideButton:
      // A hundred steps, where a click begins a drag instead of opening a menu. Two pixels up give
      // two steps, from 10 to 12.
      made = new RValueButton(window.get(), "button", new RValueInt(RBinding<int>(10), 0, 99), true);
      break;
    }
    // The width leaves a track of 200 pixels for a range of 100, half a unit per pixel: a press at
    // 50 gives 25 and a move to 150 gives 75.
    Place(made, kind == Kind::Tracker || kind == Kind::IntervalTracker ? 221 : 200, 40);
    return made;
  }
  // Sets only the keys named in mods, so the call that releases them needs the same mods as the
  // one that pressed them.
  static void SetMods(uint8_t mods, bool down)
  {
    if (mods & Ctrl)
      Driver::SetKeyState(VK_CONTROL, down);
    if (mods & Shift)
      Driver::SetKeyState(VK_SHIFT, down);
    if (mods & Alt)
      Driver::SetKeyState(VK_MENU, down);
  }
  void Apply(RControl* c, const Input& in)
  {
    // Converted for every input, but used only by the actions that press or release a button.
    const auto button = Driver::Button(in.arg);
    const int32_t sx = ScreenX(c, in.x);
    const int32_t sy = ScreenY(c, in.y);
    // Presses apart in time, so that only a double click is one.
    if (in.what == Do::Press || in.what == Do::Click)
      Driver::AdvanceClock(1000);
    // The keys go down before the action and come up only after the pump, so that the handling of
    // the action still finds them held.
    SetMods(in.mods, true);
    switch (in.what)
    {
    case Do::Press:
    // Differs from Press only in leaving the clock alone, which lets it pair with the click before
    // it.
    case Do::QuickPress:
      Driver::PressButton(button, sx, sy);
      break;
    case Do::Release:
      Driver::ReleaseButton(button, sx, sy);
      break;
    case Do::Click:
      Driver::Click(button, sx, sy);
      break;
    case Do::DoubleClick:
      Driver::Click(button, sx, sy);
      // The first click is handled completely before the second one follows 10 ms later.
      Pump();
      Driver::AdvanceClock(10);
      Driver::Click(button, sx, sy);
      break;
    case Do::Move:
      Driver::MoveMouse(sx, sy);
      break;
    case Do::Wheel:
      Driver::Wheel(in.arg, sx, sy);
      break;
    case Do::Key:
      Driver::KeyDown(in.arg);
      Driver::KeyUp(in.arg);
      break;
    }
    Pump();
    SetMods(in.mods, false);
  }

  RLoggingValue value;
  // The second value of the interval tracker. It logs its steps apart from the first, so a step
  // sent to the wrong end is caught.
  RLoggingValue top;
};

// Focus is set first because key inputs carry no position and go to the focused control. Counting
// starts after that, which keeps the setup out of the expected numbers.
TEST_P(RValueControlInput, ChangesTheValueAsTheUserAsks)
{
  const Case& c = GetParam();
  RControlValue* control = Make(c.kind);
  control->SetFocus();
  Pump();
  CountNotifications(control);
  for (const Input& in : c.inputs)
    Apply(control, in);
  // Notifications are posted, not delivered at once, so what is still waiting has to be dispatched
  // before the checks.
  REventProcessor::Global().DispatchEvents();

  EXPECT_EQ(value.steps, c.fineSteps);
  // A discrete value is compared by its index.
  if (control->value == &value)
    EXPECT_DOUBLE_EQ(value.GetValue(), c.value);
  else
    EXPECT_EQ(control->value->GetStepIndex(), int32_t(c.value));
  EXPECT_EQ(Notified(), c.notifications);
  EXPECT_EQ(int32_t(popups.textEntries.size()), std::abs(c.textEntries));
  if (!popups.textEntries.empty())
  {
    // Only the last entry opened is examined.
    EXPECT_EQ(popups.textEntries.back().maximum, c.textEntries < 0);
    EXPECT_EQ(popups.textEntries.back().title, c.textEntries < 0 ? "Enter new maximum value" : "Enter new value");
  }
  EXPECT_EQ(int32_t(popups.menuSizes.size()), c.menus);
  if (!std::isnan(c.maximum))
  {
    EXPECT_DOUBLE_EQ(top.GetValue(), c.maximum);
    EXPECT_EQ(top.steps, c.maximumSteps);
  }
  // Every drag has ended.
  EXPECT_EQ(control->valueFlags & (RControlValue::Dragging | (c.kind == Kind::Tracker ? RControlValue::KindBit5 : 0)), 0);
}

// The row's name becomes part of the test's name, so it must be unique and contain only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, RValueControlInput, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(RValueControlWindow, ADragPutsThePointerBackWhereTheSystemLetsIt)
{
  const struct
  {
    const char* name;
    // Whether the pointer can be put back. If it can, each move is followed by a return to the
    // press point.
    bool movesPointer;
    std::vector<int32_t> steps;  // after moves to 5 and to 10 pixels above the press
  } cases[] = {{"PointerLocked", true, {20, 40}}, {"TabletMode", false, {20, 20}}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    tablet->movesPointer = c.movesPointer;
    RLoggingValue value;
    auto* knob = new RKnob(window.get(), "knob", &value, false);
    Place(knob);
    Driver::AdvanceClock(1000);
    Driver::PressButton(Driver::Left, ScreenX(knob, 20), ScreenY(knob, 20));
    Pump();
    // Locked, the second move covers 10 pixels from the press and logs 40. Without the lock it
    // covers only the 5 pixels since the first move and logs 20 again.
    for (int32_t rise : {5, 10})
    {
      Driver::MoveMouse(ScreenX(knob, 20), ScreenY(knob, 20 - rise));
      Pump();
      POINT p{};
      GetCursorPos(&p);
      // The pointer is back at the press height when locked, and otherwise stays where the move
      // left it.
      EXPECT_EQ(p.y, ScreenY(knob, c.movesPointer ? 20 : 20 - rise));
    }
    Driver::ReleaseButton(Driver::Left, ScreenX(knob, 20), ScreenY(knob, 20));
    Pump();
    // Locked, every move counts from the press; otherwise from the last move. A release
    // back at the press point steps once more without the lock.
    std::vector<int32_t> expected = c.steps;
    // The last move ended 10 pixels above the press, so releasing at the press point is a move
    // down by 10 pixels: -40.
    if (!c.movesPointer)
      expected.push_back(-40);
    EXPECT_EQ(value.steps, expected);
    // The knob refers to a value that ends with this iteration.
    delete knob;
  }
}

// With no track there is no length to relate the pointer to. The press must still give a definite
// value, the start of the range, and the pressed look must come and go with the button.
TEST_F(RValueControlWindow, APressedTrackerIsDrawnClickedAndAZeroTrackGivesItsStart)
{
  RLoggingValue value;
  auto* tracker = new RTracker(window.get(), "tracker", &value, false);
  // The whole width is the value button: no track length.
  Place(tracker, RValueTestStyle::ButtonWidth + 1);
  Driver::AdvanceClock(1000);
  Driver::PressButton(Driver::Left, ScreenX(tracker, 0), ScreenY(tracker, 20));
  Pump();
  // The alpha byte is forced to full so that only the colours are compared.
  EXPECT_EQ(RWin32TestDriver::ReadWindowPixel(window->Handle(), tracker->windowX + 2, tracker->windowY + 2) | 0xFF000000u,
            Bgra(RTestStyle::ColorFor(ControlTypeTracker, RDrawStateEnabled | RDrawStateFocused | RDrawStateClicked)));
  EXPECT_DOUBLE_EQ(value.GetValue(), 0);
  Driver::ReleaseButton(Driver::Left, ScreenX(tracker, 0), ScreenY(tracker, 20));
  Pump();
  // The clicked state is gone while the focus remains.
  EXPECT_EQ(RWin32TestDriver::ReadWindowPixel(window->Handle(), tracker->windowX + 2, tracker->windowY + 2) | 0xFF000000u,
            Bgra(RTestStyle::ColorFor(ControlTypeTracker, RDrawStateEnabled | RDrawStateFocused)));
}

TEST_F(RValueControlWindow, ADragReleasedOutsideTheWindowEndsThere)
{
  RLoggingValue knobValue;
  RLoggingValue trackerValue;
  auto* knob = new RKnob(window.get(), "knob", &knobValue, false);
  auto* tracker = new RTracker(window.get(), "tracker", &trackerValue, false);
  Place(knob);
  tracker->SetPosition(20, 120);
  tracker->SetSize(221, 40);
  Pump();
  // The two pointers have different types, and the list needs a common one.
  for (RControlValue* control : {static_cast<RControlValue*>(knob), static_cast<RControlValue*>(tracker)})
  {
    SCOPED_TRACE(Utf8(control->GetName()));
    Driver::AdvanceClock(1000);
    Driver::PressButton(Driver::Left, ScreenX(control, 20), ScreenY(control, 20));
    Pump();
    // Out of the window, released there, then back over the control without a button.
    Driver::MoveMouse(ScreenX(control, 20), 50);
    Pump();
    Driver::ReleaseButton(Driver::Left, ScreenX(control, 20), 50);
    Pump();
    // Taken after the release as the reference. Whatever the drag did before does not matter here,
    // only that nothing follows.
    const double released = control->GetValue()->Get01();
    // Two moves to different points: a drag still alive would follow at least one of them and
    // change the value.
    Driver::MoveMouse(ScreenX(control, 150), ScreenY(control, 10));
    Pump();
    Driver::MoveMouse(ScreenX(control, 100), ScreenY(control, 30));
    Pump();
    EXPECT_DOUBLE_EQ(control->GetValue()->Get01(), released);
    // Both flags are tested for both controls, since a drag may be marked by either.
    EXPECT_EQ(control->valueFlags & (RControlValue::Dragging | RControlValue::KindBit5), 0);
  }
}

struct CursorCase
{
  const char* name;
  Kind kind;
  // The height is fixed at 20 in the test, so only the horizontal place varies.
  int32_t x;
  bool shift;
  // Set straight into the control's flags, without a press.
  bool dragging;
  bool textEntry;
  RStdCursor expected;
};


// The dial includes its edge: x 40 still shows the drag cursor, 41 the link. Where text entry is
// not allowed, Shift brings no link, but the cycling button keeps its link because a click there
// steps the value.
const CursorCase cursorCases[] = {
    {"KnobOverTheDial", Kind::Knob, 20, false, false, true, StdCursorArrowud},
    {"KnobRightOfTheDial", Kind::Knob, 41, false, false, true, StdCursorLink},
    {"KnobAtTheDialEdge", Kind::Knob, 40, false, false, true, StdCursorArrowud},
    {"KnobDraggingOverTheDial", Kind::Knob, 20, false, true, true, StdCursorHollow},
    {"KnobDraggingRightOfTheDial", Kind::Knob, 100, false, true, true, StdCursorLink},
    {"KnobWithoutTextEntry", Kind::Knob, 100, true, false, false, StdCursorArrowud},
    {"RotatorWithShift", Kind::Rotator, 20, true, false, true, StdCursorLink},
    {"RotatorPlain", Kind::Rotator, 100, false, false, true, StdCursorArrowud},
    {"TrackerOverItsValueButton", Kind::Tracker, 210, false, false, true, StdCursorLink},
    {"TrackerOverItsTrack", Kind::Tracker, 50, false, false, true, StdCursorArrow},
    {"TrackerFineDrag", Kind::Tracker, 50, false, true, true, StdCursorHollow},
    {"TrackerValueButtonWithoutTextEntry", Kind::Tracker, 210, true, false, false, StdCursorArrow},
    {"PlainValueButton", Kind::ValueButton, 20, false, false, true, StdCursorArrowud},
    {"PlainValueButtonWithShift", Kind::ValueButton, 20, true, false, true, StdCursorLink},
    {"SteppedValueButton", Kind::SteppedButton, 20, false, false, true, StdCursorLink},
    {"CyclingValueButton", Kind::CyclingButton, 20, false, false, false, StdCursorLink},
    {"WideValueButton", Kind::WideButton, 20, false, false, true, StdCursorArrowud},
};

// Uses the parameterized fixture for its Make, but is a plain test that runs once over its own
// table, so GetParam must not be called here.
TEST_F(RValueControlInput, TheCursorShowsWhatAClickWouldDo)
{
  for (const CursorCase& c : cursorCases)
  {
    SCOPED_TRACE(c.name);
    RControlValue* control = Make(c.kind);
    // Text entry is allowed unless this flag is cleared, so only the rows that forbid it touch the
    // flag.
    if (!c.textEntry)
      control->valueFlags &= uint8_t(~RControlValue::TextEntryAllowed);
    if (c.dragging)
      control->valueFlags |= RControlValue::Dragging;
    Driver::SetKeyState(VK_SHIFT, c.shift);
    RCursor* cursor = nullptr;
    EXPECT_EQ(control->GetCursorAt(c.x, 20, cursor), c.expected);
    // The key state outlives the case, and a Shift left down would change the cursors of the
    // following rows.
    Driver::SetKeyState(VK_SHIFT, false);
    delete control;
  }
}

}  // namespace

/*
 * Turns pointer, wheel and key input into changes of one value, or of two for an interval tracker,
 * and works out the width of the text box beside the track. A press starts either a jump drag,
 * marked by KindBit5, in which the value follows the pointer, or a relative drag, marked by
 * Dragging, in which vertical movement steps it; moves, releases and the cursor then go by these
 * flags. A press on the text sets neither, which lets the release open the text editor. Layout
 * stores each tracker's text width, and GetValueBoxWidth later compares the stored widths of
 * siblings.
 */
#include "controls/value/RTracker.h"

#include <algorithm>

#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RSynchronizerGuard.h"
#include "io/RXmlItem.h"
#include "styles/textured/RTexturedStyle.h"
#include "values/RValueControlSupport.h"
#include "windowing/control/RMeasuringDrawer.h"
#include "windowing/control/RStyle.h"

namespace
{
// A discrete value with at most this many steps has every step's text measured.
constexpr int32_t MostMeasuredSteps = 64;
// Space on either side of the text inside the value box, before the style's scale.
constexpr int32_t TextMargin = 5;
}  // namespace

RTracker::RTracker(RControl* parent, const RString& name, RValue* value, bool ownsValue, RValue* maxValue,
                   bool ownsMaxValue)
    : RControlValue(parent, name, value, ownsValue, maxValue, ownsMaxValue)
{
  // KindBit5 marks a running jump drag, so it starts cleared. KindBit6 turns on the text box;
  // without it IsOnText is false everywhere.
  valueFlags &= uint8_t(~(Dragging | KindBit5));
  valueFlags |= KindBit6;
  RTexturedStyle::SetValueButtonFlag(*this);
  hotTracking = true;
  InitKind(ControlTypeTracker);
}

void RTracker::GetContentSize(int32_t& w, int32_t& h)
{
  MeasureTexts();
  RControlValue::GetContentSize(w, h);
}

void RTracker::UpdateLayout()
{
  RControlValue::UpdateLayout();
  MeasureTexts();
}

// Stores the widest text plus its margins. The width is zeroed before the early return, so a
// tracker without a drawer or a value claims no box. Example: texts of 30 and 42 pixels with a
// scaled margin of 5 give 42 + 2 * 5 = 52.
void RTracker::MeasureTexts()
{
  RSynchronizationObjectGuard tree(TreeLock(), 0);
  RSynchronizerGuard own(contentLock);
  textWidth = 0;
  RMeasuringDrawer measuring(this);
  RDrawer* drawer = measuring.Get();
  if (!drawer || !value)
    return;
  int32_t widest = 0, w = 0, h = 0;
  GetContent().GetSize(*drawer, w, h);
  widest = w;
  // An interval tracker is measured by its current content alone. With a single value, 64 steps
  // are all measured, while 65 steps, or a count of 0, leave just the current text.
  const int32_t steps = maxValue ? 0 : value->GetStepCount();
  if (steps > 0 && steps <= MostMeasuredSteps)
    for (int32_t i = 0; i < steps; ++i)
    {
      RSharedContentData step = value->GetStepContent(i);
      step.SetTextFlags(ValueControlTextStyle);
      step.GetSize(*drawer, w, h);
      widest = std::max(widest, w);
    }
  RStyle* style = GetStyle();
  textWidth = widest > 0 ? widest + 2 * (style ? style->ScaleX(TextMargin) : TextMargin) : 0;
}

// Only visible trackers with the same x and width are compared, so a column shares one box width:
// stored widths of 52, 60 and 48 give 60 for all three. A sibling not yet measured contributes its
// initial 0.
int32_t RTracker::GetValueBoxWidth()
{
  RSynchronizationObjectGuard tree(TreeLock(), 0);
  int32_t widest = textWidth;
  if (parent)
    for (RControl* sibling : parent->children)
      if (auto* other = dynamic_cast<RTracker*>(sibling);
          other && other != this && other->visible && other->x == x && other->width == width)
        widest = std::max(widest, other->textWidth);
  return widest;
}

void RTracker::CancelMouseCapture()
{
  RControlValue::CancelMouseCapture();
  // Ends a jump drag as well; a flag left set would make later moves count as part of it.
  valueFlags &= uint8_t(~KindBit5);
}

bool RTracker::IsOnText(int32_t x, int32_t y)
{
  if (!(valueFlags & KindBit6))
    return false;
  RStyle* style = GetStyle();
  return style && RRectangleContains(style->GetTrackerValueButtonRectangle(this), x, y);
}

double RTracker::PointerPosition(const RSystemEvent& event)
{
  RStyle* style = GetStyle();
  // Without a style there is no track to measure against, and the position falls back to 0.0.
  return style ? style->TrackerPositionToValue(this, LocalX(event)) : 0.0;
}

void RTracker::StartRelativeDrag(const RSystemEvent& event)
{
  // The point from which MouseMove measures the next vertical movement.
  lastX = LocalX(event);
  lastY = LocalY(event);
  valueFlags |= Dragging;
}

int32_t RTracker::ProcessEvent(RSystemEvent* event)
{
  // Alt picks the top limit only if there is one; on a tracker with a single value it has no
  // effect and target stays that value.
  const bool second = (event->state & RSystemEvent::Alt) && maxValue;
  const bool ctrl = (event->state & RSystemEvent::Ctrl) != 0;
  // Worked out anew for each event, so a release is judged by Shift and the pointer's place at
  // that moment, not at the press.
  const bool textEntry = (valueFlags & TextEntryAllowed) &&
                         ((event->state & RSystemEvent::Shift) || IsOnText(LocalX(*event), LocalY(*event)));
  RValue* target = second ? maxValue : value;
  switch (event->type)
  {
  case RSystemEvent::LeftButtonDown:
  case RSystemEvent::LeftDoubleClick:
    savedPosition = target ? target->Get01() : 0.0;
    restoreSecond = second;
    if (ctrl)
      StartRelativeDrag(*event);
    else if (!textEntry)
    {
      // The flag makes the following moves continue the jump. A press that counts as text entry
      // sets no flag, and LeftButtonUp takes that as a click on the text.
      valueFlags |= KindBit5;
      SetNormalizedValue(PointerPosition(*event), false);
    }
    return 1;
  case RSystemEvent::RightButtonDown:
    savedPosition = target ? target->Get01() : 0.0;
    restoreSecond = second;
    if (ctrl)
      StartRelativeDrag(*event);
    else if (textEntry)
    {
    }
    else if (!maxValue)
      ResetToDefault();
    else
    {
      // This jump drag moves the top limit with or without Alt, so the position saved from target
      // above is replaced by the top limit's own.
      savedPosition = maxValue->Get01();
      restoreSecond = true;
      valueFlags |= KindBit5;
      SetNormalizedValue(PointerPosition(*event), true);
    }
    return 1;
  case RSystemEvent::MiddleButtonDown:
    savedPosition = target ? target->Get01() : 0.0;
    restoreSecond = second;
    StartRelativeDrag(*event);
    return 1;
  case RSystemEvent::MouseMove:
    if (EndLostDrag(*event))
    {
      // The jump flag has to go together with the lost drag; the move itself is then left to
      // RControl.
      valueFlags &= uint8_t(~KindBit5);
      break;
    }
    if (valueFlags & Dragging)
    {
      // Upward movement is positive: with lastY at 100 and the pointer at 97, StepValue gets 3.
      StepValue(lastY - LocalY(*event), second);
      LockPointer(LocalX(*event), LocalY(*event));
      return 1;
    }
    if (valueFlags & KindBit5)
    {
      // The button still held decides which limit follows the pointer; the left one wins if both
      // are down.
      if (leftPressed)
        SetNormalizedValue(PointerPosition(*event), false);
      else if (rightPressed && maxValue)
        SetNormalizedValue(PointerPosition(*event), true);
      return 1;
    }
    break;
  case RSystemEvent::MouseWheel:
    // One wheel step counts as four value steps, so 2 wheel steps pass 8.
    StepValue(4 * event->GetWheelSteps(), second);
    return 1;
  case RSystemEvent::LeftButtonUp:
    if (!leftPressed)
      break;
    // A jump drag ends without opening the editor, even if the pointer is over the text by now.
    // The editor needs a click that started no drag of either kind.
    if (valueFlags & KindBit5)
      valueFlags &= uint8_t(~(Dragging | KindBit5));
    else if (!(valueFlags & Dragging) && textEntry)
      EditValueText(false);
    valueFlags &= uint8_t(~Dragging);
    return 1;
  case RSystemEvent::RightButtonUp:
    if (!rightPressed)
      break;
    // With a single value the right button opens no editor, and its release goes on to RControl.
    if (!maxValue)
    {
      // A fine drag with the right button ends here too.
      valueFlags &= uint8_t(~Dragging);
      break;
    }
    if (valueFlags & KindBit5)
      valueFlags &= uint8_t(~(Dragging | KindBit5));
    else if (!(valueFlags & Dragging) && textEntry)
      EditValueText(true);
    valueFlags &= uint8_t(~Dragging);
    return 1;
  case RSystemEvent::MiddleButtonUp:
    valueFlags &= uint8_t(~Dragging);
    return 1;
  case RSystemEvent::KeyDown:
    switch (event->keyCode)
    {
    case 8:
    case 27:
      // Backspace (8) and Escape (27) cancel a running drag and otherwise pass to RControl.
      // restoreSecond tells which limit savedPosition was read from.
      if (!(valueFlags & (Dragging | KindBit5)))
        break;
      RestoreSavedPosition(restoreSecond);
      return 1;
    default:
      if (ProcessValueKey(event->keyCode, second))
        return 1;
      break;
    }
    break;
  case RSystemEvent::KeyUp:
    switch (event->keyCode)
    {
    case 8:
    case 27:
      if (valueFlags & Dragging)
        return 1;
      break;
    default:
      if (IsValueKey(event->keyCode))
        return 1;
      break;
    }
    break;
  default:
    break;
  }
  return RControl::ProcessEvent(event);
}

RStdCursor RTracker::GetCursorAt(int32_t x, int32_t y, RCursor*& cursor)
{
  // Tested before the drag flags, so the link cursor wins over the drag cursors while Shift is
  // held or the pointer is on the text.
  if ((valueFlags & TextEntryAllowed) && (IsShiftDown() || IsOnText(x, y)))
    return StdCursorLink;
  if (valueFlags & Dragging)
    return StdCursorHollow;
  if (valueFlags & KindBit5)
    return StdCursorArrow;
  return RControl::GetCursorAt(x, y, cursor);
}

void RTracker::StoreHelpInfo(RXmlItem& item)
{
  RControl::StoreHelpInfo(item);
  const bool text = (valueFlags & TextEntryAllowed) != 0;
  const char* description =
      "Tracker (also known an slider) is an alternative to common knob control. However the tracker is typically "
      "quite small, easy to use and capable of quite high precision and in most cases provides immediate text or "
      "similar representation of value you are editing.";
  // The two kinds need separate help, because the right button resets a single value but sets the
  // top limit of an interval.
  if (!maxValue)
  {
    SetHelpTitle(item, "Tracker", description);
    AddHelpLine(item, HelpClickDrag);
    AddHelpLine(item, HelpRightDefault);
    AddHelpLine(item, HelpFine);
    AddHelpLine(item, HelpHomeEnd);
    AddHelpLine(item, HelpRestore);
    if (text)
      AddHelpLine(item, HelpShiftText);
    return;
  }
  SetHelpTitle(item, "Interval tracker", description);
  AddHelpLine(item, "<control>Click/drag using left mouse button</control> to change the bottom limit.");
  if (text)
    AddHelpLine(item, "<control>Shift + left mouse button</control> lets you edit the bottom value as text.");
  AddHelpLine(item, "<control>Click/drag using right mouse button</control> to change the top limit.");
  if (text)
    AddHelpLine(item, "<control>Shift + right mouse button</control> lets you edit the top value as text.");
  AddHelpLine(item,
              "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle "
              "mouse button</control> or using <control>left mouse button while holding Ctrl</control> modifies the "
              "bottom limit more accurately.");
  AddHelpLine(item, HelpRestore);
  AddHelpLine(item,
              "<control>Home key</control> configures minimal possible value, conversely <control>End key</control> "
              "setups maximal one to the bottom limit. Hold <control>Alt key</control> to apply remarked tasks to the "
              "top limit.");
}

/*
 * Holds one value, or a pair forming an interval, and turns mouse, wheel, keyboard, typed text and
 * menu choices into changes of it. Input arrives through ProcessRotaryEvent, ProcessRelativeDrag
 * or ProcessValueKey, moves on to an operation such as StepValue or SetNormalizedValue, and ends
 * in Changed, which rebuilds the shown text and then posts the notification. Text and bar position
 * are cached by Invalidate, so Paint never asks the value itself for its position. Where both
 * locks are needed the tree lock comes first and the content lock second; the tree lock is taken
 * with 1 for changes and with 0 for reads.
 */
#include "controls/value/RControlValue.h"

#include "controls/RHelpText.h"

#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RSynchronizerGuard.h"
#include "foundation/RTranslate.h"
#include "graphics/drawer/RDrawer.h"
#include "io/RXmlItem.h"
#include "values/RValueControlSupport.h"
#include "values/RValueCreator.h"
#include "windowing/win32/RWindowSystem.h"

RValuePopupHooks RControlValue::popupHooks;

RControlValue::RControlValue(RControl* parent, const RString& name, RValue* value, bool ownsValue,
                             RValue* maxValue, bool ownsMaxValue)
    : RControlContent(parent, name, RSharedContentData()),
      value(value),
      maxValue(maxValue),
      valueFlags(uint8_t(MenuAllowed | TextEntryAllowed | (ownsValue ? OwnsValue : 0) |
                         (ownsMaxValue ? OwnsMaxValue : 0)))
{
  // The call is qualified because a derived class is not yet constructed here: a virtual call
  // would stop at this class anyway. With no value the content stays as the empty data given to
  // the base.
  if (value)
    RControlValue::Invalidate();
}

RControlValue::~RControlValue()
{
  // Popups go only while their replace flag is set and IsAlive still knows them; a dialog or menu
  // may have closed and been destroyed earlier, which leaves the stored pointer stale.
  DeleteOwnedValues();
  if (replaceTextEntry && textEntry && RControl::IsAlive(textEntry))
    delete textEntry;
  if (replaceValueMenu && valueMenu && RControl::IsAlive(valueMenu))
    delete valueMenu;
}

void RControlValue::DeleteOwnedValues()
{
  // Only values whose ownership bit is set are deleted; a borrowed value belongs to the caller and
  // is merely forgotten. Clearing pointers and bits together makes a second call do nothing.
  if (valueFlags & OwnsValue)
    delete value;
  if (valueFlags & OwnsMaxValue)
    delete maxValue;
  value = maxValue = nullptr;
  valueFlags &= uint8_t(~(OwnsValue | OwnsMaxValue));
}

void RControlValue::LoadFromXml(RXmlItem& item)
{
  RControlContent::LoadFromXml(item);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RXmlItem* valueItem = item.FindSubItem(RString("value"));
  RXmlItem* maxItem = item.FindSubItem(RString("maxvalue"));
  if (valueItem)
  {
    // The new value is made before the old one goes. A borrowed old value is not deleted, just
    // replaced, and the ownership bit is set afterwards because the new one always belongs to the
    // control.
    RValue* made = CreateValueFromDefinition(*valueItem);
    if (valueFlags & OwnsValue)
      delete value;
    value = made;
    valueFlags |= OwnsValue;
  }
  if (maxItem)
  {
    RValue* made = CreateValueFromDefinition(*maxItem);
    if (valueFlags & OwnsMaxValue)
      delete maxValue;
    maxValue = made;
    valueFlags |= OwnsMaxValue;
  }
  // One rebuild after both replacements, so the text is never made from a new value paired with an
  // old maximum.
  Invalidate();
}

void RControlValue::UpdateLayout()
{
  RControl::UpdateLayout();
  Invalidate();
}

void RControlValue::Paint(RDrawer& drawer)
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    if (barAlpha != 0 && value && clientRect.x2 >= clientRect.x1)
    {
      RColor colour = drawer.GetStdColor(1);
      colour.alpha = ValueBarAlpha(colour.alpha, barAlpha);
      double position;
      {
        // The content lock is held just long enough to copy the position that Invalidate stored
        // along with the text, not while the rectangle is filled.
        RSynchronizerGuard own(contentLock);
        position = shownPosition;
      }
      // The position becomes a pixel column between the client edges; when it does not get past
      // the left edge there is nothing to fill.
      const int32_t end = ValueBarEnd(position, clientRect.x1, clientRect.x2);
      if (end > clientRect.x1)
        drawer.FillRectangle(RRectangle{clientRect.x1, clientRect.y1, end, clientRect.y2}, colour,
                             ColorOpAlphablend);
    }
  }
  // The text is drawn after the bar so that it lies on top. The tree lock is taken before the
  // content lock, the same order as in Invalidate; reversing it in one place could deadlock two
  // threads.
  RSynchronizationObjectGuard tree(TreeLock(), 0);
  RSynchronizerGuard own(contentLock);
  GetContent().DrawFitting(drawer, GetInnerRect());
}

void RControlValue::Invalidate()
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    RSynchronizerGuard own(contentLock);
    // Text and bar position change under one hold of the content lock, so a painter cannot pick up
    // the text of one value with the bar of another.
    UpdateValueControlContent(content, value, maxValue);
    shownPosition = value ? value->Get01() : 0.0;
  }
  // The repaint request follows once both guards of the block above are released.
  RControl::Invalidate();
}

bool RControlValue::StoreState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  const bool base = RControl::StoreState(item);
  // With a value the result is that of StoreValueState alone; the base result counts only for a
  // control without one.
  return value ? StoreValueState(value, maxValue, item) : base;
}

void RControlValue::LoadState(RXmlItem& item)
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    RControl::LoadState(item);
    LoadValueState(value, maxValue, item);
    Invalidate();
  }
  // Sent after the block has released its guard, so handlers do not run under the lock taken here.
  // Unlike the value operations, loading sends OnChange directly and does so even when the loaded
  // state equals the old one.
  OnChange.Send(ROnNotifyParams{nullptr, this});
}

void RControlValue::CancelMouseCapture()
{
  // The value stays where the drag left it; savedPosition is not written back.
  RControlContent::CancelMouseCapture();
  valueFlags &= uint8_t(~Dragging);
}

bool RControlValue::EndLostDrag(const RSystemEvent& event)
{
  constexpr uint8_t buttons = RSystemEvent::LeftButton | RSystemEvent::MiddleButton | RSystemEvent::RightButton;
  // The mask ignores modifier keys, so a move with only Ctrl held still counts as having no button
  // down. Besides a running drag, KindBit5 alone is enough to get through, since such a control
  // can have pressed flags to clear without the Dragging bit.
  if (event.type != RSystemEvent::MouseMove || (event.state & buttons) || !(valueFlags & (Dragging | KindBit5)))
    return false;
  valueFlags &= uint8_t(~Dragging);
  leftPressed = middlePressed = rightPressed = false;
  return true;
}

void RControlValue::Changed()
{
  Invalidate();
  PostNotify();
}

bool RControlValue::StepValue(int32_t count, bool second)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!value || count == 0)
    return false;
  // Asking for the second value on a control that has no maximum falls back to the main value. The
  // same choice is made in SetNormalizedValue and RestoreSavedPosition.
  RValue* target = second && maxValue ? maxValue : value;
  if (!target->AddSmallSteps(count))
    return false;
  // Reached only when the value really moved, so a step against a limit posts no notification.
  // Changed takes the tree lock again through Invalidate while it is held here, so that lock must
  // allow re-entry by its owner.
  Changed();
  return true;
}

// Input is clamped before it reaches the value: -0.2 becomes 0 and 1.3 becomes 1. The test is
// written as a negated comparison because NaN fails every comparison; a plain "x < 0.0" would let
// it through.
bool RControlValue::SetNormalizedValue(double x, bool second)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!value)
    return false;
  // A position that is no number (a zero-length track) counts as the start.
  if (!(x >= 0.0))
    x = 0.0;
  else if (x > 1.0)
    x = 1.0;
  RValue* target = second && maxValue ? maxValue : value;
  if (!target->Set01(x))
    return false;
  Changed();
  return true;
}

bool RControlValue::ResetToDefault()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!value)
    return false;
  bool changed = value->SetDefault();
  // SetDefault stands before the "||" on purpose: the other way round, a change of the first value
  // would skip resetting the maximum. Both resets share one notification.
  if (maxValue)
    changed = maxValue->SetDefault() || changed;
  if (changed)
    Changed();
  return changed;
}

double RControlValue::GetDrawnPosition(bool second)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  // There is no fallback here, unlike in the changing operations: a missing maximum gives position
  // 0, not the main value's position.
  RValue* target = second ? maxValue : value;
  const double p = target ? target->Get01() : 0.0;
  return p >= 0.0 ? (p > 1.0 ? 1.0 : p) : 0.0;
}

bool RControlValue::GetDrawnRange(double& low, double& high)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  if (!value)
  {
    low = high = 0.0;
    return false;
  }
  // A single value fills its track from the start; an interval between its two limits.
  low = maxValue ? GetDrawnPosition(false) : 0.0;
  // A single value at 0.3 gives the range 0 to 0.3; an interval with limits 0.2 and 0.7 gives 0.2
  // to 0.7.
  high = GetDrawnPosition(maxValue != nullptr);
  return true;
}

bool RControlValue::IsDiscrete()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  // An interval is never discrete, whatever its steps, which also keeps ShowValueMenu from
  // offering it a menu.
  return value && !maxValue && value->GetStepCount() > 0;
}

bool RControlValue::CycleStep(int32_t delta)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!value)
    return false;
  // The index is compared before and after, so a cycle that ends on the step it began with reports
  // no change and posts nothing.
  const int32_t before = value->GetStepIndex();
  if (!CycleValueStep(value, maxValue, delta) || value->GetStepIndex() == before)
    return false;
  Changed();
  return true;
}

void RControlValue::RestoreSavedPosition(bool second)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RValue* target = second && maxValue ? maxValue : value;
  if (!target)
    return;
  // The result of Set01 is not looked at: the rebuild and the notification follow even when the
  // value already stood at the saved position.
  target->Set01(savedPosition);
  Changed();
}

void RControlValue::StartDrag(const RSystemEvent& event)
{
  // Stores what the later moves need: the point they are measured from and the position that
  // Escape or Backspace brings back. The saved position is that of the main value.
  lastX = LocalX(event);
  lastY = LocalY(event);
  savedPosition = value ? value->Get01() : 0.0;
  valueFlags |= Dragging;
}

void RControlValue::LockPointer(int32_t x, int32_t y)
{
  RWindowSystem* system = GetWindowSystem();
  // Adding windowX and windowY undoes LocalX and LocalY. When the pointer is put back, lastX and
  // lastY stay as they are and the next move is again measured from the press point, so the screen
  // edge does not limit the drag. Otherwise the reference must follow the pointer, or the same
  // distance would be counted again with each move.
  const bool moved = system && window->hasNativeWindow &&
                     system->SetCursorPosition(window, RPoint2D{lastX + windowX, lastY + windowY});
  if (!moved)
  {
    lastX = x;
    lastY = y;
  }
}

void RControlValue::ReplaceTextEntry(RControl* dialog)
{
  // Comparing with the new dialog keeps it from being deleted just before it is stored. With the
  // replace flag at zero the earlier dialog is left alone and only the pointer changes hands.
  if (replaceTextEntry && textEntry && textEntry != dialog && RControl::IsAlive(textEntry))
    delete textEntry;
  textEntry = dialog;
}

void RControlValue::ReplaceValueMenu(RControl* menu)
{
  if (replaceValueMenu && valueMenu && valueMenu != menu && RControl::IsAlive(valueMenu))
    delete valueMenu;
  valueMenu = menu;
}

void RControlValue::EditValueText(bool maximum)
{
  RValue* target = maximum ? maxValue : value;
  if (!target || !popupHooks.openTextEntry)
    return;
  const RSharedContentData title(Translate(RString(maximum ? "Enter new maximum value" : "Enter new value")),
                                 RValue::ContentTextStyle);
  // At most one text entry per control: the earlier one goes before the new one opens.
  ReplaceTextEntry(nullptr);
  // The entry opens with the value's display text and its own character filter. The typed text
  // comes back later through OnValueTextEntered or OnMaxValueTextEntered.
  ReplaceTextEntry(popupHooks.openTextEntry(*this, title, target->GetDisplayText(), target->GetCharFilter(), maximum));
}

int32_t RControlValue::OnValueTextEntered(ROnStringParams* params)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!value)
    return 0;
  value->SetValueText(params->text);
  // Runs for any entered text, even one that leaves the value as it was, so a notification follows
  // each entry.
  Changed();
  return 0;
}

int32_t RControlValue::OnMaxValueTextEntered(ROnStringParams* params)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!maxValue)
    return 0;
  maxValue->SetValueText(params->text);
  Changed();
  return 0;
}

void RControlValue::ShowValueMenu()
{
  if (!(valueFlags & MenuAllowed) || !IsDiscrete())
    return;
  std::vector<RSharedContentData> steps;
  RList<RString> keys;
  {
    // Step contents and keys are collected under the lock, which is released before a hook runs;
    // the grouped window is modal and would otherwise hold the lock for as long as it is open.
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    const int32_t n = value->GetStepCount();
    steps.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i)
    {
      steps.push_back(value->GetStepContent(i));
      keys.Add(ValueStepKey(steps.back().GetText()));
    }
  }
  if (ValueStepsAreGrouped(keys))
  {
    if (!popupHooks.showGroupedSteps)
      return;
    // Results are step indices shifted by 100, which keeps them apart from other window results.
    // With 30 steps, 107 chooses step 7, while 130 is past the end and 2 is below the range, so
    // both are ignored.
    const int32_t result = popupHooks.showGroupedSteps(*this, steps, GroupValueSteps(keys));
    if (result >= 100 && result - 100 < int32_t(steps.size()))
      ApplyChosenStep(result - 100);
    return;
  }
  if (!popupHooks.openStepMenu)
    return;
  ReplaceValueMenu(nullptr);
  // This menu is modeless: the call returns at once and the choice arrives later in
  // OnValueMenuClosed.
  ReplaceValueMenu(popupHooks.openStepMenu(*this, steps));
}

int32_t RControlValue::OnValueMenuClosed(ROnNotifyParams* params)
{
  // A sender that is null or not a control falls back to the stored menu. Without a menu or a hook
  // to ask, -1 is passed on, which ApplyChosenStep ignores.
  RControl* menu = dynamic_cast<RControl*>(params->sender);
  if (!menu)
    menu = valueMenu;
  ApplyChosenStep(menu && popupHooks.chosenMenuItem ? popupHooks.chosenMenuItem(menu) : -1);
  return 0;
}

void RControlValue::ApplyChosenStep(int32_t index)
{
  if (index < 0)
    return;
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!value)
    return;
  // The new index is not compared with the current one, so choosing the step already set notifies
  // as well.
  value->SetStepIndex(index);
  PostNotify();
  Redraw();
}

RString ValueStepKey(const RString& text)
{
  // The empty check must come before At(0). "Sine 2" gives "Sine", "Saw" gives "Saw", and "12 dB"
  // gives an empty key because it starts with a digit.
  if (text.IsEmpty())
    return RString();
  const char16_t first = text.At(0);
  if (!((first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z')))
    return RString();
  const int32_t space = text.Find(u' ');
  return space < 0 ? text : text.Mid(0, space);
}

bool ValueStepsAreGrouped(const RList<RString>& keys)
{
  const int32_t n = keys.GetCount();
  if (n < 20)
    return false;
  int32_t run = 1;
  for (int32_t i = 1; i < n; ++i)
  {
    // Counts equal neighbours without regard to case. An empty key sets the run back to 1, so
    // steps named by numbers never form a group, however many there are.
    run = !keys[i].IsEmpty() && RString::CompareNoCase(keys[i], keys[i - 1]) == 0 ? run + 1 : 1;
    if (run >= 5)
      return true;
  }
  return false;
}

// Steps that belong to no run share a column instead of getting one each. Keys A, A, B, C, D, D
// give 0, 2, 4: B starts a column because the run of A ended, C joins it because run is then 0 and
// D differs from it, and D starts another because its neighbour matches.
RList<int32_t> GroupValueSteps(const RList<RString>& keys)
{
  RList<int32_t> starts;
  const int32_t n = keys.GetCount();
  if (n == 0)
    return starts;
  starts.Add(0);
  int32_t run = 1;
  for (int32_t j = 1; j < n; ++j)
  {
    if (!keys[j].IsEmpty() && RString::CompareNoCase(keys[j], keys[j - 1]) == 0)
    {
      ++run;
      continue;
    }
    // Two empty keys count as equal when a group starts.
    const bool groupStarts = j != n - 1 && RString::CompareNoCase(keys[j], keys[j + 1]) == 0;
    if (run > 0 || groupStarts)
      starts.Add(j);
    run = 0;
  }
  return starts;
}

void RControlValue::InitKind(RControlType kind)
{
  controlType = kind;
  layoutRatioY = 0;
  ApplyDefaultSize();
}

int32_t RControlValue::ProcessRelativeDrag(RSystemEvent* event, bool restoreKeys)
{
  const bool dragging = (valueFlags & Dragging) != 0;
  switch (event->type)
  {
  case RSystemEvent::MouseMove:
  {
    if (!dragging || EndLostDrag(*event))
      return -1;
    const int32_t x = LocalX(*event);
    const int32_t y = LocalY(*event);
    // Upward movement raises the value, as y grows downward. From lastY 100 to y 97 the value
    // moves by 12 small steps, or by 3 with Ctrl or the middle button held.
    const int32_t factor = (event->state & RSystemEvent::Ctrl) || middlePressed ? 1 : 4;
    StepValue(factor * (lastY - y), false);
    // Must follow StepValue, which still needs the old lastY.
    LockPointer(x, y);
    return 1;
  }
  case RSystemEvent::MouseWheel:
    StepValue(event->GetWheelSteps(), false);
    return 1;
  case RSystemEvent::KeyDown:
    switch (event->keyCode)
    {
    case 8:
    case 27:
      if (!restoreKeys || !dragging)
        return -1;
      // Restoring does not end the drag: Dragging stays set and the next move goes on from the
      // restored position.
      RestoreSavedPosition(false);
      return 1;
    default:
      return ProcessValueKey(event->keyCode, false) ? 1 : -1;
    }
  // Releases are claimed under the same conditions as their presses, so the base class does not
  // see half of a key stroke.
  case RSystemEvent::KeyUp:
    switch (event->keyCode)
    {
    case 8:
    case 27:
      return restoreKeys && dragging ? 1 : -1;
    default:
      return IsValueKey(event->keyCode) ? 1 : -1;
    }
  default:
    return -1;
  }
}

bool RControlValue::ProcessValueKey(int32_t keyCode, bool second)
{
  // True means that the key is one of these, not that the value moved; End at the maximum is still
  // consumed. The codes handled here must match the range in IsValueKey, which decides about the
  // releases.
  switch (keyCode)
  {
  case 35:
    SetNormalizedValue(1.0, second);
    return true;
  case 36:
    SetNormalizedValue(0.0, second);
    return true;
  case 37:
  case 40:
    StepValue(-1, second);
    return true;
  case 38:
  case 39:
    StepValue(1, second);
    return true;
  default:
    return false;
  }
}

void RControlValue::SetHelpTitle(RXmlItem& item, const char* name, const char* description)
{
  RSetHelpTitle(item, name, description);
}

void RControlValue::AddHelpLine(RXmlItem& item, const char* line)
{
  RAddHelpLine(item, line);
}

const char* const RControlValue::HelpClickDrag =
    "<control>Click/drag using left mouse button</control> to change the value.";
const char* const RControlValue::HelpRightDefault = "<control>Right mouse button</control> selects default value.";
const char* const RControlValue::HelpFine =
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
    "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the value more "
    "accurately.";
const char* const RControlValue::HelpHomeEnd =
    "<control>Home key</control> configures minimal possible value, conversely <control>end key</control> setups "
    "a maximal one.";
const char* const RControlValue::HelpRestore =
    "<control>Esc or Backspace keys</control> restore the original value when hit during dragging.";
// Kept apart from the other lines because it is added only to controls that allow text entry.
const char* const RControlValue::HelpShiftText =
    "<control>Shift + left mouse button</control> lets you edit the value as text.";

int32_t RControlValue::ProcessRotaryEvent(RSystemEvent* event, bool onText)
{
  const bool shift = (event->state & RSystemEvent::Shift) != 0;
  // This local flag hides the member textEntry, the dialog pointer. It is worked out anew for each
  // event, so press and release are judged separately by Shift and pointer position.
  const bool textEntry = (valueFlags & TextEntryAllowed) && (shift || onText);
  switch (event->type)
  {
  case RSystemEvent::LeftButtonDown:
  case RSystemEvent::LeftDoubleClick:
    // With text entry the release opens it.
    if (!textEntry)
      StartDrag(*event);
    return 1;
  case RSystemEvent::RightButtonDown:
    ResetToDefault();
    return 1;
  case RSystemEvent::LeftButtonUp:
    // A release without a press held by this control goes to the base class.
    if (!leftPressed)
      break;
    // A press that began a drag never opens the entry, even if Shift is down at the release;
    // Dragging must therefore be tested before it is cleared below.
    if (!(valueFlags & Dragging) && textEntry)
      EditValueText(false);
    valueFlags &= uint8_t(~Dragging);
    return 1;
  default:
  {
    const int32_t taken = ProcessRelativeDrag(event, true);
    if (taken >= 0)
      return taken;
    break;
  }
  }
  return RControl::ProcessEvent(event);
}

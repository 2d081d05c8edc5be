/*
 * Lets a small field change its value in one of three ways, chosen by flags: a vertical drag, a
 * step menu (KindBit5) or cycling through the steps by clicks (KindBit6). The constructor picks
 * the menu for a short list of steps, and ProcessEvent and GetCursorAt follow the flags. Input
 * without a case of its own goes to ProcessRelativeDrag first and to RControl after that.
 */
#include "controls/value/RValueButton.h"

#include "io/RXmlItem.h"

RValueButton::RValueButton(RControl* parent, const RString& name, RValue* value, bool ownsValue)
    : RControlValue(parent, name, value, ownsValue)
{
  valueFlags &= uint8_t(~(Dragging | KindBit5));
  // A null value counts as 0 steps and leaves KindBit5 clear. 19 steps set the flag, 20 do not.
  const int32_t steps = value ? value->GetStepCount() : 0;
  if (steps > 0 && steps < 20)
    valueFlags |= KindBit5;
  barAlpha = 50;
  hotTracking = true;
  InitKind(ControlTypeEdit);
}

int32_t RValueButton::ProcessEvent(RSystemEvent* event)
{
  const bool ctrl = (event->state & RSystemEvent::Ctrl) != 0;
  const bool shiftText = (valueFlags & TextEntryAllowed) && (event->state & RSystemEvent::Shift);
  const bool cycles = (valueFlags & KindBit6) != 0;
  switch (event->type)
  {
  case RSystemEvent::LeftButtonDown:
    // In menu, cycle or Shift text mode the press starts no drag, so the release finds Dragging
    // clear and acts as a click.
    if (!(valueFlags & (KindBit5 | KindBit6)) && !shiftText)
      StartDrag(*event);
    return 1;
  case RSystemEvent::MiddleButtonDown:
    StartDrag(*event);
    return 1;
  case RSystemEvent::RightButtonDown:
    // Cycles backwards, against the forward step of the left button. Ctrl turns the cycling off,
    // which leaves the reset to the default.
    if (cycles && !ctrl)
      CycleStep(-1);
    else
      ResetToDefault();
    return 1;
  case RSystemEvent::LeftButtonUp:
    if (!leftPressed)
      break;
    // The order decides: cycling comes before the menu and the menu before text entry. With
    // KindBit5 set and a value that is not discrete, the click does nothing.
    if (!(valueFlags & Dragging))
    {
      if (cycles && !ctrl)
        CycleStep(1);
      else if (valueFlags & KindBit5)
      {
        if (IsDiscrete())
          ShowValueMenu();
      }
      else if (shiftText)
        EditValueText(false);
    }
    valueFlags &= uint8_t(~Dragging);
    return 1;
  case RSystemEvent::MiddleButtonUp:
    valueFlags &= uint8_t(~Dragging);
    return 1;
  case RSystemEvent::LeftDoubleClick:
    if (!(valueFlags & TextEntryAllowed))
      break;
    EditValueText(false);
    return 1;
  default:
  {
    // A negative result means the event was not used, and only then does RControl get it; 0 and
    // above are returned as they are.
    const int32_t taken = ProcessRelativeDrag(event, false);
    if (taken >= 0)
      return taken;
    break;
  }
  }
  return RControl::ProcessEvent(event);
}

RStdCursor RValueButton::GetCursorAt(int32_t, int32_t, RCursor*&)
{
  if (valueFlags & (KindBit5 | KindBit6))
    return StdCursorLink;
  if ((valueFlags & TextEntryAllowed) && IsShiftDown())
    return StdCursorLink;
  return (valueFlags & Dragging) ? StdCursorHollow : StdCursorArrowud;
}

void RValueButton::StoreHelpInfo(RXmlItem& item)
{
  RControl::StoreHelpInfo(item);
  SetHelpTitle(item, "Value button",
               "Value button is an alternative to the tracker and its main advantage is that it is very small. In "
               "some cases the button simply serves as a clickable item and a menu is shown when clicked. However "
               "mouse wheel and other controls still do work.");
  AddHelpLine(item, HelpClickDrag);
  AddHelpLine(item, HelpRightDefault);
  AddHelpLine(item, HelpFine);
  AddHelpLine(item, HelpHomeEnd);
  if (valueFlags & TextEntryAllowed)
    AddHelpLine(item, "<control>Shift + left mouse button</control> or <control>double-click using left mouse "
                      "button</control> lets you edit the value as text.");
}

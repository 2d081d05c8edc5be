/*
 * Steps a value up or down by one through two repeating buttons or the arrow keys, steps it by the
 * wheel, and opens a step menu for a discrete value on a click or Enter. The buttons and arrow
 * keys meet in StepOnce, which reports a change only after the value accepted the step; the wheel
 * goes through the inherited StepValue instead. Events that find no use here are passed on to
 * RControl.
 */
#include "controls/value/RSwitcher.h"

#include "controls/button/RRepeaterButton.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "io/RXmlItem.h"
#include "windowing/layout/RLayout.h"

namespace
{
RRepeaterButton* MakeStepButton(RSwitcher& switcher, const char* name, int32_t icon)
{
  RSharedContentData content;
  content.Edit().SetStdIcon(icon);
  auto* button = new RRepeaterButton(&switcher, RString(name), content);
  button->controlType = ControlTypeNobackground;
  button->useParentHelp = true;
  // Each button stands in a right-side layout of its own.
  (new RLayoutRight(&switcher))->AddControl(button);
  return button;
}
}  // namespace

RSwitcher::RSwitcher(RControl* parent, const RString& name, RValue* value, bool ownsValue)
    : RControlValue(parent, name, value, ownsValue)
{
  tabStop = true;
  up = MakeStepButton(*this, "Up", StdIconRight);
  up->OnButtonClick.AddHandler(this, &RSwitcher::OnUp);
  down = MakeStepButton(*this, "Down", StdIconLeft);
  down->OnButtonClick.AddHandler(this, &RSwitcher::OnDown);
  InitKind(ControlTypeSwitcher);
}

bool RSwitcher::StepOnce(int32_t count)
{
  // The tree lock is held from the null check through Changed. A null value or a refused step
  // returns false without a call to Changed.
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  if (!value || !value->Step(count, 0))
    return false;
  Changed();
  return true;
}

int32_t RSwitcher::OnUp(ROnClickParams*)
{
  StepOnce(1);
  return 0;
}

int32_t RSwitcher::OnDown(ROnClickParams*)
{
  StepOnce(-1);
  return 0;
}

int32_t RSwitcher::ProcessEvent(RSystemEvent* event)
{
  switch (event->type)
  {
  case RSystemEvent::LeftButtonUp:
    // Acts on the release, and only inside the inner rectangle, so a press that is dragged off
    // opens no menu. With a value that is not discrete the release goes to RControl.
    if (RRectangleContains(GetInnerRect(), LocalX(*event), LocalY(*event)) && IsDiscrete())
    {
      ShowValueMenu();
      return 1;
    }
    break;
  case RSystemEvent::MouseWheel:
    StepValue(event->GetWheelSteps(), false);
    return 1;
  case RSystemEvent::KeyDown:
    if (event->keyCode == 13 && IsDiscrete())
    {
      ShowValueMenu();
      return 1;
    }
    // Key codes 38 and 40 are the up and down arrows: 38 steps by 1, 40 by -1.
    if (event->keyCode == 38 || event->keyCode == 40)
    {
      StepOnce(event->keyCode == 38 ? 1 : -1);
      return 1;
    }
    break;
  case RSystemEvent::KeyUp:
    // The releases of the keys taken on KeyDown are taken too, under the same conditions, so
    // RControl does not get a release whose press it never saw.
    if ((event->keyCode == 13 && IsDiscrete()) || event->keyCode == 38 || event->keyCode == 40)
      return 1;
    break;
  default:
    break;
  }
  return RControl::ProcessEvent(event);
}

RStdCursor RSwitcher::GetCursorAt(int32_t x, int32_t y, RCursor*& cursor)
{
  return IsDiscrete() ? StdCursorLink : RControl::GetCursorAt(x, y, cursor);
}

void RSwitcher::StoreHelpInfo(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RControl::StoreHelpInfo(item);
  SetHelpTitle(item, "Switcher",
               "Switcher is an alternative to tracker or knob controls, but it has only a limited set of values.");
  AddHelpLine(item, "<control>Left mouse button</control> shows a menu with list of all possible values. This "
                    "function might be unavailable in certain cases when the number of possible values is too high.");
  AddHelpLine(item, "<control>Up</control> and <control>down</control> arrow keys, <control>buttons</control> in the "
                    "control and <control>mouse-wheel</control> increase or decrease the value.");
}

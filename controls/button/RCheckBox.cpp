/*
 * Keeps a state of off, on or grayed in the byte behind statePointer, either the box's own or a
 * bound outside one. A mouse press or Enter reaches Toggle, which works out the next state and
 * passes it to SetState; that writes the byte, invalidates the box and, in a group, has Select
 * turn the others off.
 */
#include "controls/button/RCheckBox.h"

#include <algorithm>

#include "controls/button/RXmlNumbers.h"
#include "foundation/RException.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "io/RXmlItem.h"

namespace
{
constexpr int32_t EnterKey = 13;
const RString CheckKey("check");

// Takes 64 bits so that a large number is clamped before it is narrowed: 257 gives grayed, where
// narrowing first would give 1.
int8_t ClampState(int64_t state)
{
  return int8_t(std::clamp<int64_t>(state, CheckBoxOff, CheckBoxGrayed));
}
}  // namespace

RCheckBox::RCheckBox(RControl* parent, const RString& name, const RSharedContentData& shown,
                     const RBinding<int8_t>& state)
    : RControlContent(parent, name, shown)
{
  if (!state.IsOwn())
    statePointer = state.target;
  else if (state.defined)
    ownState = state.value;
  *statePointer = ClampState(*statePointer);
  valueGiven = 1;
  // Taken after the clamp, which also corrects a bound byte in place: an outside 7 becomes 2 at
  // once. LoadState falls back to this value when the item has no "check".
  defaultState = *statePointer;
  Redraw();
  controlType = ControlTypeCheckbox;
  hotTracking = true;
  layoutRatioY = 0;
  ApplyDefaultSize();
}

void RCheckBox::WriteState(int8_t value)
{
  *statePointer = value;
  valueGiven = 1;
}

int8_t RCheckBox::GetState()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return *statePointer;
}

void RCheckBox::SetState(const RBinding<int8_t>& state)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  bool changed = false;
  if (!state.IsOwn())
  {
    changed = state.target != statePointer;
    statePointer = state.target;
  }
  else if (state.defined)
  {
    const int8_t wanted = ClampState(state.value);
    changed = *statePointer != wanted;
    *statePointer = wanted;
  }
  else if (statePointer != &ownState)
  {
    statePointer = &ownState;
    changed = true;
  }
  if (!changed)
    return;
  Invalidate();
  // Select sets this box to on whatever was just written, so clicking the chosen radio button goes
  // from 1 to 0 and back to 1.
  if (group)
    group->Select(this);
}

void RCheckBox::Toggle(int32_t, int32_t)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const int8_t current = *statePointer;
  // Three states cycle 0, 1, 2, 0; with two, any non-zero state, grayed included, goes to 0.
  const int8_t next = threeState ? int8_t((current + 1) % 3) : int8_t(current == 0 ? 1 : 0);
  SetState(RBinding<int8_t>(next));
  PostNotify();
}

RBitmap* RCheckBox::GetStateImage(int32_t state, uint8_t& alpha)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  if (state < CheckBoxOff || state > CheckBoxGrayed)
    throw RException("", RString("Invalid checkbox state to get image to."));
  alpha = alphas[state];
  return images[state];
}

void RCheckBox::GetCheckLook(bool& radio, int8_t& state)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  radio = group != nullptr;
  // Clamped because outside code may have put any value in a bound byte; GetState returns that
  // byte raw.
  state = ClampState(*statePointer);
}

const RBitmap* RCheckBox::GetOwnStatePicture(int8_t state, uint8_t& alpha)
{
  if (state < CheckBoxOff || state > CheckBoxGrayed)
    return nullptr;
  return GetStateImage(state, alpha);
}

void RCheckBox::SetThreeState(bool value)
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    threeState = value;
  }
  // Runs after the inner scope has released this call's hold on the tree lock.
  Redraw();
}

void RCheckBox::GetContentSize(int32_t& w, int32_t& h)
{
  RControlContent::GetContentSize(w, h);
  // Adds the same width that AdjustClientRectangle takes off the left, so the text keeps its full
  // size; the two must change together.
  if (RStyle* effective = GetStyle())
    w += effective->GetStdValue(StdValueCheckboxiconsize);
}

void RCheckBox::AdjustClientRectangle(RRectangle& rectangle, RRectangle& client)
{
  RStyle* effective = GetStyle();
  const int32_t box = effective ? effective->GetStdValue(StdValueCheckboxiconsize) : 0;
  rectangle.x1 += box;
  client.x1 += box;
}

int32_t RCheckBox::ProcessEvent(RSystemEvent* event)
{
  switch (event->type)
  {
  // Toggles on the press, not on the release as RButton does. A press that misses the hit test
  // still counts as handled.
  case RSystemEvent::LeftButtonDown:
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (HitTest(event->x - windowX, event->y - windowY))
      Toggle(event->x, event->y);
    return 1;
  }
  case RSystemEvent::KeyDown:
    if (event->keyCode != EnterKey)
      break;
    Toggle(event->x, event->y);
    return 1;
  case RSystemEvent::KeyUp:
    if (event->keyCode != EnterKey)
      break;
    return 1;
  default:
    break;
  }
  return RControl::ProcessEvent(event);
}

RStdCursor RCheckBox::GetCursorAt(int32_t, int32_t, RCursor*&)
{
  return StdCursorLink;
}

bool RCheckBox::StoreState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RControl::StoreState(item);
  item.SetAttributeInt(CheckKey, *statePointer);
  return true;
}

void RCheckBox::LoadState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::LoadState(item);
  const int64_t stored = RString::ToInteger(item.GetAttribute(CheckKey, RString::FromInteger(defaultState)), 10);
  // The low byte is read as signed before the clamp: 2 stays 2, while 255 becomes -1 and ends as
  // off.
  WriteState(ClampState(int8_t(stored & 0xFF)));
}

void RCheckBox::LoadFromXml(RXmlItem& item)
{
  RControlContent::LoadFromXml(item);
  bool on = false;
  if (ReadXmlSwitch(item, "threestate", on))
    SetThreeState(on);
  int32_t number = 0;
  if (ReadXmlInteger(item, "default", number))
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    // Changes only the fallback used by LoadState, not the state shown now.
    defaultState = ClampState(number);
  }
  if (ReadXmlInteger(item, "check", number))
    SetState(RBinding<int8_t>(ClampState(number)));
}

RCheckBox* RCheckBoxGroup::Add(RCheckBox* box)
{
  boxes.Add(box);
  box->group = this;
  // The first box added that is on becomes the selected one; a later box is switched off as it
  // joins, its bound byte included.
  if (selected)
    box->WriteState(CheckBoxOff);
  else if (*box->statePointer != CheckBoxOff)
    selected = box;
  return box;
}

// Writes and redraws only the boxes whose byte differs. A null box matches none, so all go off and
// the group has no selection.
void RCheckBoxGroup::Select(RCheckBox* box)
{
  for (RCheckBox* each : boxes)
  {
    const int8_t wanted = each == box ? CheckBoxOn : CheckBoxOff;
    if (*each->statePointer != wanted)
    {
      each->WriteState(wanted);
      each->Invalidate();
    }
  }
  selected = box;
}

/*
 * Turns mouse and Enter events into clicks and works out the button's pressed and switched look.
 * The event methods set or clear a held flag and call the press and release hooks; the release
 * hooks lead to Click, which toggles a switchable button, posts OnButtonClick and closes the
 * window if there is a result code. The switched state is the byte behind statePointer or, in a
 * group, a shared int that each member compares with its own switchedValue. Methods call each
 * other while holding the tree lock, as LoadState does with SetSwitched, so that lock must allow
 * nested entry by one thread.
 */
#include "controls/button/RButton.h"

#include <algorithm>
#include <iterator>

#include "controls/button/RXmlNumbers.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RSynchronizerGuard.h"
#include "foundation/RTranslate.h"
#include "graphics/drawer/RDrawer.h"
#include "io/RXmlItem.h"
#include "styles/base/RBaseStyle.h"

namespace
{
struct StandardButton
{
  const char* text;
  int32_t icon;
  int32_t result;
};

// The kind is used as the index, so the rows must keep the order of RStandardButtonKind:
// StandardButtonNo is 4 and picks the "No" row.
constexpr StandardButton StandardButtons[] = {
    {"Ok", StdIconOk, ModalOk},        {"Cancel", StdIconCancel, ModalCancel},
    {"Close", StdIconCancel, ModalCancel}, {"Yes", StdIconOk, ModalYes},
    {"No", StdIconCancel, ModalNo},    {"Process", StdIconProcess, ModalNone},
};

constexpr int32_t EnterKey = 13;
const RString SwitchedKey("switched");
}  // namespace

RButton::RButton(RControl* parent, const RString& name, const RSharedContentData& shown,
                 const RHandlerNoAdditionals* clickHandler)
    : RControlContent(parent, name, shown)
{
  Init();
  // A virtual call made inside the base constructor doesn't reach this class's override, so the
  // centring is applied here.
  OnContentChanged(&content);
  if (clickHandler)
    OnButtonClick.AddHandlerEntry(*clickHandler);
}

RButton::RButton(RControl* parent, const RString& name, int32_t kind) : RButton(parent, name, RSharedContentData())
{
  if (kind < 0 || kind >= int32_t(std::size(StandardButtons)))
    return;
  const StandardButton& standard = StandardButtons[kind];
  // The translated text takes over the text flags of the empty content that the delegated
  // constructor set up.
  RSharedContentData shown(Translate(RString::FromText(standard.text), RString()), content.GetTextFlags());
  shown.Edit().SetStdIcon(standard.icon);
  SetContent(shown);
  resultCode = standard.result;
}

RButton::~RButton() = default;

void RButton::Init()
{
  flags = 0;
  // Writes through statePointer, which Init doesn't reset. During construction that is ownState;
  // called on a bound button, it would clear the outside byte.
  StoreState(0);
  groupValue = nullptr;
  switchedValue = 0;
  unswitchedValue = -1;
  nextInGroup = nullptr;
  highlightColor = StdColorShape;
  resultCode = 0;
  hotTracking = true;
  controlType = ControlTypeButton;
}

void RButton::SetFlag(Flag flag, bool on)
{
  // Reads, changes and writes one shared byte in separate steps, so callers hold the tree lock.
  // With flags 17 (switchable and held by mouse), clearing 16 leaves 1.
  flags = on ? uint8_t(flags | flag) : uint8_t(flags & ~flag);
}

void RButton::SetSwitchable(bool value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  SetFlag(FlagSwitchable, value);
}

void RButton::SetUnswitchable(bool value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  SetFlag(FlagUnswitchable, value);
}

void RButton::OnContentChanged(RSharedContentData* member)
{
  member->Edit().alignment = AlignCenterCenter;
}

RSharedContentData RButton::GetContent()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  if (HasFlag(FlagHasSwitchedContent) && State() != 0)
    return switchedContent;
  return content;
}

bool RButton::IsSwitched()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return groupValue ? *groupValue == switchedValue : State() != 0;
}

// In a group this chooses the button by writing its switchedValue into the shared int. If it is
// chosen already, the int changes only for an unswitchable button, which puts unswitchedValue
// there. Outside a group the state byte becomes 1 or 0.
void RButton::SetSwitched(bool value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  if (groupValue)
  {
    if (*groupValue != switchedValue)
    {
      // Runs before the int is overwritten, because the old value identifies the member to redraw:
      // with the int at 1 and this button's value 2, the linked member with value 1 is
      // invalidated, then the int becomes 2. The walk ends at null or back at this button, so a
      // ring works too.
      for (RButton* member = nextInGroup; member && member != this; member = member->nextInGroup)
        if (member->switchedValue == *groupValue)
          member->Invalidate();
      *groupValue = switchedValue;
      Invalidate();
    }
    else if (HasFlag(FlagUnswitchable))
    {
      *groupValue = unswitchedValue;
      Invalidate();
    }
    return;
  }
  const uint8_t wanted = value ? 1 : 0;
  // Compares the exact byte: a bound byte of 5 counts as on, yet setting true rewrites it as 1 and
  // redraws.
  if (State() != wanted)
  {
    StoreState(wanted);
    Invalidate();
  }
}

// A defined value is written through the current pointer, so a button bound to an outside byte
// stays bound and that byte changes. Only an own binding without a value unbinds.
void RButton::SetSwitchedStorage(const RBinding<uint8_t>& binding)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!binding.IsOwn())
  {
    if (binding.target != statePointer)
    {
      statePointer = binding.target;
      Invalidate();
    }
  }
  else if (binding.defined)
  {
    if (State() != binding.value)
    {
      StoreState(binding.value);
      Invalidate();
    }
  }
  else if (statePointer != &ownState)
  {
    // The button now shows whatever ownState last held; the outside byte isn't copied back.
    statePointer = &ownState;
    Invalidate();
  }
}

void RButton::SetSwitchedStorage(const RBinding<bool>& binding)
{
  // A bool is bound as the one byte it occupies. An own binding without a value leaves bytes at
  // its default, which is passed on as it is.
  RBinding<uint8_t> bytes;
  if (!binding.IsOwn())
    bytes = RBinding<uint8_t>::Bind(reinterpret_cast<uint8_t*>(binding.target));
  else if (binding.defined)
    bytes = RBinding<uint8_t>(binding.value ? 1 : 0);
  SetSwitchedStorage(bytes);
}

void RButton::SetSwitchedValue(int32_t value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  switchedValue = value;
  Invalidate();
}

void RButton::SetUnswitchedValue(int32_t value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  unswitchedValue = value;
  Invalidate();
}

void RButton::SetGroupValue(int32_t* value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  groupValue = value;
  Invalidate();
}

void RButton::SetSwitchedContent(const RSharedContentData& value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  {
    // The content lock is taken inside the tree lock, the same order as in the constructors of
    // RButtonWithInfo.cpp; taking them the other way round could deadlock.
    RSynchronizerGuard own(contentLock);
    switchedContent = value;
    OnContentChanged(&switchedContent);
    SetFlag(FlagHasSwitchedContent, true);
  }
  Invalidate();
}

void RButton::ClearSwitchedContent()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Only the flag is dropped; the switched content itself stays stored until the next
  // SetSwitchedContent replaces it.
  SetFlag(FlagHasSwitchedContent, false);
  Invalidate();
}

void RButton::MakeDefault()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  SetFlag(FlagDefault, true);
  SetFont(StdFontBold);
  RegisterUnhandledEventListener();
}

// The toggle comes before the post, so a handler that asks IsSwitched finds the new state. The
// click is posted before Close, and a result code of 0 leaves the window open.
void RButton::Click(int32_t px, int32_t py)
{
  if (HasFlag(FlagSwitchable))
  {
    SetSwitched(!IsSwitched());
    PostNotify();
  }
  OnButtonClick.Post(&REventProcessor::Global(), ROnClickParams{nullptr, this, px, py});
  if (resultCode != 0)
    Close(resultCode);
}

void RButton::OnPress(int32_t, int32_t)
{
}

void RButton::OnRelease(int32_t px, int32_t py)
{
  // Window coordinates become the control's own: with windowX 100, a release at 130 is tested at
  // 30. Dragging off the button before letting go thus cancels the click.
  if (HitTest(px - windowX, py - windowY))
    Click(px, py);
}

void RButton::OnKeyPress(int32_t, int32_t)
{
}

void RButton::OnKeyRelease(int32_t px, int32_t py)
{
  Click(px, py);
}

int32_t RButton::ProcessEvent(RSystemEvent* event)
{
  const int32_t px = event->x;
  const int32_t py = event->y;
  switch (event->type)
  {
  case RSystemEvent::LeftButtonDown:
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    SetFlag(FlagHeldByMouse, true);
    Invalidate();
    OnPress(px, py);
    return 1;
  }
  case RSystemEvent::LeftButtonUp:
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    // The flag is cleared before OnRelease, so the held look ends whether or not a click follows
    // and whatever Click then does.
    SetFlag(FlagHeldByMouse, false);
    Invalidate();
    OnRelease(px, py);
    return 1;
  }
  case RSystemEvent::KeyDown:
    if (event->keyCode != EnterKey)
      break;
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      SetFlag(FlagHeldByKey, true);
      Invalidate();
      OnKeyPress(px, py);
    }
    return 1;
  case RSystemEvent::KeyUp:
    if (event->keyCode != EnterKey)
      break;
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      if (HasFlag(FlagHeldByKey))
      {
        SetFlag(FlagHeldByKey, false);
        Invalidate();
      }
      OnKeyRelease(px, py);
    }
    return 1;
  default:
    break;
  }
  return RControl::ProcessEvent(event);
}

// Enter that arrives here takes the same course as in ProcessEvent: the button looks held on key
// down and is clicked on key up.
int32_t RButton::ProcessUnhandledEvent(RSystemEvent* event)
{
  const bool enter = event->keyCode == EnterKey;
  if (event->type == RSystemEvent::KeyDown && enter)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    SetFlag(FlagHeldByKey, true);
    Invalidate();
    OnKeyPress(event->x, event->y);
    return 1;
  }
  if (event->type == RSystemEvent::KeyUp && enter)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    SetFlag(FlagHeldByKey, false);
    Invalidate();
    OnKeyRelease(event->x, event->y);
    return 1;
  }
  return RControl::ProcessUnhandledEvent(event);
}

RStdCursor RButton::GetCursorAt(int32_t, int32_t, RCursor*&)
{
  return StdCursorLink;
}

uint8_t RButton::GetDrawState()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  uint8_t state = RControl::GetDrawState();
  // The clicked bit is set or cleared here in every case, so what RControl put in it doesn't
  // survive. A switched button looks the same as one held down.
  if (IsSwitched() || HasFlag(FlagHeldByMouse) || HasFlag(FlagHeldByKey))
    state |= RDrawStateClicked;
  else
    state &= uint8_t(~RDrawStateClicked);
  return state;
}

void RButton::GetContentSize(int32_t& w, int32_t& h)
{
  RControlContent::GetContentSize(w, h);
  // A flat switch shows a face while it is on: as tall as a faced button with the same
  // content, so that it lines up in a row of them.
  if (controlType != ControlTypeNobackground || !HasFlag(FlagSwitchable))
    return;
  if (auto* style = dynamic_cast<RBaseStyle*>(GetStyle()))
  {
    int32_t borderX = 0, borderY = 0, faceWidth = 0, faceHeight = 0;
    style->GetBorderSize(ControlTypeButton, 1, borderX, borderY);
    style->GetKindMinimalSize(ControlTypeButton, faceWidth, faceHeight);
    // Only the height grows. With content 16 high, a border of 4 and a minimal face of 23, the
    // result is max(24, 23) = 24. A style that isn't an RBaseStyle leaves the content's height.
    h = std::max(h + 2 * borderY, faceHeight);
  }
}

void RButton::PaintBackground(RDrawer& drawer)
{
  if (controlType != ControlTypeNobackground)
  {
    RControlContent::PaintBackground(drawer);
    return;
  }
  const uint8_t state = GetDrawState();
  // The text colour as written without inversion: the fill under the inverted text, so the
  // two always stand apart.
  invertedBackground = false;
  const RColor text = drawer.GetStdColor(StdColorText);
  invertedBackground = (state & RDrawStateClicked) != 0;
  RColor colour = drawer.GetStdColor(highlightColor);
  if (state & RDrawStateClicked)
  {
    colour = text;
    // Adding 1 lets a full alpha of 255 count as 256, so the scale comes out exact: 256 * 230 >> 8
    // = 230 here, and 30 for the highlight below.
    colour.alpha = uint8_t(((colour.alpha + 1) * 230) >> 8);
  }
  else if (state & RDrawStateHighlighted)
    colour.alpha = uint8_t(((colour.alpha + 1) * 30) >> 8);
  else
    return;
  // Fades the fill with the drawer's state alpha: at 255 a fill of 230 stays (255 * 231) >> 8 =
  // 230, at 0 it vanishes.
  colour.alpha = uint8_t(((drawer.GetStateAlpha() & 0xFF) * (colour.alpha + 1)) >> 8);
  drawer.FillRectangle(RRectangle{0, 0, GetDisplayWidth() - 1, GetDisplayHeight() - 1}, colour, ColorOpAlphablend);
}

bool RButton::StoreState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  const bool stored = RControl::StoreState(item);
  // A plain push button has no switched state to save, so the result is just what RControl
  // reported.
  if (!HasFlag(FlagSwitchable) && !groupValue)
    return stored;
  item.SetAttributeInt(SwitchedKey, IsSwitched() ? 1 : 0);
  return true;
}

void RButton::LoadState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::LoadState(item);
  if (groupValue)
  {
    // Only the member stored as 1 acts. If members stored as 0 wrote too, they would overwrite the
    // shared choice made by another one.
    if (RString::ToInteger(item.GetAttribute(SwitchedKey, RString("0")), 10) != 0)
      SetSwitched(true);
  }
  else if (HasFlag(FlagSwitchable))
  {
    // The current state is the fallback, so an item without the attribute leaves the button as it
    // is.
    const RString current(IsSwitched() ? "1" : "0");
    SetSwitched(uint8_t(RString::ToInteger(item.GetAttribute(SwitchedKey, current), 10)) != 0);
  }
}

void RButton::LoadFromXml(RXmlItem& item)
{
  RControlContent::LoadFromXml(item);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Each value is applied only when its read returns true, so the other settings keep what they
  // had.
  bool on = false;
  if (ReadXmlSwitch(item, "switchable", on))
    SetFlag(FlagSwitchable, on);
  if (ReadXmlSwitch(item, "unswitchable", on))
    SetFlag(FlagUnswitchable, on);
  int32_t number = 0;
  if (ReadXmlInteger(item, "switched", number))
    SetSwitched(number != 0);
  if (ReadXmlInteger(item, "switchedvalue", number))
    SetSwitchedValue(number);
  if (ReadXmlInteger(item, "unswitchedvalue", number))
    SetUnswitchedValue(number);
  const RString modal("modalvalue");
  if (item.HasAttribute(modal))
    resultCode = ParseModalValue(item.GetAttribute(modal, RString()));
  if (ReadXmlInteger(item, "showbackground", number))
    SetControlType(number != 0 ? ControlTypeButton : ControlTypeNobackground);
}

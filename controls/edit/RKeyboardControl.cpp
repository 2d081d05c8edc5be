#include "controls/edit/RKeyboardControl.h"

#include <algorithm>

#include "controls/button/RSpacer.h"
#include "controls/edit/REdit.h"
#include "controls/scroll/RContainer.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "windowing/layout/RLayout.h"

namespace
{
constexpr int32_t KeyTab = 9;
constexpr int32_t TextStyleKey = 24;

RLayout* LastLayout(RControl* control)
{
  return control->layouts[control->layouts.GetCount() - 1];
}

// A bent arrow (Enter) or a left arrow with a bar (Backspace), 16 x 16.
void DrawArrow(RAlphaMask& mask, bool enter)
{
  mask.Create(16, 16);
  for (int32_t x = 2; x <= 13; ++x)
    mask.SetValue(x, 8, 255);
  for (int32_t d = 1; d <= 3; ++d)
  {
    mask.SetValue(2 + d, 8 - d, 255);
    mask.SetValue(2 + d, 8 + d, 255);
  }
  for (int32_t y = enter ? 3 : 5; y <= (enter ? 8 : 11); ++y)
    mask.SetValue(13, y, 255);
  mask.BuildRuns();
}

RContainer* AddBlock(RControl* parent, RLayout* layout, const char* name, int32_t ratioX)
{
  auto* block = new RContainer(parent, name);
  block->layoutRatioX = ratioX;
  new RLayoutVertical(block);
  layout->AddControl(block);
  return block;
}
}  // namespace

RKeyboardControl::Key::Key(RControl* parent, const RString& name, const RSharedContentData& content, int32_t keyCode)
    : RButton(parent, name, content), code(keyCode)
{
  tabStop = false;
  // Large enough for a finger.
  minClientWidth = 28;
  minClientHeight = 28;
}

RKeyboardControl::RKeyboardControl(RControl* parent, const RString& name, const RCharFilter::Interface* filter,
                                   bool multiLine)
    : RControl(parent, name)
{
  tabStop = false;
  DrawArrow(enterPicture, true);
  DrawArrow(backspacePicture, false);
  topLayout = new RLayoutTop(this);
  bottomLayout = new RLayoutBottom(this);
  auto* row = new RLayoutHorizontal(this);
  const uint8_t mask = filter ? filter->GetClasses() : uint8_t(0x17);
  const bool letters = (mask & (RCharFilter::ClassLetters | RCharFilter::ClassHexLetters)) != 0;
  if (letters)
  {
    RContainer* caps = AddBlock(this, row, "SpecKeys1", 0);
    LastLayout(caps)->AddControl(new RContainer(caps, "Filler"));
    auto addBox = [&](const char* boxName, const char* title, const RBinding<int8_t>& state) {
      auto* box = new RCheckBox(caps, boxName, RSharedContentData(RString(title), 0), state);
      box->tabStop = false;
      LastLayout(caps)->AddControl(box);
      capsGroup.Add(box);
    };
    addBox("AutoCapsLock", " Auto Caps ", RBinding<int8_t>::Bind(reinterpret_cast<int8_t*>(&autoCaps)));
    addBox("CapsLock", " Caps Lock ", RBinding<int8_t>::Bind(reinterpret_cast<int8_t*>(&capsLock)));
    addBox("NoCapsLock", " Disabled ", RBinding<int8_t>(CheckBoxOff));
    RContainer* block = AddBlock(this, row, "Letters", 10);
    AddKeyRow(block, "QWERTYUIOP", filter, 0, 0);
    AddKeyRow(block, "ASDFGHJKL", filter, 10, 10);
    AddKeyRow(block, "ZXCVBNM", filter, 20, 30);
    auto* bar = new RContainer(block, "SpacebarContainer");
    LastLayout(block)->AddControl(bar);
    new RLayoutOccupyBorder(bar, 30, 0, 40, 0);
    auto* barRow = new RLayoutHorizontal(bar);
    Key* space = new Key(bar, "Spacebar", RSharedContentData(RString(), TextStyleKey), 32);
    space->OnButtonClick.AddHandler(this, &RKeyboardControl::OnCharacterKey);
    barRow->AddControl(space);
    keys.Add(space);
    row->AddControl(new RSpacer(this, "spacer", RVector2DT<int>(8, 8)));
  }
  if (mask & RCharFilter::ClassDigits)
  {
    RContainer* block = AddBlock(this, row, "Numbers", 3);
    for (const char* keysOfRow : {"789", "456", "123", ".0-"})
      AddKeyRow(block, keysOfRow, filter, 0, 0);
    if (!letters)
      block->minClientWidth = 150;
  }
  row->AddControl(new RSpacer(this, "spacer", RVector2DT<int>(8, 8)));
  RContainer* editing = AddBlock(this, row, "SpecKeys2", 0);
  AddSpecialKey(editing, "BackSpace", "Backspace", 8, &backspacePicture);
  AddSpecialKey(editing, "Delete", "Delete", 46, nullptr);
  if (multiLine)
  {
    AddSpecialKey(editing, "Tab", "Tab", KeyTab, nullptr);
    AddSpecialKey(editing, "Enter", "Enter", 13, &enterPicture);
  }
  const uint8_t all = RCharFilter::ClassDigits | RCharFilter::ClassDecimalPoint | RCharFilter::ClassOther;
  if ((mask & all) == all)
  {
    row->AddControl(new RSpacer(this, "spacer", RVector2DT<int>(8, 8)));
    RContainer* block = AddBlock(this, row, "SpecChar", 0);
    for (const char* keysOfRow : {"+-/*=", ".,!?:", "`@#$%", "<>()~"})
      AddKeyRow(block, keysOfRow, filter, 0, 0);
  }
}

RKeyboardControl* RKeyboardControl::CreateForEdit(REdit* target, RControl* parent)
{
  auto* keyboard = new RKeyboardControl(parent, "Keyboard", target->GetFilter(), target->IsMultiLine());
  keyboard->SetEdit(target);
  return keyboard;
}

void RKeyboardControl::AddKeyRow(RControl* container, const char* keysOfRow, const RCharFilter::Interface* filter,
                                 int32_t left, int32_t right)
{
  auto* rowContainer = new RContainer(container, keysOfRow);
  LastLayout(container)->AddControl(rowContainer);
  new RLayoutOccupyBorder(rowContainer, left, 0, right, 0);
  auto* line = new RLayoutHorizontal(rowContainer);
  for (const char* c = keysOfRow; *c; ++c)
  {
    const RString character{char16_t(*c)};
    Key* key = new Key(rowContainer, character, RSharedContentData(character, TextStyleKey), *c);
    key->font = 4;
    key->OnButtonClick.AddHandler(this, &RKeyboardControl::OnCharacterKey);
    if (filter && !filter->Accepts(char16_t(*c)))
      key->enabled = false;
    line->AddControl(key);
    keys.Add(key);
  }
}

RKeyboardControl::Key* RKeyboardControl::AddSpecialKey(RControl* container, const char* keyName, const char* title,
                                                       int32_t code, RAlphaMask* picture)
{
  const RSharedContentData content =
      picture ? RSharedContentData(picture, 0, 0) : RSharedContentData(RString(title), TextStyleKey);
  Key* key = new Key(container, keyName, content, code);
  key->OnButtonClick.AddHandler(this, &RKeyboardControl::OnSpecialKey);
  LastLayout(container)->AddControl(key);
  keys.Add(key);
  return key;
}

RKeyboardControl::Key* RKeyboardControl::FindKey(int32_t code) const
{
  for (Key* key : keys)
    if (key->code == code)
      return key;
  return nullptr;
}

char16_t RKeyboardControl::CharacterFor(char16_t code)
{
  bool upper = capsLock != 0;
  if (autoCaps && edit)
  {
    upper = true;
    const RString text = edit->GetText();
    int32_t at = edit->HasSelection() ? std::min(edit->GetSelectionAnchor(), edit->GetSelectionEnd()) : edit->GetCaret();
    for (int32_t i = std::min(at, text.GetLength()) - 1; i >= 0; --i)
    {
      const char16_t c = text.At(i);
      if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
      {
        upper = false;
        break;
      }
      if (c == u'!' || c == u'.' || c == u'?')
        break;
    }
  }
  if (!upper && code >= u'A' && code <= u'Z')
    return char16_t(code + 32);
  return code;
}

int32_t RKeyboardControl::Deliver(RSystemEvent& event)
{
  int32_t result = 0;
  if (target)
    result = target->ProcessEvent(&event);
  if (edit)
    result = edit->ProcessEvent(&event);
  return result;
}

RSystemEvent RKeyboardControl::MakeKeyEvent(int32_t type)
{
  RSystemEvent event;
  event.type = type;
  const RPoint2D at = GetMousePositionInWindow();
  event.x = at.x;
  event.y = at.y;
  event.state = GetMouseKeyState();
  return event;
}

int32_t RKeyboardControl::OnCharacterKey(ROnClickParams* params)
{
  auto* key = dynamic_cast<Key*>(params->sender);
  if (!key)
    return 0;
  RSystemEvent event = MakeKeyEvent(RSystemEvent::Character);
  event.character = CharacterFor(char16_t(key->code));
  return Deliver(event);
}

int32_t RKeyboardControl::OnSpecialKey(ROnClickParams* params)
{
  auto* key = dynamic_cast<Key*>(params->sender);
  if (!key)
    return 0;
  RSystemEvent event = MakeKeyEvent(RSystemEvent::KeyDown);
  // Ctrl makes the edit insert the tab instead of moving the focus.
  if (key->code == KeyTab)
    event.state |= RSystemEvent::Ctrl;
  event.keyCode = key->code;
  Deliver(event);
  event.type = RSystemEvent::KeyUp;
  return Deliver(event);
}

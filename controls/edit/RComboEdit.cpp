/*
 * Builds a text edit with a button whose drop-down menu offers ready texts. The button's click and
 * the Up and Down keys lead to ShowDropDown, which opens the menu modeless and returns; the choice
 * arrives later through the menu's OnClose event and is written with SetText. The item texts live
 * only in the menu's entries, so reading and replacing the list takes the lock of the menu's tree,
 * while changes of the edit itself take its own.
 */
#include "controls/edit/RComboEdit.h"

#include <algorithm>

#include "controls/button/RButton.h"
#include "controls/value/RControlValue.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "io/RXmlItem.h"
#include "windowing/layout/RLayout.h"

namespace
{
constexpr int32_t KeyUp = 38, KeyDown = 40;
}

RComboEdit::MenuItem::MenuItem(const RString& value) : RMenuItem(RSharedContentData(value, 24), 0), text(value)
{
}

RComboEdit::RComboEdit(RControl* parent, const RString& name, const RString& initialText)
    : REdit(parent, name, initialText, true), menu(std::make_unique<DropDownMenu>(nullptr, RString()))
{
  menu->OnClose.AddHandler(this, &RComboEdit::OnMenuClosed);
  auto* right = new RLayoutRight(this);
  // The button goes into a right layout of its own, apart from the scroll bars the base
  // constructor has already placed.
  menuButton = new RButton(this, "Menu", RSharedContentData(StdIconDown, 0));
  menuButton->useParentHelp = true;
  menuButton->tabStop = false;
  menuButton->OnButtonClick.AddHandler(this, &RComboEdit::OnButtonClick);
  // As narrow as its icon lets it be, not the width of a dialog button.
  menuButton->autoSize = false;
  right->AddControl(menuButton);
}

RComboEdit::~RComboEdit()
{
  // Destroys the menu before the rest of the edit is taken down, since its OnClose event holds a
  // handler on this object.
  menu.reset();
}

void RComboEdit::UpdateLayout()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The width is set before the base lays out the children, so this pass already uses it; at least
  // 1 keeps the button from vanishing when its minimal width is 0.
  menuButton->width = std::max(menuButton->minWidth, 1);
  REdit::UpdateLayout();
}

int32_t RComboEdit::SetItems(const std::vector<RString>& texts)
{
  RSynchronizationObjectGuard guard(menu->TreeLock(), 1);
  // Old entries go first, so an empty vector leaves an empty menu and duplicate texts become
  // separate entries.
  menu->Clear();
  for (const RString& text : texts)
    menu->AddItem(new MenuItem(text));
  return menu->GetItemCount();
}

std::vector<RString> RComboEdit::GetItems()
{
  RSynchronizationObjectGuard guard(menu->TreeLock(), 0);
  std::vector<RString> texts;
  for (int32_t i = 0; i < menu->GetItemCount(); ++i)
    texts.push_back(menu->GetItem(i)->text);
  return texts;
}

void RComboEdit::ShowDropDown()
{
  menu->ShowModeless(this);
}

int32_t RComboEdit::OnMenuClosed(ROnNotifyParams*)
{
  // A negative identifier means the menu closed without a choice, and the edit keeps its text.
  MenuItem* chosen = menu->GetChosenId() >= 0 ? menu->GetChosen() : nullptr;
  if (chosen)
    SetText(chosen->text);
  return 0;
}

int32_t RComboEdit::OnButtonClick(ROnClickParams*)
{
  ShowDropDown();
  return 0;
}

void RComboEdit::OnMenuItemChosen(int32_t index)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (index < 0 || index >= menu->GetItemCount())
    return;
  SetText(menu->GetItem(index)->text);
}

void RComboEdit::LoadFromXml(RXmlItem& item)
{
  REdit::LoadFromXml(item);
  RXmlItem* list = item.GetOrAddSubItem(RString("items"));
  std::vector<RString> texts;
  for (int32_t i = 0; i < list->GetSubItemCount(); ++i)
  {
    RXmlItem* child = list->GetSubItem(i);
    // Children with other names are skipped, but an "item" must carry its "text" attribute.
    if (child->name == RString("item"))
      texts.push_back(child->GetRequiredAttribute(RString("text")));
  }
  SetItems(texts);
}

void RComboEdit::StoreHelpInfo(RXmlItem& item)
{
  REdit::StoreHelpInfo(item);
  RControlValue::SetHelpTitle(item, "Combo-edit",
                              "Combo-edit control is editable like normal editor, however you can use button located "
                              "on the right side to show a menu containing predefined values ");
  RControlValue::AddHelpLine(item, "<control>Up, Down or Space key</control> or a click on the button shows the menu.");
}

int32_t RComboEdit::ProcessEvent(RSystemEvent* event)
{
  if (event->keyCode == KeyUp || event->keyCode == KeyDown)
  {
    // Both press and release are reported as handled, so the base edit sees neither of them for
    // these two keys.
    if (event->type == RSystemEvent::KeyDown)
    {
      ShowDropDown();
      return 1;
    }
    if (event->type == RSystemEvent::KeyUp)
      return 1;
  }
  return REdit::ProcessEvent(event);
}

#include "controls/edit/RComboEdit.h"

#include "controls/button/RButton.h"
#include "controls/value/RControlValue.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "io/RXmlItem.h"
#include "windowing/layout/RLayout.h"

namespace
{
constexpr int32_t KeyUp = 38, KeyDown = 40;
}

RComboEdit::DropDownPresenter RComboEdit::dropDownPresenter = nullptr;

RComboEdit::RComboEdit(RControl* parent, const RString& name, const RString& initialText)
    : REdit(parent, name, initialText, true)
{
  auto* right = new RLayoutRight(this);
  menuButton = new RButton(this, "Menu", RSharedContentData(StdIconDown, 0));
  menuButton->useParentHelp = true;
  menuButton->tabStop = false;
  menuButton->OnButtonClick.AddHandler(this, &RComboEdit::OnButtonClick);
  right->AddControl(menuButton);
}

int32_t RComboEdit::SetItems(const std::vector<RString>& texts)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  items = texts;
  return int32_t(items.size());
}

std::vector<RString> RComboEdit::GetItems()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return items;
}

void RComboEdit::ShowDropDown()
{
  if (dropDownPresenter)
    dropDownPresenter(this, GetItems());
}

int32_t RComboEdit::OnButtonClick(ROnClickParams*)
{
  ShowDropDown();
  return 0;
}

void RComboEdit::OnMenuItemChosen(int32_t index)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (index < 0 || index >= int32_t(items.size()))
    return;
  SetText(items[size_t(index)]);
}

void RComboEdit::LoadFromXml(RXmlItem& item)
{
  REdit::LoadFromXml(item);
  RXmlItem* list = item.GetOrAddSubItem(RString("items"));
  std::vector<RString> texts;
  for (int32_t i = 0; i < list->GetSubItemCount(); ++i)
  {
    RXmlItem* child = list->GetSubItem(i);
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

/*
 * Fills popup menus from XML or from code and lends them to the value controls. Those controls
 * reach menus through two function pointers in RControlValue::popupHooks, set here during static
 * initialisation: one opens a menu of steps, the other reads back the chosen step.
 */
#include "controls/menu/RMenu.h"

#include "controls/value/RControlValue.h"

void RMenu::LoadFromXml(RXmlItem& item)
{
  RListBoxT::LoadFromXml(item);
  for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
  {
    RXmlItem* child = item.GetSubItem(i);
    if (RString::CompareNoCase(child->GetName(), RString("item")) != 0)
      continue;
    int32_t icon = -1;
    // A negative result from Find becomes 0, so -1 stays reserved for items without the attribute.
    if (child->HasAttribute(RString("icon")))
      icon = std::max(StdIconNameTable().Find(child->GetAttribute(RString("icon"), RString())), 0);
    int32_t id = 0;
    RListBoxSupport::ReadInteger(*child, "id", id);
    auto* entry = new RMenuItem(child->GetAttribute(RString("text"), RString()), icon, id);
    RListBoxT::AddItem(entry);
    if (child->FindSubItem(RString("item")))
    {
      auto* submenu = new RMenu(nullptr, RString());
      entry->SetSubmenu(submenu, true);
      // The item element doubles as the submenu's list element, so the recursion goes as deep as
      // the XML nests.
      submenu->LoadFromXml(*child);
    }
  }
}

void RMenu::AddSeparator()
{
  RSharedContentData rule;
  RContentData& data = rule.Edit();
  data.SetRichText(RString("<hline>"));
  data.alignment = AlignLeftCenter;
  auto* separator = new RMenuItem(rule, 0);
  separator->state = uint8_t(separator->state & ~RListBoxItemBase::Enabled);
  RListBoxT::AddItem(separator);
}

RMenuItem* RMenu::AddItem(const RString& title, int32_t identifier, int32_t icon)
{
  auto* entry = new RMenuItem(title, icon, identifier);
  RListBoxT::AddItem(entry);
  return entry;
}

namespace {

RControl* OpenStepMenu(RControlValue& control, const std::vector<RSharedContentData>& steps)
{
  auto* menu = new RMenu(&control, RString("StepMenu"));
  // The identifier is the step's index, so with three steps a choice of the last yields 2 from
  // ChosenMenuItem.
  for (size_t i = 0; i < steps.size(); ++i)
    menu->RListBoxT::AddItem(new RMenuItem(steps[i], int32_t(i)));
  // Connected before the menu shows, so that even an immediate close reaches the control.
  menu->OnClose.AddHandler(&control, &RControlValue::OnValueMenuClosed);
  menu->ShowModeless(&control);
  return menu;
}

int32_t ChosenMenuItem(RControl* control)
{
  auto* menu = dynamic_cast<RMenu*>(control);
  return menu ? menu->GetChosenId() : -1;
}

// Any program that links the menus has the step menus connected.
const bool installed = (RMenu::InstallValueMenuHooks(), true);

}  // namespace

void RMenu::InstallValueMenuHooks()
{
  RControlValue::popupHooks.openStepMenu = &OpenStepMenu;
  RControlValue::popupHooks.chosenMenuItem = &ChosenMenuItem;
  (void)installed;
}

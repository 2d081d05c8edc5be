#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/edit/REdit.h"
#include "controls/menu/RMenuT.h"

// An edit with a "Menu" button and a drop-down list of suggested texts; choosing one
// replaces the edit's text. [GUI thread]
class RComboEdit : public REdit
{
public:
  // An entry of the drop-down list that keeps its text.
  class MenuItem : public RMenuItem
  {
  public:
    explicit MenuItem(const RString& text);
    RString text;
  };
  using DropDownMenu = RMenuT<RList<MenuItem, 2>>;

  RComboEdit(RControl* parent, const RString& name, const RString& text);
  ~RComboEdit() override;

  void LoadFromXml(RXmlItem& item) override;
  void StoreHelpInfo(RXmlItem& item) override;
  int32_t ProcessEvent(RSystemEvent* event) override;
  void UpdateLayout() override;

  // Replaces the list; returns the number of items.
  int32_t SetItems(const std::vector<RString>& texts);
  std::vector<RString> GetItems();
  // Opens the list at the mouse with the combo edit as owner.
  void ShowDropDown();
  int32_t OnButtonClick(ROnClickParams* params);
  int32_t OnMenuClosed(ROnNotifyParams* params);
  // The text of the item at the index becomes the edit's; -1 (nothing chosen) changes nothing.
  void OnMenuItemChosen(int32_t index);
  RButton* GetMenuButton() const { return menuButton; }
  DropDownMenu* GetMenu() const { return menu.get(); }

private:
  std::unique_ptr<DropDownMenu> menu;
  RButton* menuButton = nullptr;
};

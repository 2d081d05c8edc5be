#pragma once

#include <cstdint>
#include <vector>

#include "controls/edit/REdit.h"

// An edit with a "Menu" button and a drop-down list of suggested texts; choosing one
// replaces the edit's text. [GUI thread]
class RComboEdit : public REdit
{
public:
  // Shows the drop-down list at the mouse with the combo edit as owner; the list reports
  // the chosen index (-1: none) to OnMenuItemChosen. Set by the menu layer.
  using DropDownPresenter = void (*)(RComboEdit* combo, const std::vector<RString>& items);
  static DropDownPresenter dropDownPresenter;

  RComboEdit(RControl* parent, const RString& name, const RString& text);

  void LoadFromXml(RXmlItem& item) override;
  void StoreHelpInfo(RXmlItem& item) override;
  int32_t ProcessEvent(RSystemEvent* event) override;

  // Replaces the list; returns the number of items.
  int32_t SetItems(const std::vector<RString>& texts);
  std::vector<RString> GetItems();
  void ShowDropDown();
  int32_t OnButtonClick(ROnClickParams* params);
  void OnMenuItemChosen(int32_t index);
  RButton* GetMenuButton() const { return menuButton; }

private:
  std::vector<RString> items;
  RButton* menuButton = nullptr;
};

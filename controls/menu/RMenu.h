#pragma once

#include "controls/menu/RMenuT.h"

// The popup menu of the toolkit. Built in code or from XML: the list attributes, then one
// item per child element "item" ("text", "icon", "id"); an item element with item children
// gets a submenu read the same way.
class RMenu : public RMenuT<RList<RMenuItem, 2>>
{
public:
  RMenu(RControl* owner, const RString& name) : RMenuT(owner, name) {}

  void LoadFromXml(RXmlItem& item) override;
  // An item with identifier 0 showing a horizontal rule, which cannot be chosen.
  void AddSeparator();
  RMenuItem* AddItem(const RString& title, int32_t identifier, int32_t icon = -1);
  using RMenuT::AddItem;

  // Connects the step menus of the value controls to popup menus.
  static void InstallValueMenuHooks();
};

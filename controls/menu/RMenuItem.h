#pragma once

#include <cstdint>

#include "controls/list/RListBoxItemBase.h"
#include "foundation/REventTarget.h"
#include "foundation/ROwnedPointer.h"
#include "values/RSharedContentData.h"
#include "windowing/events/REventParams.h"

class RBaseBitmap;
class RControl;
class RMenuItem;

// The links of a chain of open menus, the same for every menu instance: the submenu this
// menu has open, the menu that opened it, and in the first menu of the chain what was chosen
// and the control (a menu bar) that hears of the choice instead of the menu closing itself.
// [GUI thread]
class RMenuChain
{
public:
  virtual ~RMenuChain() = default;
  virtual RControl& MenuControl() = 0;

  RMenuChain* GetRootMenu()
  {
    RMenuChain* m = this;
    for (int32_t guard = 0; m->parentMenu && guard < 1024; ++guard)
      m = m->parentMenu;
    return m;
  }
  // Hides this menu and every open submenu below it, clearing the links.
  void CloseSubmenus();
  // Whether the control is one of the menus below this one.
  bool IsInOpenChain(const RControl* control);
  bool IsParentOf(const RControl* control);
  RMenuItem* GetChosenItem() const { return chosenItem; }
  int32_t GetChosenId() const { return chosenId; }

  RMenuChain* openSubmenu = nullptr;
  RMenuChain* parentMenu = nullptr;
  RControl* notifyTarget = nullptr;
  RMenuItem* chosenItem = nullptr;
  int32_t chosenId = -1;
};

// An entry of a popup menu: a content, the identifier reported when it is chosen, an
// optional submenu and a notify event posted with the item as sender when it is chosen.
class RMenuItem : public REventTarget, public RListBoxItemBase
{
public:
  RMenuItem(const RSharedContentData& content, int32_t identifier);
  // A rich-text row: the standard icon (-1 none) in a first cell, the title beside it. The
  // title is escaped, so markup characters show as themselves.
  RMenuItem(const RString& title, int32_t icon, int32_t identifier);
  // The same with the title in bold and the description below it.
  RMenuItem(const RString& title, const RString& description, int32_t icon, int32_t identifier);
  // The picture (not owned) beside the text.
  RMenuItem(const RString& text, RBaseBitmap* picture, int32_t identifier);
  ~RMenuItem() override;
  RMenuItem(const RMenuItem&) = delete;
  RMenuItem& operator=(const RMenuItem&) = delete;

  RSharedContentData GetContent() const { return content; }
  // The menu that opens beside the item; an owned one is deleted with the item or replaced.
  void SetSubmenu(RMenuChain* menu, bool owns);
  RMenuChain* GetSubmenu() const { return submenu; }

  int32_t identifier = 0;
  RMenuChain* submenu = nullptr;
  bool ownsSubmenu = false;
  RSharedContentData content;
  ROnNotify OnNotify;
  ROwnedPointer attachment;
};

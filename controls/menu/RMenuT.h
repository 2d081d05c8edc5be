#pragma once

#include <algorithm>
#include <cstdint>

#include "controls/list/RListBoxT.h"
#include "controls/menu/RMenuItem.h"
#include "graphics/bitmap/RBitmap.h"
#include "windowing/win32/RWindows.h"

// A popup menu: a list box in a top-level window of its own, owned by another control. It
// opens at the pointer (or below a menu-bar entry), wraps into columns instead of scrolling,
// opens the submenus of its items beside them, and on a choice records the item in the first
// menu of the chain, posts the item's notify event and closes the chain. Items derive from
// RMenuItem. [GUI thread, under the menu window's tree lock]
template <class TList>
class RMenuT : public RListBoxT<TList>, public RMenuChain
{
public:
  using Base = RListBoxT<TList>;
  using TItem = typename Base::TItem;
  using RControl::GetStyle;
  using RControl::TreeLock;

  RMenuT(RControl* owner, const RString& name) : Base(nullptr, name)
  {
    this->SetFlag(Base::ComputeColumnCount, false);
    this->SetFlag(Base::EnabledOnly, true);
    RWindow::InitAsWindow(*this, owner, RString(), false, RPoint2D{0, 0}, RPoint2D{1, 1});
    this->OnSelectionChanged.AddHandler(this, &RMenuT::OnCurrentItemChanged);
    this->EnsureItemList();
    this->SetFlag(Base::SelectOnMove, true);
    // A menu is as tall as its items: it reserves no second row as a list does.
    this->SetMinimalVisibleRows(1);
    this->scrollBar->visible = false;
    this->closeOnDeactivate = true;
    this->menuWindow = true;
    this->captionFlags = 1;
    this->controlType = ControlTypeMenu;
    this->captionType = CaptionNone;
    this->moveToScreenCenter = false;
    this->saveWindowPos = false;
    this->autoSaveState = false;
    this->visible = false;
    if (RStyle* s = GetStyle())
      s->GetDefaultSize(this, this->width, this->height);
  }

  RControl& MenuControl() override { return *this; }
  TItem* GetChosen() const { return static_cast<TItem*>(chosenItem); }

  // Owner -1 (KeepOwner) keeps the current one.
  int32_t ShowModal(RControl* owner) override
  {
    PrepareShow(owner);
    RControl::ShowModal(owner);
    return chosenId != -1 ? 1 : 2;
  }
  void ShowModeless(RControl* owner) override
  {
    PrepareShow(owner);
    RControl::ShowModeless(owner);
  }
  void PrepareShow(RControl* owner)
  {
    if (owner && owner != RControl::KeepOwner())
    {
      this->UseStyleOf(owner);
      // Opened for a control inside a window (a box) rather than for a window or a menu.
      this->dropDownMenu = owner->window != owner && owner->controlType != ControlTypeMenu;
    }
    ComputeMinimalSize();
    this->SetScreenPosition(this->GetScreenMousePosition());
    chosenItem = nullptr;
    chosenId = -1;
    openSubmenu = nullptr;
    parentMenu = nullptr;
    notifyTarget = nullptr;
  }
  // Below a menu-bar entry: the target hears of the choice as a menu-closed event.
  void ShowAt(int32_t screenX, int32_t screenY, RControl* owner, RControl* target)
  {
    if (owner)
      this->UseStyleOf(owner);
    ComputeMinimalSize();
    this->SetScreenPosition(RPoint2D{screenX, screenY});
    this->dropDownMenu = true;
    notifyTarget = target;
    chosenItem = nullptr;
    chosenId = -1;
    parentMenu = nullptr;
    this->ShowWindow();
    this->ActivateWindow();
    this->UpdateWindow();
  }
  // The minimal sizes of the subtree at once, and the window takes them.
  void ComputeMinimalSize() override
  {
    this->UpdateMinimalSizes();
    this->SetSize(std::max(this->minWidth, 1), std::max(this->minHeight, 1));
    this->UpdatePlacement();
  }

  // Closes the chain below this menu when the submenu differs from the open one, then shows
  // the submenu beside the item, linked to this menu.
  void OpenSubmenu(RMenuChain* submenu, int32_t index)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    if (submenu == openSubmenu)
      return;
    if (openSubmenu)
      openSubmenu->CloseSubmenus();
    openSubmenu = submenu;
    if (!submenu)
      return;
    RControl& control = submenu->MenuControl();
    control.UseStyleOf(this);
    control.ComputeMinimalSize();
    const int32_t w = this->collapsed && this->collapsedWidth != 0 ? this->collapsedWidth : this->width;
    control.SetScreenPosition(RPoint2D{this->x + w, this->y + this->GetItemRect(index).y1});
    control.dropDownMenu = false;  // beside its item
    submenu->openSubmenu = nullptr;
    submenu->parentMenu = this;
    submenu->notifyTarget = nullptr;
    control.ShowWindow();
    this->ActivateWindow();
  }
  void OpenSubmenuOf(int32_t index)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    if (!this->IsValidIndex(index))
      return;
    TItem* item = (*this->items)[index];
    OpenSubmenu((item->state & RListBoxItemBase::Enabled) ? item->submenu : nullptr, index);
  }
  void ChooseCurrent()
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    if (!this->IsValidIndex(this->current))
      return;
    TItem* item = (*this->items)[this->current];
    if (item->submenu)
    {
      OpenSubmenuOf(this->current);
      return;
    }
    if (!(item->state & RListBoxItemBase::Enabled))
      return;
    RMenuChain* root = GetRootMenu();
    root->chosenItem = item;
    item->OnNotify.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, item});
    root->chosenId = item->identifier;
    CloseMenuOf(root, 1);
  }
  void Cancel()
  {
    chosenId = -1;
    CloseMenuOf(GetRootMenu(), 2);
  }
  void OnWindowDeactivated(RControl* activated)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    if (GetRootMenu()->notifyTarget)
      return;
    if (activated && (IsInOpenChain(activated) || IsParentOf(activated) || activated == this))
      return;
    Cancel();
  }

  void GetContentSize(int32_t& w, int32_t& h) override
  {
    Base::GetContentSize(w, h);
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    const RRectangle work = this->GetScreenWorkArea(this);
    const int32_t W = std::max(work.x2 - work.x1 + 1, 1);
    const int32_t H = std::max(work.y2 - work.y1 + 1, 1);
    RMeasuringDrawer measuring(this);
    UpdateHasSubmenus();
    RStyle* s = GetStyle();
    int32_t extra = 0;
    if (hasSubmenus)
      extra = ArrowWidth() + ScaledArrowSpacing();
    if (this->HasFlag(Base::ItemChecks))
      extra += (s ? s->GetStdValue(StdValueListboxitemcheckboxsize) : 0) + 2 * this->checkMargin;
    int32_t row = this->ScaledItemHeight();
    int32_t widest = extra + 1;
    int32_t tallest = 1;
    const int32_t count = this->GetItemCount();
    RDrawer* drawer = measuring.Get();
    bool measured = false;
    if (drawer && this->HasFlag(Base::ComputeColumnCount) && row > 0)
    {
      tallest = row;
      measured = true;
      for (int32_t i = 0; i < count; ++i)
      {
        const int32_t cw = (*this->items)[i]->GetContent().GetWidthForHeight(*drawer, row) + extra;
        if (cw > W)
        {
          widest = tallest = 1;
          measured = false;
          break;
        }
        widest = std::max(widest, cw);
      }
    }
    if (drawer && !measured)
      for (int32_t i = 0; i < count; ++i)
      {
        int32_t used = 0;
        const int32_t ch = (*this->items)[i]->GetContent().GetHeightForWidth(*drawer, std::max(W - extra, 1), &used);
        widest = std::max(widest, used + extra);
        tallest = std::max(tallest, ch);
      }
    const int32_t columnWidth = widest + 2 * ContentInset();
    row = std::max(row, tallest + 2 * RowInset());
    this->itemHeight = row;
    this->SetFlag(Base::UnscaledHeight, true);
    this->InvalidateItemHeights();
    // A row taller than the screen still counts as one row.
    const int32_t rowsThatFit = std::max(H / row, 1);
    int32_t columns = (count + rowsThatFit - 1) / rowsThatFit;
    columns = std::max(columns, this->columnCount);
    columns = std::min(columns, std::max(W / columnWidth, 1));
    columns = std::max(columns, 1);
    this->SetColumnCount(columns);
    const int32_t rows = (count + columns - 1) / columns;
    // The style's smallest menu grows with its scale as the items do.
    int32_t floorWidth = 0;
    int32_t floorHeight = 0;
    if (s)
    {
      s->GetMinimalClientSize(this, floorWidth, floorHeight);
      floorWidth = s->ScaleX(floorWidth);
    }
    w = std::max({w, columns * columnWidth, floorWidth});
    h = std::max(h, rows * row);
  }
  RStdCursor GetCursorAt(int32_t px, int32_t py, RCursor*& cursor) override
  {
    (void)cursor;
    return this->GetItemAt(px, py) >= 0 ? StdCursorLink : StdCursorNo;
  }
  int32_t ProcessEvent(RSystemEvent* event) override
  {
    if (event->type == RSystemEvent::KeyDown)
      switch (event->keyCode)
      {
      case 13:
      case 32:
        ChooseCurrent();
        return 1;
      case 27:
        Cancel();
        return 1;
      case 37:
        if (parentMenu)
        {
          RMenuChain* parent = parentMenu;
          parent->MenuControl().ActivateWindow();
          parent->openSubmenu = nullptr;
          parentMenu = nullptr;
          CloseSubmenus();
        }
        else if (notifyTarget)
          this->ForwardEvent(notifyTarget, event);
        return 1;
      case 39:
        if (this->IsValidIndex(this->current) && (*this->items)[this->current]->submenu)
        {
          OpenSubmenuOf(this->current);
          if (openSubmenu)
            openSubmenu->MenuControl().ActivateWindow();
        }
        else if (notifyTarget)
          this->ForwardEvent(notifyTarget, event);
        return 1;
      default:
        break;
      }
    if (event->type == RSystemEvent::KeyUp &&
        (event->keyCode == 13 || event->keyCode == 32 || event->keyCode == 27 || event->keyCode == 37 ||
         event->keyCode == 39))
      return 1;
    if (event->type == RSystemEvent::WindowFocus && !event->extra.focus.gained && this->modalResult == 0 &&
        this->closeOnDeactivate)
    {
      OnWindowDeactivated(event->extra.focus.otherControl);
      return 1;
    }
    return Base::ProcessEvent(event);
  }
  void PaintItemContent(RDrawer& drawer, const RSharedContentData& content, RRectangle r, uint8_t drawState,
                        int32_t index) override
  {
    const int32_t inset = ContentInset();
    int32_t right = r.x2 - inset;
    if (hasSubmenus)
    {
      const int32_t arrow = ArrowWidth();
      const int32_t stripLeft = r.x2 - (ScaledArrowSpacing() + arrow) + 1;
      RBitmap* icon = GetStyle() ? GetStyle()->GetStdIcon(StdIconRight, this, drawState) : nullptr;
      if (icon && this->IsValidIndex(index) && (*this->items)[index]->submenu)
        drawer.DrawBitmapFitted(RRectangle{stripLeft, r.y1, r.x2, r.y2}, *icon,
                                RRectangle{0, 0, icon->GetWidth() - 1, icon->GetHeight() - 1}, 0, 255,
                                ColorOpAlphablend);
      right = stripLeft - inset;
    }
    const uint8_t saved = drawer.GetState();
    drawer.SetState(drawState);
    const int32_t rowInset = RowInset() - 1;
    content.Draw(drawer, RRectangle{r.x1 + inset, r.y1 + rowInset, right, r.y2 - rowInset});
    drawer.SetState(saved);
  }
  void OnItemClick(RSystemEvent* event, int32_t index) override
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    // Keys and the wheel step over disabled items and separators.
    if (event->type != RSystemEvent::LeftButtonDown && event->type != RSystemEvent::MouseMove &&
        event->type != RSystemEvent::LeftButtonUp)
    {
      const int32_t step = event->keyCode == 36 ? 1 : event->keyCode == 35 ? -1 : index >= this->current ? 1 : -1;
      while (this->IsValidIndex(index) && !((*this->items)[index]->state & RListBoxItemBase::Enabled))
        index += step;
      if (!this->IsValidIndex(index))
        return;
    }
    Base::OnItemClick(event, index);
    if (event->type == RSystemEvent::LeftButtonUp)
      ChooseCurrent();
  }
  void UpdateHasSubmenus()
  {
    hasSubmenus = false;
    for (int32_t i = 0; i < this->GetItemCount(); ++i)
      if ((*this->items)[i]->submenu)
        hasSubmenus = true;
  }

  bool hasSubmenus = false;
  int32_t arrowSpacing = 12;

protected:
  int32_t OnCurrentItemChanged(ROnNotifyParams*)
  {
    if (this->visible)
      OpenSubmenuOf(this->current);
    return 0;
  }
  // The room left and right of an item's content, and left of the submenu arrow, at the
  // style's scale: the text keeps clear of the highlight's rounded edge.
  int32_t ContentInset() { return GetStyle() ? GetStyle()->ScaleX(ItemInset) : ItemInset; }
  static constexpr int32_t ItemInset = 4;
  // The room above and below the tallest content in a row, at the style's scale: one pixel
  // of it lies around the content's rectangle, the rest inside it.
  int32_t RowInset() { return 1 + (GetStyle() ? GetStyle()->ScaleY(2) : 2); }
  int32_t ScaledArrowSpacing() { return GetStyle() ? GetStyle()->ScaleX(arrowSpacing) : arrowSpacing; }
  int32_t ArrowWidth()
  {
    RBitmap* icon = GetStyle() ? GetStyle()->GetStdIcon(StdIconRight, this, 1) : nullptr;
    return icon ? icon->GetWidth() : 0;
  }
  // Closes the chain below the root; a target hears of the result, else the root's window
  // closes with it.
  static void CloseMenuOf(RMenuChain* root, int32_t result)
  {
    if (root->openSubmenu)
    {
      root->openSubmenu->CloseSubmenus();
      root->openSubmenu = nullptr;
    }
    RControl& control = root->MenuControl();
    if (root->notifyTarget)
    {
      RSystemEvent closed;
      closed.type = RSystemEvent::MenuClosed;
      closed.extra.menu.sender = &control;
      closed.extra.menu.result = result;
      root->notifyTarget->DispatchEvent(&closed);
      return;
    }
    control.Close(result);
  }
};

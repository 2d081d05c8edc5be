/*
 * Lays out, paints and drives a row of entries that open menus. MeasureItems stores the content
 * sizes from which GetItemRect derives positions, and hit testing, painting and menu placement all
 * build on that rectangle. Input ends in SetCurrent, which leaves the old entry, highlights the
 * new one and, in menu mode, opens its menu through OpenItemMenu. When a menu closes, the
 * MenuClosed event ends menu mode and may post OnMenu. Methods holding the tree lock call others
 * that take it again, so the guard has to nest on one thread.
 */
#pragma once

#include <algorithm>
#include <cstdint>

#include "windowing/control/RMeasuringDrawer.h"
#include "controls/menu/RMenuItem.h"
#include "foundation/RList.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "graphics/drawer/RDrawer.h"
#include "windowing/control/RControl.h"

// What a menu bar reports: the menu and the item chosen in it, or no menu and the entry
// that was pressed.
struct ROnMenuParams
{
  REventProcessor* processor;
  RControl* sender;
  RControl* menu;
  // The menu's chosen item when menu is set, otherwise the pressed bar entry; test menu before
  // casting.
  RObject* chosen;
};
using ROnMenu = REvent<ROnMenuParams, RHandlerNoAdditionals>;

// The tag under which a bar's entry watches its menu.
constexpr uint32_t RTagMenuBarItemCorrector = 0x4D624943;  // "MbIC"

// A horizontal bar of entries, each showing a content and usually owning a popup menu that
// opens below it. A press on an entry with a menu enters menu mode, in which moving between
// entries opens their menus; choosing, cancelling or pressing an entry without menu leaves it.
// [GUI thread, under the window's tree lock]
template <class TMenu>
class RMenuBarT : public RControl
{
public:
  class Item;
  // Lives in the menu's tag table: when the menu goes, the entry forgets it.
  class ItemCorrector : public RObject
  {
  public:
    explicit ItemCorrector(Item* entry) : entry(entry) {}
    ~ItemCorrector() override
    {
      if (entry)
        entry->menu = nullptr;
    }
    // Null once the entry has gone before a menu it does not own.
    Item* entry;
  };
  class Item : public REventTarget
  {
  public:
    static constexpr uint8_t OwnsMenu = 0x01;
    static constexpr uint8_t Enabled = 0x02;

    Item(const RSharedContentData& content, TMenu* menu, bool owns, bool enabled)
        : content(content), menu(menu), flags(uint8_t((owns ? OwnsMenu : 0) | (enabled ? Enabled : 0)))
    {
      // The menu's tag table owns the corrector, so the corrector's lifetime ends with the menu's.
      if (menu)
        menu->tags.Add(RTagMenuBarItemCorrector, ROwnedPointer(new ItemCorrector(this), ROwnedPointer::Owned));
    }
    ~Item() override
    {
      // Cleared before the delete, which destroys the corrector and makes it write to this entry's
      // menu field. A menu that is not owned lives on, so its corrector is detached instead;
      // otherwise it would later write into a destroyed entry.
      TMenu* held = menu;
      menu = nullptr;
      if (!held)
        return;
      if (flags & OwnsMenu)
        delete held;
      else if (auto* corrector = static_cast<ItemCorrector*>(held->tags.GetObject(RTagMenuBarItemCorrector)))
        corrector->entry = nullptr;
    }
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    bool IsEnabled() const { return (flags & Enabled) != 0; }

    RSharedContentData content;
    TMenu* menu;
    uint8_t flags;
    // Size of the content alone, without the style's left and right margins; 0 until MeasureItems
    // has run.
    int32_t width = 0;
    int32_t height = 0;
    ROwnedPointer attachment;
    ROnNotify OnNotify;
  };

  RMenuBarT(RControl* parent, const RString& name) : RControl(parent, name)
  {
    controlType = ControlTypeMenubar;
    layoutRatioY = 0;
    hotTracking = true;
    ApplyDefaultSize();
  }

  // Appends an entry and lays the bar out again.
  Item* AddItem(const RSharedContentData& content, TMenu* menu, bool owns = true, bool enabled = true)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    auto* entry = new Item(content, menu, owns, enabled);
    entries.Add(entry);
    FlagForLayout();
    RControl::Invalidate();
    return entry;
  }
  int32_t GetItemCount() const { return entries.GetCount(); }
  Item* GetEntry(int32_t index) const { return index >= 0 && index < entries.GetCount() ? entries[index] : nullptr; }
  int32_t GetCurrent() const { return current; }
  bool IsInMenuMode() const { return menuMode; }
  bool IsMenuOpen() const { return menuOpen; }

  RRectangle GetClientRectangle()
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    return clientRect;
  }
  // Adds up the entries before index. With margins of 6 and 6, overlap 1, widths 40 and 50 and a
  // client starting at 0, entry 0 spans 0 to 51 and entry 1 spans 51 to 112, both ends included.
  // An empty bar yields the whole client rectangle, and an index out of range gets a content width
  // of 0.
  RRectangle GetItemRect(int32_t index)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    const RRectangle client = clientRect;
    if (entries.IsEmpty())
      return client;
    const int32_t left = StdValue(StdValueMenubarleftsize);
    const int32_t right = StdValue(StdValueMenubarrightsize);
    const int32_t overlap = StdValue(StdValueMenubaroverlapsize);
    // Summed in 64 bits so that large widths are clamped at the end instead of overflowing on the
    // way.
    int64_t x = client.x1;
    for (int32_t i = 0; i < index && i < entries.GetCount(); ++i)
      x += int64_t(left) + entries[i]->width + right - overlap;
    const int32_t w = index >= 0 && index < entries.GetCount() ? entries[index]->width : 0;
    return RRectangle{RClampToInt32(x), client.y1, RClampToInt32(x + left + w + right - 1), client.y2};
  }
  RRectangle GetItemContentRect(RRectangle r)
  {
    r.x1 = RClampToInt32(int64_t(r.x1) + StdValue(StdValueMenubarleftsize));
    r.x2 = RClampToInt32(int64_t(r.x2) - StdValue(StdValueMenubarrightsize));
    return r;
  }
  // Where neighbours overlap, the lower index wins; -1 means that no entry was hit.
  int32_t GetItemAt(int32_t px, int32_t py)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    for (int32_t i = 0; i < entries.GetCount(); ++i)
      if (RRectangleContains(GetItemRect(i), px, py))
        return i;
    return -1;
  }
  // H is the height available to an entry. Without a drawer the earlier sizes stay as they are.
  void MeasureItems(int32_t H)
  {
    RMeasuringDrawer measuring(this);
    RDrawer* drawer = measuring.Get();
    if (!drawer)
      return;
    for (Item* entry : entries)
    {
      entry->content.Edit().alignment = AlignCenterCenter;
      int32_t w = 0;
      int32_t h = 0;
      entry->content.GetSize(*drawer, w, h);
      // Content that can adapt to a height is stretched to H but never made narrower: 40 by 20
      // with H = 30 and a fitting width of 55 becomes 55 by 30.
      if (h < H && entry->content.CanFitHeight())
      {
        w = std::max(w, entry->content.GetWidthForHeight(*drawer, H));
        h = H;
      }
      entry->width = w;
      entry->height = h;
    }
  }
  // An index of -1 clears the highlight.
  void SetCurrent(int32_t index)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    // Runs while current still names the old entry. Staying on the same entry in menu mode skips
    // it, whereas the same index outside menu mode closes what that entry had open.
    if ((index != current || !menuMode) && IsValid(current))
    {
      Item* entry = entries[current];
      if (entry->IsEnabled() && entry->menu)
      {
        entry->menu->CloseSubmenus();
        menuOpen = false;
      }
    }
    if (index != current)
    {
      current = index;
      RControl::Invalidate();
      PostNotify();
    }
    // Needs no check here, since OpenItemMenu returns at once outside menu mode or for an invalid
    // index.
    OpenItemMenu(index);
  }
  void OpenItemMenu(int32_t index)
  {
    if (!menuMode || !IsValid(index))
      return;
    Item* entry = entries[index];
    if (!entry->IsEnabled() || !entry->menu)
      return;
    const RRectangle r = GetItemRect(index);
    // Entry rectangles are relative to the control, so the window's position and the control's
    // offset in it are added: 100 + 8 + 51 puts the menu at x = 159. Vertically it starts just
    // below the bar's full height.
    entry->menu->ShowAt(window->x + windowX + r.x1, window->y + windowY + GetDisplayHeight(), this, this);
    menuOpen = true;
  }

  // Override point for drawing the content; r already excludes the margins. The drawer's state is
  // put back so that it does not carry over to the next entry.
  virtual void PaintItem(RDrawer& drawer, int32_t index, const RRectangle& r, uint8_t drawState)
  {
    const uint8_t saved = drawer.GetState();
    drawer.SetState(drawState);
    entries[index]->content.Draw(drawer, r);
    drawer.SetState(saved);
  }

  // On entry h is the height to measure for, on return the tallest entry's height.
  void GetContentSize(int32_t& w, int32_t& h) override
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    MeasureItems(h);
    if (entries.IsEmpty())
    {
      w = h = 0;
      return;
    }
    const int32_t left = StdValue(StdValueMenubarleftsize);
    const int32_t right = StdValue(StdValueMenubarrightsize);
    const int32_t overlap = StdValue(StdValueMenubaroverlapsize);
    // Neighbours share the overlap, so it counts once less than there are entries. Margins 6 and
    // 6, overlap 1 and widths 40 and 50 give -1 + 52 + 62 = 113, matching pixels 0 to 112 in
    // GetItemRect.
    int64_t total = -int64_t(overlap) * (entries.GetCount() - 1);
    int32_t tallest = 0;
    for (Item* entry : entries)
    {
      total += int64_t(left) + entry->width + right;
      tallest = std::max(tallest, entry->height);
    }
    w = int32_t(std::clamp<int64_t>(total, 0, INT32_MAX));
    h = tallest;
  }
  void UpdateLayout() override
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    RControl::UpdateLayout();
    // Both edges belong to the rectangle, hence the + 1. The base layout runs first so that the
    // measuring uses the rectangle it leaves.
    MeasureItems(clientRect.y2 - clientRect.y1 + 1);
  }
  void Paint(RDrawer& drawer) override
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    if (entries.IsEmpty())
      return;
    const RRectangle clip = drawer.GetClipRectangle();
    const uint8_t drawState = GetDrawState();
    const RRectangle client = clientRect;
    const int32_t bottom = GetDisplayHeight() - 1;
    RStyle* s = GetStyle();
    const auto paintOne = [&](int32_t i) {
      const RRectangle r = GetItemRect(i);
      // Entries are cut at the client's sides, but their background covers the full display
      // height.
      const RRectangle part = RIntersectRectangles(
          clip, RRectangle{std::max(client.x1, r.x1), 0, std::min(client.x2, r.x2), bottom});
      if (RIsEmptyRectangle(part))
        return;
      drawer.SetClipRectangle(part);
      if (s)
        s->DrawMenuBarItem(this, drawer, RRectangle{r.x1, 0, r.x2, bottom}, i == current ? 1 : 0,
                           entries[i]->IsEnabled() ? 255 : 0);
      PaintItem(drawer, i, GetItemContentRect(r), drawState);
    };
    for (int32_t i = 0; i < entries.GetCount(); ++i)
      if (i != current)
        paintOne(i);
    // The current entry is painted last so that it lies on top of the strips it shares with its
    // neighbours.
    if (IsValid(current))
      paintOne(current);
    drawer.SetClipRectangle(clip);
  }
  int32_t ProcessEvent(RSystemEvent* event) override
  {
    switch (event->type)
    {
    case RSystemEvent::LeftButtonDown:
    case RSystemEvent::MouseMove:
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      // Toggled before the hit test, so a second press on an entry with an open menu reaches
      // SetCurrent with the same index and menu mode off, which closes the menu.
      if (event->type == RSystemEvent::LeftButtonDown)
        menuMode = !menuMode;
      // Only the horizontal position decides: the middle of the client stands in for y, so presses
      // on the bar's edge rows count too.
      const int32_t i = GetItemAt(event->x - windowX, RRectangleMiddleY(clientRect));
      if (IsValid(i) && !entries[i]->menu && event->type == RSystemEvent::LeftButtonDown)
      {
        Item* entry = entries[i];
        entry->OnNotify.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, entry});
        OnMenu.Post(&REventProcessor::Global(), ROnMenuParams{nullptr, this, nullptr, entry});
        // Menu mode has to be off before the highlight is cleared.
        menuMode = false;
        SetCurrent(-1);
      }
      else
        SetCurrent(i);
      return 1;
    }
    case RSystemEvent::MouseLeave:
      // The highlight stays while the bar has the focus or is in menu mode.
      if (!IsFocused() && !menuMode)
        SetCurrent(-1);
      return RControl::ProcessEvent(event);
    case RSystemEvent::KeyDown:
      switch (event->keyCode)
      {
      case 13:
        menuMode = true;
        OpenItemMenu(current);
        return 1;
      case 37:
      case 39:
      {
        const int32_t n = entries.GetCount();
        // Code 37 steps back and 39 forward, without wrapping: with three entries, 39 on entry 2
        // stays at 2 and 37 on entry 0 stays at 0. With no current entry, 39 selects entry 0.
        const int32_t next = event->keyCode == 37 ? std::min(n - 1, current - 1) : current + 1;
        SetCurrent(std::max(std::min(next, std::max(n - 1, 0)), 0));
        return 1;
      }
      default:
        break;
      }
      // Other keys share the focus handling, which makes sure that an entry is highlighted.
      [[fallthrough]];
    case RSystemEvent::FocusGot:
      if (!IsValid(current))
        SetCurrent(0);
      return RControl::ProcessEvent(event);
    case RSystemEvent::KeyUp:
      // The releases of the keys handled in KeyDown are consumed as well.
      if (event->keyCode == 13 || event->keyCode == 37 || event->keyCode == 39)
        return 1;
      if (!IsValid(current))
        SetCurrent(0);
      return RControl::ProcessEvent(event);
    case RSystemEvent::FocusLost:
      SetCurrent(-1);
      return RControl::ProcessEvent(event);
    case RSystemEvent::MenuClosed:
    {
      // Cleared first, or the SetCurrent calls below could open a menu again. Result 2 keeps the
      // highlight and reports nothing; other results post OnMenu and clear it.
      menuMode = false;
      auto* menu = dynamic_cast<TMenu*>(event->extra.menu.sender);
      if (event->extra.menu.result == 2)
        SetCurrent(current);
      else
      {
        OnMenu.Post(&REventProcessor::Global(),
                    ROnMenuParams{nullptr, this, menu, menu ? static_cast<RObject*>(menu->GetChosenItem()) : nullptr});
        SetCurrent(-1);
      }
      ActivateWindow();
      return 1;
    }
    default:
      return RControl::ProcessEvent(event);
    }
  }
  RStdCursor GetCursorAt(int32_t px, int32_t py, RCursor*& cursor) override
  {
    {
      // The inner scope releases the lock before the base class is asked.
      RSynchronizationObjectGuard guard(TreeLock(), 0);
      const int32_t i = GetItemAt(px, py);
      if (IsValid(i) && entries[i]->IsEnabled())
        return StdCursorLink;
    }
    return RControl::GetCursorAt(px, py, cursor);
  }

  ROnMenu OnMenu;

protected:
  bool IsValid(int32_t index) const { return index >= 0 && index < entries.GetCount(); }
  // Without a style each metric is 0, so entries touch with neither margins nor overlap.
  int32_t StdValue(RStdValue value)
  {
    RStyle* s = GetStyle();
    return s ? s->GetStdValue(value) : 0;
  }

  RList<Item, 2> entries;
  int32_t current = -1;
  bool menuMode = false;
  // Set by OpenItemMenu and cleared by SetCurrent.
  bool menuOpen = false;
};

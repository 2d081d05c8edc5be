/*
 * Turns a list of items into a control that scrolls, selects, checks and reorders rows. Mouse and
 * key events enter ProcessEvent, reach OnItemClick through methods such as Press and KeyDown, and
 * there change the current index and the selection bits. UpdateScrollBar derives the visible
 * counts that painting and row rectangles rely on, so it must run after a change of items, size,
 * columns or row height; the Invalidate override does this, while a direct call of
 * RControl::Invalidate skips it. An itemHeight of 0 replaces arithmetic on equal rows by walks
 * over cached heights.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "controls/list/RListBoxItemBase.h"
#include "windowing/control/RMeasuringDrawer.h"
#include "controls/scroll/RScrollBar.h"
#include "foundation/RList.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "graphics/drawer/RDrawer.h"
#include "io/RXmlItem.h"
#include "windowing/layout/RLayout.h"
#include "windowing/control/RControl.h"
#include "windowing/layout/RLayout.h"

// Reading the list box's XML attributes and writing its help lines; shared by every instance.
namespace RListBoxSupport
{
// The attribute as a decimal integer; false, with the output unchanged, when absent.
bool ReadInteger(RXmlItem& item, const char* name, int32_t& result);
void AddHelpLine(RXmlItem& item, const char* line);
void StoreHelp(RXmlItem& item, bool multiselect, bool movable);
}  // namespace RListBoxSupport

// The list control: the items of an RList of owned item pointers in one or more columns, with
// a vertical scroll bar, a current item, an optional multiple selection, item check boxes and
// reordering by drag. Rows are of one fixed height, or as high as each item's content; the
// measured heights are cached per client width, so long lists of variable rows walk only the
// rows they show. Every operation takes the window's tree lock (re-entrant): shared for
// queries, exclusive for changes. Events are posted, never sent. [GUI thread]
template <class TList>
class RListBoxT : public RControl
{
public:
  using List = TList;
  using TItem = std::remove_pointer_t<typename TList::Element>;
  using ROnItemCheck = REvent<ROnItemParams<TItem*>, RHandlerNoAdditionals>;

  // Bits of listFlags.
  static constexpr uint8_t OwnsList = 0x01;
  // With this flag the Selected bits of the items hold the selection. Without it the current index
  // is the selection, and PaintItem adds the bit to a local copy just for drawing.
  static constexpr uint8_t MultiSelect = 0x02;
  // Mouse moves are then treated by Press like clicks, except that they do not toggle check boxes,
  // and the wheel is consumed without effect.
  static constexpr uint8_t SelectOnMove = 0x04;
  // A box appears and reacts only where the item's own HasCheckBox bit is set as well.
  static constexpr uint8_t ItemChecks = 0x08;
  static constexpr uint8_t ItemMovable = 0x10;
  // Decides which of columnCount and columnWidth is the given value and which one Invalidate
  // derives from the client width.
  static constexpr uint8_t ComputeColumnCount = 0x20;
  static constexpr uint8_t EnabledOnly = 0x40;
  static constexpr uint8_t UnscaledHeight = 0x80;
  // Column counts are kept within 1 to this, so that cell arithmetic stays in range.
  static constexpr int32_t MaximumColumns = 65536;
  static constexpr int32_t MaximumColumnWidth = 1 << 24;

  RListBoxT(RControl* parent, const RString& name) : RControl(parent, name)
  {
    listFlags = OwnsList;
    if (RStyle* s = GetStyle())
    {
      // The style's value is scaled already, which the flag below records. Without a style
      // itemHeight stays 0, and the list starts with variable row heights.
      itemHeight = s->GetStdValue(StdValueDefaultlistboxitemheight);
      itemHeightScaled = true;
    }
    controlType = ControlTypeListbox;
    pressedLook = false;
    scrollBar = new RScrollBar(this, "VScrollBar", 2, 0, 100, 0, 10, 1);
    scrollBar->OnNotify.AddHandler(this, &RListBoxT::OnScrollBarChanged);
    (new RLayoutRight(this))->AddControl(scrollBar);
    ApplyDefaultSize();
  }
  ~RListBoxT() override
  {
    // A list handed in from elsewhere survives the box if OwnsList has been cleared; otherwise the
    // list goes with the control.
    if ((listFlags & OwnsList) && items)
      delete items;
  }

  // Items.
  void EnsureItemList()
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!items)
      items = new TList;
  }
  // The list box takes the item.
  void AddItem(TItem* item)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    EnsureItemList();
    items->Add(item);
    // The cache grows only if it was complete before the addition: five heights and a sixth item
    // give a sixth entry of -1, and the five measured ones stay valid. At any other size it is
    // left alone, and GetItemHeight rebuilds it on the size mismatch.
    if (heightCache.size() + 1 == size_t(items->GetCount()))
      heightCache.push_back(-1);
    Invalidate();
  }
  void RemoveAt(int32_t index)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!IsValidIndex(index))
      return;
    items->RemoveAt(index);
    // Erasing the same index keeps the later heights next to their items, so the remaining rows
    // need no new measuring.
    if (size_t(index) < heightCache.size())
      heightCache.erase(heightCache.begin() + index);
    Invalidate();
  }
  // An item that is not in the list gives index -1, which RemoveAt ignores.
  void RemoveItem(TItem* item) { RemoveAt(IndexOf(item)); }
  void Clear()
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!items)
      return;
    items->Clear();
    heightCache.clear();
    Invalidate();
  }
  int32_t GetItemCount() const { return items ? items->GetCount() : 0; }
  bool IsValidIndex(int32_t index)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    return items && index >= 0 && index < items->GetCount();
  }
  TItem* GetItem(int32_t index)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    return IsValidIndex(index) ? (*items)[index] : nullptr;
  }
  int32_t IndexOf(const TItem* item)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    for (int32_t i = 0; i < GetItemCount(); ++i)
      if ((*items)[i] == item)
        return i;
    return -1;
  }
  TList* GetItems() const { return items; }
  int32_t GetCurrent() const { return current; }
  int32_t GetAnchor() const { return anchor; }
  int32_t GetFirstVisible() const { return first; }
  int32_t GetVisibleCount() const { return visibleCount; }
  int32_t GetFullyVisibleCount() const { return fullyVisibleCount; }
  int32_t GetColumnCount() const { return columnCount; }
  int32_t GetColumnWidth() const { return columnWidth; }
  RScrollBar* GetScrollBar() const { return scrollBar; }
  bool HasFlag(uint8_t flag) const { return (listFlags & flag) != 0; }
  void SetFlag(uint8_t flag, bool on) { listFlags = uint8_t(on ? listFlags | flag : listFlags & ~flag); }

  // Selection and checks.
  void SetSelected(int32_t index, bool notify)
  {
    // Choosing the index that is already current ends here, so it neither scrolls nor posts an
    // event, even with notify set.
    if (!items || index < 0 || index >= GetItemCount() || index == current)
      return;
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      if (itemHeight != 0)
      {
        InvalidateItem(current);
        // The old row is invalidated while current still names it. The anchor follows, so the next
        // Shift click extends from this row.
        current = anchor = index;
        InvalidateItem(current);
      }
      else
      {
        RControl::Invalidate();
        current = anchor = index;
      }
      EnsureVisible(current);
    }
    // The event is posted after the block above has released its lock.
    if (notify)
      PostSelectionChanged();
  }
  void SetItemSelected(int32_t index, bool select, bool notify)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!IsValidIndex(index) || !HasFlag(MultiSelect))
      return;
    uint8_t& state = (*items)[index]->state;
    // An unchanged bit returns before the post, so listeners hear only of real changes.
    if (((state & RListBoxItemBase::Selected) != 0) == select)
      return;
    state = uint8_t(select ? state | RListBoxItemBase::Selected : state & ~RListBoxItemBase::Selected);
    InvalidateItem(index);
    if (notify)
      PostSelectionChanged();
  }
  void SelectAll(bool select, bool notify)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!items || !HasFlag(MultiSelect))
      return;
    for (TItem* item : *items)
      item->state = uint8_t(select ? item->state | RListBoxItemBase::Selected
                                   : item->state & ~RListBoxItemBase::Selected);
    if (notify)
      PostSelectionChanged();
    RControl::Invalidate();
  }
  bool IsItemSelected(int32_t index)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    return IsValidIndex(index) && ((*items)[index]->state & RListBoxItemBase::Selected) != 0;
  }
  int32_t GetFirstSelected()
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    for (int32_t i = 0; i < GetItemCount(); ++i)
      if ((*items)[i]->state & RListBoxItemBase::Selected)
        return i;
    return -1;
  }
  int32_t GetItemCheck(int32_t index)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    return IsValidIndex(index) ? (*items)[index]->GetCheck() : 0;
  }
  // Stores the low two bits of the state.
  void SetItemCheck(int32_t index, int32_t check, bool notify)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!IsValidIndex(index))
      return;
    TItem* item = (*items)[index];
    if (item->GetCheck() == check)
      return;
    // TItem is the concrete item type, so an item class that shadows SetCheck receives this call
    // instead of having its state byte changed.
    item->SetCheck(check & RListBoxItemBase::CheckMask);
    InvalidateItem(index);
    if (notify)
      OnItemCheckChanged.Post(&REventProcessor::Global(), ROnItemParams<TItem*>{nullptr, this, item});
  }
  void ToggleItemCheck(int32_t index, bool notify)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!IsValidIndex(index))
      return;
    TItem* item = (*items)[index];
    // Any non-zero check counts as on: 0 becomes 1, while 1 and 2 both become 0.
    const int32_t toggled = item->GetCheck() == 0 ? 1 : 0;
    // Toggling one selected item gives the whole selection the same new value instead of inverting
    // each. With checks 0, 1, 1 and a click on the first, all three enabled items end at 1.
    if (HasFlag(MultiSelect) && (item->state & RListBoxItemBase::Selected))
      SetCheckOfSelected(toggled, notify);
    else if (item->state & RListBoxItemBase::Enabled)
      SetItemCheck(index, toggled, notify);
  }
  void SetCheckOfSelected(int32_t check, bool notify)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!items || !HasFlag(MultiSelect))
      return;
    for (int32_t i = 0; i < GetItemCount(); ++i)
    {
      const uint8_t s = (*items)[i]->state;
      // Disabled items keep their check even when they are part of the selection.
      if ((s & RListBoxItemBase::Selected) && (s & RListBoxItemBase::Enabled))
        SetItemCheck(i, check, notify);
    }
    RControl::Invalidate();
  }

  // Scrolling and geometry.
  void SetFirstVisible(int32_t index)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    const int32_t count = GetItemCount();
    if (count == 0)
      return;
    const int32_t v = fullyVisibleCount;
    const int32_t c = columnCount;
    int32_t a = index;
    if (c > 1 && itemHeight != 0)
    {
      // Equal rows scroll by whole rows, so the index is rounded down to the first cell of its
      // row: with 3 columns, 7 becomes 6.
      a = c * (index / c);
      // Stops the view near the end of the list. With 20 items, 3 columns and 9 visible cells,
      // index 18 gives 27, which is above 23, so the start becomes 3 * (14 / 3) = 12 and items 12
      // to 19 are shown.
      if (int64_t(a) + v > int64_t(count) + c)
        a = int32_t(c * ((int64_t(c) - v + count) / c));
    }
    else if (int64_t(a) + v > count)
      a = count - v;
    // A list shorter than the view makes the value negative: 3 items and room for 10 give -7,
    // which becomes 0.
    a = std::min(std::max(a, 0), count - 1);
    // OnScrollBarChanged calls back in with the bar's position; an unchanged start ends here
    // without a repaint or another event.
    if (a == first)
      return;
    first = a;
    RControl::Invalidate();
    UpdateScrollBar();
    OnScrolled.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, this});
  }
  void EnsureVisible(int32_t index)
  {
    const int32_t count = GetItemCount();
    if (count == 0)
      return;
    index = std::clamp(index, 0, count - 1);
    // With no complete row to aim for, the wanted item simply becomes the first one.
    if (fullyVisibleCount == 0)
    {
      SetFirstVisible(index);
      return;
    }
    if (index < first)
    {
      SetFirstVisible(index);
      RControl::Invalidate();
      return;
    }
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (index >= first + fullyVisibleCount)
    {
      // Aims to make the wanted item the last complete one: with 10 visible, index 25 gives a
      // start of 16.
      SetFirstVisible(index - fullyVisibleCount + 1);
      int32_t before = -1;
      // One jump may fall short, since SetFirstVisible rounds to a row start and variable rows
      // change the visible count. With 3 columns, 9 visible cells and index 13, the jump asks for
      // 5 and gets 3, which shows 3 to 11; one more step to 6 shows 6 to 14. The loop ends when
      // the start no longer advances.
      while (index >= first + fullyVisibleCount && fullyVisibleCount > 0 && first != before)
      {
        before = first;
        SetFirstVisible(first + (itemHeight != 0 ? columnCount : 1));
        if (first <= before)
          break;
      }
    }
    RControl::Invalidate();
  }
  void UpdateScrollBar()
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    const int32_t count = GetItemCount();
    if (count == 0)
    {
      visibleCount = fullyVisibleCount = 0;
      scrollBar->SetRange(0, 0, 0, 1, false);
      scrollBar->SetEnabled(false);
      return;
    }
    const RRectangle client = clientRect;
    const int32_t clientHeight = client.y2 - client.y1 + 1;
    int32_t maximum = 0;
    if (itemHeight != 0)
    {
      // GetFixedItemHeight is at least 1, so the divisions below cannot be by zero. For a client
      // 100 high with rows of 30 and 2 columns there are 3 full rows, 6 complete items and,
      // because 10 pixels remain, 8 visible ones.
      const int32_t h = GetFixedItemHeight();
      fullRows = std::max(0, clientHeight / h);
      const int64_t columns = columnCount;
      const int64_t fully = std::min<int64_t>(int64_t(fullRows) * columns, INT32_MAX / 2);
      fullyVisibleCount = int32_t(fully);
      visibleCount = int32_t(fully + (clientHeight % h != 0 ? columns : 0));
      // Several columns round the range up to whole rows: 20 items in 3 columns give 3 * (22 / 3)
      // = 21.
      maximum = int32_t(std::min<int64_t>(columns == 1 ? count - 1 : columns * ((columns + count - 1) / columns),
                                          INT32_MAX / 2));
    }
    else
    {
      first = std::clamp(first, 0, count - 1);
      Fill fill = FillColumns(first);
      // The view reaches the end of the list, so the start is moved back while earlier rows still
      // fit, and the space below the last row is used.
      if (fill.next >= count && first > 0)
      {
        if (columnCount == 1)
        {
          for (int32_t n = std::min(count - 1, first - 1); n >= 0; --n)
          {
            const int32_t hh = GetItemHeight(n);
            // For a client from 0 to 99, rows of 30 and a start at item 8 of 10, the fill ends at
            // 60. Item 7 would reach 89 and is taken; item 6 would reach 119, so the start stays
            // at 7.
            if (int64_t(fill.y) + hh - 1 > client.y2)
              break;
            ++fill.visible;
            ++fill.fully;
            first = n;
            fill.y += hh;
          }
        }
        else
        {
          for (int32_t n = first - 1; n >= 0; --n)
          {
            // An earlier start moves every column break, so the columns are filled anew for each
            // candidate. The search stops at the first start that would cut an item in the last
            // column.
            const Fill earlier = FillColumns(n);
            if (earlier.cutInLast)
              break;
            first = n;
            fill = earlier;
          }
        }
      }
      // Counts as one complete row even when a single row is taller than the client, so that
      // scrolling and paging have a step to work with.
      fullyVisibleCount = std::max(fill.fully, 1);
      visibleCount = std::max(fill.visible, fullyVisibleCount);
      maximum = count - 1;
    }
    scrollBar->SetRange(0, maximum, first, std::max(fullyVisibleCount, 1), false);
    // The bar's position is read back, so first and the bar agree whatever value the bar settled
    // on.
    first = scrollBar->position;
  }
  // -1 for an empty list, else clamped to the items.
  int32_t GetItemAt(int32_t px, int32_t py)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    const int32_t count = GetItemCount();
    if (count == 0)
      return -1;
    const RRectangle client = clientRect;
    // Points beside the columns belong to the nearest outer column.
    const int32_t col = std::clamp((px - client.x1) / std::max(columnWidth, 1), 0, columnCount - 1);
    const int32_t dy = py - client.y1;
    const int32_t H = client.y2 - client.y1;
    int64_t index = 0;
    // With a start of 6, 3 columns, rows of 30 and a point 65 down in column 1, the index is 6 + 1
    // + 2 * 3 = 13.
    if (itemHeight != 0)
      index = int64_t(first) + col + int64_t(dy / GetFixedItemHeight()) * columnCount;
    else if (dy < 0)
      index = first + dy / std::max(GetItemHeight(first), 1);
    else if (dy > H)
      index = int64_t(first) + visibleCount + (dy - H) / std::max(GetItemHeight(first), 1);
    else
    {
      // Variable rows have no formula. The columns to the left are walked too, only to learn which
      // item starts the wanted column.
      int32_t i = first;
      bool found = false;
      for (int32_t c = 0; c <= col && !found; ++c)
      {
        int32_t sum = 0;
        while (H > 0 && i < count && sum < H)
        {
          const int32_t hh = GetItemHeight(i);
          if (int64_t(sum) + hh - 1 > H)
            break;
          sum += hh;
          if (c == col && sum > dy)
          {
            found = true;
            break;
          }
          ++i;
        }
      }
      index = i;
      if (!found && col == columnCount - 1)
        ++index;
    }
    return int32_t(std::clamp<int64_t>(index, 0, count - 1));
  }
  RRectangle GetItemRect(int32_t index)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    // Items out of view have an empty rectangle, so callers need no visibility test of their own.
    if (GetItemCount() == 0 || index < first || index >= first + visibleCount)
      return REmptyRectangle();
    const RRectangle client = clientRect;
    if (itemHeight != 0)
    {
      if (fullRows <= 0)
        return REmptyRectangle();
      const int32_t h = GetFixedItemHeight();
      // The reverse of the arithmetic in GetItemAt: with a start of 6 and 3 columns, item 13 is
      // cell 7, hence column 1 and row 2. Sums are made in 64 bits and clamped at the end.
      const int32_t k = index - first;
      const int64_t x = client.x1 + int64_t(k % columnCount) * columnWidth;
      const int64_t y = client.y1 + int64_t(k / columnCount) * h;
      return RClampedRectangle(x, y, x + columnWidth - 1, y + h - 1);
    }
    RRectangle found = REmptyRectangle();
    WalkVisible([&](int32_t i, const RRectangle& r) {
      if (i != index)
        return true;
      found = r;
      return false;
    });
    return found;
  }
  RRectangle GetCheckBoxRect(int32_t index)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    return CheckBoxRectIn(GetItemRect(index));
  }
  // The item's content height at the client width (variable heights); cached.
  int32_t GetItemHeight(int32_t index)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    const int32_t count = GetItemCount();
    if (index < 0 || index >= count)
      return 0;
    const int32_t clientWidth = clientRect.x2 - clientRect.x1 + 1;
    // Wrapped content changes height with the width, so a new client width drops the whole cache,
    // as does a changed item count. Rows are then measured one by one when asked for.
    if (clientWidth != heightCacheWidth || heightCache.size() != size_t(count))
    {
      heightCache.assign(size_t(count), -1);
      heightCacheWidth = clientWidth;
    }
    // This reference points into the vector, so nothing reached from MeasureItemHeight may clear
    // or resize the cache.
    int32_t& cached = heightCache[size_t(index)];
    if (cached < 0)
      cached = MeasureItemHeight(index, clientWidth);
    return cached;
  }
  // Content changed in place: the next walk measures the rows again.
  void InvalidateItemHeights()
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    heightCache.clear();
  }
  int32_t GetFixedItemHeight() { return std::max(ScaledItemHeight(), 1); }
  // The row height of the item height: the style's own item height comes scaled already, and
  // so does a height stored unscaled; a height of the definition or the owner does not.
  int32_t ScaledItemHeight() const
  {
    // If the style scales 20 to 30, a height of 20 set through SetItemHeight gives rows of 30,
    // while the same 20 taken from the style, or used under UnscaledHeight, stays 20.
    RStyle* effective = HasFlag(UnscaledHeight) || itemHeightScaled ? nullptr : GetStyle();
    return effective ? effective->ScaleY(itemHeight) : itemHeight;
  }
  void InvalidateItem(int32_t index)
  {
    if (IsValidIndex(index))
      InvalidateRect(GetItemRect(index));
  }
  int32_t GetItemHeightSetting() const { return itemHeight; }
  void SetItemHeight(int32_t pixels)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    // An equal number is still a change while the height is the style's own, because from now on
    // it will be scaled.
    if (pixels == itemHeight && !itemHeightScaled)
      return;
    itemHeightScaled = false;
    itemHeight = std::max(pixels, 0);
    heightCache.clear();
    if (shown)
      Invalidate();
  }
  void SetColumnWidth(int32_t pixels) { columnWidth = std::clamp(pixels, 1, MaximumColumnWidth); }
  void SetColumnCount(int32_t count)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    count = std::clamp(count, 1, MaximumColumns);
    if (count == columnCount)
      return;
    columnCount = count;
    if (shown)
      Invalidate();
  }
  void SetComputeColumnCount(bool on)
  {
    if (HasFlag(ComputeColumnCount) == on)
      return;
    SetFlag(ComputeColumnCount, on);
    if (shown)
      Invalidate();
  }
  void SetMinimalVisibleRows(int32_t rows) { minimalVisibleRows = std::max(rows, 0); }
  void ResetItemStates()
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!items)
      return;
    for (TItem* item : *items)
    {
      item->SetCheck(0);
      item->state = uint8_t(item->state & ~RListBoxItemBase::Selected);
    }
    RControl::Invalidate();
  }
  int32_t FindItemById(const RString& id)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    // Items without an identifier return the empty one, so an empty search must not match them.
    // Among equal identifiers the first item wins.
    if (id.IsEmpty())
      return -1;
    for (int32_t i = 0; i < GetItemCount(); ++i)
      if (RString::CompareNoCase((*items)[i]->GetId(), id) == 0)
        return i;
    return -1;
  }

  // Control operations.
  void LoadFromXml(RXmlItem& item) override
  {
    RControl::LoadFromXml(item);
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    const struct
    {
      const char* name;
      uint8_t flag;
    } switches[] = {{"multiselect", MultiSelect},
                    {"selectonmove", SelectOnMove},
                    {"itemchecks", ItemChecks},
                    {"itemmovable", ItemMovable}};
    for (const auto& s : switches)
    {
      int32_t on = 0;
      // An absent attribute leaves its flag as it was; only a present one sets or clears it.
      if (RListBoxSupport::ReadInteger(item, s.name, on))
        SetFlag(s.flag, on != 0);
    }
    int32_t number = 0;
    if (RListBoxSupport::ReadInteger(item, "itemheight", number))
    {
      // Zero and negative numbers both choose variable row heights.
      itemHeight = std::max(number, 0);
      itemHeightScaled = false;
      heightCache.clear();
    }
    if (RListBoxSupport::ReadInteger(item, "columncount", number))
      columnCount = std::clamp(number, 1, MaximumColumns);
    if (RListBoxSupport::ReadInteger(item, "columnwidth", number))
      columnWidth = std::clamp(number, 1, MaximumColumnWidth);
    if (RListBoxSupport::ReadInteger(item, "computecolumncount", number))
      SetComputeColumnCount(number != 0);
    if (RListBoxSupport::ReadInteger(item, "minvisiblerows", number))
      minimalVisibleRows = std::max(number, 0);
    if (RListBoxSupport::ReadInteger(item, "selected", number))
      SetSelected(number, false);
  }
  void GetContentSize(int32_t& w, int32_t& h) override
  {
    RStyle* s = GetStyle();
    const int32_t box = s ? s->GetStdValue(StdValueListboxitemcheckboxsize) : 0;
    // Room for the check box and its two margins in each column: a box of 16 with margins of 4 in
    // 3 columns asks for 72.
    w = RClampToInt32((int64_t(box) + 2 * int64_t(checkMargin)) * columnCount);
    // Variable rows ask for no height of their own, since measuring them needs a width first.
    const int32_t row = itemHeight == 0 ? 0 : GetFixedItemHeight();
    h = RClampToInt32(int64_t(row) * minimalVisibleRows);
  }
  int32_t GetStretchAxes() override { return 3; }
  void UpdateLayout() override
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    RControl::UpdateLayout();
    Invalidate();
  }
  void Invalidate() override
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (items)
    {
      const int32_t count = GetItemCount();
      current = std::max(current, 0);
      // Moves forward to an enabled item. If none follows, the search ends at count and the clamp
      // below picks the last item. An empty list gives 0, which IsValidIndex rejects.
      while (HasFlag(EnabledOnly) && current < count && !((*items)[current]->state & RListBoxItemBase::Enabled))
        ++current;
      current = std::max(std::min(current, count - 1), 0);
      const int32_t clientWidth = clientRect.x2 - clientRect.x1 + 1;
      // A client 100 wide holds 3 columns of width 30, or gives 3 fixed columns a width of 33.
      // Both values must be settled before UpdateScrollBar, which counts cells with them.
      if (HasFlag(ComputeColumnCount))
        columnCount = std::clamp(clientWidth / std::max(columnWidth, 1), 1, MaximumColumns);
      else
        columnWidth = std::max(clientWidth / std::max(columnCount, 1), 1);
      UpdateScrollBar();
      // A multiple selection is not left empty: the current item is marked, without an event.
      if (HasFlag(MultiSelect) && GetFirstSelected() < 0 && IsValidIndex(current))
      {
        (*items)[current]->state |= RListBoxItemBase::Selected;
        InvalidateItem(current);
      }
    }
    else
    {
      scrollBar->SetRange(0, 0, 0, 1, false);
      scrollBar->SetEnabled(false);
    }
    RControl::Invalidate();
  }
  void Paint(RDrawer& drawer) override
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    if (!items)
      return;
    const RRectangle saved = drawer.GetClipRectangle();
    const RRectangle clip = RIntersectRectangles(saved, clientRect);
    const auto paintOne = [&](int32_t i, const RRectangle& r) {
      if (r.y1 > clientRect.y2)
        return false;
      // Each row is clipped to its own rectangle within the client, so long content cannot spill
      // into neighbouring rows. The lambda answers false at the first row below the client, which
      // ends the painting.
      const RRectangle part = RIntersectRectangles(r, clip);
      if (!RIsEmptyRectangle(part))
      {
        drawer.SetClipRectangle(part);
        PaintItem(drawer, r, i);
      }
      return true;
    };
    if (itemHeight != 0)
    {
      for (int32_t k = 0; k < visibleCount; ++k)
      {
        const int32_t i = first + k;
        if (i < 0 || i >= GetItemCount())
          break;
        const RRectangle r = GetItemRect(i);
        if (RIsEmptyRectangle(r) || !paintOne(i, r))
          break;
      }
    }
    else
      WalkVisible(paintOne);
    drawer.SetClipRectangle(saved);
  }
  void StoreHelpInfo(RXmlItem& item) override
  {
    RControl::StoreHelpInfo(item);
    RListBoxSupport::StoreHelp(item, HasFlag(MultiSelect), HasFlag(ItemMovable));
  }
  bool HasHelpInfo() override { return true; }
  RStdCursor GetCursorAt(int32_t px, int32_t py, RCursor*& cursor) override
  {
    {
      RSynchronizationObjectGuard guard(TreeLock(), 0);
      const int32_t i = GetItemAt(px, py);
      // The cursor announces a box that can be toggled and shows a refusal over the box of a
      // disabled item.
      if (i >= 0 && HasFlag(ItemChecks) && ((*items)[i]->state & RListBoxItemBase::HasCheckBox) &&
          RRectangleContains(GetCheckBoxRect(i), px, py))
        return ((*items)[i]->state & RListBoxItemBase::Enabled) ? StdCursorLink : StdCursorNo;
    }
    return RControl::GetCursorAt(px, py, cursor);
  }
  int32_t ProcessEvent(RSystemEvent* event) override
  {
    if (GetItemCount() == 0)
      return RControl::ProcessEvent(event);
    // Events carry window coordinates; the geometry methods expect the control's own.
    const int32_t px = event->x - windowX;
    const int32_t py = event->y - windowY;
    const bool inside = RRectangleContains(clientRect, px, py);
    switch (event->type)
    {
    case RSystemEvent::LeftButtonDown:
      return Press(event, px, py, inside);
    case RSystemEvent::MouseMove:
      if (HasFlag(SelectOnMove))
        return Press(event, px, py, inside);
      Drag(px, py);
      return 1;
    case RSystemEvent::LeftButtonUp:
    {
      // Cleared before the test for inside, so a release outside the control also ends the drag
      // and posts the finish event.
      pressed = false;
      if (moved)
      {
        moved = false;
        OnItemsMoveFinished.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, this});
      }
      if (!inside)
        return RControl::ProcessEvent(event);
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      const int32_t i = GetItemAt(px, py);
      // OnItemClick ignores the button release in this class; the call lets an override act on it.
      if (IsValidIndex(i) && i == current)
        OnItemClick(event, i);
      return 1;
    }
    case RSystemEvent::MouseWheel:
    {
      RSynchronizationObjectGuard guard(TreeLock(), 0);
      if (HasFlag(SelectOnMove))
        return 1;
      // A shown scroll bar takes the wheel. Otherwise the wheel moves the current index, by whole
      // rows when heights are fixed: one step in 3 columns takes item 7 to item 4.
      if (scrollBar && scrollBar->IsDisplayed())
      {
        scrollBar->ProcessEvent(event);
        return 1;
      }
      int32_t steps = event->GetWheelSteps();
      if (itemHeight != 0)
        steps *= columnCount;
      OnItemClick(event, current - steps);
      return 1;
    }
    case RSystemEvent::KeyDown:
      if (KeyDown(event))
        return 1;
      // A key down that was not handled takes KeyUp's path, which passes keys the list does not
      // claim to the base class.
      return KeyUp(event);
    case RSystemEvent::KeyUp:
      return KeyUp(event);
    default:
      return RControl::ProcessEvent(event);
    }
  }
  bool StoreState(RXmlItem& item) override
  {
    bool result = RControl::StoreState(item);
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    if (IsValidIndex(current))
    {
      // State is stored by identifier, not by index, so it still finds its items after a
      // reordering. Items without an identifier are left out.
      const RString id = (*items)[current]->GetId();
      if (!id.IsEmpty())
      {
        item.SetAttribute(RString("selected"), id);
        result = true;
      }
    }
    if (!HasFlag(ItemChecks) && !HasFlag(MultiSelect))
      return result;
    for (int32_t i = 0; i < GetItemCount(); ++i)
    {
      TItem* entry = (*items)[i];
      const RString id = entry->GetId();
      if (id.IsEmpty())
        continue;
      const int32_t check = HasFlag(ItemChecks) ? entry->GetCheck() : 0;
      const bool selected = HasFlag(MultiSelect) && (entry->state & RListBoxItemBase::Selected);
      // Items with neither a check nor a mark are not written; on loading, ResetItemStates covers
      // them by clearing first.
      if (check == 0 && !selected)
        continue;
      result = true;
      auto* child = new RXmlItem;
      child->name = RString("item");
      item.AppendChild(child);
      child->SetAttribute(RString("id"), id);
      if (check != 0)
        child->SetAttributeInt(RString("check"), check);
      if (selected)
        child->SetAttributeInt(RString("selected"), 1);
    }
    return result;
  }
  void LoadState(RXmlItem& item) override
  {
    RControl::LoadState(item);
    // Clearing first would switch off the assignments behind RAssignmentListBoxItem, so such item
    // types opt out at compile time.
    if constexpr (TItem::ResetOnRestore)
      ResetItemStates();
    if (!items)
      return;
    if (item.HasAttribute(RString("selected")))
    {
      const int32_t index = FindItemById(item.GetAttribute(RString("selected"), RString()));
      if (index >= 0)
        SetSelected(index, true);
    }
    if (!HasFlag(ItemChecks) && !HasFlag(MultiSelect))
      return;
    for (RXmlItem* child : item.GetSubItems())
    {
      if (RString::CompareNoCase(child->GetName(), RString("item")) != 0)
        continue;
      const int32_t index = FindItemById(child->GetAttribute(RString("id"), RString()));
      // An identifier that no longer matches an item is skipped, and the remaining entries still
      // load.
      if (index < 0)
        continue;
      if (HasFlag(ItemChecks) && ((*items)[index]->state & RListBoxItemBase::HasCheckBox))
      {
        // A stored check outside 0 to 2 is clamped, never wrapped into another state.
        const int64_t check = RString::ToInteger(child->GetAttribute(RString("check"), RString("0")));
        SetItemCheck(index, int32_t(std::clamp<int64_t>(check, 0, 2)), true);
      }
      // A missing mark reads as "0" and removes the selection from that item.
      SetItemSelected(index, RString::ToInteger(child->GetAttribute(RString("selected"), RString("0"))) != 0, true);
    }
  }

  // Virtual operations of the list box.
  virtual void PaintItemContent(RDrawer& drawer, const RSharedContentData& content, RRectangle r, uint8_t drawState,
                                int32_t index)
  {
    (void)index;
    r.x1 += 2;
    r.x2 -= 2;
    const uint8_t saved = drawer.GetState();
    drawer.SetState(drawState);
    content.Draw(drawer, r);
    drawer.SetState(saved);
  }
  virtual void PaintItem(RDrawer& drawer, const RRectangle& r, int32_t index)
  {
    TItem* item = (*items)[index];
    uint8_t flags = item->state;
    const bool isCurrent = index == current;
    // Only the local copy is changed, so drawing the current row as selected leaves the item's
    // state untouched.
    if (!HasFlag(MultiSelect) && isCurrent)
      flags |= RListBoxItemBase::Selected;
    uint8_t drawState = GetDrawState();
    if (!(item->state & RListBoxItemBase::Enabled))
      drawState &= uint8_t(~RDrawStateEnabled);
    const uint8_t saved = drawer.GetState();
    drawer.SetState(drawState);
    RStyle* s = GetStyle();
    int32_t contentLeft = r.x1;
    if (HasFlag(ItemChecks) && (item->state & RListBoxItemBase::HasCheckBox))
    {
      const RRectangle box = CheckBoxRectIn(r, index);
      if (s)
      {
        s->DrawItemSelection(this, drawer, r, flags, isCurrent);
        // The check comes from GetCheck and replaces the low bits of the state, since an item type
        // may keep its check elsewhere.
        s->DrawItemCheckBox(this, drawer, uint8_t(item->GetCheck() | (flags & ~RListBoxItemBase::CheckMask)), box);
      }
      // With a row starting at 0, a margin of 4 and a box of 16, the box covers 4 to 19 and the
      // content starts at 23.
      contentLeft = box.x2 + checkMargin;
    }
    else if (s)
      s->DrawItemSelection(this, drawer, r, flags, isCurrent);
    PaintItemContent(drawer, item->GetContent(), RRectangle{contentLeft, r.y1, r.x2, r.y2}, drawState, index);
    drawer.SetState(saved);
  }
  // A click, key or wheel step that lands on an index.
  virtual void OnItemClick(RSystemEvent* event, int32_t index)
  {
    // Key and wheel callers pass unclamped targets; one outside the list is dropped here and
    // leaves the selection as it is.
    if (event->type == RSystemEvent::LeftButtonUp || !items || index < 0 || index >= GetItemCount())
      return;
    if (!HasFlag(MultiSelect))
    {
      SetSelected(index, true);
      return;
    }
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      const bool ctrl = (event->state & RSystemEvent::Ctrl) != 0;
      const bool shift = (event->state & RSystemEvent::Shift) != 0;
      // A plain click on the current item keeps the other marks, so a drag that starts there can
      // move the whole selection.
      if (index != current && !ctrl)
        SelectAll(false, false);
      if (shift)
      {
        // The range runs in either direction: anchor 5 and a click on 2 mark items 2 to 5. The
        // validity test covers an anchor that lies beyond a list shortened since.
        for (int32_t i = std::min(index, anchor); i <= std::max(index, anchor); ++i)
          if (IsValidIndex(i) && !((*items)[i]->state & RListBoxItemBase::Selected))
          {
            (*items)[i]->state |= RListBoxItemBase::Selected;
            InvalidateItem(i);
          }
        InvalidateItem(index);
        InvalidateItem(current);
        // Only current moves. The anchor stays, so another Shift click measures its range from the
        // same row.
        current = index;
      }
      else if (ctrl)
      {
        // The inner calls do not notify, so the whole click posts a single event at the end.
        SetItemSelected(index, !IsItemSelected(index), false);
        InvalidateItem(index);
        SetSelected(index, false);
      }
      else
      {
        if (index != current && !((*items)[index]->state & RListBoxItemBase::Selected))
        {
          (*items)[index]->state |= RListBoxItemBase::Selected;
          InvalidateItem(index);
        }
        InvalidateItem(index);
        SetSelected(index, false);
      }
    }
    PostSelectionChanged();
  }

  ROnNotify OnSelectionChanged;
  ROnItemCheck OnItemCheckChanged;
  ROnNotify OnScrolled;
  // Posted at each step of a drag that changes the order; OnItemsMoveFinished follows once, on
  // release.
  ROnNotify OnItemsMoved;
  ROnNotify OnItemsMoveFinished;
  // Posted for key code 13 when neither a multiple selection nor a check box uses that key.
  ROnNotify OnItemActivated;

  int32_t checkMargin = 4;

protected:
  int32_t OnScrollBarChanged(ROnNotifyParams*)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    SetFirstVisible(scrollBar->position);
    return 0;
  }
  void PostSelectionChanged() { OnSelectionChanged.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, this}); }

  // Null until EnsureItemList runs, so methods have to allow for a missing list.
  TList* items = nullptr;
  int32_t itemHeight = 0;
  // The item height is the style's own, scaled already.
  bool itemHeightScaled = false;
  int32_t columnCount = 1;
  int32_t columnWidth = 10;
  int32_t minimalVisibleRows = 2;
  int32_t current = 0;
  int32_t anchor = 0;
  int32_t first = 0;
  // Includes rows cut off at the bottom; fullyVisibleCount leaves them out.
  int32_t visibleCount = 1;
  int32_t fullyVisibleCount = 1;
  // Kept up to date for fixed row heights only.
  int32_t fullRows = 1;
  bool pressed = false;
  bool moved = false;
  uint8_t listFlags = 0;
  RScrollBar* scrollBar = nullptr;

private:
  struct Fill
  {
    int32_t visible = 0;
    int32_t fully = 0;
    int32_t y = 0;      // below the last item of the last column filled
    int32_t next = 0;   // the first item not shown
    bool cutInLast = false;
  };
  // Fills the columns with variable rows from the start item.
  Fill FillColumns(int32_t start)
  {
    Fill fill;
    const RRectangle client = clientRect;
    const int32_t count = GetItemCount();
    int32_t i = start;
    for (int32_t col = 0; col < columnCount && i < count; ++col)
    {
      int32_t y = client.y1;
      const bool last = col == columnCount - 1;
      while (i < count)
      {
        const int32_t hh = GetItemHeight(i);
        // A row that does not fit starts the next column, but in the last column it is kept as a
        // cut row. With a height of 100, rows of 40 and 2 columns, items 0 to 3 fit and item 4 is
        // cut: 5 visible, 4 complete.
        const bool fits = int64_t(y) + hh - 1 <= client.y2;
        if (!fits && !last)
          break;
        ++fill.visible;
        y += hh;
        ++i;
        if (!fits)
        {
          fill.cutInLast = true;
          break;
        }
        ++fill.fully;
      }
      fill.y = y;
    }
    fill.next = i;
    return fill;
  }
  // Calls visit(index, rectangle) for each shown variable row in order until it answers false.
  template <class Visit>
  void WalkVisible(Visit&& visit)
  {
    const RRectangle client = clientRect;
    const int32_t count = GetItemCount();
    int32_t i = first;
    for (int32_t col = 0; col < columnCount && i < count && i < first + visibleCount; ++col)
    {
      const int32_t x = client.x1 + col * columnWidth;
      int32_t y = client.y1;
      const bool last = col == columnCount - 1;
      // Column breaks must follow the same rule as in FillColumns, because visibleCount was
      // counted there; otherwise rows are painted and located in different places.
      while (i < count && i < first + visibleCount)
      {
        const int32_t hh = GetItemHeight(i);
        const bool fits = int64_t(y) + hh - 1 <= client.y2;
        if (!fits && !last)
          break;
        if (!visit(i, RRectangle{x, y, x + columnWidth - 1, y + hh - 1}))
          return;
        y += hh;
        ++i;
        if (!fits)
          return;
      }
    }
  }
  RRectangle CheckBoxRectIn(const RRectangle& r, int32_t index = -1)
  {
    if (RIsEmptyRectangle(r))
      return r;
    RStyle* s = GetStyle();
    const int32_t size = s ? s->GetStdValue(StdValueListboxitemcheckboxsize) : 0;
    const int64_t hh =
        itemHeight != 0 ? GetFixedItemHeight() : (index >= 0 ? GetItemHeight(index) : RRectangleHeight(r));
    const int64_t x1 = int64_t(r.x1) + checkMargin;
    // Centres the box in the row: a row of 30 at 0 with a box of 16 puts the top at 15 - 8 = 7.
    const int64_t y1 = r.y1 + hh / 2 - size / 2;
    return RClampedRectangle(x1, y1, x1 + size - 1, y1 + size - 1);
  }
  int32_t MeasureItemHeight(int32_t index, int32_t clientWidth)
  {
    TItem* item = (*items)[index];
    int32_t w = clientWidth;
    if (HasFlag(ItemChecks) && (item->state & RListBoxItemBase::HasCheckBox))
    {
      RStyle* s = GetStyle();
      // The box and both margins are taken off before wrapping: 200 wide with a box of 16 and
      // margins of 4 leaves 176.
      w -= (s ? s->GetStdValue(StdValueListboxitemcheckboxsize) : 0) + 2 * checkMargin;
    }
    RMeasuringDrawer measuring(this);
    RDrawer* drawer = measuring.Get();
    if (!drawer)
      return 1;
    const RSharedContentData content = item->GetContent();
    const int32_t h = w > 0 ? content.GetHeightForWidth(*drawer, w, nullptr) : content.GetHeight(*drawer);
    // At least 1, so the walks over rows keep advancing and no measured height is mistaken for the
    // -1 of an unmeasured one.
    return std::max(h, 1);
  }
  int32_t Press(RSystemEvent* event, int32_t px, int32_t py, bool inside)
  {
    moved = false;
    if (!inside)
      return 1;
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    pressed = true;
    const int32_t i = GetItemAt(px, py);
    if (!IsValidIndex(i))
      return 1;
    TItem* item = (*items)[i];
    // Requires a real button press, so moving over a box under SelectOnMove does not toggle it.
    // Toggling returns before the selection is touched.
    if (HasFlag(ItemChecks) && (item->state & RListBoxItemBase::HasCheckBox) &&
        event->type == RSystemEvent::LeftButtonDown && RRectangleContains(GetCheckBoxRect(i), px, py))
    {
      ToggleItemCheck(i, true);
      return 1;
    }
    if (HasFlag(EnabledOnly) && !(item->state & RListBoxItemBase::Enabled))
      return 1;
    OnItemClick(event, i);
    return 1;
  }
  void Drag(int32_t px, int32_t py)
  {
    if (!pressed || !HasFlag(ItemMovable))
      return;
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    const int32_t i = GetItemAt(px, py);
    // Nothing happens until the pointer reaches another item, so small movements within a row do
    // not reorder the list.
    if (!IsValidIndex(i) || i == current)
      return;
    if (HasFlag(MultiSelect))
      MoveSelected(i - current);
    else
      MoveItem(current, i);
    // The dragged row is now at i, and the next step of the drag is measured from there.
    current = anchor = i;
    EnsureVisible(i);
    RControl::Invalidate();
    OnItemsMoved.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, this});
    moved = true;
  }
  void MoveItem(int32_t from, int32_t to)
  {
    items->Move(from, to);
    const int32_t n = GetItemCount();
    if (heightCache.size() == size_t(n))
    {
      // The heights are rotated just as the list moved. Moving 1 to 3 turns a, b, c, d into a, c,
      // d, b in both, so no row has to be measured again.
      from = std::clamp(from, 0, n - 1);
      to = std::clamp(to, 0, n - 1);
      if (from < to)
        std::rotate(heightCache.begin() + from, heightCache.begin() + from + 1, heightCache.begin() + to + 1);
      else if (to < from)
        std::rotate(heightCache.begin() + to, heightCache.begin() + from, heightCache.begin() + from + 1);
    }
  }
  // Selected items keep their spacing until they reach an end, where they pile up in order.
  void MoveSelected(int32_t d)
  {
    const int32_t n = GetItemCount();
    const auto isSelected = [&](int32_t j) { return ((*items)[j]->state & RListBoxItemBase::Selected) != 0; };
    if (d < 0)
    {
      // Moving towards the start works from the front, so a finished move does not shift the
      // selected items still to come. With 1 and 3 selected and d = -2, they land on 0 and 1,
      // because next keeps the second behind the first.
      int32_t next = 0;
      for (int32_t j = 0; j < n; ++j)
        if (isSelected(j))
        {
          const int32_t t = std::max(j + d, next);
          MoveItem(j, std::clamp(t, 0, n - 1));
          next = t + 1;
        }
    }
    else if (d > 0)
    {
      // The mirror case works from the back: among 5 items with 1 and 3 selected and d = 2, item 3
      // goes to 4 and item 1 to 3.
      int32_t limit = n - 1;
      for (int32_t j = n - 1; j >= 0; --j)
        if (isSelected(j))
        {
          const int32_t t = std::min(j + d, limit);
          MoveItem(j, std::clamp(t, 0, n - 1));
          limit = t - 1;
        }
    }
  }
  // True when the key down was handled.
  bool KeyDown(RSystemEvent* event)
  {
    const int32_t count = GetItemCount();
    // With fixed rows one step up or down passes a whole row of cells and so stays in the same
    // column.
    const int32_t step = itemHeight != 0 ? columnCount : 1;
    switch (event->keyCode)
    {
    case 13:
    {
      RSynchronizationObjectGuard guard(TreeLock(), 0);
      if (HasFlag(MultiSelect))
      {
        SetItemSelected(current, !IsItemSelected(current), true);
        return true;
      }
      if (HasFlag(ItemChecks) && IsValidIndex(current) && ((*items)[current]->state & RListBoxItemBase::HasCheckBox))
      {
        ToggleItemCheck(current, true);
        return true;
      }
      // The result of the post decides whether the key counts as handled; if not, ProcessEvent
      // goes on to KeyUp.
      return OnItemActivated.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, this});
    }
    case 33:
    case 34:
    case 35:
    case 36:
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      const int32_t target = event->keyCode == 33   ? current - visibleCount
                             : event->keyCode == 34 ? current + visibleCount
                             : event->keyCode == 35 ? count - 1
                                                    : 0;
      OnItemClick(event, target);
      return true;
    }
    case 38:
    case 40:
    {
      RSynchronizationObjectGuard guard(TreeLock(), 0);
      OnItemClick(event, event->keyCode == 38 ? current - step : current + step);
      return true;
    }
    case 37:
    case 39:
    {
      RSynchronizationObjectGuard guard(TreeLock(), 0);
      if (columnCount <= 1)
        return true;
      const bool left = event->keyCode == 37;
      int32_t target = left ? current - 1 : current + 1;
      if (itemHeight == 0)
      {
        // Variable rows give columns of unequal length, so neighbours are found by position: the
        // middle of the current row is moved one column width sideways at the same height. In an
        // outer column the target is the first or last visible item instead.
        const RRectangle r = GetItemRect(current);
        const int32_t middle = RRectangleMiddleX(r);
        if (left)
          target = r.x1 < int64_t(clientRect.x1) + columnWidth
                       ? first
                       : GetItemAt(RClampToInt32(int64_t(middle) - columnWidth), r.y1);
        else
          target = r.x2 > int64_t(clientRect.x2) - columnWidth
                       ? first + visibleCount - 1
                       : GetItemAt(RClampToInt32(int64_t(middle) + columnWidth), r.y1);
      }
      OnItemClick(event, target);
      return true;
    }
    case 65:
      if (HasFlag(MultiSelect) && (event->state & RSystemEvent::Ctrl))
      {
        SelectAll(true, true);
        return true;
      }
      return false;
    default:
      return false;
    }
  }
  int32_t KeyUp(RSystemEvent* event)
  {
    if (event->keyCode == 13)
    {
      // Claims the release under the conditions in which the list uses the key, so the base class
      // does not get it.
      if (HasFlag(MultiSelect) || OnItemActivated.HasHandlers() ||
          (HasFlag(ItemChecks) && IsValidIndex(current) && ((*items)[current]->state & RListBoxItemBase::HasCheckBox)))
        return 1;
      return RControl::ProcessEvent(event);
    }
    if (event->keyCode >= 33 && event->keyCode <= 40)
      return 1;
    return RControl::ProcessEvent(event);
  }

  // Measured row heights at heightCacheWidth; -1 = not measured yet.
  std::vector<int32_t> heightCache;
  int32_t heightCacheWidth = -1;
};

/*
 * Shows a linked item hierarchy as rows and handles its mouse, keys, scrolling, painting and saved
 * state. GetNextRow and GetPreviousRow define the row order; counts, hit tests and painting walk
 * with them from the first row or from the first visible one. After items or open bits change,
 * Invalidate has to run: its UpdateScrollBar makes the first visible item a row again, recounts,
 * fills the view and sets the scroll bar. EnsureVisible works from the stored counts, so these
 * must be current before it is called. Methods that call one another take the tree lock again, so
 * its guards nest.
 */
#pragma once

#include <cstdint>

#include "controls/RHelpText.h"
#include "controls/button/RXmlNumbers.h"
#include "controls/scroll/RScrollBar.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "graphics/drawer/RDrawer.h"
#include "io/RXmlItem.h"
#include "windowing/control/RControl.h"
#include "windowing/layout/RLayout.h"
#include "windowing/win32/RWindows.h"

// Bits of a tree item's state byte.
namespace RTreeItemState {
// Two bits wide: a loaded state may hold 0 to 3, while ToggleItemCheck writes only 0 or 1.
constexpr uint8_t Check = 0x03;
constexpr uint8_t Enabled = 0x04;
constexpr uint8_t Selected = 0x08;  // only in the copy handed to the style
constexpr uint8_t Open = 0x10;
constexpr uint8_t HasCheckBox = 0x20;
constexpr uint8_t Initial = Enabled | Open | HasCheckBox;
}  // namespace RTreeItemState

// The largest row height and number of rows to show that a description may ask for.
constexpr int32_t RTreeMaxItemHeight = 1024;

// Links the child as the parent's last child, one level below it.
template <class TItem>
TItem* RAttachTreeChild(TItem* parent, TItem* child)
{
  // Only the child's own level is set, not the levels of items already below it, so a branch has
  // to be attached from the top down.
  child->parent = parent;
  child->level = parent->level + 1;
  child->next = nullptr;
  const int32_t count = parent->children.GetCount();
  // Read before the child is added to the list, while the last entry is still the future previous
  // sibling.
  child->previous = count > 0 ? parent->children[count - 1] : nullptr;
  if (child->previous)
    child->previous->next = child;
  parent->children.Add(child);
  return child;
}

// A hierarchy of items shown as rows, one per item, indented by depth, with tree lines, expand
// boxes, optional check boxes, one selected item and a vertical scroll bar. The tree keeps no
// list of rows: every query walks the item links.
//
// TItem provides: parent, next, previous (TItem*), level (int32_t), state (uint8_t) and
//   int32_t GetChildCount(); TItem* GetChild(int32_t);  // may read children first
//   bool HasChildren();                                 // may answer without reading them
//   bool ChildrenLoaded() const;                        // children exist without reading
//   void OnClosed();                                    // after the open bit was cleared
//   bool ReloadChildren();                              // a reset: true when read anew
//   RSharedContentData GetCaption(); RString GetIdentifier();
// [GUI thread; items, pointers and counters under the window's tree lock]
template <class TItem>
class RTreeControlT : public RControl
{
public:
  using ROnItem = REvent<ROnItemParams<TItem*>, RHandlerNoAdditionals>;

  enum Flag : uint8_t
  {
    // ItemChecks shows the check boxes and lets checks be stored and loaded, ShowRoot makes the
    // root a row, and OwnsItems lets the tree delete the root.
    ItemChecks = 1,
    ShowRoot = 2,
    OwnsItems = 4
  };

  RTreeControlT(RControl* parent, const RString& name) : RControl(parent, name)
  {
    controlType = ControlTypeTreecontrol;
    pressedLook = false;
    if (RStyle* effective = GetStyle())
    {
      // A style without these values keeps the built-in ones.
      if (const int32_t value = effective->GetStdValue(StdValueDefaulttreeitemheight); value > 0)
      {
        itemHeight = value;
        // The style's height is already in scaled pixels; the flag keeps RowHeight from scaling it
        // a second time.
        itemHeightScaled = true;
      }
      // Unlike the row height, this value is taken unscaled, since the loop below scales it
      // together with the margins.
      if (const int32_t value = effective->GetStdValue(StdValueTreeitemcheckboxsize); value > 0)
        checkBoxSize = value;
      // The steps, gaps and boxes grow with the style's scale, as the rows and texts do.
      for (int32_t* size : {&leftMargin, &indent, &lineOffset, &lineGap, &checkBoxSize, &checkGap})
        *size = effective->ScaleX(*size);
      // Rounded, so that the box keeps its proportion to the scaled text (13 gives 20 at 150 %).
      expandBoxSize = (effective->ScaleX(2 * expandBoxSize) + 1) / 2;
    }
    scrollBar = new RScrollBar(this, "VScrollBar", 2, 0, 100, 0, 10, 1);
    scrollBar->OnNotify.AddHandler(this, &RTreeControlT::OnScrollBarChanged);
    (new RLayoutSide(this, RLayoutSide::Right))->AddControl(scrollBar);
    ApplyDefaultSize();
  }
  ~RTreeControlT() override
  {
    // Without OwnsItems the items belong to someone else and outlive the control.
    if ((flags & OwnsItems) && root)
      delete root;
  }

  ROnNotify OnSelectionChanged;
  ROnItem OnItemCheckChanged;
  ROnItem OnItemOpenChanged;
  ROnNotify OnScrolled;

  TItem* GetRoot() const { return root; }
  TItem* GetSelected() const { return selected; }
  RScrollBar* GetScrollBar() const { return scrollBar; }
  bool HasFlag(Flag flag) const { return (flags & flag) != 0; }
  // Changes the bit only; a caller that switches ShowRoot or ItemChecks on a shown tree has to
  // call Invalidate itself.
  void SetFlag(Flag flag, bool on) { flags = on ? uint8_t(flags | flag) : uint8_t(flags & ~flag); }
  int32_t GetItemHeight() const { return itemHeight; }
  int32_t GetMinimalVisibleRows() const { return minimalVisibleRows; }
  int32_t GetFirstVisibleIndex() const { return firstVisibleIndex; }

  void SetRoot(TItem* item)
  {
    // Setting the same root again keeps the selection and the scroll position, and above all does
    // not delete the root in use.
    if (item == root)
      return;
    if ((flags & OwnsItems) && root)
      delete root;
    root = item;
    // Both pointers lead into the previous tree, so they are cleared before Invalidate, which
    // follows them. A tree with a height then selects its first row there.
    selected = nullptr;
    firstVisible = nullptr;
    if (shown)
      Invalidate();
  }

  // Selects without scrolling; callers that want the row in view call EnsureVisible or
  // SetFirstVisible afterwards. A null item clears the selection.
  void SetSelected(TItem* item, bool notify)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (item == selected)
      return;
    // The old row is invalidated while it is still known, the new one after the change, so both
    // get repainted.
    InvalidateItem(selected);
    selected = item;
    InvalidateItem(selected);
    if (notify)
      PostNotify(OnSelectionChanged);
  }

  // Flattened order: children are rows only while their parent is open.
  TItem* GetFirstRow() const
  {
    if (!root)
      return nullptr;
    if (flags & ShowRoot)
      return root;
    // The open bit of a hidden root is not asked here: its first child is the first row either
    // way.
    return root->GetChildCount() > 0 ? root->GetChild(0) : nullptr;
  }
  // Goes down into an open item, else to the next sibling, else to the next sibling of the nearest
  // ancestor that has one. With an open A holding B and C, followed by D, the order is A, B, C, D:
  // C has no next, so the climb to A finds D.
  static TItem* GetNextRow(TItem* item)
  {
    if (!item)
      return nullptr;
    // The open bit is tested first, so the children of a closed item, which GetChildCount may have
    // to read, are not asked for.
    if ((item->state & RTreeItemState::Open) && item->GetChildCount() > 0)
      return item->GetChild(0);
    for (TItem* at = item; at; at = at->parent)
      if (at->next)
        return at->next;
    return nullptr;
  }
  // The reverse of GetNextRow: the last open descendant of the previous sibling, or the parent for
  // a first child. The parent can be a hidden root, which is no row, so callers test for that.
  static TItem* GetPreviousRow(TItem* item)
  {
    if (!item)
      return nullptr;
    if (!item->previous)
      return item->parent;
    TItem* at = item->previous;
    while ((at->state & RTreeItemState::Open) && at->HasChildren())
    {
      // HasChildren may answer without reading, so the count can still turn out to be 0; the item
      // itself is then the row.
      const int32_t count = at->GetChildCount();
      if (count == 0)
        break;
      at = at->GetChild(count - 1);
    }
    return at;
  }
  // The row that shows the item: the item itself when its parents are open, else the
  // outermost of its closed parents (a hidden root counts as open).
  TItem* GetShownRow(TItem* item) const
  {
    TItem* shown = item;
    // The walk goes on to the top instead of stopping at the first closed parent: with a closed A
    // over a closed B over the item, B is noted first and then replaced by A.
    for (TItem* at = item ? item->parent : nullptr; at; at = at->parent)
      if (!(at->state & RTreeItemState::Open) && (at != root || (flags & ShowRoot)))
        shown = at;
    return shown;
  }
  TItem* GetLastRow()
  {
    // Starting at the first visible row gives the same end as starting at the top, with fewer
    // steps.
    TItem* at = GetFirstVisible();
    for (TItem* next = GetNextRow(at); next; next = GetNextRow(next))
      at = next;
    return at;
  }
  TItem* GetFirstVisible()
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    if (!root)
      return nullptr;
    // Null means not chosen yet, as after SetRoot; the first row is then taken and remembered.
    if (!firstVisible)
      firstVisible = GetFirstRow();
    return firstVisible;
  }
  // Turns a row number, such as the scroll bar's position, into an item by counting from the first
  // row. A number below 0 or past the end gives null.
  TItem* GetItemAtRow(int32_t index) const
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    if (index < 0)
      return nullptr;
    TItem* at = GetFirstRow();
    for (int32_t i = 0; at && i < index; ++i)
      at = GetNextRow(at);
    return at;
  }
  // Gives -1 for null and for an item under a closed parent, since neither is met on the walk over
  // the rows.
  int32_t GetRowOfItem(TItem* item) const
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    int32_t index = 0;
    for (TItem* at = GetFirstRow(); at; at = GetNextRow(at), ++index)
      if (at == item)
        return index;
    return -1;
  }
  int32_t GetVisibleIndex(TItem* item)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    if (!item)
      return -1;
    // One more than the whole rows, for the row cut off at the bottom: a height of 100 with rows
    // of 16 has 6 whole rows, and the seventh shows its upper 4 pixels.
    const int32_t limit = GetVisibleRowCount() + 1;
    TItem* at = GetFirstVisible();
    for (int32_t i = 0; at && i < limit; ++i, at = GetNextRow(at))
      if (at == item)
        return i;
    return -1;
  }
  TItem* GetItemAt(int32_t py)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    const int32_t height = RowHeight();
    if (height <= 0)
      return nullptr;
    // Counted from the first visible row: with rows of 16, a py 40 pixels below the top gives 2,
    // the third visible row. Below the last row the walk runs out and gives null; above the client
    // rectangle the result is the first visible item, so ProcessEvent checks the rectangle first.
    const int32_t r = (py - clientRect.y1) / height;
    TItem* at = GetFirstVisible();
    for (int32_t i = 0; at && i < r; ++i)
      at = GetNextRow(at);
    return at;
  }
  // Returns the index among the visible rows; at -1 the rectangle is left as it was.
  int32_t GetItemRect(TItem* item, RRectangle& rectangle)
  {
    const int32_t index = GetVisibleIndex(item);
    if (index >= 0)
      rectangle = RowRectangle(index);
    return index;
  }
  void InvalidateItem(TItem* item)
  {
    RRectangle r;
    if (item && GetItemRect(item, r) >= 0)
      InvalidateRect(r);
  }
  // The rowTop counts from the top of the client rectangle, not of the window. In a row of 16 a
  // box of 12 starts at 0 + 8 - 6 = 2 and ends at 13, as rectangles include their last pixel.
  RRectangle GetCheckBoxRect(TItem* item, int32_t rowTop) const
  {
    const int32_t x0 = ContentStart(item);
    const int64_t top = int64_t(clientRect.y1) + rowTop + RowHeight() / 2 - checkBoxSize / 2;
    return RClampedRectangle(x0, top, int64_t(x0) + checkBoxSize - 1, top + checkBoxSize - 1);
  }
  TItem* HitCheckBox(int32_t px, int32_t py)
  {
    if (!root || !(flags & ItemChecks))
      return nullptr;
    // The item comes from py alone, so the full height of the row counts as the box, not just the
    // drawn square.
    TItem* item = GetItemAt(py);
    if (!item || !(item->state & RTreeItemState::HasCheckBox))
      return nullptr;
    const int32_t x0 = ContentStart(item);
    return px >= x0 && px <= int64_t(x0) + checkBoxSize ? item : nullptr;
  }
  TItem* HitExpandBox(int32_t px, int32_t py)
  {
    if (!root)
      return nullptr;
    TItem* item = GetItemAt(py);
    if (!item || !item->HasChildren())
      return nullptr;
    // The box lies in the column left of the content. At level 1 under a shown root, with the
    // unscaled sizes, that is 16 to 30 from the client's left edge. Pixel 30 also belongs to the
    // check box, which a click tests first.
    const int64_t left = ColumnLeft(Column(item) - 1);
    return px >= left && px <= left + indent ? item : nullptr;
  }
  void OpenParents(TItem* item)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!item)
      return;
    // Starts at the parent, so the item's own open bit stays as it is.
    for (TItem* at = item->parent; at; at = at->parent)
      at->state |= RTreeItemState::Open;
    // Only the base class's repaint: the rows are not recounted here, which SetFirstVisible does
    // through the tree's own Invalidate.
    RControl::Invalidate();
  }
  int32_t GetVisibleRowCount() const
  {
    const int32_t height = RowHeight();
    // Whole rows only. A row height of 0 is possible, since a description may ask for it, and must
    // not become a divisor.
    return height > 0 ? ClientHeight() / height : 0;
  }

  // Returns the number of all rows and, on the same walk, sets the first visible index, the rows
  // from there to the end and whether the first visible item was met. The visible row count must
  // be set before, as it caps the second of these.
  int32_t CountRows()
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!root)
      return 0;
    int32_t count = 0;
    bool met = false;
    shownRowCount = 0;
    firstVisibleIndex = 0;
    for (TItem* at = GetFirstRow(); at; at = GetNextRow(at), ++count)
    {
      if (at == firstVisible)
      {
        met = true;
        firstVisibleIndex = count;
      }
      if (met)
        ++shownRowCount;
    }
    if (shownRowCount > visibleRowCount)
      shownRowCount = visibleRowCount;
    // Stays false when the first visible item is not among the rows; FillView then goes back
    // without a limit.
    firstVisibleMet = met;
    return count;
  }
  // Steps the first visible item back while rows are missing at the bottom.
  bool FillView()
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (ClientHeight() <= 0 || !root || !firstVisible)
      return false;
    // If the first visible item was not met, the missing rows cannot be counted, so the steps go
    // on to the first row.
    const bool unlimited = !firstVisibleMet;
    // With 20 rows, 6 in view and the first visible at 17, 3 rows are shown and 3 steps lead back
    // to 14.
    int32_t steps = visibleRowCount - shownRowCount;
    bool changed = false;
    while (unlimited || steps-- > 0)
    {
      TItem* previous = GetPreviousRow(firstVisible);
      // At the first row nothing is left to step to. With fewer rows than the view holds this
      // returns false, which ends the loop in UpdateScrollBar.
      if (!previous || (previous == root && !(flags & ShowRoot)))
        break;
      firstVisible = previous;
      changed = true;
    }
    return changed;
  }
  void UpdateScrollBar()
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    // Whatever the rows' height and the view, the first visible item is a row.
    firstVisible = GetShownRow(firstVisible);
    // Without a height nothing can be counted or selected by default; the next layout with a
    // height does both.
    if (ClientHeight() <= 0)
      return;
    bool defaulted = false;
    if (!selected)
    {
      // The default selection is set silently, without OnSelectionChanged.
      selected = GetFirstRow();
      defaulted = selected != nullptr;
    }
    do
    {
      // Counted again after each move by FillView, because the first visible index and the rows
      // shown depend on the new start. The second pass normally finds nothing missing and ends the
      // loop.
      visibleRowCount = GetVisibleRowCount();
      if (visibleRowCount == 0)
        return;
      rowCount = CountRows();
    } while (FillView());
    // A selection made before the tree had a height is scrolled into view here. EnsureVisible can
    // come back to this method through Invalidate, but the item is in view by then, so the nesting
    // stops.
    if (defaulted || !laidOut)
      EnsureVisible(selected);
    // The position is a row number, which OnScrollBarChanged turns back into an item.
    scrollBar->SetRange(0, rowCount - 1, firstVisibleIndex, visibleRowCount, false);
  }
  // Scrolls so that the item is the top row, if enough rows follow it; near the end FillView steps
  // back so that the view stays filled.
  void SetFirstVisible(TItem* item)
  {
    if (ClientHeight() <= 0 || !item || item == GetFirstVisible() || (item == root && !(flags & ShowRoot)))
      return;
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    firstVisible = item;
    // Must come before Invalidate, where GetShownRow would otherwise replace the item by its
    // closed parent.
    OpenParents(item);
    Invalidate();
    PostNotify(OnScrolled);
  }
  // Scrolls as little as needed: not at all for a row in view, just far enough down for one below
  // it. A row above the view, or an item under closed parents, becomes the first visible one.
  void EnsureVisible(TItem* item)
  {
    if (!item || ClientHeight() <= 0)
      return;
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    const int32_t row = GetRowOfItem(item);
    // Uses the stored index, which is stale after rows were opened or closed until UpdateCounts or
    // UpdateScrollBar has run.
    const int32_t n = row - firstVisibleIndex;
    if (row >= 0 && n >= 0 && n < visibleRowCount)
      return;
    if (row >= 0 && n >= visibleRowCount)
    {
      // With the first visible at 4, 6 rows in view and the item at row 12, n is 8, so 3 steps
      // lead to row 7 and the item ends up as the last whole row.
      TItem* at = GetFirstVisible();
      for (int32_t i = 0; i < n - visibleRowCount + 1; ++i)
      {
        TItem* next = GetNextRow(at);
        if (!next)
          break;
        at = next;
      }
      SetFirstVisible(at);
      return;
    }
    SetFirstVisible(item);
  }
  void ToggleItemOpen(TItem* item)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!item || !item->HasChildren())
      return;
    if (item->state & RTreeItemState::Open)
    {
      // A selection inside the closing branch moves up to the item itself, without
      // OnSelectionChanged. This happens before OnClosed, which may delete the children.
      if (IsBelow(selected, item))
        selected = item;
      // The first visible row must not stay among rows that disappear (or are deleted).
      if (IsBelow(firstVisible, item))
        firstVisible = item;
      item->state &= uint8_t(~RTreeItemState::Open);
      item->OnClosed();
    }
    else
    {
      item->state |= RTreeItemState::Open;
      const int32_t count = item->GetChildCount();
      if (count > 0)
      {
        // The new rows have shifted the numbers that EnsureVisible relies on.
        UpdateCounts();
        // First the last child, then the item, so the item wins when both do not fit: with 10
        // children and 6 rows in view, the second call brings the item back to the top.
        EnsureVisible(item->GetChild(count - 1));
        EnsureVisible(item);
      }
    }
    Invalidate();
    OnItemOpenChanged.Post(&REventProcessor::Global(), ROnItemParams<TItem*>{nullptr, this, item});
  }
  void ToggleItemCheck(TItem* item)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!item || !(item->state & RTreeItemState::Enabled))
      return;
    // Each non-zero check, also a loaded 2 or 3, goes to 0, and 0 goes to 1. The checks of parents
    // and children are not touched.
    const uint8_t check = (item->state & RTreeItemState::Check) == 0 ? 1 : 0;
    item->state = uint8_t((item->state & ~RTreeItemState::Check) | check);
    InvalidateItem(item);
    OnItemCheckChanged.Post(&REventProcessor::Global(), ROnItemParams<TItem*>{nullptr, this, item});
  }
  void PageUp() { Page(false); }
  void PageDown() { Page(true); }

  // Closes and unchecks the item and the branch below it; the enabled and check box bits stay.
  void ResetItemStates(TItem* item)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!item)
      return;
    item->state &= uint8_t(~(RTreeItemState::Check | RTreeItemState::Open));
    // Children read anew need no reset, so the walk ends here for this branch.
    if (item->ReloadChildren())
      return;
    for (int32_t i = 0, count = item->GetChildCount(); i < count; ++i)
      ResetItemStates(item->GetChild(i));
  }
  // Compares without regard to case, and the first of several equal identifiers wins. An empty
  // identifier matches nothing, so items without a name cannot be found this way.
  int32_t FindChildIndex(TItem* item, const RString& identifier)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    if (!item || identifier.IsEmpty())
      return -1;
    for (int32_t i = 0, count = item->GetChildCount(); i < count; ++i)
      if (RString::CompareNoCase(item->GetChild(i)->GetIdentifier(), identifier) == 0)
        return i;
    return -1;
  }
  bool StoreItemCheck(TItem* item, RXmlItem& element)
  {
    if (!(flags & ItemChecks) || (item->state & RTreeItemState::Check) == 0)
      return false;
    element.SetAttribute("check", "1");
    return true;
  }
  // Writes the way from the root to the item as one "item" step per level; the root itself gets no
  // step. For the root the path element is still appended, but empty, and the result is false.
  bool StoreItemPath(TItem* item, RXmlItem& element, const RString& name)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    if (!item)
      return false;
    RList<RString> identifiers;
    for (TItem* at = item; at && at != root; at = at->parent)
    {
      RString identifier = at->GetIdentifier();
      if (!identifier.IsEmpty())
        identifiers.Add(identifier);
    }
    auto* path = NewElement(name);
    element.AppendChild(path);
    // The identifiers were gathered from the item upwards, so they are written backwards: for A
    // with child B the list holds B, A and the path reads A, B.
    for (int32_t i = identifiers.GetCount() - 1; i >= 0; --i)
    {
      auto* step = NewElement("item");
      step->SetAttribute("id", identifiers[i]);
      path->AppendChild(step);
    }
    return identifiers.GetCount() > 0;
  }
  // Follows a stored path as far as it still exists: if C is gone from A, B, C, the result is B. A
  // missing or empty path gives the root, so LoadState has to tell the root apart.
  TItem* FindItemFromXml(RXmlItem& element, const RString& name)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!root)
      return nullptr;
    TItem* at = root;
    RXmlItem* path = element.FindSubItem(name);
    if (!path)
      return at;
    for (RXmlItem* step : path->GetSubItems())
    {
      if (step->GetName() != RString("item"))
        continue;
      const int32_t i = FindChildIndex(at, step->GetAttribute("id", RString()));
      if (i < 0)
        break;
      at = at->GetChild(i);
    }
    return at;
  }

  virtual void PaintItem(RDrawer& drawer, RRectangle row, const RRectangle& client, TItem* item)
  {
    RStyle* effective = GetStyle();
    if (!effective)
      return;
    uint8_t drawState = GetDrawState();
    if (!(item->state & RTreeItemState::Enabled))
      drawState &= uint8_t(~RDrawStateEnabled);
    const uint8_t savedState = drawer.GetState();
    drawer.SetState(drawState);
    const bool isSelected = item == selected;
    uint8_t s = item->state;
    // The selected bit goes into the copy only; the item's own state, which is stored and loaded,
    // does not carry it.
    if (isSelected && (s & RTreeItemState::Enabled))
      s |= RTreeItemState::Selected;
    effective->DrawItemSelection(this, drawer, row, s, isSelected ? 1 : 0);
    const int32_t x0 = ContentStart(item);
    if (lines)
    {
      int32_t x = LineX(item);
      const int32_t middle = RRectangleMiddleY(row);
      // The first row of the top level has no line coming from above.
      const bool topLevel = !item->parent || (item->parent == root && !(flags & ShowRoot));
      // The vertical line runs through the row when a sibling follows and otherwise stops at the
      // middle, which forms the corner of the last child.
      effective->DrawTreeLines(this, drawer, x, topLevel && !item->previous ? middle : row.y1, x,
                               item->next ? row.y2 : middle);
      effective->DrawTreeLines(this, drawer, x, middle, x0 - lineGap, middle);
      if (item->HasChildren())
      {
        // The box is centred on the line: with a size of 13 it starts 6 pixels left of x and above
        // the middle.
        const int32_t h = expandBoxSize / 2;
        const RRectangle box{x - h, middle - h, x - h + expandBoxSize, middle - h + expandBoxSize};
        effective->DrawTreeExpandBox(this, drawer, box, x, middle, (item->state & RTreeItemState::Open) ? 1 : 0);
      }
      // Continues the lines of the ancestors through this row, one indent further left each time,
      // but only where an ancestor has a sibling further down. At level 2 under a shown root, with
      // the unscaled sizes, x is 35 for the item, then 21 and 7.
      for (TItem* at = item->parent; at && (at != root || (flags & ShowRoot)); at = at->parent)
      {
        x -= indent;
        if (at->next)
          effective->DrawTreeLines(this, drawer, x, row.y1, x, row.y2);
      }
    }
    const bool withCheck = (flags & ItemChecks) && (item->state & RTreeItemState::HasCheckBox);
    // The row is in client coordinates, while GetCheckBoxRect wants the distance from the client's
    // top.
    const RRectangle check = GetCheckBoxRect(item, row.y1 - clientRect.y1);
    const RRectangle captionRect{withCheck ? check.x2 + checkGap : x0, row.y1, client.x2 - 2, row.y2};
    {
      const RSharedContentData caption = item->GetCaption();
      const uint8_t beforeCaption = drawer.GetState();
      drawer.SetState(drawState);
      caption.Draw(drawer, captionRect);
      drawer.SetState(beforeCaption);
    }
    if (withCheck)
      effective->DrawItemCheckBox(this, drawer, s, check);
    drawer.SetState(savedState);
  }
  // Returns whether the element holds anything worth keeping; the caller deletes an element that
  // does not. Closed, unchecked branches thus leave no trace, and loading treats what is absent as
  // closed and unchecked.
  virtual bool StoreItemState(TItem* item, RXmlItem& element)
  {
    const bool checked = StoreItemCheck(item, element);
    bool result = checked;
    if (item->state & RTreeItemState::Open)
    {
      element.SetAttribute("open", "1");
      result = true;
    }
    else if (!(flags & ItemChecks) || !item->ChildrenLoaded())
      return checked;
    // Reached for an open item, or for a closed one whose children are already there and may carry
    // checks. A closed item is not made to read its children just for storing.
    for (int32_t i = 0, count = item->GetChildCount(); i < count; ++i)
    {
      TItem* child = item->GetChild(i);
      const RString identifier = child->GetIdentifier();
      // Without an identifier the child could not be found again, so it is left out together with
      // its branch.
      if (identifier.IsEmpty())
        continue;
      auto* sub = NewElement("item");
      if (StoreItemState(child, *sub))
      {
        // Once appended, the element belongs to the parent element; a rejected one is deleted
        // here.
        sub->SetAttribute("id", identifier);
        element.AppendChild(sub);
        result = true;
      }
      else
        delete sub;
    }
    return result;
  }
  virtual void LoadItemState(TItem* item, RXmlItem& element)
  {
    if (flags & ItemChecks)
    {
      const int64_t check = RString::ToInteger(element.GetAttribute("check", "0"), 10);
      // An absent check counts as 0 and clears the bits; from a larger number only the two low
      // bits are taken.
      item->state = uint8_t((item->state & ~RTreeItemState::Check) | (check & RTreeItemState::Check));
    }
    if (RString::ToInteger(element.GetAttribute("open", "0"), 10) != 0)
      item->state |= RTreeItemState::Open;
    else if (item->state & RTreeItemState::Open)
    {
      item->state &= uint8_t(~RTreeItemState::Open);
      item->OnClosed();
    }
    for (RXmlItem* sub : element.GetSubItems())
    {
      if (sub->GetName() != RString("item"))
        continue;
      // Children that the element does not name are not visited and keep their state, which is why
      // LoadState resets the whole tree first. Stored children that no longer exist are passed
      // over.
      const int32_t i = FindChildIndex(item, sub->GetAttribute("id", RString()));
      if (i >= 0)
        LoadItemState(item->GetChild(i), *sub);
    }
  }

  void LoadFromXml(RXmlItem& item) override
  {
    RControl::LoadFromXml(item);
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    bool on = false;
    if (ReadXmlSwitch(item, "showroot", on))
      SetFlag(ShowRoot, on);
    if (ReadXmlSwitch(item, "itemchecks", on))
      SetFlag(ItemChecks, on);
    // Bounded, so that the sums of rows stay within 32 bits for any number of items.
    if (ReadXmlInteger(item, "itemheight", itemHeight, 0, RTreeMaxItemHeight))
      itemHeightScaled = false;
    ReadXmlInteger(item, "minvisiblerows", minimalVisibleRows, 0, RTreeMaxItemHeight);
  }
  void GetContentSize(int32_t& w, int32_t& h) override
  {
    // No width is asked for; the height is that of the minimal rows, 2 rows of 16 giving 32 by
    // default.
    w = 0;
    h = RowHeight() * minimalVisibleRows;
  }
  void UpdateLayout() override
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    RControl::UpdateLayout();
    UpdateScrollBar();
    // Set only after UpdateScrollBar, which has to see the old value to scroll to the selection in
    // the first pass.
    if (ClientHeight() > 0)
      laidOut = true;
  }
  void Invalidate() override
  {
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      // The recount comes before the repaint, since painting starts at the first visible item and
      // that may no longer be a row. The inner block ends this guard before the base class is
      // called.
      UpdateScrollBar();
    }
    RControl::Invalidate();
  }
  // Walks only the rows that the clip reaches, so painting is linear in the visible rows.
  void Paint(RDrawer& drawer) override
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    const int32_t height = RowHeight();
    if (!root || height <= 0)
      return;
    const RRectangle saved = drawer.GetClipRectangle();
    const RRectangle clip = RIntersectRectangles(saved, clientRect);
    if (!RIsEmptyRectangle(clip))
    {
      // With rows of 16, a clip from 40 to 60 below the client's top reaches rows 2 and 3. Rows 0
      // and 1 are still stepped over, as the links are the only way to row 2.
      const int32_t first = (clip.y1 - clientRect.y1) / height;
      const int32_t last = (clip.y2 - clientRect.y1) / height;
      const int32_t limit = GetVisibleRowCount() + 1;
      TItem* at = GetFirstVisible();
      for (int32_t i = 0; i <= last && i < limit && at; ++i, at = GetNextRow(at))
      {
        if (i < first)
          continue;
        RRectangle row = RowRectangle(i);
        const RRectangle part = RIntersectRectangles(row, clip);
        if (RIsEmptyRectangle(part))
          continue;
        // Each row is clipped to its own part, taken before the inset, so a tall caption cannot
        // paint over its neighbours.
        drawer.SetClipRectangle(part);
        row.x1 += 2;
        row.x2 -= 2;
        PaintItem(drawer, row, clientRect, at);
      }
    }
    // The caller's clip is put back, also when no row was painted.
    drawer.SetClipRectangle(saved);
  }
  RStdCursor GetCursorAt(int32_t px, int32_t py, RCursor*& cursor) override
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    if (HitCheckBox(px, py) || HitExpandBox(px, py))
      return StdCursorLink;
    return RControl::GetCursorAt(px, py, cursor);
  }
  int32_t GetStretchAxes() override { return 3; }
  bool HasHelpInfo() override { return true; }
  void StoreHelpInfo(RXmlItem& item) override
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    RControl::StoreHelpInfo(item);
    RSetHelpTitle(item, "Tree-control");
    for (const char* line :
         {"<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
          "checked/unchecked.",
          "<control>Mouse-wheel</control>, <control>up</control> and <control>down</control> arrow keys, "
          "<control>page-up</control> and <control>page-down</control> move the selection.",
          "<control>Enter</control> opens/closes selected item.",
          "<control>Space</control> checks or unchecks selected item.",
          "<control>Home</control> key selects the topmost item, <control>End</control> selects the last one."})
    RAddHelpLine(item, line);
  }
  bool StoreState(RXmlItem& item) override
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    // Old content goes first; otherwise a second call would add its paths and items to those of
    // the first.
    item.ClearContent();
    bool result = RControl::StoreState(item);
    result |= StoreItemPath(selected, item, "selected");
    result |= StoreItemPath(GetFirstVisible(), item, "firstvisible");
    if (root)
    {
      // A hidden root counts as open whatever its bit says; setting it makes StoreItemState go
      // down to the children. The "item" elements lie beside the two paths, which LoadItemState
      // skips by their names.
      if (!(flags & ShowRoot))
        root->state |= RTreeItemState::Open;
      StoreItemState(root, item);
    }
    return result;
  }
  void LoadState(RXmlItem& item) override
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    RControl::LoadState(item);
    if (!root)
      return;
    // Cleared before the reset, because ReloadChildren may replace the items that these pointers
    // lead to.
    selected = nullptr;
    firstVisible = nullptr;
    ResetItemStates(root);
    LoadItemState(root, item);
    if (!(flags & ShowRoot))
      root->state |= RTreeItemState::Open;
    // The hidden root is never selected: the first row is chosen at the next layout instead.
    TItem* s = FindItemFromXml(item, "selected");
    if (s && (s != root || (flags & ShowRoot)))
      SetSelected(s, true);
    TItem* f = FindItemFromXml(item, "firstvisible");
    // The stored item may lie under a parent that is closed now, so the row that stands for it is
    // used.
    if (f != root || (flags & ShowRoot))
      firstVisible = GetShownRow(f);
    Invalidate();
  }
  int32_t ProcessEvent(RSystemEvent* event) override
  {
    RSynchronizationObjectGuard guard(TreeLock(), 0);
    if (!root)
      return RControl::ProcessEvent(event);
    switch (event->type)
    {
    case RSystemEvent::LeftButtonDown:
    case RSystemEvent::LeftDoubleClick:
    {
      // The event's position is made relative to the control, as the client rectangle is.
      const int32_t px = event->x - windowX, py = event->y - windowY;
      if (!RRectangleContains(clientRect, px, py))
        break;
      RSynchronizationObjectGuard write(TreeLock(), 1);
      // A press on a box is used up here and leaves the selection alone. A double click passes the
      // same tests, so on a box it toggles like a single press.
      if (OnCheckBoxClick(px, py) || OnExpandBoxClick(px, py))
        return 1;
      if (TItem* item = GetItemAt(py))
      {
        SetSelected(item, true);
        if (event->type == RSystemEvent::LeftDoubleClick)
          ToggleItemOpen(item);
      }
      // A click below the last row is handled too, without changing the selection.
      return 1;
    }
    case RSystemEvent::MouseWheel:
    {
      // With a usable scroll bar the wheel scrolls the view; otherwise it moves the selection by
      // one row per event, however many steps are reported, and negative steps go down.
      if (scrollBar && scrollBar->IsDisplayed() && scrollBar->enabled)
        return scrollBar->ProcessEvent(event);
      const int32_t steps = event->GetWheelSteps();
      if (steps != 0)
        MoveSelection(steps < 0);
      return 1;
    }
    case RSystemEvent::KeyDown:
      if (!IsTreeKey(event->keyCode))
        break;
      {
        RSynchronizationObjectGuard write(TreeLock(), 1);
        HandleKey(event->keyCode);
      }
      return 1;
    case RSystemEvent::KeyUp:
      // The release is used up as well, so the base class sees neither half of a key that the tree
      // handles.
      if (IsTreeKey(event->keyCode))
        return 1;
      break;
    default:
      break;
    }
    return RControl::ProcessEvent(event);
  }

  bool OnCheckBoxClick(int32_t px, int32_t py)
  {
    TItem* item = root ? HitCheckBox(px, py) : nullptr;
    if (item)
      ToggleItemCheck(item);
    return item != nullptr;
  }
  bool OnExpandBoxClick(int32_t px, int32_t py)
  {
    TItem* item = root ? HitExpandBox(px, py) : nullptr;
    if (item)
      ToggleItemOpen(item);
    return item != nullptr;
  }

protected:
  int32_t RowHeight() const
  {
    // The style's own item height comes scaled already; a height of the definition does not.
    RStyle* effective = itemHeightScaled ? nullptr : GetStyle();
    // A height of 16 from the definition becomes 24 at 150 %; without a style it is used as it is.
    return effective ? effective->ScaleY(itemHeight) : itemHeight;
  }
  // Both edges belong to the rectangle, hence the 1: from 0 to 99 is a height of 100.
  int32_t ClientHeight() const { return RClampToInt32(int64_t(clientRect.y2) - clientRect.y1 + 1); }
  // The top rows get column 1 in both cases, a shown root at level 0 and the children of a hidden
  // one at level 1. Column 0 stays free for their lines and expand boxes.
  int32_t Column(TItem* item) const { return (flags & ShowRoot) ? item->level + 1 : item->level; }
  // Where a column of the tree starts, from the left of the client rectangle.
  int64_t ColumnLeft(int32_t column) const { return int64_t(clientRect.x1) + leftMargin + int64_t(indent) * column; }
  int32_t ContentStart(TItem* item) const { return RClampToInt32(ColumnLeft(Column(item))); }
  int32_t LineX(TItem* item) const { return RClampToInt32(ColumnLeft(Column(item) - 1) + lineOffset); }
  // The index counts from the first visible row: with rows of 16, index 2 covers 32 to 47 below
  // the client's top. The sums are made in 64 bits and clamped at the end.
  RRectangle RowRectangle(int32_t index) const
  {
    const int64_t top = clientRect.y1 + int64_t(index) * RowHeight();
    return RClampedRectangle(clientRect.x1, top, clientRect.x2, top + RowHeight() - 1);
  }
  // An item is not below itself, and null is below nothing, so ToggleItemOpen can pass its
  // pointers unchecked.
  static bool IsBelow(TItem* item, TItem* ancestor)
  {
    for (TItem* at = item ? item->parent : nullptr; at; at = at->parent)
      if (at == ancestor)
        return true;
    return false;
  }
  // The element belongs to the caller until it is appended.
  static RXmlItem* NewElement(const RString& name)
  {
    auto* element = new RXmlItem;
    element->name = name;
    return element;
  }
  // The first visible index and the row counts as they stand, for EnsureVisible.
  void UpdateCounts()
  {
    // Comes first, because CountRows caps the rows shown with it.
    visibleRowCount = GetVisibleRowCount();
    rowCount = CountRows();
  }
  void PostNotify(ROnNotify& event) { event.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, this}); }
  // One row on or back; the hidden root is never selected.
  void MoveSelection(bool forward)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!selected)
      return;
    TItem* to = forward ? GetNextRow(selected) : GetPreviousRow(selected);
    if (!to || (to == root && !(flags & ShowRoot)))
      return;
    SetSelected(to, true);
    // EnsureVisible compares against the first visible index, so the counts are refreshed first.
    UpdateCounts();
    EnsureVisible(to);
  }
  // Moves the selection by as many rows as fit the view, from row 2 to row 8 with 6 in view, and
  // stops early at either end.
  void Page(bool forward)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    if (!root || !selected)
      return;
    InvalidateItem(selected);
    for (int32_t i = 0, count = GetVisibleRowCount(); i < count; ++i)
    {
      TItem* to = forward ? GetNextRow(selected) : GetPreviousRow(selected);
      if (!to || (to == root && !(flags & ShowRoot)))
        break;
      // Assigned directly instead of through SetSelected, so that the whole page posts one event,
      // not one per row.
      selected = to;
    }
    InvalidateItem(selected);
    UpdateCounts();
    EnsureVisible(selected);
    PostNotify(OnSelectionChanged);
  }
  static bool IsTreeKey(int32_t code)
  {
    // Has to name the same codes as HandleKey: a code missing here never gets there, and one
    // without a case there would be swallowed without effect.
    return code == 13 || code == 32 || code == 33 || code == 34 || code == 35 || code == 36 || code == 38 ||
           code == 40;
  }
  void HandleKey(int32_t code)
  {
    switch (code)
    {
    case 32:
      // Without a check box to toggle, the key opens or closes the item instead.
      if (selected && (flags & ItemChecks) && (selected->state & RTreeItemState::HasCheckBox))
        ToggleItemCheck(selected);
      else if (selected)
        ToggleItemOpen(selected);
      break;
    case 13:
      if (selected)
        ToggleItemOpen(selected);
      break;
    case 33: PageUp(); break;
    case 34: PageDown(); break;
    case 35:
    case 36:
      if (TItem* to = code == 35 ? GetLastRow() : GetFirstRow())
      {
        SetSelected(to, true);
        // For the last row this asks for a view starting at the very end; FillView then steps back
        // until the view is full, so the row ends up at the bottom.
        SetFirstVisible(to);
      }
      break;
    case 38: MoveSelection(false); break;
    case 40: MoveSelection(true); break;
    default: break;
    }
  }
  int32_t OnScrollBarChanged(ROnNotifyParams*)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    // Null when the position lies past the last row; the view then stays where it is.
    if (TItem* item = GetItemAtRow(scrollBar->position))
      SetFirstVisible(item);
    return 0;
  }

  TItem* root = nullptr;
  // Can be null until the first update with a height, which selects the first row.
  TItem* selected = nullptr;
  // The top row of the view; the row numbers are derived from this pointer, so it stays right when
  // rows above it are opened or closed.
  TItem* firstVisible = nullptr;
  // Whole rows that fit the view, whereas rowCount counts all rows of the tree.
  int32_t visibleRowCount = 1;
  int32_t rowCount = 1;
  // This and the next two are results of the last CountRows and go stale as soon as rows change.
  int32_t firstVisibleIndex = 0;
  int32_t shownRowCount = 0;
  bool firstVisibleMet = false;
  // Set by the first layout pass that gave the tree a height.
  bool laidOut = false;
  RScrollBar* scrollBar = nullptr;
  // Non-zero draws the connecting lines and, with them, the expand boxes.
  int32_t lines = 1;
  // In unscaled units unless itemHeightScaled is set; RowHeight gives the pixels.
  int32_t itemHeight = 16;
  bool itemHeightScaled = false;
  int32_t leftMargin = 2;
  int32_t indent = 14;
  // Distance of the vertical line from the left edge of its column, while lineGap is the space
  // between the horizontal line and the content.
  int32_t lineOffset = 5;
  int32_t lineGap = 4;
  int32_t expandBoxSize = 13;
  int32_t checkBoxSize = 12;
  int32_t checkGap = 4;
  int32_t minimalVisibleRows = 2;
  uint8_t flags = ShowRoot | OwnsItems;
};

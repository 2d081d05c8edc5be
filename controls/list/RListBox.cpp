/*
 * Builds items and their state from XML for RListBox, and sorts the rows of RFileListBox. Loading
 * runs in a fixed order: control settings, then items, then the current index.
 */
#include "controls/list/RListBox.h"

#include <algorithm>
#include <vector>

void RListBoxItem::LoadFromXml(RXmlItem& item)
{
  content.LoadFromXml(item);
  int32_t number = 0;
  if (RListBoxSupport::ReadInteger(item, "check", number))
    SetCheck(number & CheckMask);
  const struct
  {
    const char* name;
    uint8_t bit;
  } bits[] = {{"hascheckbox", HasCheckBox}, {"enabled", Enabled}, {"selected", Selected}};
  for (const auto& b : bits)
    if (RListBoxSupport::ReadInteger(item, b.name, number))
      state = number != 0 ? uint8_t(state | b.bit) : uint8_t(state & ~b.bit);
}

void RListBox::LoadFromXml(RXmlItem& item)
{
  RListBoxT::LoadFromXml(item);
  for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
  {
    RXmlItem* child = item.GetSubItem(i);
    if (RString::CompareNoCase(child->GetName(), RString("item")) != 0)
      continue;
    // A single-line text aligned left and centred, unless the element says otherwise.
    RSharedContentData content(RString(), 16);
    content.Edit().alignment = AlignLeftCenter;
    auto* entry = new RListBoxItem(content);
    // The entry is complete before AddItem takes it, because AddItem's Invalidate may already read
    // its enabled and selected bits.
    entry->LoadFromXml(*child);
    AddItem(entry);
  }
  // The current index names one of the items just read.
  int32_t number = 0;
  // The base class read this attribute before these items were added, so it has to be applied
  // again here.
  if (RListBoxSupport::ReadInteger(item, "selected", number))
    SetSelected(number, false);
}

void RFileListBox::SortItems()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!items || items->GetCount() < 2)
    return;
  std::sort(items->begin(), items->end(),
            [](const RFileListBoxItem* a, const RFileListBoxItem* b) { return RFileListBoxItem::Before(*a, *b); });
  // Cached heights go by index, so they must be dropped once rows change places.
  InvalidateItemHeights();
  RControl::Invalidate();
}

#include "controls/list/RListBox.h"

#include <algorithm>
#include <vector>

void RListBox::LoadFromXml(RXmlItem& item)
{
  RListBoxT::LoadFromXml(item);
  for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
  {
    RXmlItem* child = item.GetSubItem(i);
    if (RString::CompareNoCase(child->GetName(), RString("item")) != 0)
      continue;
    RSharedContentData content;
    content.LoadFromXml(*child);
    AddItem(new RListBoxItem(content));
  }
}

void RFileListBox::SortItems()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!items || items->GetCount() < 2)
    return;
  std::sort(items->begin(), items->end(),
            [](const RFileListBoxItem* a, const RFileListBoxItem* b) { return RFileListBoxItem::Before(*a, *b); });
  InvalidateItemHeights();
  RControl::Invalidate();
}

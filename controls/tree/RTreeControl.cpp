/*
 * Builds an item tree from nested "item" elements: LoadFromXml reads the tree's attributes and
 * makes a new root, then LoadItem and LoadItems call each other down the elements. A child is
 * attached before its own children are read, because its level is the base of theirs.
 */
#include "controls/tree/RTreeControl.h"

RTreeControlItem::~RTreeControlItem()
{
  attached.Release();
  DeleteChildren();
}

RTreeControlItem* RTreeControlItem::AddChild(RTreeControlItem* child)
{
  return RAttachTreeChild(this, child);
}

void RTreeControlItem::DeleteChildren()
{
  while (children.GetCount() > 0)
    children.RemoveAt(children.GetCount() - 1);
}

void RTreeControl::CreateRoot()
{
  auto* item = new RTreeControlItem;
  item->caption = RSharedContentData(RString(), 16);
  item->caption.Edit().alignment = AlignLeftCenter;
  SetRoot(item);
}

void RTreeControl::LoadFromXml(RXmlItem& item)
{
  RTreeControlT::LoadFromXml(item);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  CreateRoot();
  // Set after CreateRoot, so SetRoot still decides by the earlier flag whether the previous root
  // is deleted.
  SetFlag(OwnsItems, true);
  LoadItem(root, *item.GetOrAddSubItem("item"));
  Invalidate();
}

void RTreeControl::LoadItems(RTreeControlItem* parent, RXmlItem& element)
{
  for (RXmlItem* sub : element.GetSubItems())
    if (sub->GetName() == RString("item"))
      LoadItem(parent->AddChild(new RTreeControlItem), *sub);
}

void RTreeControl::LoadItem(RTreeControlItem* item, RXmlItem& element)
{
  item->caption = RSharedContentData(RString(), 16);
  item->caption.Edit().alignment = AlignLeftCenter;
  item->caption.LoadFromXml(element);
  int32_t check = 0;
  // Only the two low bits count: a check of 5 is stored as 1, and the other state bits stay.
  if (ReadXmlInteger(element, "check", check))
    item->state = uint8_t((item->state & ~RTreeItemState::Check) | (check & RTreeItemState::Check));
  // Any non-zero number sets the bit, zero clears it, an absent attribute leaves it.
  auto bit = [&](const char* name, uint8_t mask) {
    int32_t number = 0;
    if (ReadXmlInteger(element, name, number))
      item->state = number != 0 ? uint8_t(item->state | mask) : uint8_t(item->state & ~mask);
  };
  bit("hascheckbox", RTreeItemState::HasCheckBox);
  bit("enabled", RTreeItemState::Enabled);
  bit("open", RTreeItemState::Open);
  int32_t chosen = 0;
  // Assigned directly, so no selection event is posted; of several selected elements the last one
  // read wins.
  if (ReadXmlInteger(element, "selected", chosen) && chosen != 0)
    selected = item;
  LoadItems(item, element);
}

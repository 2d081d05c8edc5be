#pragma once

#include <cstdint>

#include "controls/tree/RTreeControlT.h"
#include "foundation/RList.h"
#include "foundation/ROwnedPointer.h"
#include "values/RSharedContentData.h"

// An item of a tree built by its owner: its caption is its content and its identifier the
// caption's text. An item owns its children.
struct RTreeControlItem
{
  RTreeControlItem() = default;
  ~RTreeControlItem();
  RTreeControlItem(const RTreeControlItem&) = delete;
  RTreeControlItem& operator=(const RTreeControlItem&) = delete;

  // Links the child as the last one, one level below.
  RTreeControlItem* AddChild(RTreeControlItem* child);
  void DeleteChildren();

  int32_t GetChildCount() const { return children.GetCount(); }
  RTreeControlItem* GetChild(int32_t index) const { return children[index]; }
  bool HasChildren() const { return children.GetCount() > 0; }
  bool ChildrenLoaded() const { return true; }
  void OnClosed() {}
  bool ReloadChildren() { return false; }
  RSharedContentData GetCaption() const { return caption; }
  RString GetIdentifier() const { return caption.GetText(); }

  RTreeControlItem* parent = nullptr;
  RTreeControlItem* next = nullptr;
  RTreeControlItem* previous = nullptr;
  int32_t level = 0;
  RList<RTreeControlItem, 2> children;
  uint8_t state = RTreeItemState::Initial;
  RSharedContentData caption;
  ROwnedPointer attached;
};

// The tree of the element "treecontrol": the element's first "item" child is the root, its
// "item" children the root's children, and so on down.
class RTreeControl : public RTreeControlT<RTreeControlItem>
{
public:
  using RTreeControlT::RTreeControlT;

  // A new empty root: a single-line caption aligned left and centred.
  void CreateRoot();
  // The tree's attributes, a new root and the "item" elements below it, recursively.
  void LoadFromXml(RXmlItem& item) override;

private:
  void LoadItems(RTreeControlItem* parent, RXmlItem& element);
  void LoadItem(RTreeControlItem* item, RXmlItem& element);
};

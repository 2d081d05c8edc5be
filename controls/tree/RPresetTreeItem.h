#pragma once

#include <cstdint>

#include "controls/tree/RTreeControlT.h"
#include "foundation/RList.h"
#include "values/RSharedContentData.h"

class RXmlItem;

// A preset folder in a preset window's folder tree: a name and the folder element of the
// presets document it stands for (not owned). The root reads "Default" in italics.
struct RPresetTreeItem
{
  RPresetTreeItem() = default;
  ~RPresetTreeItem() = default;
  RPresetTreeItem(const RPresetTreeItem&) = delete;
  RPresetTreeItem& operator=(const RPresetTreeItem&) = delete;

  // Links the child as the last one, one level below.
  RPresetTreeItem* AddChild(RPresetTreeItem* child);
  // Depth first, this item first: the first item that stands for the element; none.
  RPresetTreeItem* FindItemByData(const RXmlItem* element);

  int32_t GetChildCount() const { return children.GetCount(); }
  RPresetTreeItem* GetChild(int32_t index) const { return children[index]; }
  bool HasChildren() const { return children.GetCount() > 0; }
  bool ChildrenLoaded() const { return true; }
  void OnClosed() {}
  bool ReloadChildren() { return false; }
  RSharedContentData GetCaption() const;
  RString GetIdentifier() const { return name; }
  RString GetName() const { return name; }

  uint8_t state = RTreeItemState::Initial;
  RPresetTreeItem* parent = nullptr;
  RPresetTreeItem* next = nullptr;
  RPresetTreeItem* previous = nullptr;
  int32_t level = 0;
  RList<RPresetTreeItem, 2> children;
  RString name;
  RXmlItem* folder = nullptr;
};

using RPresetTreeControl = RTreeControlT<RPresetTreeItem>;

#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "controls/list/RListBox.h"
#include "dialogs/window/RDialogButtons.h"
#include "windowing/control/RPanel.h"

class RSplitter;
class RTreeControl;
struct RTreeControlItem;

// One entry out of many grouped by paths of group names: the groups in a tree, the entries of
// the chosen group in a list beside it; without any group, one plain list. [GUI thread]
class RStringListBoxWithTree : public RPanel
{
public:
  RStringListBoxWithTree(RControl* parent, const RString& name, const RString& rootCaption);
  ~RStringListBoxWithTree() override;

  // The group names followed by the entry's text; the path loses its last element.
  void AddItem(RStringList& path, int32_t identifier);
  // The identifier of the line selected in the list on display, 0 for none.
  int32_t GetSelectedId();
  // Throws "Unknown item to set." for an identifier no entry has.
  void SelectItem(int32_t identifier);

  // The single list while it is shown, else the list beside the tree.
  RStringListBox* Shown() const;
  void UpdateLayout() override;
  void Invalidate() override;

  RSplitter* splitter = nullptr;
  RTreeControl* tree = nullptr;
  RStringListBox* list = nullptr;
  RStringListBox* listSingle = nullptr;

private:
  struct Entry
  {
    RTreeControlItem* group;
    RString text;
    int32_t identifier;
  };
  int32_t OnTreeSelection(ROnNotifyParams*);

  std::vector<Entry> entries;
  std::vector<int32_t> shownEntries;  // entry index of each shown line
  std::unordered_map<std::u16string, RTreeControlItem*> groups;  // key: names joined with '#', escaped
};

// The modal selection window around it, with OK and Cancel.
class RStringListBoxWithTreeWindow : public RStringListBoxWithTree
{
public:
  RStringListBoxWithTreeWindow(const RString& name, const RString& caption, const RString& rootCaption);

private:
  int32_t OnActivated(ROnNotifyParams*);
  int32_t OnDoubleClicked(ROnClickParams*);
  RDialogButtons buttons;
};

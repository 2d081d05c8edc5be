/*
 * Shows texts with identifiers, grouped by paths of group names, and lets the user pick one.
 * AddItem records an entry and creates missing tree nodes but does not touch the lists; Invalidate
 * fills them with the entries of the selected group, and UpdateLayout decides whether the tree
 * with its list or the single list is visible. Both lists hold the same lines, and shownEntries
 * leads from a line back to its entry, so the three are rebuilt together. The window class adds
 * the buttons and closes with OK when a line is activated.
 */
#include "dialogs/files/RStringListBoxWithTree.h"

#include "controls/panel/RSplitter.h"
#include "controls/tree/RTreeControl.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "foundation/RException.h"
#include "windowing/win32/RWindows.h"

namespace {

// One more group name on a group key: names joined with '#', a '#' or '\\' inside a name
// escaped by a '\\', so that a name holding '#' never reads as two groups.
void AppendToKey(std::u16string& key, const RString& name, bool first)
{
  // The caller says which name is first, because an empty key does not prove it: an empty name
  // followed by "b" gives "#b", while "b" alone gives "b".
  if (!first)
    key.push_back(u'#');
  for (int32_t i = 0; i < name.GetLength(); ++i)
  {
    const char16_t c = name.At(i);
    // The names "a" and "b#c" give the key a#b\#c, the names "a", "b" and "c" give a#b#c.
    if (c == u'#' || c == u'\\')
      key.push_back(u'\\');
    key.push_back(c);
  }
}

}  // namespace

RStringListBoxWithTree::RStringListBoxWithTree(RControl* parent, const RString& name, const RString& rootCaption)
    : RPanel(parent, name, false)
{
  splitter = new RSplitter(this, RString("splitter"), false);
  splitter->SetGrid({2, 1});
  SetClientControl(splitter);
  tree = new RTreeControl(splitter, RString("tree"));
  tree->CreateRoot();
  tree->GetRoot()->caption = RSharedContentData(rootCaption, 24);
  tree->minClientWidth = 200;
  tree->minClientHeight = 200;
  tree->OnSelectionChanged.AddHandler(this, &RStringListBoxWithTree::OnTreeSelection);
  list = new RStringListBox(splitter, RString("list"));
  list->minClientWidth = 200;
  list->minClientHeight = 200;
  // A child of the panel, not of the splitter, so that it can be shown while the splitter is
  // hidden.
  listSingle = new RStringListBox(this, RString("listsingle"));
  listSingle->minClientWidth = 300;
  listSingle->minClientHeight = 200;
  splitter->SetControl({0, 0}, tree);
  splitter->SetControl({1, 0}, list);
}

RStringListBoxWithTree::~RStringListBoxWithTree() = default;

// For the path "Drums", "Kick", "Deep" the text is "Deep" and the loop looks up the keys "Drums"
// and "Drums#Kick", creating only the nodes not yet in groups. A path of one element belongs to
// the root; an empty one is ignored. Entries and groups keep plain pointers to the nodes, so a
// node must stay in the tree as long as they do.
void RStringListBoxWithTree::AddItem(RStringList& path, int32_t identifier)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (path.GetCount() == 0)
    return;
  const RString text = path[path.GetCount() - 1];
  path.RemoveAt(path.GetCount() - 1);
  RTreeControlItem* node = tree->GetRoot();
  std::u16string key;
  for (int32_t i = 0; i < path.GetCount(); ++i)
  {
    AppendToKey(key, path[i], i == 0);
    auto found = groups.find(key);
    if (found != groups.end())
    {
      node = found->second;
      continue;
    }
    auto* group = new RTreeControlItem;
    group->caption = RSharedContentData(path[i], 24 | 4);
    group->state = RTreeItemState::Initial;
    node = node->AddChild(group);
    groups[key] = node;
  }
  entries.push_back(Entry{node, text, identifier});
}

RStringListBox* RStringListBoxWithTree::Shown() const { return listSingle->visible ? listSingle : list; }

int32_t RStringListBoxWithTree::GetSelectedId()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RStringListBox* shown = Shown();
  const int32_t line = shown->GetCurrent();
  if (!shown->IsValidIndex(line) || size_t(line) >= shownEntries.size())
    return 0;
  return entries[size_t(shownEntries[size_t(line)])].identifier;
}

void RStringListBoxWithTree::SelectItem(int32_t identifier)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  for (const Entry& entry : entries)
  {
    if (entry.identifier != identifier)
      continue;
    tree->OpenParents(entry.group);
    tree->SetSelected(entry.group, false);
    // The tree was set without its event, so the lists are filled here; only then can the entry's
    // text be found in them.
    Invalidate();
    for (RStringListBox* box : {list, listSingle})
      box->SetSelected(box->FindItemById(entry.text), false);
    return;
  }
  throw RException(RString("Unknown item to set."));
}

void RStringListBoxWithTree::Invalidate()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  shownEntries.clear();
  list->Clear();
  listSingle->Clear();
  // Without a selection the root's entries are shown. Entries of sub-groups are not included, and
  // the lines keep the order of the AddItem calls.
  RTreeControlItem* group = tree->GetSelected() ? tree->GetSelected() : tree->GetRoot();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].group == group)
    {
      shownEntries.push_back(int32_t(i));
      list->AddItem(new RStringListBoxItem(entries[i].text));
      listSingle->AddItem(new RStringListBoxItem(entries[i].text));
    }
  RControl::Invalidate();
}

void RStringListBoxWithTree::UpdateLayout()
{
  // Without groups every entry belongs to the root, so the tree would offer no choice.
  const bool grouped = tree->GetRoot() && tree->GetRoot()->GetChildCount() > 0;
  splitter->SetVisible(grouped);
  listSingle->SetVisible(!grouped);
  SetClientControl(grouped ? static_cast<RControl*>(splitter) : listSingle);
  Invalidate();
  RControl::UpdateLayout();
}

int32_t RStringListBoxWithTree::OnTreeSelection(ROnNotifyParams*)
{
  Invalidate();
  return 0;
}

RStringListBoxWithTreeWindow::RStringListBoxWithTreeWindow(const RString& name, const RString& caption,
                                                           const RString& rootCaption)
    : RStringListBoxWithTree(nullptr, name, rootCaption)
{
  RWindow::InitAsWindow(*this, nullptr, caption, true, RPoint2D{0, 0}, RPoint2D{1, 1});
  saveSubControlState = false;
  list->OnItemActivated.AddHandler(this, &RStringListBoxWithTreeWindow::OnActivated);
  listSingle->OnItemActivated.AddHandler(this, &RStringListBoxWithTreeWindow::OnActivated);
  list->OnDoubleClick.AddHandler(this, &RStringListBoxWithTreeWindow::OnDoubleClicked);
  listSingle->OnDoubleClick.AddHandler(this, &RStringListBoxWithTreeWindow::OnDoubleClicked);
  buttons.CreateOkCancel(this, true);
  // No entry exists yet, so this layout shows the single list; the window's minimal size is taken
  // after it.
  UpdateLayout();
  GrowToMinimalSize(this);
}

int32_t RStringListBoxWithTreeWindow::OnActivated(ROnNotifyParams*)
{
  // The index test also accepts a line whose identifier is 0.
  if (GetSelectedId() != 0 || Shown()->IsValidIndex(Shown()->GetCurrent()))
    Close(ModalOk);
  return 0;
}

int32_t RStringListBoxWithTreeWindow::OnDoubleClicked(ROnClickParams*)
{
  return OnActivated(nullptr);
}

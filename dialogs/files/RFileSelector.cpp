/*
 * Keeps a folder tree and a file list on the same folder. The tree holds the current path; a tree
 * selection, Navigate, new filters and restored state all end in Refresh, which reads that path,
 * fills or disables the list and calls the UpdateButtons hook. Clicks and double clicks in the
 * list are passed on as posted events, except that a double click on a folder moves the tree
 * instead. The methods that change both panes hold the tree lock while they do so.
 */
#include "dialogs/files/RFileSelector.h"

#include "controls/list/RListBox.h"
#include "controls/panel/RSplitter.h"
#include "controls/tree/RDirectoryTreeControl.h"
#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "io/RXmlItem.h"

// The hooks stay null until another layer sets them, so each call tests first. The two Create
// hooks are consulted once, in the constructor; setting them later adds no buttons to an existing
// selector.
void (*RFileSelector::CreateFolderButtons)(RFileSelector*) = nullptr;
void (*RFileSelector::CreateFileButtons)(RFileSelector*) = nullptr;
void (*RFileSelector::UpdateButtons)(RFileSelector*) = nullptr;

RFileSelector::RFileSelector(RControl* parent, const RString& name, const RString& rootPath,
                             const RFileFilterList* filters, uint16_t options)
    : RPanel(parent, name, false), filters(filters)
{
  // Without the tree option both controls become direct children of the panel and splitter stays
  // null, so code using splitter must test it.
  RControl* paneParent = this;
  if (!(options & OptionNoTree))
  {
    splitter = new RSplitter(this, RString("splitter"), false);
    splitter->SetGrid({2, 1});
    SetClientControl(splitter);
    paneParent = splitter;
  }
  tree = new RDirectoryTreeControl(paneParent, RString("DirectoryTree"), rootPath, false,
                                   (options & OptionTreeIcons) != 0);
  if (options & OptionCaptions)
    tree->SetCaption(Translate(RString("Directory tree")), CaptionSmall);
  tree->OnSelectionChanged.AddHandler(this, &RFileSelector::OnTreeSelection);
  tree->SetMinimalVisibleRows(4);
  if ((options & OptionFolderButtons) && CreateFolderButtons)
    CreateFolderButtons(this);

  bool listIcons = (options & OptionListIcons) != 0;
  if ((options & OptionNoIconsForOneExtension) && RFileListBox::HasSingleExtension(filters))
    listIcons = false;
  list = new RFileListBox(paneParent, RString("FileList"), false, listIcons);
  if (options & OptionCaptions)
    list->SetCaption(Translate(RString("Available files")), CaptionSmall);
  list->SetMinimalVisibleRows(4);
  list->OnDoubleClick.AddHandler(this, &RFileSelector::OnListDoubleClick);
  if ((options & OptionFileButtons) && CreateFileButtons)
    CreateFileButtons(this);
  list->OnSelectionChanged.AddHandler(this, &RFileSelector::OnListSelection);
  list->OnMouseDown.AddHandler(this, &RFileSelector::OnListClick);

  if (options & OptionNoTree)
  {
    // The tree is hidden, not left out: GetCurrentPath, Navigate and Refresh still take the folder
    // from it.
    tree->SetVisible(false);
    SetClientControl(list);
  }
  else
  {
    splitter->SetControl({0, 0}, tree);
    splitter->SetControl({1, 0}, list);
  }
  // The root folder is never created here: a dialog only shows what there is.
  Refresh(RString());
}

RFileSelector::~RFileSelector() = default;

RString RFileSelector::GetCurrentPath() { return tree->GetCurrentPath(); }
RString RFileSelector::GetRootPath() { return tree->GetRootPath(); }
RString RFileSelector::GetCurrentRelativePath() { return tree->GetCurrentRelativePath(); }
RString RFileSelector::GetSelectedFileName() { return list->GetSelectedFileName(); }

// An empty or inaccessible folder disables the list and ignores selectName. When a name is
// selected, UpdateButtons runs twice, once in SelectFile and once at the end, so the hook must
// bear repeated calls.
void RFileSelector::Refresh(const RString& selectName)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const RString path = GetCurrentPath();
  if (!path.IsEmpty() && RFile::DirectoryAccessible(path))
  {
    list->SetEnabled(true);
    list->SetDirectory(path, filters);
    if (!selectName.IsEmpty())
      SelectFile(selectName);
  }
  else
  {
    list->SetEnabled(false);
    list->SetDirectory(RString(), filters);
  }
  if (UpdateButtons)
    UpdateButtons(this);
}

void RFileSelector::SelectFile(const RString& name)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const int32_t index = list->IndexOfName(name);
  // A name the list does not hold, for example one the filters hide, leaves the selection as it
  // is.
  if (index < 0)
    return;
  list->SetSelected(index, false);
  list->EnsureVisible(index);
  if (UpdateButtons)
    UpdateButtons(this);
}

void RFileSelector::Navigate(const RString& relativePath, const RString& selectName)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The tree stays silent here, so OnTreeSelection does not run: the list has to be refreshed by
  // hand, and OnDirectoryChange is not sent.
  tree->SelectPath(relativePath, false);
  Refresh(selectName);
}

void RFileSelector::SetFilters(const RFileFilterList* newFilters)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The name is read before Refresh fills the list anew. Only the pointer to the filters is kept,
  // so they must live as long as the selector uses them.
  const RString keep = list->GetSelectedFileName();
  filters = newFilters;
  Refresh(keep);
}

void RFileSelector::SetMinVisibleRows(int32_t rows)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  tree->SetMinimalVisibleRows(rows);
  list->SetMinimalVisibleRows(rows);
}

void RFileSelector::StoreHelpInfo(RXmlItem& item)
{
  RControl::StoreHelpInfo(item);
  // The documentation export reads this name as the kind of control and describes each kind once.
  item.SetAttribute(RString("controlname"), Translate(RString("File selector")));
  item.SetAttribute(RString("control"),
                    Translate(RString("File selector contains a directory tree you use to move across the file system. "
                                      "In many cases the range is limited to a subtree to maintain better organisation. "
                                      "Next to the tree you can see list of files present in selected directory. There "
                                      "is a splitter between both of them you can use to change size of both of the "
                                      "lists.")));
}

void RFileSelector::LoadState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Restoring takes two passes over the same item. The first skips the list and sets the tree's
  // folder, Refresh then loads that folder's files, and the second skips the tree and restores the
  // list. In a single pass the file could be looked for among the lines of the previous folder.
  list->enableSaveState = false;
  RControl::LoadState(item);
  list->enableSaveState = true;
  Refresh(RString());
  tree->enableSaveState = false;
  RControl::LoadState(item);
  tree->enableSaveState = true;
}

int32_t RFileSelector::OnTreeSelection(ROnNotifyParams* params)
{
  // The list is filled before the events go out, so handlers already find the new folder's files.
  Refresh(RString());
  OnDirectoryChange.Send(*params);
  OnNotify.Send(*params);
  return 0;
}

int32_t RFileSelector::OnListSelection(ROnNotifyParams* params)
{
  if (UpdateButtons)
    UpdateButtons(this);
  OnNotify.Send(*params);
  return 0;
}

int32_t RFileSelector::OnListClick(ROnClickParams* params)
{
  // Posted, so that handlers see the selection the click makes.
  OnFileClick.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, params->sender});
  return 0;
}

int32_t RFileSelector::OnListDoubleClick(ROnClickParams*)
{
  RFileListBoxItem* item = list->GetSelectedItem();
  if (!item)
    return 0;
  if (item->IsFolder())
    Navigate(CombinePath(GetCurrentRelativePath(), item->GetFileName()), RString());
  else
    OnFileOpen.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, this});
  return 0;
}

/*
 * Adds button rows at the bottom of a file selector's folder tree and file list, and carries out
 * their commands: create, rename, delete and change of root. Install hands the row builders to
 * RFileSelector; both builders use the one RFileButtonRows object kept in the selector's tags,
 * which holds the button pointers and the drive menu. A file or folder command goes through
 * RFileCommands, checks that the selector still exists and then updates the tree or the list.
 * UpdateCommands matches the enabled buttons to the selection.
 */
#include "dialogs/files/RFileButtonRows.h"

#include <iterator>


#include "controls/button/RButton.h"
#include "controls/list/RListBox.h"
#include "controls/menu/RMenu.h"
#include "controls/menu/RMenuItem.h"
#include "controls/tree/RDirectoryTreeControl.h"
#include "controls/tree/RFolderSettings.h"
#include "dialogs/files/RFileCommands.h"
#include "dialogs/files/RFileSelector.h"
#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "graphics/bitmap/RBitmap.h"
#include "io/RFile.h"
#include "windowing/control/RControlWatch.h"
#include "windowing/layout/RLayout.h"

namespace {

// The root row: the button's name is its index here; a negative kind is the drive list.
struct RootButton
{
  const char* text;
  int32_t kind;
};
constexpr RootButton RootButtons[] = {
    {"Root", -1},
    {"Documents", RFile::kUserDocuments},
    {"Home", RFile::kUser},
    {"Desktop", RFile::kUserDesktop},
};

// The click calls a method of target, so target has to live as long as the button can be clicked;
// Of ties the rows to the selector for that.
template <class Handler>
RButton* AddButton(RControl* parent, RLayout* row, const RString& name, const char* text, RFileButtonRows* target,
                   Handler handler)
{
  auto* button = new RButton(parent, name, RSharedContentData(Translate(RString(text)), 24));
  button->OnButtonClick.AddHandler(target, handler);
  button->SetButtonLook(true);
  button->tabStop = false;
  row->AddControl(button);
  return button;
}

}  // namespace

RFileButtonRows::~RFileButtonRows()
{
  // The body runs before the members are destroyed, so the menu goes before the driveIcons bitmaps
  // that its items point to.
  delete drivesMenu;
}

RFileButtonRows& RFileButtonRows::Of(RFileSelector* selector)
{
  // The cast is unchecked, so nothing but an RFileButtonRows may be stored under Tag. The first
  // call for a selector creates the object and makes the tags its owner; later calls return the
  // same one.
  if (RObject* found = selector->tags.GetObject(Tag))
    return *static_cast<RFileButtonRows*>(found);
  auto* rows = new RFileButtonRows(selector);
  selector->tags.Add(Tag, ROwnedPointer(rows, ROwnedPointer::Owned));
  return *rows;
}

void RFileButtonRows::Install()
{
  RFileSelector::CreateFolderButtons = &RFileButtonRows::CreateFolderRow;
  RFileSelector::CreateFileButtons = &RFileButtonRows::CreateFileRow;
  // Looks the rows up directly and not through Of, so an update creates none for a selector that
  // has none.
  RFileSelector::UpdateButtons = [](RFileSelector* selector) {
    if (RObject* found = selector->tags.GetObject(Tag))
      static_cast<RFileButtonRows*>(found)->UpdateCommands();
  };
}

void RFileButtonRows::CreateFolderRow(RFileSelector* selector)
{
  RFileButtonRows& rows = Of(selector);
  RDirectoryTreeControl* tree = selector->tree;
  RLayout* first = new RLayoutBottom(tree);
  AddButton(tree, first, "create", "Create", &rows, &RFileButtonRows::OnCreateFolder);
  rows.renameFolder = AddButton(tree, first, "rename", "Rename", &rows, &RFileButtonRows::OnRenameFolder);
  rows.deleteFolder = AddButton(tree, first, "delete", "Delete", &rows, &RFileButtonRows::OnDeleteFolder);
  // Sets the first enabled state here, ahead of the early return that skips the second row.
  rows.UpdateCommands();
  // Built once, for the root the tree has now: after a drive was chosen "Root" leads back.
  if (!tree->GetRootPath().IsEmpty())
    return;
  // Each button of this longer row is as wide as its text asks, so the row's minimum (which
  // the splitter keeps for the tree) holds every text.
  RLayout* second = new RLayoutBottom(tree);
  // The index becomes the button's name, which OnRootButton reads back: "Home" is named "2" and
  // leads to RootButtons[2].
  for (int32_t i = 0; i < int32_t(std::size(RootButtons)); ++i)
    AddButton(tree, second, RString::FromInteger(i), RootButtons[i].text, &rows, &RFileButtonRows::OnRootButton)
        ->ratioFromMinimum = true;
  AddButton(tree, second, "Drives", "Drives", &rows, &RFileButtonRows::OnDrives)->ratioFromMinimum = true;
}

void RFileButtonRows::CreateFileRow(RFileSelector* selector)
{
  RFileButtonRows& rows = Of(selector);
  RFileListBox* list = selector->list;
  RLayout* row = new RLayoutBottom(list);
  rows.renameFile = AddButton(list, row, "rename", "Rename", &rows, &RFileButtonRows::OnRenameFile);
  rows.deleteFile = AddButton(list, row, "delete", "Delete", &rows, &RFileButtonRows::OnDeleteFile);
  rows.UpdateCommands();
}

void RFileButtonRows::UpdateCommands()
{
  // The rows are built while the selector is, the tree's before the list exists.
  const bool file = selector->list && !selector->list->GetSelectedFileName().IsEmpty();
  // Buttons of a row that is not built yet are null and skipped, which lets the first builder call
  // this method before the second has run.
  for (RButton* button : {renameFile, deleteFile})
    if (button)
      button->SetEnabled(file);
  const bool folder = selector->tree && SelectedFolder() != nullptr;
  for (RButton* button : {renameFolder, deleteFolder})
    if (button)
      button->SetEnabled(folder);
}


int32_t RFileButtonRows::OnCreateFolder(ROnClickParams*)
{
  RDirectoryTreeControl* tree = selector->tree;
  // Set up before the prompt, since it has to be watching when the selector goes.
  const RControlWatch alive(selector);
  const RString made = RFileCommands::CreateFolder(tree, tree->GetCurrentPath());
  // The selector, with these rows, may have gone while the prompt was up.
  if (alive.IsGone())
    return 0;
  // Made or not, the folder is read again; a new folder becomes the selection.
  RDirectoryTreeDynamic* folder = tree->GetSelected() ? tree->GetSelected() : tree->GetRoot();
  if (folder)
    folder->ReloadChildren();
  // Comes after the reload, so that the new folder can already have a node to select.
  if (!made.IsEmpty())
    tree->SelectFullPath(made, true);
  tree->Invalidate();
  return 0;
}

RDirectoryTreeDynamic* RFileButtonRows::SelectedFolder() const
{
  // The root is the tree's own folder, which it keeps: never renamed or deleted here.
  RDirectoryTreeDynamic* item = selector->tree->GetSelected();
  return item && item->parent ? item : nullptr;
}

int32_t RFileButtonRows::OnRenameFolder(ROnClickParams*)
{
  RDirectoryTreeControl* tree = selector->tree;
  RDirectoryTreeDynamic* item = SelectedFolder();
  if (!item)
    return 0;
  // Taken before the prompt, while the node surely exists. Once Rename returns, item may dangle
  // and only this path is used to find the node.
  const RString relative = RDirectoryTreeControl::GetRelativePath(item);
  const RControlWatch alive(selector);
  const RString renamed = RFileCommands::Rename(tree, item->GetPath(), item->name, RString(), true);
  if (alive.IsGone() || renamed.IsEmpty())
    return 0;
  // Found again: the node may have gone meanwhile.
  if (RDirectoryTreeDynamic* node = tree->FindItemByPath(relative, false))
    tree->Renamed(node, renamed);
  selector->Refresh(RString());
  return 0;
}

int32_t RFileButtonRows::OnDeleteFolder(ROnClickParams*)
{
  RDirectoryTreeDynamic* item = SelectedFolder();
  if (!item)
    return 0;
  // Both paths are copied while the node exists; after the prompt the folder is reached through
  // them and no longer through item.
  const RString path = item->GetPath();
  const RString relative = RDirectoryTreeControl::GetRelativePath(item);
  const RControlWatch alive(selector);
  const bool deleted = RFileCommands::Delete(selector->tree, path, item->name, true);
  if (alive.IsGone())
    return 0;
  // Deleted here or gone already: the node, found again, goes with the folder.
  RDirectoryTreeDynamic* node = selector->tree->FindItemByPath(relative, false);
  // The parent test keeps the tree's root from being removed, should the path lead to it by now.
  if (node && node->parent && (deleted || !FileExists(path)))
    selector->tree->RemoveItem(node, true);
  // Removing the node can change the selection, so the buttons are matched to it again.
  UpdateCommands();
  return 0;
}

int32_t RFileButtonRows::OnRootButton(ROnClickParams* params)
{
  // A missing sender or an empty name gives -1, which is ignored like an index past the table.
  // With the four entries, 0 to 3 are accepted.
  const int32_t index = params && params->sender && !params->sender->GetName().IsEmpty() ? int32_t(RString::ToInteger(params->sender->GetName())) : -1;
  if (index < 0 || index >= int32_t(std::size(RootButtons)))
    return 0;
  RString path;
  // For "Root", with kind -1, the lookup is skipped and the empty path goes to SetRootPath.
  if (RootButtons[index].kind >= 0)
    try
    {
      path = RFile::GetSystemPath(RootButtons[index].kind);
    }
    catch (const RException&)
    {
      // If the system folder can't be determined, the tree keeps its present root.
      return 0;
    }
  selector->tree->SetRootPath(path, true);
  return 0;
}

int32_t RFileButtonRows::OnDrives(ROnClickParams*)
{
  RDirectoryTreeControl* tree = selector->tree;
  drivePaths.Clear();
  RFile::GetDrives(drivePaths);
  // The old menu's items point to bitmaps in driveIcons, so the menu has to be deleted before the
  // icons are cleared. On the first use the pointer is null and the delete does nothing.
  delete drivesMenu;
  drivesMenu = new RMenu(tree, RString());
  driveIcons.clear();
  for (int32_t i = 0; i < drivePaths.GetCount(); ++i)
  {
    // A drive's own ".directoryicon", else the style's folder picture.
    auto icon = std::make_unique<RBitmap>();
    if (LoadFolderPicture(drivePaths[i], *icon))
    {
      // The item gets a plain pointer, which stays valid because moving the unique_ptr into
      // driveIcons does not move the bitmap itself. The id i is the index into drivePaths that
      // OnDriveChosen reads back.
      drivesMenu->AddItem(new RMenuItem(drivePaths[i], icon.get(), i));
      driveIcons.push_back(std::move(icon));
    }
    else
      drivesMenu->AddItem(drivePaths[i], i, StdIconDirectory);
  }
  drivesMenu->OnClose.AddHandler(this, &RFileButtonRows::OnDriveChosen);
  // The menu stays open after this returns, so the menu, its icons and the paths are kept in
  // members until the next use or the end of the rows.
  drivesMenu->ShowModeless(tree);
  return 0;
}

int32_t RFileButtonRows::OnDriveChosen(ROnNotifyParams*)
{
  // The menu is not deleted here, since it is the one raising this event. An id outside the list,
  // such as -1, leaves the root as it is.
  const int32_t index = drivesMenu ? drivesMenu->GetChosenId() : -1;
  if (index >= 0 && index < drivePaths.GetCount())
    selector->tree->SetRootPath(drivePaths[index], true);
  return 0;
}

int32_t RFileButtonRows::OnRenameFile(ROnClickParams*)
{
  RFileListBox* list = selector->list;
  const RString path = list->GetSelectedFilePath();
  if (path.IsEmpty())
    return 0;
  // With one extension in all the name is typed without it and keeps it.
  RString extension;
  const RFileFilterList* filters = list->GetFilters();
  // Takes the first extension found in the filters. If they allow more than one, extension stays
  // empty and Rename gets no extension to keep.
  if (RFileListBox::HasSingleExtension(filters))
    for (const RFileFilter* filter : *filters)
      if (filter->extensions.GetCount() > 0)
      {
        extension = filter->extensions[0];
        break;
      }
  const RControlWatch alive(selector);
  const RString renamed = RFileCommands::Rename(list, path, list->GetSelectedDisplayName(), extension, false);
  if (!alive.IsGone() && !renamed.IsEmpty())
    selector->Refresh(ExtractFileName(renamed));
  return 0;
}

int32_t RFileButtonRows::OnDeleteFile(ROnClickParams*)
{
  RFileListBox* list = selector->list;
  const RString path = list->GetSelectedFilePath();
  if (path.IsEmpty())
    return 0;
  const RControlWatch alive(selector);
  const bool deleted = RFileCommands::Delete(list, path, list->GetSelectedDisplayName(), false);
  // The list is also refreshed when Delete reports failure but the file no longer exists, so a
  // stale entry does not stay.
  if (!alive.IsGone() && (deleted || !FileExists(path)))
    selector->Refresh(RString());
  return 0;
}

/*
 * Shows a disk folder as a tree whose items read their children on first need and drop them again.
 * An item's read flag says whether its child list can be relied on; a separate cached answer lets
 * a closed folder say whether it has entries. The control turns paths into items by matching names
 * downwards from the root, which reads folders on the way. The item methods take no lock
 * themselves, while the control's selecting, removing and renaming run under the tree lock and
 * call each other inside it, so it must allow nested entry. Pointers into a subtree have to be
 * moved before its children are deleted.
 */
#include "controls/tree/RDirectoryTreeControl.h"

#include <algorithm>
#include <vector>

#include "foundation/RException.h"
#include "controls/tree/RFolderSettings.h"
#include "foundation/RTranslate.h"
#include "io/RFile.h"

RDirectoryTreeDynamic::RDirectoryTreeDynamic(const RString& name, const RString& path, bool folder, bool link,
                                             bool files)
    : name(name), path(path), folder(folder), link(link), files(files)
{
}

RDirectoryTreeDynamic::~RDirectoryTreeDynamic()
{
  children.Clear();
  attached.Release();
}

namespace {

// The folder's own picture, else the one it inherits.
std::shared_ptr<const RBitmap> FolderPicture(const RString& folder, const std::shared_ptr<const RBitmap>& inherited)
{
  // A fresh bitmap for each try: a failed load drops it, and a successful one can be shared by all
  // items below.
  auto own = std::make_shared<RBitmap>();
  if (LoadFolderPicture(folder, *own))
    return own;
  return inherited;
}

}  // namespace

// Appends to the child list without clearing it, so call it only on an item whose children are not
// loaded; a second call would list every entry twice.
void RDirectoryTreeDynamic::LoadChildren()
{
  // Set before the early return, so files, links and unreadable folders count as read and are not
  // tried again at each count.
  flags |= Read;
  if (!folder || link)
    return;
  std::vector<RDirectoryEntry> entries;
  try
  {
    RDirectoryLister lister(path, true, files, nullptr);
    RDirectoryEntry entry;
    while (lister.Next(entry))
      entries.push_back(entry);
  }
  catch (const RException&)
  {
    // A failure halfway through drops what was already listed: the folder shows no children rather
    // than some of them.
    entries.clear();
  }
  // Folders "b" and "C" with a file "A" come out as b, C, A. Names that differ only in case
  // compare equal, and their order is then unspecified.
  std::sort(entries.begin(), entries.end(), [](const RDirectoryEntry& a, const RDirectoryEntry& b) {
    if (a.isFolder != b.isFolder)
      return a.isFolder;
    return RString::CompareNoCase(a.name, b.name) < 0;
  });
  for (const RDirectoryEntry& entry : entries)
  {
    auto* child = new RDirectoryTreeDynamic(entry.name, CombinePath(path, entry.name), entry.isFolder, entry.isLink,
                                            files);
    child->icons = icons;
    // Font and picture come from files inside the subfolder, so links and files keep font -1 and
    // no picture of their own. This item's picture is passed down as the fallback.
    if (icons && entry.isFolder && !entry.isLink)
    {
      child->font = LoadFolderFont(child->path);
      child->picture = FolderPicture(child->path, picture);
    }
    RAttachTreeChild(this, child);
  }
  hasEntries = children.GetCount() > 0 ? 1 : 0;
}

// Pointers to any item below are invalid afterwards. The cached answer about entries stays, so a
// closed folder need not ask the disk again; the next load refreshes it.
void RDirectoryTreeDynamic::DeleteChildren()
{
  children.Clear();
  flags &= uint8_t(~Read);
}

bool RDirectoryTreeDynamic::IsEmpty()
{
  if (flags & Read)
    return children.GetCount() == 0;
  if (hasEntries < 0)
  {
    // Zero goes in first, so a file, a link or a listing that throws leaves "empty" as the cached
    // answer and is not probed again.
    hasEntries = 0;
    if (folder && !link)
      try
      {
        RDirectoryLister lister(path, true, files, nullptr);
        RDirectoryEntry entry;
        hasEntries = lister.Next(entry) ? 1 : 0;
      }
      catch (const RException&)
      {
      }
  }
  return hasEntries == 0;
}

// May read the disk, and so may getting a child; neither is a plain accessor.
int32_t RDirectoryTreeDynamic::GetChildCount()
{
  if (!(flags & Read))
    LoadChildren();
  return children.GetCount();
}

RDirectoryTreeDynamic* RDirectoryTreeDynamic::GetChild(int32_t index)
{
  if (!(flags & Read))
    LoadChildren();
  return children[index];
}

bool RDirectoryTreeDynamic::ReloadChildren()
{
  DeleteChildren();
  LoadChildren();
  return true;
}

RSharedContentData RDirectoryTreeDynamic::GetCaption() const
{
  // Only the root has no parent. Its name is the full folder path, so a fixed caption stands in
  // for it.
  if (!parent)
  {
    RSharedContentData root(Translate(RString("Root")), 24 | 4);
    root.Edit().font = StdFontItalic;
    return root;
  }
  RSharedContentData content = icons ? RSharedContentData(name, folder ? StdIconDirectory : StdIconList, 1)
                                     : RSharedContentData(name, 24 | 4);
  // The picture is kept by the item, which outlives the row content made from it.
  if (icons && folder && picture)
    content.Edit().SetImage(const_cast<RBitmap*>(picture.get()));
  content.SetTextFlags(24 | 4);
  if (font >= 0)
    content.Edit().font = font;
  return content;
}

RDirectoryTreeControl::RDirectoryTreeControl(RControl* parent, const RString& name, const RString& rootPath,
                                             bool showFiles, bool icons)
    : RTreeControlT(parent, name)
{
  // A larger height is kept: 15 becomes 18, while 24 stays 24.
  if (icons)
    itemHeight = std::max(itemHeight, 18);
  SetRootFolder(rootPath, showFiles, icons);
}

void RDirectoryTreeControl::SetRootFolder(const RString& folder, bool files, bool icons)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The root gets the folder as both name and path, and is never marked as a link, so its children
  // can be read.
  auto* item = new RDirectoryTreeDynamic(folder, folder, true, false, files);
  item->icons = icons;
  // The root folder's picture, else the nearest one above it.
  if (icons)
  {
    RString dir = folder;
    for (int32_t depth = 0; depth < 256 && !dir.IsEmpty() && !item->picture; ++depth)
    {
      // Null is passed as the inherited picture so that a miss leaves the item without one and the
      // climb goes on. It ends at the first picture, at an empty path, at a directory that is its
      // own parent, or after 256 steps.
      item->picture = FolderPicture(dir, nullptr);
      const RString up = ExtractDirectory(dir);
      if (up == dir)
        break;
      dir = up;
    }
  }
  item->state |= RTreeItemState::Open;
  SetRoot(item);
}

RString RDirectoryTreeControl::GetRootPath()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return root ? root->path : RString();
}

RString RDirectoryTreeControl::GetCurrentPath()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  const RDirectoryTreeDynamic* item = selected ? selected : root;
  return item ? item->path : RString();
}

RString RDirectoryTreeControl::GetRelativePath(const RDirectoryTreeDynamic* item)
{
  RString result;
  // Builds the path from the end: for "b" in "a" under the root, first "b", then "a/b". The root's
  // own name is left out, and a null item gives an empty string.
  for (; item && item->parent; item = item->parent)
    result = result.IsEmpty() ? item->name : CombinePath(item->name, result);
  return result;
}

RString RDirectoryTreeControl::GetCurrentRelativePath()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return GetRelativePath(selected);
}

namespace {

// The length of rest taken by the name: the whole of rest, or the name and a separator.
int32_t MatchPrefix(const RString& rest, const RString& name)
{
  const int32_t n = name.GetLength();
  // Zero means no match. An empty name must not match, as the caller would then remove nothing and
  // never finish.
  if (n == 0 || rest.GetLength() < n || RString::CompareNoCase(rest, 0, name, 0, n) != 0)
    return 0;
  if (rest.GetLength() == n)
    return n;
  if (name.At(n - 1) == u'/')  // a drive such as "/"
    return n;
  // The separator check keeps "doc" from matching "docs/x"; against "doc/x" it takes 4 characters
  // and leaves "x".
  return rest.At(n) == u'/' ? n + 1 : 0;
}

}  // namespace

RDirectoryTreeDynamic* RDirectoryTreeControl::FindItemByPath(const RString& relativePath, bool fallback)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RDirectoryTreeDynamic* node = root;
  if (!node)
    return nullptr;
  RString rest = relativePath;
  // Under a folder root the path is relative; under the drive list it starts with a drive.
  if (!root->path.IsEmpty())
    while (!rest.IsEmpty() && rest.At(0) == u'/')
      rest.Remove(0, 1);
  // Each turn removes at least one character, so the walk ends. "a/b" takes "a/", then "b"; a
  // trailing separator is taken along with its name.
  while (!rest.IsEmpty())
  {
    RDirectoryTreeDynamic* found = nullptr;
    int32_t taken = 0;
    // The first match wins when siblings differ only in case. A link has no children, so a path
    // leading through one stops there.
    for (int32_t i = 0; i < node->GetChildCount() && !found; ++i)
      if ((taken = MatchPrefix(rest, node->GetChild(i)->name)) > 0)
        found = node->GetChild(i);
    if (!found)
      return fallback ? node : nullptr;
    node = found;
    rest.Remove(0, taken);
  }
  return node;
}

void RDirectoryTreeControl::SelectPath(const RString& relativePath, bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // With fallback this is null only when there is no root; an empty path selects the root itself.
  RDirectoryTreeDynamic* item = FindItemByPath(relativePath, true);
  if (!item)
    return;
  OpenParents(item);
  SetSelected(item, notify);
  if (shown)
    Invalidate();
  EnsureVisible(item);
}

void RDirectoryTreeControl::SelectFullPath(const RString& path, bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The global function is named with "::" because the class has a static member of the same name
  // that takes an item.
  const RString rootPath = GetRootPath();
  // Under the drive list the path starts with its drive.
  SelectPath(rootPath.IsEmpty() ? path : ::GetRelativePath(path, rootPath), notify);
}

void RDirectoryTreeControl::SetRootPath(const RString& path, bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The options are taken from the old root before it is replaced, as the old items are then
  // deleted.
  const bool files = root && root->ListsFiles();
  const bool icons = root && root->icons;
  SetRootFolder(path, files, icons);
  Invalidate();
  if (notify)
    PostNotify(OnSelectionChanged);
}

namespace {

// An item counts as within itself; a null item is within nothing.
bool IsWithin(const RDirectoryTreeDynamic* item, const RDirectoryTreeDynamic* ancestor)
{
  for (; item; item = item->parent)
    if (item == ancestor)
      return true;
  return false;
}

}  // namespace

void RDirectoryTreeControl::RemoveItem(RDirectoryTreeDynamic* item, bool notify)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!item || !item->parent)
    return;
  // Done while the item still exists, since its links choose the successor. A first child directly
  // under the root leaves no selection, because the root is not chosen.
  if (IsWithin(selected, item))
    SetSelected(item->previous ? item->previous : (item->parent->parent ? item->parent : nullptr), notify);
  // The first visible row must not keep pointing into the subtree about to be deleted.
  if (IsWithin(firstVisible, item))
    firstVisible = nullptr;
  // Kept apart because the item is gone once it is removed from the list.
  RDirectoryTreeDynamic* parentItem = item->parent;
  if (item->previous)
    item->previous->next = item->next;
  if (item->next)
    item->next->previous = item->previous;
  for (int32_t i = 0; i < parentItem->children.GetCount(); ++i)
    if (parentItem->children[i] == item)
    {
      parentItem->children.RemoveAt(i);  // deletes the item and all below it
      break;
    }
  Invalidate();
}

// The item object and its place among its siblings stay; only what lies below it is replaced.
void RDirectoryTreeControl::Renamed(RDirectoryTreeDynamic* item, const RString& newPath)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!item || !item->parent)
    return;
  item->name = ExtractFileName(newPath);
  item->path = newPath;
  // Children keep full paths: they are read again under the new one.
  if (IsWithin(firstVisible, item) && firstVisible != item)
    firstVisible = item;
  // A selection below the item moves up to it before those children are deleted, without
  // notifying.
  if (IsWithin(selected, item) && selected != item)
    SetSelected(item, false);
  // An open item needs its rows at once; a closed one reads them when next asked.
  const bool open = (item->state & RTreeItemState::Open) != 0;
  item->DeleteChildren();
  if (open)
    item->LoadChildren();
  Invalidate();
}

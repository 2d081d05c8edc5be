#include "controls/tree/RDirectoryTreeControl.h"

#include <algorithm>
#include <vector>

#include "foundation/RException.h"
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

void RDirectoryTreeDynamic::LoadChildren()
{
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
    entries.clear();
  }
  std::sort(entries.begin(), entries.end(), [](const RDirectoryEntry& a, const RDirectoryEntry& b) {
    if (a.isFolder != b.isFolder)
      return a.isFolder;
    return RString::CompareNoCase(a.name, b.name) < 0;
  });
  for (const RDirectoryEntry& entry : entries)
    RAttachTreeChild(this, new RDirectoryTreeDynamic(entry.name, CombinePath(path, entry.name), entry.isFolder,
                                                      entry.isLink, files));
  hasEntries = children.GetCount() > 0 ? 1 : 0;
}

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

void RDirectoryTreeControl::SetRootFolder(const RString& folder, bool files)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  auto* item = new RDirectoryTreeDynamic(folder, folder, true, false, files);
  item->state |= RTreeItemState::Open;
  SetRoot(item);
}

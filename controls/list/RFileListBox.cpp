/*
 * Fills a list box with the files of one folder and, when asked, its sub-folders, and answers what
 * is selected. SetDirectory stores the folder and filters, then rebuilds and sorts the rows; the
 * GetSelected methods combine the current index with that stored state. Rows keep the real file
 * name apart from the text shown, so paths are built from the name while sorting goes by the text.
 */
#include <algorithm>

#include "controls/list/RListBox.h"
#include "foundation/RException.h"
#include "io/RFile.h"

RSharedContentData RFileListBoxItem::GetContent() const
{
  // Only a plain file without an icon is text alone; a folder gets its picture even when icon is
  // false.
  if (!icon && !folder)
    return RSharedContentData(shownText, 24 | 4);
  RSharedContentData content(shownText, folder ? StdIconDirectory : StdIconList, 1);
  content.SetTextFlags(24 | 4);
  return content;
}

RFileListBox::RFileListBox(RControl* parent, const RString& name, bool showFolders, bool icons)
    : RListBoxT(parent, name), showFolders(showFolders), icons(icons)
{
  EnsureItemList();
  if (icons)
  {
    // Rows at least 18 pixels high at the style's scale.
    RStyle* effective = GetStyle();
    const int32_t least = effective ? effective->ScaleY(18) : 18;
    // SetItemHeight takes the unscaled 18, since ScaledItemHeight applies the style's scale later.
    // If ScaleY(18) gives 27, a row of 20 is raised to 27.
    if (ScaledItemHeight() < least)
      SetItemHeight(18);
  }
}

bool RFileListBox::HasSingleExtension(const RFileFilterList* filters)
{
  if (!filters)
    return false;
  int32_t count = 0;
  // The sum runs over the whole list: two filters with one extension each give 2, hence false.
  for (const RFileFilter* f : *filters)
    count += f->extensions.GetCount();
  return count == 1;
}

RString RFileListBox::GetDisplayName(const RFileListBoxItem& item) const
{
  if (!item.folder && HasSingleExtension(filters))
    return RemoveExtension(item.fileName);
  return item.fileName;
}

void RFileListBox::SetDirectory(const RString& folder, const RFileFilterList* fileFilters)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  path = folder;
  filters = fileFilters;
  EnsureItemList();
  items->Clear();
  // The empty path is no folder here: it never stands for the current directory.
  if (!path.IsEmpty())
  {
    const bool single = HasSingleExtension(filters);
    for (int pass = 0; pass < 2; ++pass)
    {
      // Files are read first, then folders; each pass has its own try, so a failure among the
      // files still lets the folders be read.
      const bool folders = pass == 1;
      if (folders && !showFolders)
        break;
      try
      {
        RDirectoryLister lister(path, folders, !folders, folders ? nullptr : filters);
        RDirectoryEntry entry;
        while (lister.Next(entry))
        {
          const RString shown = RFile::ShownName(!folders && single ? RemoveExtension(entry.name) : entry.name);
          auto* item = new RFileListBoxItem(entry.name, shown, folders);
          item->icon = icons;
          items->Add(item);
        }
      }
      catch (const RException&)
      {
        // An unreadable folder lists what was read.
      }
    }
    std::stable_sort(items->begin(), items->end(), [](const RFileListBoxItem* a, const RFileListBoxItem* b) {
      return RFileListBoxItem::Before(*a, *b);
    });
  }
  InvalidateItemHeights();
  RControl::Invalidate();
}

RFileListBoxItem* RFileListBox::GetSelectedItem()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return IsValidIndex(GetCurrent()) ? GetItem(GetCurrent()) : nullptr;
}

RString RFileListBox::GetSelectedFileName()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  const RFileListBoxItem* item = GetSelectedItem();
  return item && !item->folder ? item->fileName : RString();
}

RString RFileListBox::GetSelectedDisplayName()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  const RFileListBoxItem* item = GetSelectedItem();
  return item ? item->shownText : RString();
}

RString RFileListBox::GetSelectedFilePath()
{
  // The shared lock spans both reads, so the name and the folder belong to the same listing.
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  const RString name = GetSelectedFileName();
  return name.IsEmpty() ? RString() : CombinePath(GetDirectory(), name);
}

int32_t RFileListBox::IndexOfName(const RString& name)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  for (int32_t i = 0; i < GetItemCount(); ++i)
    if (RString::CompareNoCase(GetItem(i)->fileName, name) == 0)
      return i;
  return -1;
}

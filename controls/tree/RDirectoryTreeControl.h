#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "controls/tree/RTreeControlT.h"
#include "foundation/RList.h"
#include "foundation/ROwnedPointer.h"
#include "graphics/bitmap/RBitmap.h"
#include "values/RSharedContentData.h"

// A folder (or, in trees that list files, a file) whose children are read from the disk when
// the tree first needs them and forgotten again when it is closed. Symbolic links are listed
// but never read into, so no walk over the items can follow a loop of links.
struct RDirectoryTreeDynamic
{
  // A closed item for the entry at the path.
  RDirectoryTreeDynamic(const RString& name, const RString& path, bool folder, bool link, bool files);
  ~RDirectoryTreeDynamic();
  RDirectoryTreeDynamic(const RDirectoryTreeDynamic&) = delete;
  RDirectoryTreeDynamic& operator=(const RDirectoryTreeDynamic&) = delete;

  // Reads the folder: subfolders first, then files, each group by name without regard to case.
  // An unreadable folder has no children.
  void LoadChildren();
  void DeleteChildren();
  // From the read children, else from the cached answer, else by looking for one entry.
  bool IsEmpty();

  int32_t GetChildCount();
  RDirectoryTreeDynamic* GetChild(int32_t index);
  bool HasChildren() { return !IsEmpty(); }
  bool ChildrenLoaded() const { return (flags & Read) != 0; }
  // Closed folders forget their children; they are read anew when opened again.
  void OnClosed() { DeleteChildren(); }
  bool ReloadChildren();
  // The root reads "Root" in italics; others their name, with the folder's picture (or the
  // style's folder or file picture) when icons are on, in the font of the folder's
  // ".dirsettings".
  RSharedContentData GetCaption() const;
  RString GetIdentifier() const { return name; }
  RString GetPath() const { return path; }
  bool IsLink() const { return link; }
  bool ListsFiles() const { return files; }

  static constexpr uint8_t Read = 1;

  RString name;
  ROwnedPointer attached;
  uint8_t state = RTreeItemState::Enabled | RTreeItemState::HasCheckBox;
  RDirectoryTreeDynamic* parent = nullptr;
  RDirectoryTreeDynamic* next = nullptr;
  RDirectoryTreeDynamic* previous = nullptr;
  int32_t level = 0;
  uint8_t flags = 0;
  RList<RDirectoryTreeDynamic, 2> children;
  RString path;
  // Pictures and ".dirsettings" fonts for this item's children.
  bool icons = false;
  int32_t font = -1;
  // With icons: the ".directoryicon" picture of this folder or of its nearest ancestor.
  std::shared_ptr<const RBitmap> picture;

private:
  bool folder;
  bool link;
  bool files;
  // -1 not yet known, else whether the folder has an entry.
  int8_t hasEntries = -1;
};

// The folder tree over the disk, rooted at one folder.
class RDirectoryTreeControl : public RTreeControlT<RDirectoryTreeDynamic>
{
public:
  using RTreeControlT::RTreeControlT;
  // A tree over the root folder; the empty root lists the drives. With icons the rows are
  // at least 18 pixels high.
  RDirectoryTreeControl(RControl* parent, const RString& name, const RString& rootPath, bool showFiles, bool icons);

  // A new root for the folder, listing files too when asked; the old items are deleted.
  void SetRootFolder(const RString& folder, bool files, bool icons = false);
  RString GetRootPath();
  // The selected folder's path, else the root's.
  RString GetCurrentPath();
  // The selected folder relative to the root, parts joined with "/"; empty for the root.
  RString GetCurrentRelativePath();
  static RString GetRelativePath(const RDirectoryTreeDynamic* item);
  // The item at the relative path, reading folders on the way; an unknown part gives the
  // deepest folder reached with fallback, else null.
  RDirectoryTreeDynamic* FindItemByPath(const RString& relativePath, bool fallback);
  void SetMinimalVisibleRows(int32_t rows) { minimalVisibleRows = std::max(rows, 1); }
  // Selects and shows the folder (or the deepest one found), opening its parents.
  void SelectPath(const RString& relativePath, bool notify);
  // The same for a full path below the root.
  void SelectFullPath(const RString& path, bool notify);
  // A new root for the path with the old root's options; the selection is gone. With notify
  // the selection event is posted, so that those who show the current folder follow.
  void SetRootPath(const RString& path, bool notify);
  // Takes the item (not the root) out of the tree and deletes it; a selection in it moves to
  // the row before it: its previous sibling, else its parent.
  void RemoveItem(RDirectoryTreeDynamic* item, bool notify);
  // The item's folder has a new path: its name follows, its children are read anew.
  void Renamed(RDirectoryTreeDynamic* item, const RString& newPath);
};

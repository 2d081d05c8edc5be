#pragma once

#include "foundation/RString.h"

// The changes the file browser makes on the user's disk when the user asks for them. Each
// refuses, before touching anything, what could lose data nobody named: a typed name that
// is empty or leads elsewhere, replacing an existing entry, deleting a root, a mount point,
// the home folder or a system folder, following a symbolic link or leaving the file system
// of the deleted folder. On Linux the drives of the browser are the file system's roots and
// mount points. Paths are absolute; the empty path names nothing. Failures throw RException
// with the file operations' messages. [GUI thread]
class RFileOperations
{
public:
  // The typed name without the characters up to 32 at both ends; refused when that leaves
  // nothing, ".", "..", or a text with a separator ('/' or '\') or a control character.
  static RString CheckTypedName(const RString& typed);
  // A typed name that may lead into sub-folders ("mixes/take"): every part between '/' is
  // taken as CheckTypedName takes a name, so none leads above the folder it is typed in.
  static RString CheckTypedPath(const RString& typed);

  // Makes one new folder of the typed name inside the existing folder; never makes the
  // folders above it, never reuses an existing entry. Returns the new folder's path.
  static RString CreateFolder(const RString& folder, const RString& typed);

  // Gives the entry the typed name in its own folder without replacing an existing file or
  // folder. Returns the new path (the same path when the name is unchanged).
  static RString Rename(const RString& path, const RString& typed);
  // The rename for file systems without rename-without-replace: a hard link under the new
  // name, then the old name removed. Folders cannot move this way and are refused.
  static void RenameByLink(const RString& from, const RString& to);

  // Deletes one file or symbolic link (never what it points at); folders are refused.
  static void DeleteFile(const RString& path);
  // Deletes the folder with everything below it, or only the link when path is a symbolic
  // link. Refused as a whole, before anything is deleted, for a protected folder and for a
  // tree holding a mount point or another file system.
  static void DeleteFolderTree(const RString& path);

  // A root, the home folder, a system folder, a standard folder of the user, or a folder
  // that holds one of them.
  static bool IsProtectedFolder(const RString& path);
  // The folder is the root of a mounted file system.
  static bool IsMountPoint(const RString& path);
};

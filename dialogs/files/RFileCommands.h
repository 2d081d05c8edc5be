#pragma once

#include "foundation/RString.h"

class RControl;

// The browser's folder and file commands as the user meets them: a prompt or a question,
// then the disk operation; a failure is shown in an error window owned by the owner and
// changes nothing. The modal windows are shown before any lock is taken; an owner deleted
// while one is up (its window closed by the host) ends the command there. [GUI thread]
class RFileCommands
{
public:
  // Asks "Enter new directory name" and makes that folder in the folder. Returns the new
  // folder's path, empty when cancelled or refused.
  static RString CreateFolder(RControl* owner, const RString& folder);
  // Asks for the new name of the folder or file, shown by its display name; a non-empty
  // extension is appended after a dot. Returns the new path, empty when cancelled or refused.
  static RString Rename(RControl* owner, const RString& path, const RString& shown, const RString& extension,
                        bool folder);
  // Asks whether to delete the folder with everything below it, or the file, and does so
  // on Yes. True when it was deleted. The caller names the kind the entry was listed as: one
  // removed from outside meanwhile is still asked about as what it was.
  static bool Delete(RControl* owner, const RString& path, const RString& shown, bool folder);
};

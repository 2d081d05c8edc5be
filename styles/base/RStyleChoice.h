#pragma once

#include "foundation/RString.h"
#include "foundation/RStringList.h"

class RBaseStyle;
class RXmlItem;

// Where installed style definitions lie and which of them a user's choice picks.
// [GUI thread]
namespace RStyleChoice
{
// "RTexturedStyles" under the per-user data folder when that folder holds a definition,
// else under the common data folder (whether it exists or not): an existing but empty
// per-user folder does not hide the common one.
RString TexturedStylesFolder(const RString& userDataFolder, const RString& commonDataFolder);
// The same for the maker's system data folders.
RString TexturedStylesFolder();

// The definition files ("*.rrf") of the folder, sorted by name; none when it is missing.
RStringList ListDefinitions(const RString& folder);

// The path of the definition for choice in folder, and choice becomes the name taken: the
// file named choice + ".rrf" (the name compared without regard to A-Z case), else "Default",
// else the first definition by name. An empty choice means "Default". Throws the display
// form of "No styles are available. Please reinstall the software." when the folder holds
// none.
RString ChooseDefinition(const RString& folder, RString& choice);

// Chooses as above, loads the file into the style (the new definition replaces the old)
// and applies the configuration's main colours and resize factors to it. choice keeps the
// name taken even when loading fails.
void LoadChosenDefinition(RBaseStyle& style, RXmlItem& configuration, const RString& folder, RString& choice);
}  // namespace RStyleChoice

#pragma once

#include <cstdint>

#include "foundation/RString.h"

class RXmlItem;

// Files of one exported preset folder (".rpresets"): the folder's element as the document's
// root, written like a preset file. A file read back comes from outside and is trusted only
// for what has the shape of presets and folders. [user-interface thread]

// Larger files are refused before they are read.
constexpr int64_t MaximumPresetFolderFileSize = 64 << 20;
// Folders nested deeper below the folder that receives them are left out.
constexpr int32_t MaximumImportedFolderDepth = 64;

// Writes the folder with all its content through a new file moved over the old one.
void SavePresetFolderFile(const RString& path, const RXmlItem& folder);
// Reads a folder file; a missing, oversized, malformed or empty file throws RException.
void LoadPresetFolderFile(const RString& path, RXmlItem& document);
// Appends copies of the source root's children that have the shape of presets and folders,
// in their order: "preset" elements (a compressed one only with even-length hexadecimal
// content and no children) and "Directory" elements with their "Name" (empty when missing)
// holding the same, at most MaximumImportedFolderDepth deep. Everything else is left out.
// Returns the number of presets copied.
int32_t CopyPresetShapes(const RXmlItem& source, RXmlItem& folder);
